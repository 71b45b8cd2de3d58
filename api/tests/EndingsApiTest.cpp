// The ending calls over loopback against the stand-in: the maps each packs (the player id as
// decimal text in "050023" and "050025" and as an integer in "050024" and "010009", the drama
// id as text except in "010009"), how the ending list is read (each entry starts at
// "ending_id"), the opening of an ending (its ruby-use record names the ending purchase, the
// user status is applied before the caller hears of it, and success and failure stay apart),
// and the list seen, whose player record replaces the user data's.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "api/EndingRecords.h"
#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "base/ServerLogContext.h"
#include "data/UserScenarioSaveData.h"
#include "platform/formats/MsgPack.h"

namespace {

using namespace game;
using game::testing::Identity;
using game::testing::Json;
using platform::Value;

// The two ids differ, so swapped arguments would show in the expected maps, where they appear as
// "15" and "4" or as bare integers.
constexpr std::int32_t Drama = 4;
constexpr std::int32_t Player = 15;

// "id/type/priority/price/title/detail" per entry, "-" for an absent key, joined by " ".
std::string Describe(const EndingListResponse& r) {
    std::string out;
    // An integer the answer did not set prints as -1, so an entry holding nothing but ending_id 9
    // reads "9/-1/-1/-1/-/-".
    for (const EndingListEntry& e : r.Endings) {
        if (!out.empty()) out += " ";
        out += std::to_string(e.EndingId) + "/" + std::to_string(e.EndingType) + "/" +
               std::to_string(e.Priority) + "/" + std::to_string(e.OpenRubyNum) + "/" +
               e.TitleKey.value_or("-") + "/" + e.DetailKey.value_or("-");
    }
    // A response without entries reads "empty", which stays apart from the "none" a test writes
    // when the callback gets no response at all.
    return out.empty() ? "empty" : out;
}

// Packs JSON text as MessagePack and makes it the reply's body. The body is built from an iterator
// range, so zero bytes in the packed data are kept instead of ending the string.
standin::ScriptedReply AnswerReply(const std::string& json) {
    standin::ScriptedReply reply;
    const auto bytes = platform::formats::MsgPack::Pack(Json(json));
    reply.Body = std::string(bytes.begin(), bytes.end());
    return reply;
}

class EndingsOnLoopback : public game::testing::ApiTestServer {
protected:
    void SetUp() override {
        ApiTestServer::SetUp();
        // The list and opening calls take the drama and the partner from this save, not as
        // arguments, which is why their maps carry "4" and "ab".
        save.DramaID = Drama;
        save.PartnerMatchingIdentifier = "ab";
        Server.WithHandlers([](standin::StandinHandlers& h) {
            // The fields stand in the order Describe prints them: ending 2 costs 30 rubies and
            // ending 5 costs 10.
            h.State().Endings.Lists[Drama] = {{2, 1, 1, 30, "T2", "D2"}, {5, 2, 3, 10, "T5", "D5"}};
            // 35 rubies pay for either ending but not for both, which would take 40.
            h.State().UserStatus.Set("ruby", Value(std::int32_t{35}));
        });
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // rely on being authorized.
        ASSERT_TRUE(Authorize());
    }
    // Gives the server's balance, which can differ from Users->UserStatus().Ruby when a price was
    // taken but the answer could not be applied. The number is copied out inside the handler
    // callback.
    std::int32_t StandinRubies() {
        std::int32_t n = 0;
        Server.WithHandlers([&](standin::StandinHandlers& h) { n = h.State().UserStatus["ruby"].AsInt(); });
        return n;
    }
    Value StandinPlayerRecord() {
        Value v;
        Server.WithHandlers([&](standin::StandinHandlers& h) { v = h.State().RoomConfirm["player_data"]; });
        return v;
    }

