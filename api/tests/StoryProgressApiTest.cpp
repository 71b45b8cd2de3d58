// The story progress calls against the stand-in server over loopback: the openings move the
// server's save of a slot and bring it into the local save files (with the chapter-start
// backup), a reset removes the slot locally only once the server confirms it, and answers
// without their saves fail without touching a local file.
#include <functional>
#include <string>

#include "api/StoryProgressRecords.h"
#include "api/testing/ApiTestServer.h"
#include "data/DeviceInfoUtil.h"
#include "app/GameManager.h"
#include "data/UserSaveData.h"

namespace {

using namespace game;
using game::testing::ApiTestServer;
using platform::Value;
using platform::ValueArray;
using platform::ValueMap;

constexpr int Drama = standin::DemoDramaId;

class StoryProgressApiTest : public ApiTestServer {
protected:
    void SetUp() override {
        ApiTestServer::SetUp();
        Game = &CreateObject("GameManager").AddComponent<GameManager>();
        Game->PackageName = standin::DemoPackage;
        Game->IsSolo = true;
        Step();
    }
    using Send = std::function<void(std::function<void()>, std::function<void()>)>;
    std::string Run(const Send& send) {
        std::string outcome = "none";
        send([&] { outcome = "ok"; }, [&] { outcome = "failed"; });
        Pump([&] { return outcome != "none"; });
        Settle();
        return outcome;
    }
    Send Start(int chapter, int slot = 1) {
        return [=, this](auto ok, auto fail) { Api->RequestEpisodeStart(Drama, 1, chapter, slot, ok, fail); };
    }
    Send Open(int chapter, int slot = 1) {
        return
            [=, this](auto ok, auto fail) { Api->RequestUserStoryOpen(Drama, 1, chapter, slot, ok, fail); };
    }
    Send Restart(int chapter, int slot = 1) {
        return [=, this](auto ok, auto fail) {
            Api->RequestUserStoryRestart(Drama, 1, chapter, slot, ok, fail);
        };
    }
    std::shared_ptr<UserSaveData> Local(int slot = 1) { return Game->LoadSaveData(Drama, 1, slot); }
    int ServerCommand(int slot = 1) {
        int command = -1;
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            auto& saves = h.State().Catalogue.Saves;
            if (auto it = saves.find({Drama, 1, slot}); it != saves.end())
                command = it->second["command_id"].AsInt();
        });
        return command;
    }
    void NextAnswer(const Value& answer) {
        const auto bytes = platform::formats::MsgPack::Pack(answer);
        standin::ScriptedReply reply;
        reply.Body = std::string(bytes.begin(), bytes.end());
        Server.Script("/api", reply);
    }

    GameManager* Game = nullptr;
};

