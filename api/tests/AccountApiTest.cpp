// The account and device calls over loopback against the stand-in, one table per call: the maps
// each sends (the time-stamp flags and "regist" as booleans, the present's figures as decimal
// text with its server-log record, the voice-chat user id as an integer), the answers they read
// (the e-mail verdict after the user status, a voice token or store address missing from the
// answer), and that the e-mail address and the push token stay out of the logs and of the error
// reports of a failed call.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "api/AccountRecords.h"
#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "data/UserProfileRecord.h"

namespace {

using namespace game;
using game::testing::Json;
using game::testing::KeyShape;
using platform::Value;

class AccountApi : public game::testing::ApiTestServer {
protected:
    // The base SetUp comes first: it builds the engine and the NetworkManager that Authorize uses.
    // A failed authorization is fatal here, so the test body does not run.
    void SetUp() override {
        ApiTestServer::SetUp();
        Game().SetPackageName(standin::DemoPackage, true);
        ASSERT_TRUE(Authorize());
    }
    // The next batch gets this answer (JSON, packed) with this X-Status instead of the stand-in's.
    void ScriptAnswer(const char* json, const char* xStatus = "1") {
        // The body is MessagePack held as raw bytes in a string; building it from the iterator
        // pair keeps zero bytes inside it.
        standin::ScriptedReply reply;
        reply.XStatus = xStatus;
        const auto bytes = platform::formats::MsgPack::Pack(Json(json));
        reply.Body = std::string(bytes.begin(), bytes.end());
        Server.Script("/api", reply);
    }
    void ServerStatus(const char* key, std::int32_t value) {
        Server.WithHandlers(
            [&](standin::StandinHandlers& h) { h.State().UserStatus.Set(key, Value(value)); });
    }
    // No log line and no report sent so far holds the text.
    void ExpectNowhere(const std::string& secret) {
        // The text must not be empty, since an empty string is found in every line. The
        // expectations do not stop at the first hit, so one run lists each leak.
        for (const auto& m : Log().Messages()) EXPECT_EQ(m.Text.find(secret), std::string::npos) << m.Text;
        for (const char* id : {"011004", "011005"})
            for (const Value& report : Calls(id))
                EXPECT_EQ(report.ToString().find(secret), std::string::npos) << report.ToString();
    }
};

TEST_F(AccountApi, TheEmailVerdictFollowsTheStatusAndAFailureGivesTheFixedMessage) {
    const std::string fixed = ApiManager::UpdateEmailFailMessage;
    // A well-formed refusal still applies the status (61) before the failure callback. An answer
    // with a missing or malformed entry is rejected as a whole: in the text-verdict row 050001 is
    // valid, yet the client keeps its 7.
    const struct {
        const char* name;
        const char* address;
        const char* answer;  // scripted; nullptr: the stand-in's
        const char* xStatus;
        // nullptr expects a failure with the fixed message.
        const char* outcome;  // "ok", or "failed:" and the message
        bool statusApplied;   // the server's rubies (answer: 61) reached the client before the callback
    } cases[] = {
        {"a plausible address is taken", "mia.r@example.com", nullptr, "1", "ok", true},
        {"an address without @ is refused with the server's message", "mia.r.example.com", nullptr, "1",
         "failed:The e-mail address is not valid.", true},
        {"a refusal in the answer", "mia@example.com",
         R"({"050012": [false, "in use"], "050001": {"ruby": 61}})", "1", "failed:in use", true},
        {"a server error", "mia@example.com", R"({"error": "x"})", "2", nullptr, false},
        {"a verdict that is no array", "mia@example.com", R"({"050012": true, "050001": {"ruby": 61}})", "1",
         nullptr, false},
        {"a verdict given as text", "mia@example.com", R"({"050012": ["true", ""], "050001": {"ruby": 61}})",
         "1", nullptr, false},
        {"no verdict", "mia@example.com", R"({"050001": {"ruby": 61}})", "1", nullptr, false},
        {"no user status", "mia@example.com", R"({"050012": [true, ""]})", "1", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Server and client start each row with different rubies, so the value seen inside a
        // callback shows whether the status was applied by then. The scripted rows bring their own
        // 61.
        ServerStatus("ruby", 61);
        Users->UserStatus().Ruby = 7;
        if (c.answer) ScriptAnswer(c.answer, c.xStatus);
        std::string message;
        std::int32_t rubyAtCallback = -1;
        std::string emailAtCallback;
        // ok and failed are parameters of this lambda and are gone once it returns, while the
        // callbacks may run in later frames, so they are captured by copy. The locals captured by
        // reference outlive Run, which pumps until the call has ended.
        const std::string outcome = Run([&](auto ok, auto failed) {
            Api->RequestUpdateEmail(
                c.address,
                [&, ok] {
                    rubyAtCallback = Users->UserStatus().Ruby;
                    emailAtCallback = Users->UserStatus().Email;
                    ok();
                },
                [&, failed](const std::string& m) {
                    rubyAtCallback = Users->UserStatus().Ruby;
                    message = m;
                    failed();
                });
        });
        // The message is joined on only for failures, so the refusal row compares as "failed:in
        // use".
        EXPECT_EQ(outcome == "ok" ? outcome : outcome + ":" + message,
                  c.outcome ? std::string(c.outcome) : "failed:" + fixed);
        EXPECT_EQ(rubyAtCallback, c.statusApplied ? 61 : 7);
        if (outcome == "ok") {
            EXPECT_EQ(emailAtCallback, c.address) << "the taken address comes back in the status";
        }
        const auto sent = Calls("050012");
        ASSERT_FALSE(sent.empty());
        // back() is this row's call, as Calls collects from every batch so far. Comparing the
        // whole text also fixes the key order and rules out extra keys.
        EXPECT_EQ(sent.back().ToString(), std::string(R"({"id":"050012","email":")") + c.address + "\"}");
        std::string secondCall;
        // A failed call can also post an error report, so the last batch need not be the e-mail
        // one. The loop keeps the last batch that opens with 050012 and reads its second call, the
        // status request that must travel with it.
        for (const Value& b : Batches())
            if (b.AsArray()[0]["id"].AsString() == "050012") secondCall = b.AsArray().at(1).ToString();
        EXPECT_EQ(secondCall, R"({"id":"050001"})");
    }
    EXPECT_TRUE(Dialogs().empty()) << "no dialog before the failure callback";
    // Each failed call sent one error report with the request; the address is redacted in it.
    const auto reports = Calls("011004");
    // Seven of the eight rows fail but five report: the two refusals with a well-formed verdict
    // are valid answers and send no report.
    EXPECT_EQ(reports.size(), 5u);
    for (const Value& report : reports)
        EXPECT_NE(report["request"].AsString().find(R"("email":"<redacted>")"), std::string::npos)
            << report.ToString();
    // Checked once after the loop, because log and batches pile up over the rows; these are the
    // three addresses the table uses.
    for (const char* address : {"mia.r@example.com", "mia.r.example.com", "mia@example.com"})
        ExpectNowhere(address);
}

TEST_F(AccountApi, TheTimeStampSetsTheFlagOfItsKindAndClearsTheOthers) {
    const struct {
        TimeStampKind kind;
        const char* set;
    } cases[] = {
        {TimeStampKind::LOGIN, "last_login"},
        {TimeStampKind::TICKET_CONSUMED, "last_ticket_consumed"},
        {TimeStampKind::LOCAL_PURCHASE, "last_local_purchase"},
        {TimeStampKind::REMOTE_PURCHASE, "last_remote_purchase"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(Run([&](auto ok, auto failed) { Api->UpdateTimeStamp(c.kind, ok, failed); }), "ok");
        // Copied out, because the vector Calls returns ends with this statement.
        const Value sent = Calls("050010").back();
        EXPECT_EQ(KeyShape({sent})[0],
                  "050010:last_login,last_ticket_consumed,last_local_purchase,last_remote_purchase");
        // Each flag is checked, not just the one set: for LOGIN last_login is true and the other
        // three are false. std::string makes the comparison one of text, not of pointers.
        for (const char* key :
             {"last_login", "last_ticket_consumed", "last_local_purchase", "last_remote_purchase"})
            EXPECT_EQ(sent[key], Value(std::string(key) == c.set)) << key << " must be that boolean";
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            EXPECT_EQ(h.State().Account.TimeStamps.count(c.set), 1u) << "the stand-in stamped the event";
        });
    }
}

TEST_F(AccountApi, TheSubscriptionSendsRegistAsABooleanAndKeepsTheTokenOutOfReports) {
    const std::string token = "push-token-9f3a71c2d4";
    const struct {
        const char* name;
        bool regist;
        const char* xStatus;
        const char* outcome;
        std::size_t subscribed;  // tokens the stand-in holds for the key afterwards
    } cases[] = {
        {"register", true, "1", "ok", 1},
        {"unregister", false, "1", "ok", 0},
        {"a server error", true, "2", "failed", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.xStatus) != "1") ScriptAnswer(R"({"error": "x"})", c.xStatus);
        EXPECT_EQ(Run([&](auto ok, auto failed) {
                      Api->RequestSubscribeEvent("story_news", token, c.regist, ok, failed);
                  }),
                  c.outcome);
        EXPECT_EQ(Calls("090001").back().ToString(), R"({"id":"090001","key":"story_news","token":")" +
                                                         token + R"(","regist":)" +
                                                         (c.regist ? "true" : "false") + "}");
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            const auto& subscriptions = h.State().Account.Subscriptions;
            const auto it = subscriptions.find("story_news");
            // A key that is absent and a key with no tokens left both count as 0.
            EXPECT_EQ(it == subscriptions.end() ? 0u : it->second.size(), c.subscribed);
        });
    }
    const auto reports = Calls("011004");
    // Fatal, since reports[0] is read next; only the error row reports.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0]["request"].AsString().find(R"("token":"<redacted>")"), std::string::npos)
        << reports[0].ToString();
    ExpectNowhere(token);
}

