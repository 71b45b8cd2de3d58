// The application's life cycle against the stand-in server: a pause inside a story uploads the
// save once, a resume long enough after the last login logs in again inside a story (once per
// resume, not again while unanswered or after a failure) or goes back to the login scene from a
// main scene, quitting in a group room reports the break and drops the connection; and the
// group episode shortcuts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "api/testing/ApiTestServer.h"
#include "app/AppManager.h"
#include "app/GlobalSceneManager.h"
#include "app/testing/LoginSceneTest.h"
#include "base/UnixTimeUtil.h"
#include "data/UserSaveData.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/testing/GroupDevices.h"
#include "platform/formats/Json.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/HookHost.h"

namespace {

using game::AppManager;
using game::GlobalSceneManager;
using game::UnixTimeUtil;

constexpr const char* kPackage = "net.sorvane.demo";
// The demo drama the stand-in lists.
constexpr std::int32_t kDrama = 1;
constexpr std::int32_t kEpisode = 1;

// The ids that only the full login sends.
constexpr const char* kLoginOnlyId = "050036";

// Records the group starts instead of asking the server.
class GroupStartRecordingGameManager : public game::GameManager {
public:
    std::vector<std::string> Starts;
    void RequestGroupGameStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t endingId,
                               bool isResume) override {
        Starts.push_back(std::to_string(dramaId) + "/" + std::to_string(episodeId) + "/" +
                         std::to_string(endingId) + (isResume ? " resumed" : " afresh"));
    }
};

class AppManagerTest : public game::testing::LoginSceneTest<GroupStartRecordingGameManager> {
protected:
    void SetUp() override {
        ApiTestServer::SetUp();
        SetUpDrama(kPackage, false, kDrama, kEpisode);
        StartAtLoginScene();
    }

    // A chapter plays with a loaded save (or, inStory false, none plays and none is loaded).
    void PlayStory(bool inStory, bool withSave = true) {
        Game->m_isInGame = inStory;
        Game->LoadedSaveData.reset();
        if (!withSave) return;
        Game->LoadedSaveData = std::make_shared<game::UserSaveData>();
        Game->LoadedSaveData->DramaId = kDrama;
        Game->LoadedSaveData->EpisodeId = kEpisode;
        Game->LoadedSaveData->StoryId = 1;
        Game->LoadedSaveData->ChapterId = 2;
        Game->LoadedSaveData->CommandId = 42;
        Game->LoadedSaveData->SaveSlot = 1;
    }
    void ShowScene(const std::string& scene) {
        if (scene == "MainScene") GlobalSceneManager::LoadMainScene();
        if (scene == "TitleScene") GlobalSceneManager::LoadTitleScene();
        ASSERT_TRUE(
            RunUntil([&] { return platform::scene::SceneManager::GetSceneByName(scene) != nullptr; }, 10));
        ASSERT_EQ(Scenes->CurrentScene(), scene);
    }
    void LoggedInSecondsAgo(double seconds) {
        Users->UserLocal().LastLoginAt(UnixTimeUtil::GetUnixTimeNow() - seconds);
    }
    std::size_t Logins() { return Calls(kLoginOnlyId).size(); }
};

TEST_F(AppManagerTest, NeedsALoginOnlyMoreThanAnHourAfterTheLast) {
    for (const auto& [seconds, needed] :
         std::vector<std::pair<double, bool>>{{0, false}, {3600, false}, {3601, true}, {86400, true}}) {
        SCOPED_TRACE(seconds);
        LoggedInSecondsAgo(seconds);
        EXPECT_EQ(App->IsNeedLoginRequest(), needed);
    }
}

