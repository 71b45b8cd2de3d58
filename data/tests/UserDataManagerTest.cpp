// The user data manager: start-up from an empty and from an existing "usr" folder, the readers
// of the server answers, and the ticket-refill countdown.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "app/NotificationManager.h"
#include "app/UnixTimeUtil.h"
#include "app/testing/GameTestEngine.h"
#include "data/FileIOManager.h"
#include "data/UserDataManager.h"
#include "platform/services/FakeJavaBridge.h"
#include "platform/services/Services.h"

namespace game {
namespace {

using platform::Value;
using platform::ValueArray;
using platform::ValueMap;

Value Map(std::initializer_list<std::pair<const char*, Value>> entries) {
    ValueMap m;
    for (const auto& [k, v] : entries) m.Set(k, v);
    return Value(std::move(m));
}
Value Int(std::int32_t n) { return Value(n); }

class UserDataManagerTest : public testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        platform::services::Services::SetJavaBridge(&Bridge);
    }
    void TearDown() override {
        platform::services::Services::SetJavaBridge(nullptr);
        GameTestEngine::TearDown();
    }
    UserDataManager& Start() {
        auto& root = CreateObject("GlobalScene");
        root.AddComponent<NotificationManager>();
        return root.AddComponent<UserDataManager>();
    }
    platform::services::FakeJavaBridge Bridge;
};

TEST_F(UserDataManagerTest, StartsFromAnEmptyAndFromAnExistingUserFolder) {
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing" : "empty");
        std::filesystem::remove_all(UserDataManager::UserDataRootPath());
        if (existing) {
            FileIOManagerBase io;
            UserProfileRecord status(UserDataManager::UserStatusDataPath());
            status.Point = 42;
            status.Ticket = 3;
            ASSERT_TRUE(io.WriteBinary(status));
            UserLocalData local;
            local.DefaultName("Ann");
            ASSERT_TRUE(local.Save(io, UserDataManager::UserLocalDataPath()));
        }
        UserDataManager& users = Start();
        EXPECT_TRUE(std::filesystem::is_directory(UserDataManager::UserDataRootPath()));
        EXPECT_EQ(users.UserStatus().Point, existing ? 42 : 0);
        EXPECT_EQ(users.UserStatus().Ticket, existing ? 3 : 0);
        EXPECT_EQ(users.UserLocal().DefaultName(), existing ? "Ann" : UserLocalData().DefaultName());
        platform::scene::Destroy(users);
        Step();
    }
}

