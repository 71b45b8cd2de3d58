// The game-over calls: the maps they pack (player id an integer, drama id decimal text, the
// restart's episode an integer, the partners left out of the continue and skip only when the
// identity has none), how the prices are read, and over loopback against the stand-in, which
// charges the price and refuses a short balance: the continue with rubies and the skip with
// tickets carry their currency-use and game-over records and apply the user status before the
// caller hears of it and the chapter restart is logged after; the game-over cause is reported
// once, also by a retry after a failure; a wrong kind in an answer applies nothing.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "api/GameOverRecords.h"
#include "api/testing/AnswerDocument.h"
#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "base/ServerLogContext.h"

namespace {

using namespace game;
using game::testing::Identity;
using game::testing::Json;
using platform::Value;

// Packs a request without any server and gives its maps as JSON text, so that key order and kinds
// can be compared: an integer stands bare, decimal text in quotes.
std::string Packed(const ApiRequestBase& r) { return Value(r.packed().Maps()).ToString(); }

TEST(GameOverRecords, EntryAndRestartPackTheirIdentityAndIdsWithTheirKinds) {
    GameOverEntryRequest entry;
    entry.GroupScenarioIdentity = Identity(101, std::vector<std::string>{});
    // A negative id shows that the decimal text keeps its sign, as "-2".
    entry.drama_id = -2;
    EXPECT_EQ(Packed(entry), R"([{"id":"050026","partner_matching_identifiers":[],"player_id":101,"drama_id":"-2"}])")
        << "a solo identity sends an empty list";
    GameOverRestartRequest restart;
    // Two partners show that the list keeps its order in the map.
    restart.GroupScenarioIdentity = Identity(101, std::vector<std::string>{"pa-1", "pa-2"});
    restart.drama_id = 7;
    restart.episode_id = 3;
    EXPECT_EQ(Packed(restart), R"([{"id":"050029","partner_matching_identifiers":["pa-1","pa-2"],"player_id":101,)"
                               R"("drama_id":"7","episode_id":3}])");
}

// A missing price and an unreadable one must not be confused: the first gives a response with
// zeros, the second gives no response.
TEST(GameOverRecords, ThePricesAreReadAs32BitIntegersAndWhatIsMissingIsZero) {
    const struct {
        const char* name;
        const char* answer;
        // 4294967296 is 2 to the power 32 and would become 0 if cut to 32 bits, the same as a
        // price that is absent, so it has to be an error.
        const char* prices;  // continue group/amount, skip group/amount; "" for an error
    } cases[] = {
        {"all four", R"({"050026": {"continue_asset_group_id": 2, "continue_asset_num": 10,
           "skip_asset_group_id": 3, "skip_asset_num": 1, "other": "x"}})",
         "2/10 3/1"},
        {"only the continue's", R"({"050026": {"continue_asset_group_id": 2, "continue_asset_num": 10}})",
         "2/10 0/0"},
        {"no entry", R"({"050001": {}})", "0/0 0/0"},
        {"a price as text", R"({"050026": {"continue_asset_num": "10"}})", ""},
        {"a price past 32 bits", R"({"050026": {"skip_asset_num": 4294967296}})", ""},
        {"an entry that is no map", R"({"050026": [2, 10]})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto response = GameOverEntryResponse::Unpack(game::testing::AnswerDocument(Json(c.answer)).Root());
        // The text stays empty only when Unpack returned nothing; an answer without "050026" still
        // reads "0/0 0/0".
        const std::string got = response ? std::to_string(response->ContinueAssetGroupId) + "/" +
                                               std::to_string(response->ContinueAssetNum) + " " +
                                               std::to_string(response->SkipAssetGroupId) + "/" +
                                               std::to_string(response->SkipAssetNum)
                                         : "";
        EXPECT_EQ(got, c.prices);
    }
}

