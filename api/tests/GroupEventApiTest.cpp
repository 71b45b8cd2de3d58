// The group event begin "050034": its map (player id an integer, the flag as "0"/"1", the
// script's event type; nothing packed without an event type or a partner list), how its answer's
// penalty count is read (only a 32-bit integer, a missing key or entry changing nothing), and over
// loopback against the stand-in, which counts the begins of each pair's event: the count reaching
// the in-game UI, a refused begin failing once, and the runner's sender that sends the begin and
// the end only in a group game with the game manager's identity and loaded save.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/GroupEpisodeRecords.h"
#include "api/testing/AnswerDocument.h"
#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "data/UserSaveData.h"
#include "gamescreen/GameUIManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"

namespace {

using namespace game;
using game::testing::Identity;
using game::testing::Json;
using platform::Value;

UserSaveData SaveOf(std::int32_t drama) {
    UserSaveData save;
    save.DramaId = drama;
    save.EpisodeId = 1;
    save.ChapterId = 2;
    save.CommandId = 9;
    save.SyncCommandId = 8;
    save.Serial = 3;
    return save;
}

// The whole text is compared, so the order of the keys counts as well as their kinds. Drama -3
// goes out as the string "-3" while player 101 stays a number.
TEST(GroupEventBeginRecord, PacksItsOneMapOrNothingWithoutTypeOrPartners) {
    struct Case {
        const char* name;
        GroupScenarioIdentity identity;
        bool another;
        const char* type;
        const char* packed;  // "" for nothing
        const char* refusal;
    };
    // An empty partner list and an absent one differ: the empty list is packed as [], the absent
    // one makes the request refuse itself.
    const Case cases[] = {
        {"a pair's group choice", Identity(101, std::vector<std::string>{"pa-1"}), false, "MAJORITY_CHOICE",
         R"([{"id":"050034","partner_matching_identifiers":["pa-1"],"player_id":101,"drama_id":"-3",)"
         R"("is_another_act":"0","event_type":"MAJORITY_CHOICE"}])",
         ""},
        {"a solo identity sends an empty list", Identity(7, std::vector<std::string>{}), true, "CODE",
         R"([{"id":"050034","partner_matching_identifiers":[],"player_id":7,"drama_id":"-3",)"
         R"("is_another_act":"1","event_type":"CODE"}])",
         ""},
        {"no event type", Identity(7, std::vector<std::string>{}), false, "", "", "it names no event type"},
        {"no partner list", Identity(7, std::nullopt), false, "CODE", "", "its identity has no partner list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = GroupEpisodeEventBeginRequest::From(SaveOf(-3), c.another, c.type, c.identity);
        EXPECT_EQ(request.Refusal(), c.refusal);
        const ApiBatch batch = request.packed();
        // An empty batch is turned into an empty string, so one comparison covers packed and
        // refused requests.
        EXPECT_EQ(batch.Empty() ? std::string() : Value(batch.Maps()).ToString(), c.packed);
    }
}

// Each case starts the sink's value at 5, a number none of the answers contains, so a 5 afterwards
// means the sink was not called.
TEST(GroupEventBeginAnswer, OnlyA32BitIntegerPenaltyCountIsApplied) {
    struct Case {
        const char* name;
        const char* answer;
        bool ok;
        int count;  // the sink's value afterwards, from 5
    };
    // A missing key or entry is a success without a count, while a value of the wrong kind is an
    // error. 4294967296 is 2 to the power of 32 and would become 0 if cut down to 32 bits, so it
    // has to be rejected before narrowing.
    const Case cases[] = {
        {"the count", R"({"050034": {"penalty_num": 3, "other": "x"}})", true, 3},
        {"zero", R"({"050034": {"penalty_num": 0}})", true, 0},
        {"no penalty_num keeps the count", R"({"050034": {"other": 1}})", true, 5},
        {"no entry keeps the count", R"({"050001": {}})", true, 5},
        {"the count as text", R"({"050034": {"penalty_num": "3"}})", false, 5},
        {"a fraction", R"({"050034": {"penalty_num": 1.5}})", false, 5},
        {"past 32 bits", R"({"050034": {"penalty_num": 4294967296}})", false, 5},
        {"an entry that is no map", R"({"050034": true})", false, 5},
    };
    int sunk = 0;
    // The sink is static and this lambda refers to the local sunk, so it must be removed before
    // the test returns. The loop uses EXPECT and not ASSERT, because an early return would skip
    // the reset below.
    GroupEpisodeEventBeginResponse::PenaltyNumSink = [&sunk](std::int32_t n) { sunk = n; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sunk = 5;
        const auto st = GroupEpisodeEventBeginResponse::Unpack(game::testing::AnswerDocument(Json(c.answer)).Root());
        EXPECT_EQ(st.Ok(), c.ok) << (st ? "" : st.Message());
        EXPECT_EQ(sunk, c.count);
    }
    GroupEpisodeEventBeginResponse::PenaltyNumSink = nullptr;
}

// A group game as the sender needs it: a connected session inside a room, a paired identity and a
// loaded save. The tests take single parts of it away.
class GroupEventsOnLoopback : public game::testing::ApiTestServer {
protected:
    // The loopback service is installed before the session connects through it. Joining the room
    // matters even with nobody else there, since a session outside a room does not count as a
    // group game.
    void SetUp() override {
        ApiTestServer::SetUp();
        ui = &CreateObject("GameUI").AddComponent<GameUIManager>();
        service.Install();
        group = &CreateObject("Group").AddComponent<GroupScenarioManager>();
        group->SetClient(std::make_unique<RealtimeSession>());
        game::testing::ConnectSession(*group->Client(), "me-1");
        Game().IsSolo = false;
        Game().GroupScenarioIdentity = Identity(101, std::vector<std::string>{"pa-1"});
        Game().LoadedSaveData = std::make_shared<UserSaveData>(SaveOf(standin::DemoDramaId));
        // Alone in the room "group_1".
        ASSERT_TRUE(game::testing::MeetInRoom(
            {group->Client()},
            [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); }));
        ASSERT_TRUE(Authorize());
    }
    // The base fixture goes down first, while the loopback service is still installed for whatever
    // is being destroyed.
    void TearDown() override {
        ApiTestServer::TearDown();
        service.Uninstall();
    }
    // Passes its own identity and type straight to the API, so the game manager's identity plays
    // no part here.
    std::string Begin(const GroupScenarioIdentity& identity, const std::string& type) {
        return Run([&](auto ok, auto failed) {
            Api->RequestGroupEpisodeEventBegin(identity, SaveOf(standin::DemoDramaId), false, type, ok, failed);
        });
    }
    // Through the runner's sender: "ok", "failed", or "none" when it never answered.
    std::string Send(bool begin, const std::string& type) {
        // The optional keeps an answer of false apart from no answer at all. Settling after the
        // first answer leaves time for a second one, which the count would then show.
        std::optional<bool> result;
        int answers = 0;
        ApiManager::SendGroupEpisodeEvent(begin, true, type, [&](bool ok) {
            result = ok;
            ++answers;
        });
        Pump([&] { return result.has_value(); });
        Settle();
        EXPECT_EQ(answers, result ? 1 : 0) << "one answer, once";
        return result ? (*result ? "ok" : "failed") : "none";
    }
    // Flattens all batches into one list of ids in sending order, so it does not tell which calls
    // shared a batch.
    std::vector<std::string> Sent() {
        std::vector<std::string> ids;
        for (const Value& batch : Batches())
            for (const Value& call : batch.AsArray()) ids.push_back(call["id"].AsString());
        return ids;
    }

    GameUIManager* ui = nullptr;
    game::testing::LoopbackService service;
    GroupScenarioManager* group = nullptr;
};

TEST_F(GroupEventsOnLoopback, EachBeginOfAPairsEventAnswersTheCountOfTheEarlierOnes) {
    struct Case {
        const char* name;
        std::int32_t player;
        const char* type;
        const char* outcome;
        int count;  // EventPenaltyNum afterwards, from -1
    };
    const Case cases[] = {
        {"the first begin", 101, "CODE", "ok", 0},
        {"the same event again", 101, "CODE", "ok", 1},
        {"and again", 101, "CODE", "ok", 2},
        {"another event of the pair", 101, "CHOICE", "ok", 0},
        {"the same event of another pair", 202, "CODE", "ok", 0},
        {"refused by the server: nothing is applied", 101, "CODE", "failed", -1},
        {"the pair's event after the refusal", 101, "CODE", "ok", 3},
    };
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value 1 covers a single begin: the case after this one succeeds without resetting
        // it.
        if (std::string(c.outcome) == "failed")
            Server.WithHandlers([](standin::StandinHandlers& h) { h.State().GroupEpisodes.RefuseEventBegins = 1; });
        // No answer gives -1, so finding it afterwards proves that the count was left alone.
        ui->EventPenaltyNum = -1;
        EXPECT_EQ(Begin(Identity(c.player, std::vector<std::string>{"pa-1"}), c.type), c.outcome);
        EXPECT_EQ(ui->EventPenaltyNum, c.count);
        const auto calls = Calls("050034");
        // One more call per case, the refused one included, shows that a refusal is not followed
        // by a second attempt. The assertion evaluates its arguments once, so the increment inside
        // it is sound.
        ASSERT_EQ(calls.size(), ++sent);
        EXPECT_EQ(calls.back().ToString(),
                  R"({"id":"050034","partner_matching_identifiers":["pa-1"],"player_id":)" +
                      std::to_string(c.player) + R"(,"drama_id":"1","is_another_act":"0","event_type":")" + c.type +
                      R"("})");
    }
    const auto headers = Server.Requests("/api").back().Headers;
    bool versionCheck = false;
    for (const auto& [name, value] : headers) versionCheck = versionCheck || (name == "X-versionCheck" && value == "1");
    EXPECT_TRUE(versionCheck) << "the group episode calls carry the version-check headers";
}

