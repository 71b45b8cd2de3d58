// The stand-in's developer operations, straight through its handlers: a server that is not a
// developer server refuses every one of them and changes nothing; a developer server answers
// the calls of the client's form and refuses keys of the wrong kind, an asset it does not
// grant, an ending its drama's list lacks and a balance it cannot hold; the grants and resets
// change the balances, the chapter jump and the title preparation move only the player's own
// save, the ending opens change what "010009" answers (also in the jump's form of it), the
// questionnaire reset asks the questionnaires again, and the user reset takes all of it back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/standin/StandinHandlers.h"
#include "tools/tests/HandlerBatch.h"

namespace {

using platform::Value;
using standin::StandinHandlers;

// The tests send calls written as JSON text to an in-process StandinHandlers and compare the
// answers, or the state behind them, with what is expected. Json turns the text into a Value and
// fails the test if it does not parse; the fixture's Call passes it on through one shared
// HandlerBatch, where a refusal shows as a nil answer and an accepted operation as a map. SetUp
// fills the status before a test switches the developer flag on, and that order matters, because
// the user reset returns to the status held at the switch. Tests pick from kCalls by position, so
// its order has to stay as it is.
Value Json(const std::string& text) {
    bool ok = false;
    Value v = StandinHandlers::FromJson(text, ok);
    EXPECT_TRUE(ok) << text;
    return v;
}

// One call of each developer operation, in the client's form.
const char* const kCalls[] = {
    R"({"id": "012001"})",
    R"({"id": "012002"})",
    R"({"id": "012003", "asset_id": "5", "asset_num": "10"})",
    R"({"id": "012004"})",
    R"({"id": "012005", "drama_id": "1", "episode_id": "1", "chapter_id": "2", "player_id": "101",
        "partner_matching_identifiers": []})",
    R"({"id": "012006", "drama_id": "1", "partner_matching_identifiers": []})",
    R"({"id": "012007", "drama_id": "1", "player_id": "101", "ending_ids": [2],
        "partner_matching_identifiers": []})",
    R"({"id": "012008", "drama_id": "1", "partner_matching_identifiers": ["pa-1"]})",
    R"({"id": "012009", "drama_id": "1"})",
};

class StandinDebug : public ::testing::Test {
protected:
    // These balances are the start that later numbers are reckoned from: 15 rubies, 1 ticket and 0
    // points. The identifier "me-1" is what OwnSave looks for, so the two must agree.
    void SetUp() override {
        h.State().UserStatus.Set("matching_identifier", Value("me-1"));
        h.State().UserStatus.Set("ruby", Value(std::int32_t{15}));
        h.State().UserStatus.Set("ticket", Value(std::int32_t{1}));
        h.State().UserStatus.Set("point", Value(std::int32_t{0}));
    }
    Value Call(const std::string& json) { return batch.Call(h, Json(json)); }
    std::int32_t Status(const char* key) { return h.State().UserStatus[key].AsInt(); }
    // Finds the player's save among those of one drama by its identifier and returns it by value,
    // so a test has to call it again after a change. A nil Value means that the player has no save
    // there, which is how a refused jump is told from one that made a save.
    Value OwnSave(std::int32_t drama = 1) {
        for (const Value& save : h.State().GroupEpisodes.ScenarioSaves[drama])
            if (save["matching_identifier"].AsString() == "me-1") return save;
        return Value();
    }
    // Reads the record through a real "010009" call rather than from the state, so the checks also
    // cover what a client would be told. It needs no developer flag.
    Value PlayerData() { return Call(R"({"id": "010009", "drama_id": "1"})")["010009"]; }

    StandinHandlers h;
    standin_test::HandlerBatch batch;
};