class GameOverOnLoopback : public game::testing::ApiTestServer {
protected:
    void SetUp() override {
        ApiTestServer::SetUp();
        Game().SetPackageName(standin::DemoPackage, true);
        // The master data gives the demo drama the same package name that was just set on the
        // game, so the two agree when a call looks up either.
        DramaMasterData drama;
        drama.DramaId = standin::DemoDramaId;
        drama.PackageName = standin::DemoPackage;
        Master->SetDramaMasterData(std::move(drama));
        Game().GroupScenarioIdentity = pair;
        Server.WithHandlers([](standin::StandinHandlers& h) {
            // At the demo's prices of 10 rubies and 1 ticket, 25 rubies pay for two continues and
            // the ticket for one skip. Tests that need a refusal or more calls set their own
            // balance.
            h.State().UserStatus.Set("ruby", Value(std::int32_t{25}));
            h.State().UserStatus.Set("ticket", Value(std::int32_t{1}));
        });
        ASSERT_TRUE(Authorize());
    }
    // Takes the skip, paid in tickets, when the flag is true and the continue, paid in rubies,
    // when it is false. It returns "ok" or "failed" once the call has ended, so the caller can
    // check the state right after it.
    std::string Recover(bool skip, const GroupScenarioIdentity& identity) {
        return Run([&](auto ok, auto failed) {
            if (skip)
                Api->RequestGameOverSkip(identity, standin::DemoDramaId, ok, failed);
            else
                Api->RequestGameOverContinue(identity, standin::DemoDramaId, ok, failed);
        });
    }
    // A game over by a failed cipher: its kind is "4" until the cause is reset.
    static void CipherGameOver(CurrencyKind paidIn) {
        // The context is static and a continue or skip resets the cause while packing, so this has
        // to run again before each call that should report "4".
        ServerLogContext::GameOverCause = GameOverCause::CodeResultFailed;
        ServerLogContext::UseType = paidIn;
        // Appears in the game-over record as "is_partner_failed":"1".
        ServerLogContext::PartnerBranchFailed = true;
    }
    std::vector<std::string> LogTypes() {
        std::vector<std::string> out;
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            for (const Value& log : h.State().GroupEpisodes.Logs) out.push_back(log["log_type"].AsString());
        });
        return out;
    }

    GroupScenarioIdentity pair = Identity(101, std::vector<std::string>{"pa-1"});
};

// The entry is sent once with a partner list and then tried without one, which must fail locally.
TEST_F(GameOverOnLoopback, TheEntryAnswersTheDramasPricesAndNeedsAPartnerList) {
    std::string prices;
    EXPECT_EQ(Run([&](auto ok, auto failed) {
                  Api->RequestGameOverEntry(
                      pair, standin::DemoDramaId,
                      [&, ok](const GameOverEntryResponse& r) {
                          // The prices are turned into text inside the callback; if it does not
                          // run, the text stays empty and the comparison below fails.
                          prices = std::to_string(r.ContinueAssetGroupId) + "/" + std::to_string(r.ContinueAssetNum) +
                                   " " + std::to_string(r.SkipAssetGroupId) + "/" + std::to_string(r.SkipAssetNum);
                          ok();
                      },
                      failed);
              }),
              "ok");
    EXPECT_EQ(prices, "2/10 3/1") << "the demo's ruby continue and ticket skip";
    const auto calls = Calls("050026");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ToString(),
              R"({"id":"050026","partner_matching_identifiers":["pa-1"],"player_id":101,"drama_id":"1"})");

    // Unlike an empty list, which a solo player sends as [], an absent list stops the entry, so
    // the number of requests stays at 1.
    EXPECT_EQ(Run([&](auto ok, auto failed) {
                  Api->RequestGameOverEntry(
                      Identity(101, std::nullopt), standin::DemoDramaId, [ok](const GameOverEntryResponse&) { ok(); },
                      failed);
              }),
              "failed");
    EXPECT_EQ(Calls("050026").size(), 1u) << "refused unsent";
    EXPECT_TRUE(Log().Contains("the identity has no partner list"));
}