    UserScenarioSaveData save;
};

// A key counts for the entry that ending_id opened earlier in the same map. In the second row the
// map with title "X" has no ending_id, so it adds no entry and leaves the title "T" before it
// alone. In the third row priority 3 comes before ending_id 7 and stays -1, while the price 20
// after it is read.
TEST_F(EndingsOnLoopback, TheEndingListSendsItsMapAndReadsEachEntryFromItsEndingId) {
    const struct {
        const char* name;
        const char* answer;  // scripted answer; nullptr: the stand-in's own
        const char* outcome;
        const char* record;  // "none" when the callback receives none
    } cases[] = {
        {"the stand-in's list", nullptr, "ok", "2/1/1/30/T2/D2 5/2/3/10/T5/D5"},
        {"a map without ending_id, after one with it",
         R"({"050023": {"endings": [{"ending_id": 2, "title_key": "T", "ending_type": 1}, {"title_key": "X"}]}})",
         "ok", "2/1/-1/-1/T/-"},
        {"priority before ending_id is lost",
         R"({"050023": {"endings": [{"priority": 3, "ending_id": 7, "open_ruby_num": 20, "detail_key": "D"}]}})",
         "ok", "7/-1/-1/20/-/D"},
        {"a value that is not a map", R"({"050023": [{"ending_id": 1}]})", "ok", "empty"},
        {"elements that are not maps are skipped",
         R"({"050023": {"endings": [3, "x", null, {"ending_id": 9}]}})", "ok", "9/-1/-1/-1/-/-"},
        {"endings that are no array", R"({"050023": {"endings": {"ending_id": 1}}})", "ok", "empty"},
        {"a nil title is absent", R"({"050023": {"endings": [{"ending_id": 1, "title_key": null}]}})", "ok",
         "1/-1/-1/-1/-/-"},
        {"an answer without 050023", R"({"050001": {"ruby": 1}})", "ok", "none"},
        {"a text ending_id", R"({"050023": {"endings": [{"ending_id": "2"}]}})", "failed", ""},
        {"a price past 32 bits",
         R"({"050023": {"endings": [{"ending_id": 2, "open_ruby_num": 4294967296}]}})", "failed", ""},
        {"a title that is no text", R"({"050023": {"endings": [{"ending_id": 2, "title_key": 5}]}})",
         "failed", ""},
    };
    // Calls returns the requests of all rows so far, so the count must grow by exactly one per
    // row, also where reading the answer fails.
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer) Server.Script("/api", AnswerReply(c.answer));
        // Stays empty when the success callback does not run, which is what the "failed" rows
        // expect.
        std::string record;
        EXPECT_EQ(Run([&](auto ok, auto failed) {
                      Api->RequestGetEndingList(
                          Player, save,
                          [&, ok](const std::optional<EndingListResponse>& r) {
                              // The optional is empty only when the answer lacks "050023"; the
                              // call still counts as a success then.
                              record = r ? Describe(*r) : "none";
                              ok();
                          },
                          failed);
                  }),
                  c.outcome);
        EXPECT_EQ(record, c.record);
        const auto calls = Calls("050023");
        ASSERT_EQ(calls.size(), ++sent);
        // Comparing the whole text pins the key order and the quotes, so an id sent as an integer
        // instead of text would fail here.
        EXPECT_EQ(calls.back().ToString(),
                  R"({"id":"050023","partner_matching_identifier":"ab","player_id":"15","drama_id":"4"})");
    }
}