TEST_F(AccountApi, APresentMovesTheAmountToThePartnerAndAppliesTheStatusFirst) {
    ServerStatus("ruby", 50);
    ServerStatus("ticket", 2);
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.State().GroupEpisodes.ScenarioSaves[standin::DemoDramaId].push_back(
            Json(R"({"matching_identifier": "pa-9", "chapter_id": 1})"));
    });
    // Balances carry over from row to row, so the order is part of the test: rubies go 50 - 30 =
    // 20, 21 is then refused, and 20 - 5 = 15. Tickets go 2 - 2 = 0. Asset group 2 moves rubies, 3
    // moves tickets and 5 is refused.
    const struct {
        const char* name;
        const char* partner;
        std::int32_t group, amount;
        const char* outcome;
        std::int32_t ruby, ticket;                // the sender's, on the client afterwards
        std::int32_t partnerRuby, partnerTicket;  // -1: the stand-in keeps no user of that id
    } cases[] = {
        {"rubies to the seeded partner", "standin-partner", 2, 30, "ok", 20, 2, 30, 0},
        {"tickets", "standin-partner", 3, 2, "ok", 20, 0, 30, 2},
        {"more rubies than held", "standin-partner", 2, 21, "failed", 20, 0, 30, 2},
        {"an unknown partner", "nobody", 2, 1, "failed", 20, 0, -1, -1},
        {"a player of the drama's saves", "pa-9", 2, 5, "ok", 15, 0, 5, 0},
        {"no currency", "pa-9", 5, 1, "failed", 15, 0, 5, 0},
    };
    std::size_t failures = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t rubyAtCallback = -1;
        EXPECT_EQ(Run([&](auto ok, auto failed) {
                      Api->RequestPresentAsset(
                          c.partner, standin::DemoDramaId, c.group, c.amount,
                          [&, ok] {
                              rubyAtCallback = Users->UserStatus().Ruby;
                              ok();
                          },
                          failed);
                  }),
                  c.outcome);
        // On failure the callback goes straight to Run and rubyAtCallback stays -1, so it is
        // compared for successes only.
        if (std::string(c.outcome) == "ok") {
            EXPECT_EQ(rubyAtCallback, c.ruby) << "the status is applied first";
        }
        failures += std::string(c.outcome) == "failed";
        EXPECT_EQ(Users->UserStatus().Ruby, c.ruby);
        EXPECT_EQ(Users->UserStatus().Ticket, c.ticket);
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            const auto& users = h.State().Account.Users;
            const auto it = users.find(c.partner);
            EXPECT_EQ(it == users.end() ? -1 : it->second["ruby"].AsInt(), c.partnerRuby);
            EXPECT_EQ(it == users.end() ? -1 : it->second["ticket"].AsInt(), c.partnerTicket);
        });
        platform::ValueArray batch;
        for (const Value& b : Batches())
            if (b.AsArray()[0]["id"].AsString() == "060007") batch = b.AsArray();
        // If no batch opened with 060007 the array is still empty, and the indexing below needs
        // both entries.
        ASSERT_GE(batch.size(), 2u);
        EXPECT_EQ(KeyShape({batch[0]})[0],
                  "060007:partner_matching_identifier,drama_id,asset_group_id,present_num,analytics_datas");
        EXPECT_EQ(batch[0]["partner_matching_identifier"], Value(c.partner));
        EXPECT_EQ(batch[0]["drama_id"], Value(std::to_string(standin::DemoDramaId)));
        EXPECT_EQ(batch[0]["asset_group_id"], Value(std::to_string(c.group)));
        EXPECT_EQ(batch[0]["present_num"], Value(std::to_string(c.amount)));
        // Parsing without exceptions turns bad text into a discarded value, which is no object, so
        // the expectation fails instead of the test throwing.
        const auto log = nlohmann::json::parse(batch[0]["analytics_datas"].AsString(), nullptr, false);
        EXPECT_TRUE(log.is_object() && log.contains("room_id")) << "the menu-present record rides along";
        EXPECT_EQ(batch[1].ToString(), R"({"id":"050001"})");
    }
    EXPECT_EQ(Dialogs().size(), failures) << "a failed present shows the transport's dialog";
}