TEST_F(StoryProgressApiTest, RequestsPackTheirMapsWithTheServersWireKinds) {
    auto opening = [](auto request) {
        request.DramaId = 3;
        request.EpisodeId = 12;
        request.ChapterId = 1;
        request.SaveSlot = 1;
        return Value(request.packed()).ToString();
    };
    UserSaveData save;
    save.DramaId = 3;
    save.EpisodeId = 12;
    save.SaveSlot = 2;
    UserStoryResetRequest reset;
    reset.SaveData = &save;
    StartOverRequest alone;
    alone.drama_id = 3;
    alone.episode_id = 12;
    alone.group_scenario_identity = GroupScenarioIdentity{41, std::vector<std::string>{}};
    StartOverRequest paired = alone;
    paired.group_scenario_identity->PartnerMatchingIdentifiers = {"m-1", "m-2"};
    const std::string tail = R"({"id":"050001"},{"id":"050005","drama_id":"3")";
    const struct {
        std::string Packed, Expected;
    } cases[] = {
        {opening(EpisodeStartRequest{}),
         R"([{"id":"050008","drama_id":"3","episode_id":"12","chapter_id":"1",)"
         R"("save_slot":"1"},)" +
             tail + R"(},{"id":"050014","drama_id":"3"}])"},
        {opening(UserStoryOpenRequest{}),
         R"([{"id":"050008","drama_id":"3","episode_id":"12","chapter_id":"1",)"
         R"("save_slot":"1"},)" +
             tail + R"(,"episode_id":"12"},{"id":"050014","drama_id":"3"}])"},
        {opening(UserStoryRestartRequest{}),
         R"([{"id":"050009","drama_id":"3","episode_id":"12","chapter_id":"1",)"
         R"("save_slot":"1"},)" +
             tail + R"(,"episode_id":"12"},{"id":"050014","drama_id":"3"}])"},
        {Value(reset.packed()).ToString(),
         R"([{"id":"050006","drama_id":"3","episode_id":"12","save_slot":"2"}])"},
        {Value(alone.packed()).ToString(),
         R"([{"id":"050032","partner_matching_identifiers":[],"player_id":41,)"
         R"("drama_id":"3","episode_id":"12"}])"},
        {Value(paired.packed()).ToString(),
         R"([{"id":"050032","partner_matching_identifiers":["m-1","m-2"],"player_id":41,)"
         R"("drama_id":"3","episode_id":"12"}])"},
        {Value(UserStoryResetRequest{}.packed()).ToString(), "[]"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Packed, c.Expected);
}

TEST_F(StoryProgressApiTest, OpeningsBringTheServersSaveIntoTheSlotWithItsHeaders) {
    ASSERT_TRUE(Authorize());
    DeviceInfoUtil::SetReferrer("utm_source=demo");
    const struct {
        const char* Name;
        Send Call;
        std::vector<std::string> Headers, Absent;
        int Chapter, Command;
    } cases[] = {
        {"first start",
         Start(1),
         {"X-appVersion", "X-osType", "X-referrer", "X-versionCheck", "X-packagename"},
         {},
         1,
         1},
        {"next chapter",
         Open(2),
         {"X-appVersion", "X-osType", "X-versionCheck"},
         {"X-referrer", "X-packagename"},
         2,
         1},
        {"restart after play",
         Restart(2),
         {},
         {"X-appVersion", "X-osType", "X-versionCheck", "X-packagename"},
         2,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (auto save = Local(); save) {
            save->CommandId = 40;  // the player went on before this call
            ASSERT_TRUE(Game->WriteData(*save));
        }
        ASSERT_EQ(Run(c.Call), "ok") << Log().Tail();
        auto save = Local();
        ASSERT_TRUE(save);
        EXPECT_EQ(save->ChapterId, c.Chapter);
        EXPECT_EQ(save->CommandId, c.Command);
        EXPECT_EQ(save->Point, c.Chapter - 1);
        EXPECT_TRUE(Game->ExistsBackupData(Drama, 1, c.Chapter, 1));
        const auto request = Server.Requests("/api").back();
        for (const auto& h : c.Headers) EXPECT_TRUE(request.HasHeader(h)) << h;
        for (const auto& h : c.Absent) EXPECT_FALSE(request.HasHeader(h)) << h;
    }
    EXPECT_EQ(Server.Requests("/api").front().Header("X-packagename"), standin::DemoPackage);
    EXPECT_EQ(Server.Requests("/api").front().Header("X-versionCheck"), "1");
    EXPECT_EQ(Server.Requests("/api").front().Header("X-referrer"), "utm_source=demo");
    EXPECT_TRUE(Users->UserStoryStatus.Available) << "a start without a schedule reads as available";
    EXPECT_EQ(Users->UserStoryStatus.Day, 0);
    EXPECT_EQ(Users->UserStatus().Ticket, 5);

    // Reopening the saved chapter keeps the player's place; the restart is not handed out again.
    EXPECT_EQ(ServerCommand(), 1);
    auto save = Local();
    save->CommandId = 40;
    ASSERT_TRUE(Game->WriteData(*save));
    ASSERT_EQ(Run(Open(2)), "ok");
    EXPECT_EQ(Local()->CommandId, 40);
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(StoryProgressApiTest, AnswersWithoutTheirSavesFailAndTouchNoLocalFile) {
    ASSERT_TRUE(Authorize());
    ASSERT_EQ(Run(Start(1)), "ok");
    auto save = Local();
    save->CommandId = 33;
    ASSERT_TRUE(Game->WriteData(*save));
    ValueMap status;
    status.Set("ticket", Value(std::int32_t{77}));
    ValueMap badSave;
    badSave.Set("chapter_id", Value(ValueArray{}));
    const struct {
        const char* Name;
        Value Answer;
    } cases[] = {
        {"no saves",
         [&] {
             ValueMap m;
             m.Set("050001", Value(status));
             return Value(std::move(m));
         }()},
        {"saves not a list",
         [&] {
             ValueMap m;
             m.Set("050005", Value("none"));
             return Value(std::move(m));
         }()},
        {"a save of the wrong kind",
         [&] {
             ValueMap m;
             m.Set("050001", Value(status));
             m.Set("050005", Value(ValueArray{Value(badSave)}));
             return Value(std::move(m));
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        NextAnswer(c.Answer);
        EXPECT_EQ(Run(Open(2)), "failed");
        EXPECT_EQ(Local()->ChapterId, 1);
        EXPECT_EQ(Local()->CommandId, 33);
        EXPECT_FALSE(Game->ExistsBackupData(Drama, 1, 2, 1));
        EXPECT_EQ(Users->UserStatus().Ticket, 5) << "nothing of a failed answer is applied";
    }
}

TEST_F(StoryProgressApiTest, ResetRemovesTheSlotOnlyOnceTheServerConfirms) {
    ASSERT_TRUE(Authorize());
    ASSERT_EQ(Run(Start(1, 1)), "ok");
    ASSERT_EQ(Run(Start(1, 2)), "ok");
    auto save = Local(1);

    standin::ScriptedReply refused;
    refused.XStatus = "2";
    Server.Script("/api", refused);
    EXPECT_EQ(Run([&](auto ok, auto fail) { Api->RequestUserStoryReset(*save, ok, fail); }), "failed");
    EXPECT_TRUE(Local(1));
    EXPECT_TRUE(Game->ExistsBackupData(Drama, 1, 1, 1));

    EXPECT_EQ(Run([&](auto ok, auto fail) { Api->RequestUserStoryReset(*save, ok, fail); }), "ok");
    EXPECT_FALSE(Local(1));
    EXPECT_FALSE(Game->ExistsBackupData(Drama, 1, 1, 1));
    EXPECT_TRUE(Local(2)) << "another slot's save stays";
    EXPECT_EQ(ServerCommand(1), -1);
    EXPECT_EQ(ServerCommand(2), 1);

    GroupScenarioIdentity identity;
    identity.PlayerId = 41;
    identity.PartnerMatchingIdentifiers.emplace();
    EXPECT_EQ(Run([&](auto ok, auto fail) { Api->RequestStartOver(identity, Drama, 1, ok, fail); }), "ok");
    EXPECT_EQ(ServerCommand(2), -1) << "the server forgets the story";
    EXPECT_TRUE(Local(2)) << "the start over leaves the local files to its caller";
}

}  // namespace