TEST_F(UserDataManagerTest, ServerAnswersFillTheirFields) {
    struct Case {
        const char* Name;
        std::function<platform::Status(UserDataManager&)> Apply;
        std::function<void(UserDataManager&)> Check;
    } cases[] = {
        {"login bonus",
         [](UserDataManager& u) {
             return u.ResponseLoginBonus(Map({{"bonus", Map({{"ticket", Int(2)}, {"ruby", Int(5)}})},
                                              {"is_finish_tutorial", Int(1)},
                                              {UserDataManager::VoiceChatAppIdKey, Int(777)},
                                              {"is_voicechat_enabled", Int(1)}}));
         },
         [](UserDataManager& u) {
             EXPECT_TRUE(u.HasLoginBonus());
             EXPECT_EQ(u.loginBonus.Ruby, 5);
             EXPECT_TRUE(u.GetIsFinishTutorial());
             EXPECT_FALSE(u.GetIsExistPlayer());
             EXPECT_EQ(u.VoiceChatAppId, "777");
             EXPECT_TRUE(u.IsVoicechatEnabled);
         }},
        {"video bonus without deeplink", [](UserDataManager& u) { return u.ResponseVideoBonus(Map({})); },
         [](UserDataManager& u) {
             EXPECT_EQ(u.VideoBonus, 0);
             EXPECT_EQ(u.VideoAdNetwork, UserDataManager::FirstVideoNetwork);
             EXPECT_FALSE(u.IsVideoBonusAvailable());
         }},
        {"video bonus",
         [](UserDataManager& u) {
             return u.ResponseVideoBonus(
                 Map({{"bonus", Int(30)}, {"deeplink", Value(std::string("second"))}}));
         },
         [](UserDataManager& u) {
             EXPECT_EQ(u.VideoBonus, 30);
             EXPECT_EQ(u.VideoAdNetwork, "second");
         }},
        {"invite without its keys",
         [](UserDataManager& u) {
             return u.ResponseInviteData(Map({{"other", Int(1)}}));
         },
         [](UserDataManager& u) { EXPECT_FALSE(u.ExistInviteData()); }},
        {"invite",
         [](UserDataManager& u) {
             return u.ResponseInviteData(Map({{"title", Value(std::string("Join"))},
                                              {"referrer", Map({{"src", Value(std::string("app"))}})}}));
         },
         [](UserDataManager& u) {
             ASSERT_TRUE(u.ExistInviteData());
             EXPECT_EQ(u.InviteData->Title, "Join");
             EXPECT_EQ(u.InviteData->Referrer.at("src"), "app");
         }},
        {"episode bonus of one ticket",
         [](UserDataManager& u) {
             return u.ResponseEpisodeBonus(Map({{"bonus", Map({{"ticket", Int(1)}})}}));
         },
         [](UserDataManager& u) { EXPECT_TRUE(u.HasEpisodeBonus()); }},
        {"episode schedule",
         [](UserDataManager& u) {
             return u.ResponseEpisodeSchedule(Map(
                 {{"040002", Map({{"available", Value(false)}, {"day", Int(3)}, {"next_ts", Int(99)}})}}));
         },
         [](UserDataManager& u) {
             EXPECT_FALSE(u.UserStoryStatus.Available);
             EXPECT_EQ(u.UserStoryStatus.Day, 3);
             EXPECT_EQ(u.UserStoryStatus.NextTimestamp, 99);
         }},
        {"episode schedule missing", [](UserDataManager& u) { return u.ResponseEpisodeSchedule(Map({})); },
         [](UserDataManager& u) {
             EXPECT_TRUE(u.UserStoryStatus.Available);
             EXPECT_EQ(u.UserStoryStatus.Day, 0);
         }},
        {"user status is saved",
         [](UserDataManager& u) {
             return u.ResponseUserStatusRequest(Map({{"point", Int(15)}}));
         },
         [](UserDataManager& u) {
             EXPECT_EQ(u.UserStatus().Point, 15);
             FileIOManagerBase io;
             EXPECT_EQ(UserProfileRecord::Load(io, UserDataManager::UserStatusDataPath()).Point, 15);
         }},
    };
    UserDataManager& users = Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(c.Apply(users).Ok());
        c.Check(users);
    }
    // A key of the wrong kind is an error.
    EXPECT_FALSE(users.ResponseEpisodeBonus(Map({{"bonus", Map({{"ruby", Value(std::string("x"))}})}})).Ok());
}

TEST_F(UserDataManagerTest, RefillCountdownSendsOneRequestAndOneNotification) {
    UserDataManager& users = Start();
    int requests = 0;
    UserDataManager::TicketRefillRequester = [&] { ++requests; };
    users.UserStatus().FreeTicketTimeStamp = 0;
    users.ActivateTicketRefillTimer();
    users.ActivateAllTimer();  // restarts rather than adds a second countdown
    Seconds(1);
    Bridge.Clear();
    users.UserStatus().FreeTicketTimeStamp = static_cast<std::int32_t>(UnixTimeUtil::GetUnixTimeNow()) + 2;
    Seconds(1);
    EXPECT_EQ(requests, 0);
    Clock().AdvanceWallClock(3);
    Seconds(1);
    EXPECT_EQ(requests, 1);
    int cleared = 0;
    for (const auto& call : Bridge.Calls())
        if (call.Method == "ClearNotification" && call.Args.size() == 1 &&
            call.Args[0] == Value(std::int32_t{NotificationManager::TicketRefillId}))
            ++cleared;
    EXPECT_EQ(cleared, 1);
    Seconds(2);
    EXPECT_EQ(requests, 1);
}

}  // namespace
}  // namespace game
