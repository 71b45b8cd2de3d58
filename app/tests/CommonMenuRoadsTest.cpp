// The in-game menu's roads through the game shell, against the stand-in server in process: the
// solo restart ("050006", the slot gone on the server and on the device, the episode started
// afresh), the start over from the title scene ("050032"), leaving alone (back to the login with
// the build's package) and leaving the group room (the matching scene), and a watched video
// ("050018") giving the ticket notice with the server's count.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/testing/TestValues.h"
#include "app/AppManager.h"
#include "app/GameManager.h"
#include "app/testing/LoginSceneTest.h"
#include "app/testing/StartTestModals.h"
#include "base/SceneHelpers.h"
#include "base/UnixTimeUtil.h"
#include "data/GroupRoomState.h"
#include "data/MVPConfigAsset.h"
#include "data/UserSaveData.h"
#include "gamescreen/GameHeaderUI.h"
#include "gamescreen/GameUIManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "outgame/CommonMenuRoads.h"
#include "outgame/ModalCommonMenu.h"
#include "outgame/ModalGetTicket.h"
#include "platform/drive/UiQuery.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/FakeRewardedNetworkA.h"
#include "platform/services/Services.h"
#include "platform/storage/Resources.h"
#include "tools/standin/StandinServer.h"
#include "ui/AdManager.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"

namespace {

using game::MenuState;
using game::ModalCommonMenu;

constexpr const char* kPackage = "net.sorvane.demo";
constexpr std::int32_t kDrama = 1;
constexpr std::int32_t kEpisode = 1;
constexpr std::int32_t kSlot = 1;

// Kept at file scope because the finder that returns it is a lambda without captures, which can
// reach only objects of static storage.
game::testing::JoinedRoom g_room;

// Records the episode starts instead of asking the server, and can play a chapter.
class RoadsGameManager : public game::GameManager {
public:
    std::vector<std::string> Starts;
    void RequestGroupGameStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t endingId,
                               bool isResume) override {
        // One start becomes one string: drama 1, episode 1, ending 0 without resuming reads "1/1/0
        // afresh".
        Starts.push_back(std::to_string(dramaId) + "/" + std::to_string(episodeId) + "/" +
                         std::to_string(endingId) + (isResume ? " resumed" : " afresh"));
    }
    // Only the flag changes; no chapter is loaded and no thread is started.
    void SetInGame(bool on) { m_isInGame = on; }
};

class CommonMenuRoads : public game::testing::LoginSceneTest<RoadsGameManager> {
protected:
    void SetUp() override {
        // The base of LoginSceneTest is called directly, because the drama, the objects and the ad
        // network must be in place before StartAtLoginScene runs further down.
        ApiTestServer::SetUp();
        SetUpDrama(kPackage, true, kDrama, kEpisode);
        game::EpisodeMasterData episode;
        episode.EpisodeId = kEpisode;
        Master->SetEpisodeMasterData(episode);
        game::MVPConfigAsset::Load();
        // Made before the first frame, so that no scene change unloads them.
        Modals = &CreateObject("Modals").AddComponent<game::testing::RecordingStartModals>();
        Ui = &CreateObject("GameUI").AddComponent<game::GameUIManager>();
        Ui->BuildScreen();
        // The start makes the ad manager, on this network.
        Network.InitializeAtOnce = true;
        // These two answers let a video be available and be watched to its end, which the ticket
        // test depends on.
        Network.LoadAnswer = platform::services::FakeRewardedNetworkA::Answer::Loaded;
        Network.ShowAnswer = platform::services::FakeRewardedNetworkA::Answer::Completed;
        platform::services::Services::SetRewardedNetworkA(&Network);
        StartAtLoginScene();
        // The dialogs are recorded here (the login scene registered its own).
        game::ModalFacade::RegisterModalInterface(Modals);
        Step();
        game::GroupScenarioIdentity identity;
        // The start over request must carry this number as its player_id.
        identity.PlayerId = 7;
        Game->GroupScenarioIdentity = identity;
        // This save is in memory only. Until KeepSlotOnBothSides writes it there is no save of the
        // slot on the device, and the restart without a save relies on that.
        Game->LoadedSaveData = std::make_shared<game::UserSaveData>();
        Game->LoadedSaveData->DramaId = kDrama;
        Game->LoadedSaveData->EpisodeId = kEpisode;
        Game->LoadedSaveData->SaveSlot = kSlot;
        game::GameHeaderUI::DisableAutoPlay = false;
    }
    void TearDown() override {
        // One test swaps the finder for a fixed room. The usual lookup is restored so that later
        // tests do not find themselves in a group room.
        game::GroupRoomState::SetFinder(
            []() -> game::GroupRoomState* { return game::GroupScenarioManager::Instance(); });
        game::GameHeaderUI::DisableAutoPlay = false;
        // The network is a member of this fixture, so the service must let go of its address
        // before the fixture is destroyed.
        platform::services::Services::SetRewardedNetworkA(nullptr);
        LoginSceneTest::TearDown();
    }