TEST_F(GameOverOnLoopback, AContinueOrSkipCarriesItsRecordsAppliesTheStatusAndLogsTheRestartAfter) {
    const struct {
        const char* name;
        bool skip;
        CurrencyKind paidIn;
        std::optional<std::vector<std::string>> partners;
        const char* keys;  // of the first map
        int situation;     // of the use record; -1: the ticket-use record, which has none
        int recover;
        std::int32_t ruby, ticket;  // afterwards
    } cases[] = {
        {"a continue with rubies", false, CurrencyKind::Ruby, std::vector<std::string>{"pa-1"},
         "050027:partner_matching_identifiers,player_id,drama_id,analytics_datas,analytics_datas_story_game_over", 3,
         1, 15, 1},
        {"a skip with tickets, an identity without partner list", true, CurrencyKind::Ticket, std::nullopt,
         "050028:player_id,drama_id,analytics_datas,analytics_datas_story_game_over", -1, 2, 15, 0},
    };
    // Counts the restart events expected so far, one for each row that has succeeded.
    std::size_t restarts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CipherGameOver(c.paidIn);
        std::vector<std::string> atCallback;
        EXPECT_EQ(Run([&](auto ok, auto failed) {
                      // One callback serves both calls. It copies ok, a parameter of the starting
                      // lambda, which has returned by the time the answer comes.
                      auto done = [&, ok] {
                          atCallback = LogTypes();
                          EXPECT_EQ(Users->UserStatus().Ruby, c.ruby) << "the status is applied first";
                          ok();
                      };
                      if (c.skip)
                          Api->RequestGameOverSkip(Identity(101, c.partners), standin::DemoDramaId, done, failed);
                      else
                          Api->RequestGameOverContinue(Identity(101, c.partners), standin::DemoDramaId, done, failed);
                  }),
                  "ok");
        EXPECT_EQ(ServerLogContext::GameOverCause, GameOverCause::None) << "the cause is reported once";
        EXPECT_EQ(ServerLogContext::GetGameOverKind(), "");
        // The call sets the situation itself, 3 for a continue and 4 for a skip.
        EXPECT_EQ(ServerLogContext::UseSituation, c.skip ? 4 : 3);
        EXPECT_EQ(Users->UserStatus().Ruby, c.ruby);
        EXPECT_EQ(Users->UserStatus().Ticket, c.ticket);
        platform::ValueArray batch;
        // Keeps the last batch with the wanted id. Its second map asks for the user status, and
        // the balances checked above come from the answer to it.
        for (const Value& b : Batches())
            if (b.AsArray()[0]["id"].AsString() == (c.skip ? "050028" : "050027")) batch = b.AsArray();
        ASSERT_EQ(batch.size(), 2u);
        EXPECT_EQ(game::testing::KeyShape({batch[0]})[0], c.keys);
        EXPECT_EQ(batch[1].ToString(), R"({"id":"050001"})");
        EXPECT_TRUE(batch[0]["player_id"].IsInteger());
        const auto use = nlohmann::json::parse(batch[0]["analytics_datas"].AsString(), nullptr, false);
        ASSERT_TRUE(use.is_object());
        // The ticket-use record has no is_situation, so -1 stands for a missing key and would also
        // expose one that appears where it should not.
        EXPECT_EQ(use.contains("is_situation") ? use["is_situation"].get<int>() : -1, c.situation);
        // The text is compared whole, so the order of its keys and the split between quoted and
        // bare numbers count. The cause set before the call must be in it although the context is
        // already cleared.
        EXPECT_EQ(batch[0]["analytics_datas_story_game_over"].AsString(),
                  R"({"is_game_over":"4","is_recover":)" + std::to_string(c.recover) +
                      R"(,"ticket_use":0,"ruby_use":0,"is_partner_failed":"1"})");
        // The counter still has its old value here, 0 in the first row and 1 in the second; it is
        // raised only below, where the new event must be present.
        EXPECT_EQ(atCallback.size(), restarts) << "no restart event before the caller's callback";
        const auto types = LogTypes();
        ASSERT_EQ(types.size(), ++restarts);
        EXPECT_EQ(types.back(), "story_chapter_restart");
    }
}

// Packing clears the cause even when the call then fails, so a retry packed from the context would
// lose the "4". The first maps are therefore kept until a continue succeeds.
TEST_F(GameOverOnLoopback, ARetryAfterAFailedContinueSendsTheMapsPackedTheFirstTime) {
    Server.WithHandlers([](standin::StandinHandlers& h) { h.State().UserStatus.Set("ruby", Value(std::int32_t{5})); });
    CipherGameOver(CurrencyKind::Ruby);
    EXPECT_EQ(Recover(false, pair), "failed") << "5 rubies do not pay 10";
    EXPECT_EQ(ServerLogContext::GetGameOverKind(), "") << "the packing reset the cause";
    EXPECT_TRUE(LogTypes().empty()) << "no restart event after a failure";
    // Only the balance changes between the two tries; the cause is not set again, so a "4" in the
    // second request can come only from the kept maps.
    Server.WithHandlers([](standin::StandinHandlers& h) { h.State().UserStatus.Set("ruby", Value(std::int32_t{30})); });
    EXPECT_EQ(Recover(false, pair), "ok");
    const auto sent = Calls("050027");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].ToString(), sent[0].ToString()) << "the retry sends the first packing";
    EXPECT_NE(sent[1]["analytics_datas_story_game_over"].AsString().find(R"("is_game_over":"4")"), std::string::npos)
        << "the cause is still reported";
    // The refused try cost nothing, so 30 less 10 leaves 20.
    EXPECT_EQ(Users->UserStatus().Ruby, 20);

    // Once it succeeded, the next continue is a new one, packed from the context as it is now.
    EXPECT_EQ(Recover(false, pair), "ok");
    const auto third = Calls("050027");
    ASSERT_EQ(third.size(), 3u);
    // The cause was cleared by the first packing and not set since, so a freshly packed record
    // carries an empty kind, where resent maps would still say "4".
    EXPECT_NE(third[2]["analytics_datas_story_game_over"].AsString().find(R"("is_game_over":"")"), std::string::npos);
}