// An empty partner list and a missing one are different cases: the empty one is sent as [] for a
// solo player, the missing one makes the call fail before anything is sent.
TEST_F(EndingsOnLoopback, TheListSeenSendsTheIdsInTheirFormsAndTakesThePlayerRecord) {
    // The record starts with the "new" mark at 1, so reading 0 afterwards shows that the user data
    // took the record from the answer.
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.State().RoomConfirm.Set("player_data",
                                  Json(R"({"player_id": 15, "end_flags": "", "chapter_flags": "",
            "is_clear": 1, "is_ending_new": 1, "open_ending_ids": [2, 5]})"));
    });
    const struct {
        const char* name;
        std::optional<std::vector<std::string>> partners;
        const char* answer;  // scripted answer; nullptr: the stand-in's own
        const char* outcome;
        const char* maps;    // the batch sent; "" for none
        const char* record;  // the user data's player record afterwards: "new" mark and open endings
    } cases[] = {
        {"partner ab", std::vector<std::string>{"ab"}, nullptr, "ok",
         R"([{"id":"050024","partner_matching_identifiers":["ab"],"player_id":15,"drama_id":"4"},)"
         R"({"id":"010009","partner_matching_identifiers":["ab"],"player_id":15,"drama_id":4}])",
         "new 0, open 2,5"},
        {"solo, an empty partner list", std::vector<std::string>{}, nullptr, "ok",
         R"([{"id":"050024","partner_matching_identifiers":[],"player_id":15,"drama_id":"4"},)"
         R"({"id":"010009","partner_matching_identifiers":[],"player_id":15,"drama_id":4}])",
         "new 0, open 2,5"},
        {"a player record of the wrong kind", std::vector<std::string>{"ab"},
         R"({"050024": true, "010009": {"player_id": "15", "is_ending_new": 1}})", "failed",
         R"([{"id":"050024","partner_matching_identifiers":["ab"],"player_id":15,"drama_id":"4"},)"
         R"({"id":"010009","partner_matching_identifiers":["ab"],"player_id":15,"drama_id":4}])",
         "none"},
        {"no partner list", std::nullopt, nullptr, "failed", "", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset, the record stored by an earlier row would still be there and the two
        // "none" rows could not show that nothing was applied.
        Users->PlayerData.reset();
        if (c.answer) Server.Script("/api", AnswerReply(c.answer));
        // Batches keeps those of earlier rows too, so the search below starts at this index.
        const std::size_t before = Batches().size();
        bool calledBack = false;
        EXPECT_EQ(Run([&](auto ok, auto failed) {
                      // The callbacks copy ok and failed because those are parameters of the
                      // starting lambda, which returns before the answer arrives; the test's own
                      // locals outlive Run and can be held by reference.
                      Api->RequestDisplayedEndingList(Identity(Player, c.partners), Drama, ok, [&, failed] {
                          calledBack = true;
                          failed();
                      });
                      // This runs right after the request returns, so it catches a failure
                      // reported synchronously, above all in the row without a partner list, where
                      // no answer is awaited.
                      EXPECT_FALSE(calledBack) << "a failure is never called back from inside the call";
                  }),
                  c.outcome);
        std::string sent;  // the list-seen batch of this case; a failure's error report follows it
        const auto batches = Batches();
        for (std::size_t i = before; i < batches.size(); ++i)
            if (batches[i].At(0)["id"].AsString() == "050024") sent = batches[i].ToString();
        EXPECT_EQ(sent, c.maps);
        std::string record = "none";
        if (Users->PlayerData) {
            record = std::string("new ") + (Users->PlayerData->IsEndingNew ? "1" : "0") + ", open ";
            for (std::size_t i = 0; i < Users->PlayerData->OpenEndingIds.size(); ++i)
                record += (i ? "," : "") + std::to_string(Users->PlayerData->OpenEndingIds[i]);
        }
        EXPECT_EQ(record, c.record);
    }
    EXPECT_TRUE(Log().Contains("the identity has no partner list"));
    std::size_t displayed = 0;
    Server.WithHandlers([&](standin::StandinHandlers& h) { displayed = h.State().Endings.Displayed.size(); });
    EXPECT_EQ(displayed, 3u) << "each list seen that was sent is recorded";
}