TEST_F(AccountApi, TheVoiceTokenIsTheChannelsOneAndAnAnswerWithoutItGivesNone) {
    // The uid in the request comes from the client's own status, so it is set there and not on the
    // server.
    Users->UserStatus().UserId = 4321;
    // "<failed>", "<none>" or the token the callback received.
    auto token = [&](const std::string& channel) {
        // Kept when the failure callback runs, as that one only tells Run. An empty optional is a
        // success and gets its own text.
        std::string got = "<failed>";
        Run([&](auto ok, auto failed) {
            Api->RequestVoiceChatToken(
                channel,
                [&, ok](const std::optional<std::string>& t) {
                    got = t ? *t : "<none>";
                    ok();
                },
                failed);
        });
        EXPECT_EQ(Calls("050037").back().ToString(),
                  R"({"id":"050037","channel_name":")" + channel + R"(","uid":4321})");
        return got;
    };
    const std::string first = token("room_abc");
    EXPECT_EQ(first.size(), 32u) << first;
    EXPECT_EQ(token("room_abc"), first) << "one token per channel";
    EXPECT_NE(token("room_xyz"), first);

    // A missing entry or token is a success without a token; a value of the wrong type is a
    // failure. Unknown keys such as "other" are ignored.
    const struct {
        const char* name;
        const char* answer;
        const char* token;
    } cases[] = {
        {"an answer without 050037", R"({"011002": []})", "<none>"},
        {"an entry without a token", R"({"050037": {}})", "<none>"},
        {"a token given", R"({"050037": {"other": 3, "token": "t-1"}})", "t-1"},
        {"an entry that is no map", R"({"050037": "t-1"})", "<failed>"},
        {"a token that is no text", R"({"050037": {"token": 7}})", "<failed>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptAnswer(c.answer);
        // The channel got a token earlier, so a row without one also shows that the client does
        // not fall back on the old token.
        EXPECT_EQ(token("room_abc"), c.token);
    }
}

TEST_F(AccountApi, TheStoreAddressIsTheAnswersAndEmptyWithoutIt) {
    const struct {
        const char* name;
        const char* answer;  // scripted; nullptr: the stand-in's
        const char* outcome;
    } cases[] = {
        {"the stand-in's address", nullptr, "ok:https://store.standin.invalid/app/net.sorvane.demo"},
        {"an answer without 010003", R"({"050001": {}})", "ok:"},
        {"an entry without an address", R"({"010003": {}})", "ok:"},
        {"an entry that is no map", R"({"010003": ["https://x"]})", "failed"},
        {"an address that is no text", R"({"010003": {"url": 1}})", "failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer) ScriptAnswer(c.answer);
        // A placeholder that no row expects, so "ok:" with nothing after it proves that the
        // callback received an empty address.
        std::string url = "<none>";
        const std::string outcome = Run([&](auto ok, auto failed) {
            Api->RequestStoreUrl(
                [&, ok](const std::string& u) {
                    url = u;
                    ok();
                },
                failed);
        });
        EXPECT_EQ(outcome == "ok" ? "ok:" + url : outcome, c.outcome);
        EXPECT_EQ(Calls("010003").back().ToString(),
                  R"({"id":"010003","package_name":"net.sorvane.demo","os_type":"2"})");
    }
    // Left by the row whose answer holds 050001 but no 010003: the log names the keys that did
    // arrive.
    EXPECT_TRUE(Log().Contains("<color=orange>Received shop keys: 050001</color>"));
}

}  // namespace