    platform::Ref<ModalCommonMenu> OpenMenu() {
        // Held by a Ref so that a destroyed menu reads as false. The waits test for that first and
        // never touch a menu that is gone.
        platform::Ref<ModalCommonMenu> menu(ModalCommonMenu::Show(nullptr));
        EXPECT_TRUE(menu);
        EXPECT_TRUE(RunUntil([&] { return !menu || menu->State() == MenuState::Ope; }, 120));
        return menu;
    }
    // Taps the button, then frames until the menu has slid away and hidden.
    void TapAndClose(platform::Ref<ModalCommonMenu> menu, const char* button) {
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(TapObject(button));
        ASSERT_TRUE(RunUntil([&] { return !menu || !menu->GetGameObject().ActiveInHierarchy(); }, 120));
        // The button's action follows the hiding, so it gets two more frames; callers read the
        // dialog list straight afterwards.
        Frames(2);
    }
    bool ServerKeepsSlot() {
        bool kept = false;
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            // Looks for the key only, so a slot counts as kept whatever its entry holds. The
            // device's copy is asked for separately with ExistsSaveData.
            kept = h.State().Catalogue.Saves.count({kDrama, kEpisode, kSlot}) > 0;
        });
        return kept;
    }
    void KeepSlotOnBothSides() {
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            // Indexing creates the entry if the server has none, so the slot exists there before a
            // restart is asked for.
            h.State().Catalogue.Saves[{kDrama, kEpisode, kSlot}].Set("command_id", platform::Value(12));
        });
        auto save = Game->LoadSaveDataCreateIfMissing(kDrama, kEpisode, kSlot);
        // The save has to be written out, since the restart looks for one that exists on the
        // device.
        ASSERT_TRUE(Game->WriteData(*save));
        ASSERT_TRUE(Game->ExistsSaveData(kDrama, kEpisode, kSlot));
    }

    game::testing::RecordingStartModals* Modals = nullptr;
    game::GameUIManager* Ui = nullptr;
    platform::services::FakeRewardedNetworkA Network;
};

TEST_F(CommonMenuRoads, ASoloRestartResetsTheSlotAndStartsTheEpisodeAfresh) {
    KeepSlotOnBothSides();
    TapAndClose(OpenMenu(), "RestartButton");
    ASSERT_EQ(Modals->Dialogs.size(), 1u);
    EXPECT_EQ(Modals->Dialogs.back(),
              Master->I18N("EPISODE_DATA_RESET_MESSAGE") + "|" + Master->I18N("EPISODE_DATA_RESET_TITLE"));
    EXPECT_TRUE(ServerKeepsSlot()) << "nothing before the player agrees";
    // Agreeing sets off the request, and the recorded start marks its end. Settle then lets any
    // late call arrive before the calls are counted, so a second one would be noticed.
    Modals->PressOk();
    ASSERT_TRUE(Pump([&] { return !Game->Starts.empty(); }));
    Settle();
    EXPECT_EQ(Calls("050006").size(), 1u);
    EXPECT_TRUE(Calls("050032").empty());
    EXPECT_FALSE(ServerKeepsSlot());
    EXPECT_FALSE(Game->ExistsSaveData(kDrama, kEpisode, kSlot));
    EXPECT_EQ(Game->Starts, std::vector<std::string>{"1/1/0 afresh"});
    EXPECT_TRUE(game::GameHeaderUI::DisableAutoPlay);
}