// The kept maps belong to one game over. A successful entry in between starts another, so the skip
// after it has to report the new cause.
TEST_F(GameOverOnLoopback, AFailedContinueIsNotResentForAnotherKindOrAfterANewEntry) {
    Server.WithHandlers([](standin::StandinHandlers& h) { h.State().UserStatus.Set("ticket", Value(std::int32_t{0})); });
    CipherGameOver(CurrencyKind::Ticket);
    EXPECT_EQ(Recover(true, pair), "failed");
    Server.WithHandlers([](standin::StandinHandlers& h) { h.State().UserStatus.Set("ticket", Value(std::int32_t{3})); });
    // Set after the failed skip, whose packing cleared the cause. The new cause reads "5", so the
    // record shows which packing was sent: resent maps would hold "4".
    ServerLogContext::GameOverCause = GameOverCause::CodeResultTimeUp;
    EXPECT_EQ(Run([&](auto ok, auto failed) {
                  Api->RequestGameOverEntry(pair, standin::DemoDramaId, [ok](const GameOverEntryResponse&) { ok(); },
                                            failed);
              }),
              "ok");
    EXPECT_EQ(Recover(true, pair), "ok");
    const auto sent = Calls("050028");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[1]["analytics_datas_story_game_over"].AsString().find(R"("is_game_over":"5")"), std::string::npos)
        << "a new game over is packed anew";
}

// One unreadable field rejects the whole status. The ruby count in the same answer can be read,
// yet the local balance stays at 77, and no restart event is logged.
TEST_F(GameOverOnLoopback, AStatusOfTheWrongKindFailsTheContinueAndAppliesNothing) {
    Users->UserStatus().Ruby = 77;
    Server.WithHandlers([](standin::StandinHandlers& h) { h.State().UserStatus.Set("point", Value("many")); });
    CipherGameOver(CurrencyKind::Ruby);
    EXPECT_EQ(Recover(false, pair), "failed");
    EXPECT_EQ(Users->UserStatus().Ruby, 77);
    EXPECT_TRUE(LogTypes().empty());
}

TEST_F(GameOverOnLoopback, TheRestartResetsTheEpisodesSavesAndNeedsAPartnerList) {
    Server.WithHandlers([](standin::StandinHandlers& h) {
        // Without a save in place, the check at the end that none are left would pass even if the
        // restart did nothing.
        h.State().Catalogue.Saves[{standin::DemoDramaId, 1, 1}] = Json(R"({"command_id": 40})");
    });
    auto restart = [&](const GroupScenarioIdentity& identity) {
        return Run([&](auto ok, auto failed) { Api->RequestGameOverRestart(identity, standin::DemoDramaId, 1, ok, failed); });
    };
    // The refused call comes first, so the check that nothing was sent is not blurred by the
    // request that follows.
    EXPECT_EQ(restart(Identity(101, std::nullopt)), "failed");
    EXPECT_TRUE(Calls("050029").empty()) << "refused unsent";
    EXPECT_EQ(restart(pair), "ok");
    const auto calls = Calls("050029");
    ASSERT_EQ(calls.size(), 1u);
    // Drama and episode are both 1 here, so only the quotes tell them apart: the drama id is text
    // and the episode id an integer.
    EXPECT_EQ(calls[0].ToString(),
              R"({"id":"050029","partner_matching_identifiers":["pa-1"],"player_id":101,"drama_id":"1","episode_id":1})");
    Server.WithHandlers([](standin::StandinHandlers& h) { EXPECT_TRUE(h.State().Catalogue.Saves.empty()); });
}

}  // namespace