// The caller still gets its failure callback although no call leaves, and the log names the
// reason.
TEST_F(GroupEventsOnLoopback, ABeginWithoutEventTypeOrPartnerListIsRefusedUnsent) {
    EXPECT_EQ(Begin(Identity(101, std::vector<std::string>{"pa-1"}), ""), "failed");
    EXPECT_EQ(Begin(Identity(101, std::nullopt), "CODE"), "failed");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Log().Contains("The group event begin is not sent: it names no event type"));
    EXPECT_TRUE(Log().Contains("The group event begin is not sent: its identity has no partner list"));
}

// The flag "1" comes from the true that Send passes on, and the player id and partner list from
// the game manager. Command 9 is the save's CommandId, not its SyncCommandId of 8, and goes out as
// text.
TEST_F(GroupEventsOnLoopback, TheRunnersSenderSendsWithTheGamesIdentityAndSave) {
    EXPECT_EQ(Send(true, "CODE"), "ok");
    EXPECT_EQ(Send(false, ""), "ok");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"050034", "050020", "050035"}));
    const auto begin = Calls("050034");
    ASSERT_EQ(begin.size(), 1u);
    EXPECT_EQ(begin[0]["player_id"].GetInteger(), std::optional<std::int64_t>(101));
    EXPECT_EQ(begin[0]["is_another_act"].AsString(), "1");
    const auto save = Calls("050020");
    ASSERT_EQ(save.size(), 1u);
    EXPECT_EQ(save[0]["command_id"].AsString(), "9") << "the loaded save's place";
    EXPECT_EQ(save[0]["partner_matching_identifiers"].ToString(), R"(["pa-1"])");
    const auto end = Calls("050035");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].ToString(),
              R"({"id":"050035","partner_matching_identifiers":["pa-1"],"player_id":101,"drama_id":"1",)"
              R"("is_another_act":"1"})");
    Server.WithHandlers([](standin::StandinHandlers& h) { EXPECT_EQ(h.State().ChapterEnd.EventEnds.size(), 1u); });
}