TEST_F(CommonMenuRoads, ARestartWithoutASaveOfTheSlotAsksNothing) {
    TapAndClose(OpenMenu(), "RestartButton");
    // Pressed all the same: had a dialog come up, agreeing to it would show as a request or a
    // start.
    Modals->PressOk();
    Settle();
    EXPECT_TRUE(Calls("050006").empty());
    EXPECT_TRUE(Game->Starts.empty());
}

TEST_F(CommonMenuRoads, ARestartOnTheTitleSceneStartsOverOnTheServer) {
    KeepSlotOnBothSides();
    game::GlobalSceneManager::LoadTitleScene();
    // The title scene must be there before the menu opens, because it decides that the restart
    // goes out as "050032" and not "050006".
    ASSERT_TRUE(RunUntil([] { return platform::scene::SceneManager::GetSceneByName("TitleScene"); }, 10));
    TapAndClose(OpenMenu(), "RestartButton");
    // The question shows on the title scene's own UI, not through the recorded dialogs.
    auto* question = game::ModalFacade::FindOpenModal<game::ModalMessage>();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(Modals->Dialogs.empty());
    auto* ok = game::SceneHelpers::Child(&question->GetTransform(), "ok", true);
    ASSERT_NE(ok, nullptr);
    // Tapped by its full path, which ties the tap to the button of this very dialog.
    ASSERT_TRUE(TapObject(platform::drive::UiQuery::PathOf(ok->GetGameObject())));
    ASSERT_TRUE(Pump([&] { return !Game->Starts.empty(); }));
    Settle();
    const auto calls = Calls("050032");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["player_id"].AsInt(), 7);
    EXPECT_TRUE(Calls("050006").empty());
    EXPECT_FALSE(ServerKeepsSlot()) << "every slot of the episode goes";
    EXPECT_EQ(Game->Starts, std::vector<std::string>{"1/1/0 afresh"});
}

TEST_F(CommonMenuRoads, LeavingAloneReturnsToTheLoginWithTheBuildsPackage) {
    // The package name is read through this pointer at the end, so a configuration that did not
    // load stops the test here.
    ASSERT_TRUE(game::MVPConfigAsset::current);
    platform::Ref<ModalCommonMenu> menu = OpenMenu();
    // TapAndClose is not used, because the dialog has to be answered while the menu is still up;
    // the check after PressOk depends on that moment.
    ASSERT_TRUE(TapObject("MatchingEndButton"));
    ASSERT_EQ(Modals->Dialogs.size(), 1u);
    EXPECT_EQ(Modals->Dialogs.back(), Master->I18N("EPISODE_LEAVE_SESSION_SOLO_MESSAGE") + "|" +
                                          Master->I18N("EPISODE_LEAVE_SESSION_SOLO_TITLE"));
    Modals->PressOk();
    EXPECT_TRUE(Game->IsSolo) << "not before the menu has gone";
    ASSERT_TRUE(RunUntil([&] { return !menu || !menu->GetGameObject().ActiveInHierarchy(); }, 120));
    Frames(2);
    EXPECT_FALSE(Game->IsSolo);
    EXPECT_EQ(Game->PackageName, game::MVPConfigAsset::current->PackageName);
    EXPECT_TRUE(game::GameHeaderUI::DisableAutoPlay);
    EXPECT_TRUE(RunUntil([] { return platform::scene::SceneManager::GetSceneByName("LoginScene"); }, 30));
}