// What a resume does, by how long the app was away since the last login and where it was.
TEST_F(AppManagerTest, AResumeLogsInAgainOrGoesBackToTheLoginScene) {
    struct Case {
        const char* name;
        bool inStory;
        const char* scene;  // shown before the pause; "" keeps the login scene
        double away;        // seconds between the last login and the resume
        std::size_t logins;
        const char* sceneAfter;
    };
    const Case cases[] = {
        {"an hour in a story", true, "", 3600, 0, "LoginScene"},
        {"an hour and a second in a story", true, "", 3601, 1, "LoginScene"},
        {"a story on the main scene logs in", true, "MainScene", 3601, 1, "MainScene"},
        {"an hour on the main scene", false, "MainScene", 3600, 0, "MainScene"},
        {"an hour and a second on the main scene", false, "MainScene", 3601, 0, "LoginScene"},
        {"on the title scene", false, "TitleScene", 90000, 0, "TitleScene"},
        {"on the login scene", false, "", 90000, 0, "LoginScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.scene) ShowScene(c.scene);
        PlayStory(c.inStory);
        LoggedInSecondsAgo(0);
        const std::size_t before = Logins();
        App->OnApplicationPause(true);
        Clock().AdvanceWallClock(c.away);
        App->OnApplicationPause(false);
        EXPECT_EQ(Scenes->CurrentScene(), c.sceneAfter);
        Settle();
        EXPECT_EQ(Logins() - before, c.logins);
        // Back to the login scene for the next case.
        if (Scenes->CurrentScene() != "LoginScene") GlobalSceneManager::ReloadLoginScene();
        Settle();
    }
}

// The first thing the manager hears is a resume (the app was never paused while it lived):
// no login check, wherever it is.
TEST_F(AppManagerTest, AResumeWithNoPauseBeforeItDoesNothing) {
    for (const bool inStory : {true, false}) {
        SCOPED_TRACE(inStory ? "in a story" : "on the main scene");
        ShowScene("MainScene");
        PlayStory(inStory);
        platform::scene::Destroy(App->GetGameObject());
        Step();
        App = AppManager::Instantiate();
        Step();
        LoggedInSecondsAgo(90000);
        const std::size_t before = Logins();
        App->OnApplicationPause(false);
        Settle();
        EXPECT_EQ(Logins(), before);
        EXPECT_EQ(Scenes->CurrentScene(), "MainScene");
    }
}

TEST_F(AppManagerTest, AResumeLoginIsSentOncePerResumeAndAFailedOneIsNotRepeated) {
    PlayStory(true, false);  // no save: the pause uploads nothing
    LoggedInSecondsAgo(7200);
    // The server refuses the login: it is not sent again by itself.
    Server.Script("/api", [] {
        standin::ScriptedReply refused;
        refused.XStatus = "2";
        return refused;
    }());
    App->OnApplicationPause(true);
    App->OnApplicationPause(false);
    Settle();
    Seconds(10);
    Settle();
    EXPECT_EQ(Logins(), 1u);
    // The next resume tries again; a second resume while that login is unanswered sends none.
    App->OnApplicationPause(true);
    App->OnApplicationPause(false);
    App->OnApplicationPause(true);
    App->OnApplicationPause(false);
    Settle();
    EXPECT_EQ(Logins(), 2u);
}

// A pause uploads the loaded save ("050004") once, only while a story plays with one.
TEST_F(AppManagerTest, APauseInsideAStoryMarksTheSaveDirtyAndUploadsItOnce) {
    struct Case {
        const char* name;
        bool inStory;
        bool withSave;
        std::size_t uploads;
    };
    const Case cases[] = {
        {"in a story", true, true, 1},
        {"a save loaded outside a story", false, true, 0},
        {"in a story without a save", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayStory(c.inStory, c.withSave);
        const std::size_t before = Calls("050004").size();
        // Through the engine, as the window's minimise reaches it; twice, as focus loss and
        // minimise both pause.
        Engine().SetPaused(true);
        Step();
        Engine().SetPaused(true);
        Step();
        Settle();
        const auto uploads = Calls("050004");
        ASSERT_EQ(uploads.size() - before, c.uploads);
        if (c.uploads) {
            EXPECT_EQ(uploads.back()["command_id"].AsString(), "42") << uploads.back().ToString();
            EXPECT_FALSE(Game->LoadedSaveData->IsDirty);  // the server has it
        }
        Engine().SetPaused(false);
        Step();
    }
}

// Quitting in a group room: "matching_break" with reason 2 while still in the room, then the
// connection drops, which the partner sees.
TEST_F(AppManagerTest, QuittingInARoomReportsTheBreakAndDisconnects) {
    struct Case {
        const char* name;
        bool group;
        bool joined;
        std::size_t breaks;
        bool idleAfter;
    };
    const Case cases[] = {
        {"in a room", true, true, 1, true},
        {"connected, in no room", true, false, 0, true},
        {"no group play", false, false, 0, false},
    };
    game::testing::LoopbackService service;
    service.Install();
    const auto runUntil = [this](const std::function<bool()>& pred, int frames) {
        return RunUntil(pred, frames);
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A room of its own for each case ("group_1" first); the partner's device is stepped
        // each frame.
        const std::string roomName = "group_" + std::to_string(++round);
        auto partner = std::make_unique<game::RealtimeSession>();
        game::RealtimeSession* partnerSession = partner.get();
        auto& pump =
            CreateObject(std::string("Partner ") + c.name).AddComponent<platform::testing::HookHost>();
        pump.onUpdate = [partnerSession](platform::testing::HookHost&) { partnerSession->UpdateSession(); };
        game::testing::ConnectSession(*partner, "partner");
        ASSERT_TRUE(game::testing::MeetInRoom({partnerSession}, runUntil, roomName));
        game::GroupScenarioManager* group = nullptr;
        if (c.group) {
            group = &CreateObject(std::string("Group ") + c.name).AddComponent<game::GroupScenarioManager>();
            group->SetClient(std::make_unique<game::RealtimeSession>());
            game::testing::ConnectSession(*group->Client(), "me");
            ASSERT_TRUE(RunUntil(
                [&] { return group->Client()->State() == game::RealtimeClientState::ConnectedMasterServer; },
                game::testing::JoinFrames));
            if (c.joined) {
                ASSERT_TRUE(group->Client()->JoinRoom(roomName));
                ASSERT_TRUE(RunUntil([&] { return group->Client()->IsRoomFull() && partner->IsRoomFull(); },
                                     game::testing::JoinFrames));
            }
        }
        const std::size_t before = Calls("011008").size();
        App->OnApplicationQuit();
        Settle();
        const auto logs = Calls("011008");
        ASSERT_EQ(logs.size() - before, c.breaks);
        if (c.breaks) {
            EXPECT_EQ(logs.back()["log_type"].AsString(), "matching_break");
            EXPECT_EQ(logs.back()["drama_id"].ToString(), std::to_string(kDrama));
            auto data = platform::formats::Json::Parse(logs.back()["data"].AsString());
            ASSERT_TRUE(data) << logs.back().ToString();
            EXPECT_EQ((*data)["reason_id"], 2) << logs.back().ToString();
            // Sent while still in the room: the record names it.
            EXPECT_EQ((*data)["room_id"], "1") << logs.back().ToString();
        }
        if (group) {
            EXPECT_EQ(group->Client()->State() == game::RealtimeClientState::Idle, c.idleAfter);
            if (c.joined) {
                game::RealtimePlayer* me = game::testing::PartnerIn(*partner);
                ASSERT_NE(me, nullptr);
                EXPECT_TRUE(RunUntil([&] { return !me->IsActive(); }, game::testing::DeliveryFrames))
                    << "the partner sees this device away";
            }
            platform::scene::Destroy(group->GetGameObject());
            Step();
        }
        partner->LeaveRoom();
        Frames(2);
        platform::scene::Destroy(pump.GetGameObject());
        Step();
    }
    service.Uninstall();
}

TEST_F(AppManagerTest, GroupEpisodeShortcutsStartTheFirstEpisode) {
    App->StartLastEpisodeGroupScenario();
    App->OpenFirstScene();
    App->RestartEpisodeGroupScenario();
    EXPECT_EQ(Game->Starts, (std::vector<std::string>{"1/1/0 resumed", "1/1/0 resumed", "1/1/0 afresh"}));
    EXPECT_TRUE(Log().Contains("commands.Count: 0"));
}

TEST_F(AppManagerTest, GoingToTheMainSceneClearsTheInGameFlags) {
    PlayStory(true);
    App->GoToMainScene();
    EXPECT_FALSE(Game->InGame());
    ASSERT_TRUE(RunUntil([] { return platform::scene::SceneManager::GetSceneByName("MainScene"); }, 10));
    EXPECT_TRUE(Scenes->IsMainScene());
}

}  // namespace