TEST_F(StandinDebug, AServerThatIsNoDeveloperServerRefusesEveryDeveloperCall) {
    h.State().GroupEpisodes.ScenarioSaves[1].push_back(Json(R"({"matching_identifier": "me-1", "chapter_id": 1})"));
    const Value before = h.State().UserStatus;
    // The refusal part goes to Batch directly, because it needs the header and the body text of
    // the raw reply, not just a nil answer. A batch is a packed array of calls, here with a single
    // call in it.
    const std::string bearer = standin_test::GrantedBearer(h);
    for (const char* call : kCalls) {
        SCOPED_TRACE(call);
        const auto bytes = platform::formats::MsgPack::Pack(Value(platform::ValueArray{Json(call)}));
        const auto reply = h.Batch(bearer, std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(reply.Headers.front().second, "2");
        EXPECT_NE(reply.Body.find("only by a developer server"), std::string::npos) << reply.Body;
    }
    EXPECT_EQ(h.State().UserStatus, before);
    EXPECT_EQ(OwnSave()["chapter_id"].AsInt(), 1);
    EXPECT_TRUE(h.State().Debug.Calls.empty());

    h.SetDeveloper(true);
    for (const char* call : kCalls) {
        SCOPED_TRACE(call);
        EXPECT_TRUE(Call(call).IsMap()) << "answered by a developer server";
    }
    // Nine calls were accepted, so nine are recorded. The user reset goes first in the list, and
    // the count shows that its own record is kept as well.
    EXPECT_EQ(h.State().Debug.Calls.size(), std::size(kCalls));
    h.SetDeveloper(false);
    EXPECT_TRUE(Call(kCalls[0]).IsNil()) << "and refused again once switched off";
}

TEST_F(StandinDebug, CallsOfTheWrongFormAreRefusedAndChangeNothing) {
    h.SetDeveloper(true);
    // Several rows have the right form and fail on their value. 15 rubies plus 2147483647 does not
    // fit a 32-bit integer, and 1 ticket minus 2 would be below zero. In [2, 9] the first ending
    // is valid, yet it must not be opened on its own. The rows of "012007" without a player id
    // fail for their endings, since the same call without that key is accepted when the endings
    // are right.
    const char* const cases[] = {
        R"({"id": "012003", "asset_id": 5, "asset_num": "10"})",
        R"({"id": "012003", "asset_id": "5", "asset_num": "1x"})",
        R"({"id": "012003", "asset_id": "3", "asset_num": "10"})",
        R"({"id": "012003", "asset_id": "5", "asset_num": "2147483647"})",
        R"({"id": "012003", "asset_id": "7", "asset_num": "-2"})",
        R"({"id": "012005", "drama_id": "1", "episode_id": "1", "chapter_id": "2", "player_id": 101,
            "partner_matching_identifiers": []})",
        R"({"id": "012005", "drama_id": "1", "episode_id": "1", "chapter_id": "0", "player_id": "101",
            "partner_matching_identifiers": []})",
        R"({"id": "012005", "drama_id": "1", "episode_id": "1", "chapter_id": "2", "player_id": "101"})",
        R"({"id": "012006", "drama_id": 1, "partner_matching_identifiers": []})",
        R"({"id": "012007", "drama_id": "1", "player_id": 101, "ending_ids": [2],
            "partner_matching_identifiers": []})",
        R"({"id": "012007", "drama_id": "1", "ending_ids": "2", "partner_matching_identifiers": []})",
        R"({"id": "012007", "drama_id": "1", "ending_ids": [2, "3"], "partner_matching_identifiers": []})",
        R"({"id": "012007", "drama_id": "1", "ending_ids": [2, 9], "partner_matching_identifiers": []})",
        R"({"id": "012007", "drama_id": "2", "ending_ids": [2], "partner_matching_identifiers": []})",
        R"({"id": "012008", "drama_id": "1", "partner_matching_identifiers": [1]})",
        R"({"id": "012009", "drama_id": 1})",
    };
    // One answered questionnaire is put in beforehand, so that a malformed "012009" which cleared
    // the answers all the same would be noticed.
    h.State().Questionnaires.Answered = {1};
    const Value before = h.State().UserStatus;
    for (const char* call : cases) {
        SCOPED_TRACE(call);
        EXPECT_TRUE(Call(call).IsNil());
    }
    EXPECT_EQ(h.State().UserStatus, before);
    // No save was set up here, so nil shows that the refused jumps did not create one.
    EXPECT_TRUE(OwnSave().IsNil());
    EXPECT_EQ(PlayerData()["open_ending_ids"], Json("[]"));
    EXPECT_EQ(PlayerData()["is_clear"].AsInt(), 0);
    EXPECT_EQ(h.State().Questionnaires.Answered, std::set<int>{1});
}

