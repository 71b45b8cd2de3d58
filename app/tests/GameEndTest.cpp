// The game end against the stand-in server, answering in process: with a save file of the
// chapter a solo game ends without asking the server and a group game uploads the save before
// it leaves the room; in the tutorial or without a save file nothing is uploaded. Each ends with
// the in-game flags cleared, the drama unloaded and the callback run once; BackToHome then loads
// the main scene.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/testing/ApiTestServer.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "app/testing/StartTestModals.h"
#include "data/MasterDataManager.h"
#include "data/UserSaveData.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"
#include "pages/QuestionUI.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/HookHost.h"

namespace {

constexpr std::int32_t kDrama = 7;
constexpr std::int32_t kEpisode = 1;

// Counts the loading displays opened besides recording the dialogs.
class LoadingCountingModals : public game::testing::RecordingStartModals {
    PF_COMPONENT(LoadingCountingModals, game::testing::RecordingStartModals)
public:
    int Loadings = 0;
    game::TRUIBase* ShowLoading(bool, game::LoadingStyle) override {
        ++Loadings;
        return nullptr;
    }
};

class GameEndTest : public game::testing::ApiTestServer {
public:
    GameEndTest() : ApiTestServer(game::testing::ServerLink::InProcess) {}
    void SetUp() override {
        ApiTestServer::SetUp();
        Game = &AddGameManager<game::GameManager>();
        Scenes = &CreateObject("SceneManagers").AddComponent<game::GlobalSceneManager>();
        Modals = &CreateObject("Modals").AddComponent<LoadingCountingModals>();
        Controller = &CreateObject("Playback").AddComponent<game::GroupScenarioPlaybackController>();
        Game->GroupScenarioPlaybackController = Controller;
        ASSERT_TRUE(Authorize());
        game::GlobalSceneManager::RegisterModalInterface(Modals);
        game::GroupScenarioIdentity identity;
        identity.PlayerId = 101;
        identity.PartnerMatchingIdentifiers = std::vector<std::string>{};
        Game->GroupScenarioIdentity = identity;
    }

    // A chapter in play: the drama and its save loaded, the in-game flags set.
    void Playing(bool solo, bool tutorial, bool saveFile) {
        Game->SetPackageName("net.sorvane.end", solo);
        game::DramaMasterData drama;
        drama.DramaId = kDrama;
        Game->LoadedDramaData = drama;
        auto save = std::make_shared<game::UserSaveData>(Game->ToSaveDataPath(kDrama, kEpisode, 1));
        save->DramaId = kDrama;
        save->EpisodeId = kEpisode;
        save->StoryId = 1;
        save->ChapterId = 1;
        save->CommandId = 3;
        save->SaveSlot = 1;
        if (saveFile) {
            ASSERT_TRUE(Game->WriteData(*save));
        }
        Game->LoadedSaveData = save;
        if (tutorial)
            Game->SetInTutorialFlg(*save);
        else
            Game->SetInGameFlg(*save);
    }

    game::QuestionUI& AddQuestion() { return CreateObject("Question").AddComponent<game::QuestionUI>(); }