TEST_F(EndingsOnLoopback, OpeningAnEndingNamesTheEndingPurchaseAndAppliesTheStatusBeforeTheCallback) {
    const struct {
        const char* name;
        std::int32_t ending;
        std::int32_t rubies;  // on the stand-in before
        const char* answer;   // scripted answer; nullptr: the stand-in's own
        const char* outcome;
        std::int32_t localRubies;    // in the user data afterwards (the test starts each at 99)
        std::int32_t standinRubies;  // on the stand-in afterwards
    } cases[] = {
        {"ending 5 for 10 of 35 rubies", 5, 35, nullptr, "ok", 25, 25},
        {"ending 2 for 30 of 29 rubies", 2, 29, nullptr, "failed", 99, 29},
        {"ending 5 again", 5, 35, nullptr, "failed", 99, 35},
        {"an ending the drama lacks", 8, 35, nullptr, "failed", 99, 35},
        // The server took the price, but the answer cannot be read: nothing is applied here.
        {"a status of the wrong kind", 2, 35, R"({"050025": true, "050001": {"ruby": "many"}})", "failed", 99,
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No row expects 99 from an applied status, so finding it afterwards means the local
        // balance was not touched.
        Users->UserStatus().Ruby = 99;
        Server.WithHandlers(
            [&](standin::StandinHandlers& h) { h.State().UserStatus.Set("ruby", Value(c.rubies)); });
        if (c.answer) Server.Script("/api", AnswerReply(c.answer));
        // The last paid action before was a hint, bought from the shop opened by the player.
        ServerLogContext::UseSituation = 2;
        ServerLogContext::IsSituation = ServerLogContext::PurchaseSituationOpened;
        int successes = 0, failures = 0;
        // No balance is -1, so it marks a success callback that did not run.
        std::int32_t rubiesAtCallback = -1;
        EXPECT_EQ(Run([&](auto ok, auto failed) {
                      Api->RequestOpenEnding(
                          c.ending, Player, save,
                          [&, ok] {
                              ++successes;
                              rubiesAtCallback = Users->UserStatus().Ruby;
                              ok();
                          },
                          [&, failed] {
                              ++failures;
                              failed();
                          });
                  }),
                  c.outcome);
        // Runs some frames past the first outcome, so that a second, late callback would be
        // counted too.
        Frames(5);
        EXPECT_EQ(successes + failures, 1) << "one callback, never both";
        EXPECT_EQ(Users->UserStatus().Ruby, c.localRubies);
        EXPECT_EQ(StandinRubies(), c.standinRubies);
        if (successes) {
            EXPECT_EQ(rubiesAtCallback, c.localRubies) << "the status is applied before the callback";
        }
        // This holds for the refused rows as well: the context is set for the request and is not
        // put back on failure.
        EXPECT_EQ(ServerLogContext::UseSituation, 5);
        EXPECT_EQ(ServerLogContext::IsSituation, ServerLogContext::PurchaseSituationEnding);

        platform::ValueArray batch;
        // The loop keeps the last match, which is this row's batch, since earlier openings are
        // still in the list. The batch must hold two maps: the opening and the status query
        // "050001" that goes with it.
        for (const Value& b : Batches())
            if (b.AsArray()[0]["id"].AsString() == "050025") batch = b.AsArray();
        ASSERT_EQ(batch.size(), 2u);
        EXPECT_EQ(game::testing::KeyShape({batch[0]})[0],
                  "050025:partner_matching_identifier,player_id,drama_id,ending_id,analytics_datas");
        EXPECT_EQ(batch[0]["partner_matching_identifier"].ToString(), R"("ab")");
        EXPECT_EQ(batch[0]["player_id"].ToString(), R"("15")");
        EXPECT_EQ(batch[0]["drama_id"].ToString(), R"("4")");
        EXPECT_EQ(batch[0]["ending_id"].ToString(), "\"" + std::to_string(c.ending) + "\"");
        EXPECT_EQ(batch[1].ToString(), R"({"id":"050001"})");
        // The record is JSON text inside a string value. With exceptions turned off, bad text
        // gives a discarded value, which the is_object check then reports.
        const auto use = nlohmann::json::parse(batch[0]["analytics_datas"].AsString(), nullptr, false);
        ASSERT_TRUE(use.is_object());
        EXPECT_EQ(use.value("is_situation", -1), 5) << "the ending purchase, not the hint before it";
    }
    // The ids stand in the order of opening, 5 in the first row and 2 in the last; the refused
    // rows added nothing.
    EXPECT_EQ(StandinPlayerRecord()["open_ending_ids"].ToString(), "[5,2]");
}

}  // namespace