TEST_F(StandinDebug, GrantsAddToTheirBalanceAndTheResetsGoBackToTheStart) {
    h.SetDeveloper(true);
    // The rows build on one another, each giving the balances after its call. Tickets go from 1 to
    // 4 with a grant of 3, then to 0 with a grant of -4: a negative grant takes away, and exactly
    // zero is still allowed. The last row goes back to 15, 1 and 0 from wherever the balances
    // stand.
    const struct {
        const char* call;
        std::int32_t ruby, ticket, point;
    } steps[] = {
        {R"({"id": "012003", "asset_id": "5", "asset_num": "10"})", 25, 1, 0},
        {R"({"id": "012003", "asset_id": "7", "asset_num": "3"})", 25, 4, 0},
        {R"({"id": "012003", "asset_id": "9", "asset_num": "700"})", 25, 4, 700},
        {R"({"id": "012003", "asset_id": "7", "asset_num": "-4"})", 25, 0, 700},
        {R"({"id": "012002"})", 15, 1, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.call);
        ASSERT_TRUE(Call(s.call).IsMap());
        EXPECT_EQ(Status("ruby"), s.ruby);
        EXPECT_EQ(Status("ticket"), s.ticket);
        EXPECT_EQ(Status("point"), s.point);
    }

    // The language is changed after the switch to developer server, so the reset has to bring back
    // the earlier 1. The lines up to the reset disturb the other records too: a jump leaves a
    // save, an ending is opened, and the remaining fields are set to values that differ from their
    // start.
    h.State().UserStatus.Set("lang", Value(std::int32_t{2}));
    ASSERT_TRUE(Call(R"({"id": "012003", "asset_id": "5", "asset_num": "10"})").IsMap());
    ASSERT_TRUE(Call(kCalls[4]).IsMap());
    ASSERT_TRUE(Call(kCalls[6]).IsMap());
    h.State().IsInit = 0;
    h.State().ChapterEnd.Cleared.insert({1, 1, 1});
    h.State().Questionnaires.Answered = {1, 2};
    h.State().Login.LoginBonus.Set("is_finish_tutorial", Value(std::int32_t{0}));
    h.State().Account.TimeStamps["last_login"] = 1700000000;
    ASSERT_TRUE(Call(R"({"id": "012001"})").IsMap());
    EXPECT_EQ(Status("ruby"), 15);
    EXPECT_EQ(Status("lang"), 1) << "the whole status as the server became a developer server";
    EXPECT_TRUE(h.State().GroupEpisodes.ScenarioSaves.empty());
    EXPECT_TRUE(h.State().ChapterEnd.Cleared.empty());
    EXPECT_EQ(h.State().IsInit, 1);
    // The ending opened before the reset was number 2, so an empty list means the player's record
    // was reset together with the status.
    EXPECT_EQ(PlayerData()["open_ending_ids"], Json("[]"));
    EXPECT_TRUE(h.State().Questionnaires.Answered.empty());
    EXPECT_TRUE(h.State().Account.TimeStamps.empty());
    EXPECT_EQ(h.State().Login.LoginBonus["is_finish_tutorial"].AsInt(), 1) << "as at the start";
}

TEST_F(StandinDebug, TheQuestionnaireResetAsksTheQuestionnairesAgain) {
    h.SetDeveloper(true);
    h.State().Questionnaires.Answered = {1, 2};
    // This first question shows that the answer depends on the set in the state; without it, the
    // false after the reset would prove little.
    EXPECT_TRUE(Call(R"({"id": "010011", "question_id": "2"})")["010011"]["is_answered"].AsBool());
    ASSERT_TRUE(Call(kCalls[8]).IsMap());
    EXPECT_TRUE(h.State().Questionnaires.Answered.empty());
    EXPECT_FALSE(Call(R"({"id": "010011", "question_id": "2"})")["010011"]["is_answered"].AsBool(true));
    EXPECT_EQ(h.State().Login.LoginBonus["is_finish_tutorial"].AsInt(), 1) << "only the answers are cleared";
}

