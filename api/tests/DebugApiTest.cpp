// The developer operations (developer builds only): the maps each one packs with their wire
// kinds (ids, amounts and the player as decimal text, the endings as integers, a solo player's
// partners as an empty list and an empty first partner), and against the in-process stand-in
// as a developer server what each applies: the user status after the asset calls, the player's
// save after the chapter jump, the opened endings after the ending opens, the questionnaire
// asked again after its reset, the user reset taking all of it back; the package list,
// whose answer without its entry calls neither callback; a bad player answer applies nothing;
// and a server that is no developer server fails every one of them.
#if SORVANE_DEVELOPER_BUILD

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/DebugRecords.h"
#include "api/QuestionnaireRecords.h"
#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "data/IndividualScenarioSaveData.h"
#include "data/PlayerEndingSaveData.h"
#include "platform/formats/MsgPack.h"

namespace {

using namespace game;
using game::testing::Identity;
using game::testing::Json;
using platform::Value;

// Needs no server: each case fills a request, packs it and prints the maps of the whole batch as
// one JSON text. The comparison is of plain text, so the order of the calls, the order of the keys
// inside each map and the quotes that tell "7" from 7 all count. Moving a field in a record breaks
// a case here even when its value stays the same.
TEST(DebugRecords, EachOperationPacksItsCallsWithTheirWireKinds) {
    // The two identities differ in the partner list and in the sign of the player id; -5 has to
    // come out as "-5", with the sign kept in the text.
    const GroupScenarioIdentity pair = Identity(101, std::vector<std::string>{"pa-1", "pa-2"});
    const GroupScenarioIdentity solo = Identity(-5, std::vector<std::string>{});
    const struct {
        const char* name;
        std::function<ApiBatch()> pack;
        const char* maps;
    } cases[] = {
        {"asset grant: id and amount as texts",
         [] {
             DebugAssetGrantRequest r;
             r.asset_id = 7;
             r.asset_num = 10;
             return r.packed();
         },
         R"([{"id":"012003","asset_id":"7","asset_num":"10"},{"id":"050001"}])"},
        {"chapter jump of a pair: the player as text, the partners as lists in all three",
         [&] {
             DebugChapterJumpRequest r;
             r.DramaId = 3;
             r.EpisodeId = 2;
             // A negative chapter is packed as it stands, as "-1"; packing does not check the
             // range. The refusal of a bad chapter comes from the server, as the chapter jump test
             // further down shows with chapter 0.
             r.ChapterId = -1;
             r.groupScenarioIdentity = pair;
             return r.packed();
         },
         R"([{"id":"012005","drama_id":"3","episode_id":"2","chapter_id":"-1","player_id":"101",)"
         R"("partner_matching_identifiers":["pa-1","pa-2"]},)"
         R"({"id":"010009","partner_matching_identifiers":["pa-1","pa-2"],"drama_id":"3"},)"
         R"({"id":"050019","drama_id":"3","player_id":"101","partner_matching_identifiers":["pa-1","pa-2"]}])"},
        {"ending open of a solo player: an empty list, then the empty first partner",
         [&] {
             DebugEndingOpenRequest r;
             r.DramaId = 1;
             // The endings stay integers in the list while the drama id beside them becomes text.
             // 40000 does not fit a signed 16-bit integer, so a narrowing on the way would change
             // the expected text.
             r.EndingIdList = {2, 40000};
             r.groupScenarioIdentity = solo;
             return r.packed();
         },
         R"([{"id":"012007","drama_id":"1","player_id":"-5","ending_ids":[2,40000],"partner_matching_identifiers":[]},)"
         R"({"id":"010009","partner_matching_identifier":"","drama_id":"1"}])"},
        {"ending open of an identity without a partner list: as a solo player's",
         [] {
             DebugEndingOpenRequest r;
             r.DramaId = 1;
             // No partner list at all (nullopt) and an empty one must pack alike. The ending list
             // is left unset here too, and still goes out as an empty list instead of being
             // dropped from the map.
             r.groupScenarioIdentity = Identity(7, std::nullopt);
             return r.packed();
         },
         R"([{"id":"012007","drama_id":"1","player_id":"7","ending_ids":[],"partner_matching_identifiers":[]},)"
         R"({"id":"010009","partner_matching_identifier":"","drama_id":"1"}])"},
        {"true ending of a pair: five calls, the player only in the saves",
         [&] {
             // The same operation id takes its partners in different forms: 010009 carries only
             // the first partner here ("pa-1", under the singular key), while the chapter jump
             // above sends it the full list under the plural key. The two forms must not be
             // merged.
             DebugTrueEndingOpenRequest r;
             r.DramaId = 4;
             r.EndingIdList = {3};
             r.groupScenarioIdentity = pair;
             return r.packed();
         },
         R"([{"id":"012006","drama_id":"4","partner_matching_identifiers":["pa-1","pa-2"]},)"
         R"({"id":"012007","drama_id":"4","ending_ids":[3],"partner_matching_identifiers":["pa-1","pa-2"]},)"
         R"({"id":"012008","drama_id":"4","partner_matching_identifiers":["pa-1","pa-2"]},)"
         R"({"id":"010009","partner_matching_identifier":"pa-1","drama_id":"4"},)"
         R"({"id":"050019","drama_id":"4","player_id":"101","partner_matching_identifiers":["pa-1","pa-2"]}])"},
        {"questionnaire reset",
         [] {
             ClearQuestionnaireRequest r;
             r.drama_id = 12;
             return r.packed();
         },
         R"([{"id":"012009","drama_id":"12"}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Value(c.pack().Maps()).ToString(), c.maps);
    }
}

class DebugApi : public game::testing::ApiTestServer {
protected:
    DebugApi() : ApiTestServer(game::testing::ServerLink::InProcess) {}

    void SetUp() override {
        ApiTestServer::SetUp();
        // Both settings belong before the first request: the identifier "me-1" is the one the
        // chapter jump test later expects on the saved entry, and without the developer switch the
        // operations of these tests are answered as failures.
        Server.WithHandlers([](standin::StandinHandlers& h) {
            h.State().UserStatus.Set("matching_identifier", Value("me-1"));
            h.SetDeveloper(true);
        });
        ASSERT_TRUE(Authorize());
        // Loads the user status once, since tests take their starting ruby, ticket and point
        // values from Users right away.
        ASSERT_EQ(Run([&](auto ok, auto failed) { Api->RequestUserStatus(ok, failed); }), "ok");
    }
    // The ids of the newest batch.
    std::vector<std::string> LastBatchIds() {
        // Looks only at the last request received, so a test has to call this before it sends
        // anything else. With no request yet the list is empty, which fails a comparison instead
        // of reading past the end.
        const auto requests = Server.Requests("/api");
        return requests.empty() ? std::vector<std::string>{} : requests.back().OperationIds;
    }
    // The next batch is answered with this map instead of the stand-in's answer.
    void AnswerNext(const std::string& json) {
        // The answer is written as JSON for reading but goes out as MessagePack bytes, with one
        // entry per operation id. It must be set before the request that is to receive it.
        const auto bytes = platform::formats::MsgPack::Pack(Json(json));
        standin::ScriptedReply reply;
        reply.Body = std::string(bytes.begin(), bytes.end());
        Server.Script("/api", reply);
    }
    // Gives an empty list both when no player data has been applied and when the data holds no
    // opened ending; a test that must tell the two apart has to check PlayerData itself.
    std::vector<std::int32_t> OpenEndings() {
        return Users->PlayerData ? Users->PlayerData->OpenEndingIds : std::vector<std::int32_t>{};
    }

    const GroupScenarioIdentity solo = Identity(101, std::vector<std::string>{});
};

// The cases run against one server state and build on each other: the ticket case still expects
// the 30 rubies of the case before it, and the reset at the end must bring all three values back
// to the start. Reordering the rows breaks the expected sums.
TEST_F(DebugApi, TheAssetCallsApplyTheStatusTheServerChangedBeforeTheCallback) {
    const struct {
        // Copies of the numbers, taken before the first grant, so the baseline does not move when
        // a later answer updates the status.
        std::int32_t Ruby, Ticket, Point;
    } start{Users->UserStatus().Ruby, Users->UserStatus().Ticket, Users->UserStatus().Point};
    const struct {
        const char* name;
        std::int32_t asset, amount;  // asset 0: the asset reset
        std::int32_t ruby, ticket, point;
    } cases[] = {
        {"rubies", DebugRubyAssetId, 30, start.Ruby + 30, start.Ticket, start.Point},
        {"tickets", DebugTicketAssetId, 2, start.Ruby + 30, start.Ticket + 2, start.Point},
        {"points", DebugPointAssetId, 500, start.Ruby + 30, start.Ticket + 2, start.Point + 500},
        {"the reset", 0, 0, start.Ruby, start.Ticket, start.Point},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects -1 unless the starting rubies say so, hence a callback that did not run
        // shows up in the check below.
        std::int32_t rubyAtCallback = -1;
        EXPECT_EQ(Run([&](auto ok, auto failed) {
                      // Reads the status inside the success callback, before passing the success
                      // on to Run. Checking only after Run would also accept a status applied
                      // later than the callback. ok is captured by value because it is a parameter
                      // of the enclosing lambda, which may have returned by the time the answer
                      // comes.
                      auto done = [&, ok] {
                          rubyAtCallback = Users->UserStatus().Ruby;
                          ok();
                      };
                      if (c.asset == 0)
                          Api->RequestDebugAssetInit(done, failed);
                      else
                          Api->RequestDebugAssetGrant(c.asset, c.amount, done, failed);
                  }),
                  "ok");
        // The grant and the reset each travel with a status read (050001) in the same batch; that
        // second call is what brings the changed amounts back to Users.
        EXPECT_EQ(LastBatchIds(), (std::vector<std::string>{c.asset == 0 ? "012002" : "012003", "050001"}));
        EXPECT_EQ(rubyAtCallback, c.ruby);
        EXPECT_EQ(Users->UserStatus().Ruby, c.ruby);
        EXPECT_EQ(Users->UserStatus().Ticket, c.ticket);
        EXPECT_EQ(Users->UserStatus().Point, c.point);
    }
    EXPECT_EQ(Run([&](auto ok, auto failed) { Api->RequestDebugAssetGrant(3, 1, ok, failed); }), "failed")
        << "an asset the server does not grant";
}

TEST_F(DebugApi, TheChapterJumpMovesThePlayersSaveAndAppliesItWithThePlayerData) {
    EXPECT_EQ(Run([&](auto ok, auto failed) {
                  Api->RequestDebugChapterJump(standin::DemoDramaId, 1, 2, solo, ok, failed);
              }),
              "ok");
    EXPECT_EQ(LastBatchIds(), (std::vector<std::string>{"012005", "010009", "050019"}));
    // Stops the test when no save was applied, since the next lines dereference it.
    ASSERT_TRUE(Users->UserScenarioSaveDataIndividual);
    EXPECT_EQ(Users->UserScenarioSaveDataIndividual->MatchingIdentifier, "me-1");
    EXPECT_EQ(Users->UserScenarioSaveDataIndividual->EpisodeId, 1);
    EXPECT_EQ(Users->UserScenarioSaveDataIndividual->ChapterId, 2);
    EXPECT_TRUE(Users->PlayerData) << "the player data of the same answer";

    // Chapter 0 is refused by the server, and the save from the first jump has to survive: the
    // check after it still finds chapter 2, not 0.
    EXPECT_EQ(Run([&](auto ok, auto failed) {
                  Api->RequestDebugChapterJump(standin::DemoDramaId, 1, 0, solo, ok, failed);
              }),
              "failed")
        << "chapters count from 1";
    EXPECT_EQ(Users->UserScenarioSaveDataIndividual->ChapterId, 2);
}

TEST_F(DebugApi, TheEndingOpensOpenTheirEndingsAndTheTrueEndingFormLeavesOnlyItsOwn) {
    ASSERT_EQ(Run([&](auto ok, auto failed) { Api->RequestDebugEndingOpen(1, {2}, solo, ok, failed); }), "ok");
    EXPECT_EQ(LastBatchIds(), (std::vector<std::string>{"012007", "010009"}));
    // Ending 2 is already open from the call before. Opening 3 and 2 must add to what is there
    // without doubling it, so the result is 2, 3; the comparison is sensitive to order.
    ASSERT_EQ(Run([&](auto ok, auto failed) { Api->RequestDebugEndingOpen(1, {3, 2}, solo, ok, failed); }), "ok");
    EXPECT_EQ(OpenEndings(), (std::vector<std::int32_t>{2, 3}));
    EXPECT_FALSE(Users->PlayerData->IsClear);

    // Starts with 2 and 3 open and asks for 1 alone. The result is exactly 1, so this form
    // replaces the opened endings where the plain open adds to them, and it also turns IsClear
    // from false to true.
    ASSERT_EQ(Run([&](auto ok, auto failed) {
                  Api->RequestDebugTrueEndingOnlyOpenAndPrepareJumpTitle(1, {1}, solo, ok, failed);
              }),
              "ok");
    EXPECT_EQ(LastBatchIds(), (std::vector<std::string>{"012006", "012007", "012008", "010009", "050019"}));
    EXPECT_EQ(OpenEndings(), (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(Users->PlayerData->IsClear) << "the drama is ready for its title";

    EXPECT_EQ(Run([&](auto ok, auto failed) { Api->RequestDebugEndingOpen(1, {9}, solo, ok, failed); }), "failed")
        << "an ending the drama does not have";
    // The refused open must not touch the applied player data; ending 1 from the previous step
    // remains the only one.
    EXPECT_EQ(OpenEndings(), (std::vector<std::int32_t>{1}));
}

// First changes a ticket count, a save and an opened ending, then resets and checks each of them.
// The local state does not follow the reset by itself, so every check needs a fresh read or a look
// into the server.
TEST_F(DebugApi, TheUserResetTakesBackTheGrantsTheJumpAndTheOpenedEndings) {
    const struct {
        std::int32_t Ticket;
    } start{Users->UserStatus().Ticket};
    ASSERT_EQ(Run([&](auto ok, auto failed) { Api->RequestDebugAssetGrant(DebugTicketAssetId, 4, ok, failed); }),
              "ok");
    ASSERT_EQ(Run([&](auto ok, auto failed) { Api->RequestDebugChapterJump(1, 1, 2, solo, ok, failed); }), "ok");
    ASSERT_EQ(Run([&](auto ok, auto failed) { Api->RequestDebugEndingOpen(1, {2}, solo, ok, failed); }), "ok");
    // Proves that the grant took effect; otherwise a reset that does nothing would pass the ticket
    // check below.
    ASSERT_EQ(Users->UserStatus().Ticket, start.Ticket + 4);

    EXPECT_EQ(Run([&](auto ok, auto failed) { Api->RequestDebugInit(ok, failed); }), "ok");
    // The reset goes out alone, with no status read beside it. That is why the tickets in Users
    // still show the granted 4 on the next line and fall back only after RequestUserStatus.
    EXPECT_EQ(LastBatchIds(), std::vector<std::string>{"012001"});
    EXPECT_EQ(Users->UserStatus().Ticket, start.Ticket + 4) << "the answer is not read";
    ASSERT_EQ(Run([&](auto ok, auto failed) { Api->RequestUserStatus(ok, failed); }), "ok");
    EXPECT_EQ(Users->UserStatus().Ticket, start.Ticket);
    // Opening an empty list of endings serves as a read: the batch also asks for the player data
    // (010009), which replaces the local copy that still held ending 2.
    ASSERT_EQ(Run([&](auto ok, auto failed) { Api->RequestDebugEndingOpen(1, {}, solo, ok, failed); }), "ok");
    EXPECT_EQ(OpenEndings(), std::vector<std::int32_t>{});
    // The saves are checked in the server's state, because no request since the reset has fetched
    // them into Users.
    Server.WithHandlers([](standin::StandinHandlers& h) {
        EXPECT_TRUE(h.State().GroupEpisodes.ScenarioSaves.empty()) << "no save is left to jump from";
        EXPECT_EQ(h.State().IsInit, 1) << "a new user again";
    });
}

TEST_F(DebugApi, TheQuestionnaireResetLetsTheQuestionnaireBeAskedAgain) {
    Server.WithHandlers([](standin::StandinHandlers& h) { h.State().Questionnaires.Answered = {1}; });
    // Asks the server anew on each call. The optional keeps "no questionnaire came" (nullopt)
    // apart from "not answered" (false), so the last check cannot pass on an answer without data.
    const auto answered = [&] {
        std::optional<bool> is;
        EXPECT_EQ(Run([&](auto ok, auto failed) {
                      Api->RequestGetQuestionnaire(
                          1,
                          [&, ok](std::optional<QuestionnaireData> data) {
                              if (data) is = data->IsAnswered;
                              ok();
                          },
                          failed);
                  }),
                  "ok");
        return is;
    };
    ASSERT_EQ(answered(), std::optional<bool>(true));
    EXPECT_EQ(Run([&](auto ok, auto failed) { Api->RequestClearQuestionnaire(standin::DemoDramaId, ok, failed); }),
              "ok");
    // Has to come before the second answered(), which sends a batch of its own and would become
    // the newest one.
    EXPECT_EQ(LastBatchIds(), std::vector<std::string>{"012009"});
    EXPECT_EQ(answered(), std::optional<bool>(false));
}

TEST_F(DebugApi, ThePackageListHandsOnItsNamesAndWithoutItsEntryCallsNeitherCallback) {
    const struct {
        const char* name;
        const char* answer;  // nullptr: the stand-in's
        const char* outcome;
        std::vector<std::string> names;
    } cases[] = {
        {"the stand-in's catalogue", nullptr, "ok", {standin::DemoPackage}},
        {"numbers are read as their text", R"({"012004": ["a.b", 12]})", "ok", {"a.b", "12"}},
        {"an empty list", R"({"012004": []})", "ok", {}},
        {"no entry", R"({"050001": {}})", "none", {}},
        {"an entry that is no list", R"({"012004": "a.b"})", "failed", {}},
        {"a name that is no text", R"({"012004": ["a.b", {"x": 1}]})", "failed", {}},
    };
    // The requests add up over the cases, so the first expects one call of 012004, the second two,
    // and so on. This shows that each case really sent its own request, once.
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer) AnswerNext(c.answer);
        // Stays "none" if neither callback comes, which is the expected outcome of the answer
        // without the entry.
        std::string outcome = "none";
        int callbacks = 0;
        std::vector<std::string> names;
        // Called without Run so that the names can be kept and the callbacks counted. Both lambdas
        // write to locals of this loop turn by reference, so the answer has to be handled in
        // Settle before the turn ends.
        Api->RequestDebugPackageList(
            [&](const std::vector<std::string>& got) {
                outcome = "ok";
                names = got;
                ++callbacks;
            },
            [&] {
                outcome = "failed";
                ++callbacks;
            });
        Settle();
        const auto asked = Calls("012004");
        EXPECT_EQ(asked.size(), ++sent);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back().ToString(), R"({"id":"012004"})");
        EXPECT_EQ(outcome, c.outcome);
        // Together with the outcome this fixes the number: "ok" or "failed" means exactly one
        // callback, "none" means zero. A success followed by a failure would count 2.
        EXPECT_LE(callbacks, 1);
        // For the failing lists this expects nothing at all: with "a.b" followed by a map, the
        // good first name is not handed on either.
        EXPECT_EQ(names, c.names);
    }
}

// The answer is all or nothing. In the first two cases the player data is well formed and would
// open ending 9, but the saves are bad; in the third the save is good and the player data is bad.
// Applying entries one by one as they are read would show in one of the two checks.
TEST_F(DebugApi, AJumpAnswerWithABadEntryAppliesNeitherThePlayerDataNorTheSaves) {
    // Gives the player data a known content, ending 2, so that an overwrite by a bad answer is
    // visible. It brings no save, which is why the save must still be missing after every case.
    ASSERT_EQ(Run([&](auto ok, auto failed) { Api->RequestDebugEndingOpen(1, {2}, solo, ok, failed); }), "ok");
    const struct {
        const char* name;
        const char* answer;
    } cases[] = {
        {"saves that are no list",
         R"({"012005": true, "010009": {"player_id": 101, "open_ending_ids": [9]}, "050019": "none"})"},
        {"a save of the wrong kind",
         R"({"012005": true, "010009": {"player_id": 101, "open_ending_ids": [9]},
             "050019": [{"matching_identifier": "me-1", "chapter_id": "3"}]})"},
        {"player data of the wrong kind",
         R"({"012005": true, "010009": {"open_ending_ids": "9"},
             "050019": [{"matching_identifier": "me-1", "chapter_id": 3}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerNext(c.answer);
        EXPECT_EQ(Run([&](auto ok, auto failed) {
                      Api->RequestDebugChapterJump(standin::DemoDramaId, 1, 3, solo, ok, failed);
                  }),
                  "failed");
        EXPECT_EQ(OpenEndings(), std::vector<std::int32_t>{2});
        EXPECT_FALSE(Users->UserScenarioSaveDataIndividual);
    }
}

TEST_F(DebugApi, AServerThatIsNoDeveloperServerFailsEveryOperationAndChangesNothing) {
    // Switches off what SetUp switched on; the login and the status read are already done, so only
    // the developer operations meet the changed server.
    Server.WithHandlers([](standin::StandinHandlers& h) { h.SetDeveloper(false); });
    const auto ruby = Users->UserStatus().Ruby;
    const struct {
        const char* name;
        std::function<void(std::function<void()>, std::function<void()>)> call;
    } cases[] = {
        {"user reset", [&](auto ok, auto failed) { Api->RequestDebugInit(ok, failed); }},
        {"asset reset", [&](auto ok, auto failed) { Api->RequestDebugAssetInit(ok, failed); }},
        {"asset grant", [&](auto ok, auto failed) { Api->RequestDebugAssetGrant(DebugRubyAssetId, 5, ok, failed); }},
        {"package list",
         [&](auto ok, auto failed) {
             // The package list hands its callback the names, while Run's success callback takes
             // no argument; the small lambda drops the list to fit the common signature of the
             // table.
             Api->RequestDebugPackageList([ok](const std::vector<std::string>&) { ok(); }, failed);
         }},
        {"chapter jump", [&](auto ok, auto failed) { Api->RequestDebugChapterJump(1, 1, 2, solo, ok, failed); }},
        {"ending open", [&](auto ok, auto failed) { Api->RequestDebugEndingOpen(1, {2}, solo, ok, failed); }},
        {"true ending",
         [&](auto ok, auto failed) { Api->RequestDebugTrueEndingOnlyOpenAndPrepareJumpTitle(1, {2}, solo, ok, failed); }},
        {"questionnaire reset", [&](auto ok, auto failed) { Api->RequestClearQuestionnaire(1, ok, failed); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.call), "failed");
    }
    EXPECT_EQ(Users->UserStatus().Ruby, ruby);
    // No jump or open has succeeded in this test, so neither a save nor an opened ending may be
    // present in Users.
    EXPECT_FALSE(Users->UserScenarioSaveDataIndividual);
    EXPECT_EQ(OpenEndings(), std::vector<std::int32_t>{});
    // Checks the server side as well: the refused calls must not have been recorded among its
    // debug calls.
    Server.WithHandlers([](standin::StandinHandlers& h) { EXPECT_TRUE(h.State().Debug.Calls.empty()); });
}

}  // namespace

#endif  // SORVANE_DEVELOPER_BUILD