// Each case breaks one condition of an otherwise working group game and expects its reason in the
// log. An identity without a partner list gives the same reason as no identity, so the sender
// stops before the request's own check, which words it differently.
TEST_F(GroupEventsOnLoopback, TheRunnersSenderSendsNothingOutsideAGroupGameOrWithoutWhatItNeeds) {
    struct Case {
        const char* name;
        std::function<void()> make;
        bool begin;
        const char* type;
        const char* why;
    };
    const Case cases[] = {
        {"a solo game", [this] { Game().IsSolo = true; }, true, "CODE", "no group game is being played"},
        {"no identity", [this] { Game().GroupScenarioIdentity.reset(); }, false, "",
         "there is no player identity"},
        {"an identity without partner list",
         [this] { Game().GroupScenarioIdentity = Identity(101, std::nullopt); }, true, "CODE",
         "there is no player identity"},
        {"no save", [this] { Game().LoadedSaveData.reset(); }, false, "", "no save is loaded"},
        {"a begin without event type", [] {}, true, "", "it names no event type"},
        {"out of the room (last: the session stays out)", [this] { group->Client()->Client()->Disconnect(); },
         false, "", "no group game is being played"},
    };
    // Identity, save and solo flag are restored for each case, but the session is not reconnected.
    // The case that disconnects it must therefore stay last, or the ones after it would fail for
    // the wrong reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game().IsSolo = false;
        Game().GroupScenarioIdentity = Identity(101, std::vector<std::string>{"pa-1"});
        Game().LoadedSaveData = std::make_shared<UserSaveData>(SaveOf(standin::DemoDramaId));
        c.make();
        // The frames let the change take hold, and clearing the log afterwards ties the reason
        // found below to this send.
        Frames(2);
        Log().Clear();
        // The result is "failed" and not "none": a send that is held back still answers its
        // caller.
        EXPECT_EQ(Send(c.begin, c.type), "failed");
        EXPECT_TRUE(Log().Contains(c.why));
    }
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