    game::GameManager* Game = nullptr;
    game::GlobalSceneManager* Scenes = nullptr;
    LoadingCountingModals* Modals = nullptr;
    game::GroupScenarioPlaybackController* Controller = nullptr;
};

TEST_F(GameEndTest, EndsAfterTheUploadItsPlayCalls) {
    struct Case {
        const char* name;
        bool solo;
        bool tutorial;
        bool saveFile;
        std::size_t uploads;  // "050004" calls
    };
    const Case cases[] = {
        {"solo with a save file asks the server nothing", true, false, true, 0},
        {"group with a save file uploads it, then leaves the room", false, false, true, 1},
        {"the tutorial uploads nothing", false, true, true, 0},
        {"without a save file nothing is uploaded", false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Playing(c.solo, c.tutorial, c.saveFile);
        // The server's record of requests outlives the cases.
        const std::size_t batchesBefore = Batches().size();
        const std::size_t uploadsBefore = Calls("050004").size();
        Controller->IsEnabledUpdateErrorCheck = true;  // as while a group game plays
        int finished = 0;
        Game->EndGame([&] { ++finished; });
        ASSERT_TRUE(Pump([&] { return finished > 0; })) << Log().Tail();
        Settle();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(Calls("050004").size() - uploadsBefore, c.uploads);
        if (c.uploads == 0) {
            EXPECT_EQ(Batches().size(), batchesBefore) << "nothing is asked of the server";
        }
        EXPECT_EQ(Modals->Loadings, 1);
        EXPECT_FALSE(Controller->IsEnabledUpdateErrorCheck);
        EXPECT_FALSE(Game->m_isInGame);
        EXPECT_FALSE(Game->m_isInTutorial);
        EXPECT_FALSE(Game->LoadedSaveData);
        EXPECT_FALSE(Game->LoadedDramaData);
        EXPECT_TRUE(Modals->Dialogs.empty());
    }
}

// The running story's BackToHome and the choice modal's home button, which calls it.
TEST_F(GameEndTest, BackToHomeEndsTheGameThenLoadsTheMainScene) {
    struct Case {
        const char* name;
        void (*press)(GameEndTest&);
    };
    const Case cases[] = {
        {"the running story", [](GameEndTest& t) { t.Game->BackToHome(); }},
        {"the choice modal's home button",
         [](GameEndTest& t) { t.AddQuestion().OnBackToHome(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Playing(true, false, true);
        c.press(*this);
        ASSERT_TRUE(Pump([&] { return Scenes->CurrentScene() == "MainScene"; })) << Log().Tail();
        EXPECT_FALSE(Game->m_isInGame);
        EXPECT_FALSE(Game->LoadedSaveData);
    }
}

// Leaving the room: a failure with an idle client counts as left; with a live client whose leave
// the service does not answer the player is told, and the OK tries again, which then succeeds.
TEST_F(GameEndTest, LeavingTheRoomFailsOverToTheCallbackOrToThePlayer) {
    struct Case {
        const char* name;
        bool idle;
    };
    const Case cases[] = {{"an idle client counts as left", true}, {"a live client asks the player", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        game::testing::LoopbackService service;
        service.Install();
        auto& room = CreateObject("Group").AddComponent<game::GroupScenarioManager>();
        room.SetClient(std::make_unique<game::RealtimeSession>());
        game::testing::ConnectSession(*room.Client(), "me-1");
        auto partner = std::make_unique<game::RealtimeSession>();
        game::RealtimeSession* partnerSession = partner.get();
        CreateObject("Partner").AddComponent<platform::testing::HookHost>().onUpdate =
            [partnerSession](platform::testing::HookHost&) { partnerSession->UpdateSession(); };
        game::testing::ConnectSession(*partner, "pa-1");
        ASSERT_TRUE(game::testing::MeetInRoom(
            {room.Client(), partnerSession},
            [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); }));
        if (c.idle)
            room.Client()->Client()->Disconnect();
        else
            // The service answers the leave only after every attempt has given up (each of its
            // messages waits 1800 dispatches, about 30 s).
            service.hub->SetLatencyFrames(1800);
        int finished = 0;
        Game->LeaveRoom([&] { ++finished; });
        // Past every attempt of the room's leave.
        Pump([&] { return finished > 0 || !Modals->Dialogs.empty(); }, 60);
        if (c.idle) {
            EXPECT_EQ(finished, 1);
            EXPECT_TRUE(Modals->Dialogs.empty());
            service.Uninstall();
            continue;
        }
        EXPECT_EQ(finished, 0);
        ASSERT_EQ(Modals->Dialogs, std::vector<std::string>{game::MasterDataManager::Localised("NETWORK_DEFAULT_ERROR") +
                                                            "|" + game::MasterDataManager::Localised("TITLE_ERROR")});
        EXPECT_EQ(room.Client()->State(), game::RealtimeClientState::LeavingRoom)
            << "the leave is unanswered";
        ASSERT_TRUE(RunUntil(
            [&] { return room.Client()->State() == game::RealtimeClientState::ConnectedMasterServer; },
            60 * 60))
            << "the late answer";
        Modals->PressOk();
        ASSERT_TRUE(Pump([&] { return finished > 0; }, 60)) << Log().Tail();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(Modals->Dialogs.size(), 1u);
        service.Uninstall();
    }
}

}  // namespace