TEST_F(CommonMenuRoads, LeavingTheGroupRoomGoesToTheMatchingScene) {
    // SetUp named the package with true, the solo form. The false here and a finder that returns a
    // room make the menu ask the group question, and both are set before it opens.
    Game->SetPackageName(kPackage, false);
    game::GroupRoomState::SetFinder([]() -> game::GroupRoomState* { return &g_room; });
    platform::Ref<ModalCommonMenu> menu = OpenMenu();
    ASSERT_TRUE(TapObject("MatchingEndButton"));
    ASSERT_EQ(Modals->Dialogs.size(), 1u);
    EXPECT_EQ(Modals->Dialogs.back(),
              Master->I18N("GSD22_S01_DLG_8_DESC") + "|" + Master->I18N("GSD22_S01_DLG_8_TITLE"));
    Modals->PressOk();
    ASSERT_TRUE(RunUntil([&] { return !menu || !menu->GetGameObject().ActiveInHierarchy(); }, 120));
    EXPECT_TRUE(RunUntil([] { return platform::scene::SceneManager::GetSceneByName("MatchingScene"); }, 120));
    // SetUp cleared the flag, so a false here shows that this road never raised it.
    EXPECT_FALSE(game::GameHeaderUI::DisableAutoPlay) << "only leaving alone keeps auto play off";
}

// The in-game UI manager lives for the whole run; the menu counts it as a chapter's screen only
// while a chapter plays (outside one the ending list is the out-game page).
TEST_F(CommonMenuRoads, TheInGameUiIsAChaptersScreenOnlyWhileOnePlays) {
    game::CommonMenuRoads* roads = game::CommonMenuRoads::Current();
    ASSERT_NE(roads, nullptr);
    // The UI exists through both halves of the test, so the change in the answer comes from the
    // in-game flag alone.
    ASSERT_NE(game::GameUIManager::Instance(), nullptr);
    Game->SetInGame(false);
    EXPECT_FALSE(roads->HasGameUi());
    Game->SetInGame(true);
    EXPECT_TRUE(roads->HasGameUi());
}

TEST_F(CommonMenuRoads, AWatchedVideoClaimsTheTicketsAndShowsTheirCount) {
    // A ticket notice of its own, so the count the menu hands it is what is read here.
    platform::storage::Resources::AddVirtual(
        "Prefabs/Modals/ModalGetTicket.json",
        R"({"name": "ModalGetTicket", "components": [{"type": "ModalGetTicket"}]})");
    Users->SetVideoAdsEnabled(true);
    Users->VideoBonus = 3;
    // Puts the stamp five seconds into the past in whole seconds: at 1000.7 it becomes 995. It is
    // set before the availability check below.
    Users->UserStatus().VideoBonusTimeStamp =
        static_cast<std::int32_t>(std::floor(game::UnixTimeUtil::GetUnixTimeNow()) - 5);
    game::AdManager* ads = game::AdManager::Instance();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(ads->IsRewardedVideoAvailable());
    std::int32_t granted = 0;
    // The expected count is read from the server and not written down here. It must be above zero,
    // or a notice showing a bare default could pass.
    Server.WithHandlers([&](standin::StandinHandlers& h) { granted = h.State().ChapterEnd.AdBonusTickets; });
    ASSERT_GT(granted, 0) << "the stand-in grants tickets for a video";
    // With a chapter playing the in-game UI is the menu's screen, and the notice is looked for
    // among that UI's modals.
    Game->SetInGame(true);

    TapAndClose(OpenMenu(), "TicketButton");
    // The video, the claim and the notice come one after another, so this wait covers the whole
    // chain. The counts below then show that each of the first two happened once.
    ASSERT_TRUE(Pump([&] { return Ui->IsShowModal<game::ModalGetTicket>(); }));
    EXPECT_EQ(Network.Shows.size(), 1u);
    EXPECT_EQ(Calls("050018").size(), 1u);
    auto* notice = Ui->Modals().Find<game::ModalGetTicket>(false);
    ASSERT_NE(notice, nullptr);
    const auto count = notice->Data().GetItem(game::ModalGetTicket::PARAM_GET_ASSET_NUM);
    ASSERT_TRUE(count.has_value());
    // The pointer form of any_cast gives null for another type where the reference form would
    // throw. The type must match exactly, so a count stored as a plain long would fail here.
    const auto* number = std::any_cast<std::int32_t>(&*count);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(*number, granted);
    EXPECT_FALSE(Ui->IsMenuPlayVideo) << "the video flag falls once the notice is up";
}

}  // namespace