TEST_F(StandinDebug, TheJumpAndTheEndingCallsMoveOnlyThePlayersOwnRecords) {
    h.SetDeveloper(true);
    // The partner's save stands first and the player's second, so code that simply took the first
    // save would be caught. Both start at command 40, which makes a move back to command 1
    // visible.
    h.State().GroupEpisodes.ScenarioSaves[1] = {
        Json(R"({"matching_identifier": "pa-1", "episode_id": 1, "chapter_id": 1, "command_id": 40})"),
        Json(R"({"matching_identifier": "me-1", "episode_id": 1, "chapter_id": 1, "command_id": 40, "serial": 6})")};
    const Value partner = h.State().GroupEpisodes.ScenarioSaves[1][0];

    // The partner is named in the call, but its save must still equal the copy taken above. Only
    // the player's save goes to episode 2, chapter 3, and starts there at command 1.
    ASSERT_TRUE(Call(R"({"id": "012005", "drama_id": "1", "episode_id": "2", "chapter_id": "3", "player_id": "101",
                         "partner_matching_identifiers": ["pa-1"]})")
                    .IsMap());
    EXPECT_EQ(OwnSave()["episode_id"].AsInt(), 2);
    EXPECT_EQ(OwnSave()["chapter_id"].AsInt(), 3);
    EXPECT_EQ(OwnSave()["command_id"].AsInt(), 1);
    EXPECT_EQ(OwnSave()["serial"].AsInt(), 6) << "the save's serial stays";
    EXPECT_EQ(h.State().GroupEpisodes.ScenarioSaves[1][0], partner);
    ASSERT_TRUE(Call(R"({"id": "012005", "drama_id": "2", "episode_id": "1", "chapter_id": "2", "player_id": "101",
                         "partner_matching_identifiers": []})")
                    .IsMap());
    EXPECT_EQ(OwnSave(2)["chapter_id"].AsInt(), 2) << "a drama without a save gets one";

    // The rows build on one another. Opening [3, 1] when [2, 3] is open gives [2, 3, 1]: ending 3
    // is not listed twice, and a new one goes to the end instead of being sorted in. "012006" then
    // empties the list.
    const struct {
        const char* call;
        const char* opened;
    } endings[] = {
        {R"({"id": "012007", "drama_id": "1", "player_id": "101", "ending_ids": [2, 3],
             "partner_matching_identifiers": []})",
         "[2, 3]"},
        {R"({"id": "012007", "drama_id": "1", "ending_ids": [3, 1], "partner_matching_identifiers": []})",
         "[2, 3, 1]"},
        {R"({"id": "012006", "drama_id": "1", "partner_matching_identifiers": []})", "[]"},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.call);
        ASSERT_TRUE(Call(e.call).IsMap());
        EXPECT_EQ(PlayerData()["open_ending_ids"], Json(e.opened));
    }

    const Value jumpForm = Call(R"({"id": "010009", "partner_matching_identifiers": ["pa-1"], "drama_id": "1"})");
    EXPECT_EQ(jumpForm["010009"], PlayerData()) << "the jump's form of the player data, the same record";
    // The partner list has to hold texts, so an integer in it refuses the whole call.
    EXPECT_TRUE(Call(R"({"id": "010009", "partner_matching_identifiers": [7], "drama_id": "1"})").IsNil());

    // The title preparation marks the drama as cleared and takes the player's save from episode 2,
    // chapter 3 back to the first of both. The partner is named here as well and again keeps its
    // save.
    ASSERT_TRUE(Call(kCalls[7]).IsMap());
    EXPECT_EQ(PlayerData()["is_clear"].AsInt(), 1);
    EXPECT_EQ(OwnSave()["episode_id"].AsInt(), 1);
    EXPECT_EQ(OwnSave()["chapter_id"].AsInt(), 1);
    EXPECT_EQ(h.State().GroupEpisodes.ScenarioSaves[1][0], partner);
}

TEST_F(StandinDebug, ThePackageListNamesTheCataloguesPackages) {
    h.SetDeveloper(true);
    EXPECT_EQ(Call(kCalls[3])["012004"], Json(R"(["net.sorvane.demo"])"));
    h.State().Catalogue.Packages.push_back(Json(R"({"package_name": "net.sorvane.other"})"));
    // A catalogue entry without a package name adds nothing to the answer, not even an empty text.
    h.State().Catalogue.Packages.push_back(Json(R"({"drama_id": 3})"));
    EXPECT_EQ(Call(kCalls[3])["012004"], Json(R"(["net.sorvane.demo", "net.sorvane.other"])"));
}

}  // namespace
