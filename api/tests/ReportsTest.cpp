// Error and crash reports: engine error-log entries become one "011005" each (errors and
// exceptions only, within the rate limit, never about a report, only while the application
// manager hands the log over), and report texts carry the batch with its secrets redacted.
#include <algorithm>

#include "api/ReportRecords.h"
#include "api/testing/ApiTestServer.h"
#include "app/AppManager.h"
#include "platform/log/Log.h"

namespace {

using namespace game;
using game::testing::ApiTestServer;
using platform::log::Log;

// The application manager beside the server client, as on a device: it hands the engine's log
// to the client's report forwarder.
class ReportsTest : public ApiTestServer {
protected:
    // The base comes first, so the client exists before the manager that hands it the log. The
    // step runs before any test writes an entry.
    void SetUp() override {
        ApiTestServer::SetUp();
        App = &CreateObject("AppManager").AddComponent<AppManager>();
        Step();
    }
    // Set from the reference AddComponent returns and not deleted here. The test that destroys its
    // object does not use the pointer afterwards.
    AppManager* App = nullptr;
};

TEST_F(ReportsTest, ErrorAndExceptionLogEntriesBecomeOneStackTraceReportEach) {
    ASSERT_TRUE(Authorize());
    // The first three entries must leave no trace: the count of two below fails if a warning, a
    // message or an assert is reported as well.
    Log::Warning("a warning");
    Log::Info("a message");
    Log::Assert("an assert");
    Log::Error("disk {} failed", "A");
    Log::Exception("bad state");
    Settle();
    // Each report is its own batch, so they may arrive in either order.
    auto reports = Calls("011005");
    ASSERT_EQ(reports.size(), 2u);
    // Sorting by condition gives fixed places: "bad state" comes before "disk A failed".
    std::sort(reports.begin(), reports.end(), [](const platform::Value& a, const platform::Value& b) {
        return a["condition"].AsString() < b["condition"].AsString();
    });
    EXPECT_EQ(reports[0]["condition"].AsString(), "bad state");
    EXPECT_EQ(reports[0]["type"].AsString(), "exception");
    EXPECT_EQ(reports[1]["condition"].AsString(), "disk A failed");
    EXPECT_EQ(reports[1]["type"].AsString(), "error");
    EXPECT_FALSE(reports[1]["trace"].AsString().empty());
    // Covers every request to this path, so a call there without the report header would fail as
    // well.
    for (const auto& r : Server.Requests("/api")) EXPECT_EQ(r.Header("X-report"), "1");
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(ReportsTest, FailingReportsProduceNoFurtherReportsAndTheRateIsCapped) {
    ASSERT_TRUE(Authorize());
    for (int i = 0; i < 3; ++i) {
        standin::ScriptedReply noStatus;
        // Without the status header the reply counts as a failure, which is what could set off a
        // further report.
        noStatus.OmitXStatus = true;
        Server.Script("/api", noStatus);
    }
    Log::Error("first");
    Settle();
    // The second round gives a report about the failed report time to show up before the counts
    // are taken.
    Settle();
    EXPECT_EQ(Calls("011005").size(), 1u);
    EXPECT_EQ(Calls("011004").size(), 0u);

    // Three times the limit, logged in one go. The earlier "first" already took one place and
    // Calls counts from the start of the test, so with a limit of N only N - 1 of these get
    // through.
    for (int i = 0; i < 3 * ApiManager::ReportsPerWindow; ++i) Log::Error("flood {}", i);
    Settle();
    EXPECT_EQ(Calls("011005").size(), static_cast<std::size_t>(ApiManager::ReportsPerWindow));
}

TEST_F(ReportsTest, EntriesGoToTheServerOnlyWhileTheApplicationManagerLives) {
    ASSERT_TRUE(Authorize());
    Log::Error("while it lives");
    Settle();
    ASSERT_EQ(Calls("011005").size(), 1u);
    // Destroys the whole object, not just the component. The step lets this take effect before the
    // next entries are logged.
    platform::scene::Destroy(App->GetGameObject());
    Step();
    Log::Error("after it is gone");
    Log::Exception("after it is gone too");
    Settle();
    EXPECT_EQ(Calls("011005").size(), 1u);
}

TEST_F(ReportsTest, ForwardedEntriesCarryNoTokenSecretOrEmailAddress) {
    ASSERT_TRUE(Authorize());
    NetworkManager::ClientSecret = platform::Secret("client-secret-42");
    const std::string token = Network->TokenAnswer()->access_token.Reveal();
    // An empty token would be found at position 0 of any text and make the search below
    // meaningless.
    ASSERT_FALSE(token.empty());
    Log::Error("renewal with {} failed for mia.r+demo@example.co.jp (client-secret-42)", token);
    Settle();
    // The secret is static and outlives this test, so it is emptied before the asserts below,
    // which can end the test early.
    NetworkManager::ClientSecret = platform::Secret();
    const auto reports = Calls("011005");
    ASSERT_EQ(reports.size(), 1u);
    const std::string sent = reports[0].ToString();
    for (const std::string& secret : {token, std::string("example.co.jp"), std::string("client-secret-42")})
        EXPECT_EQ(sent.find(secret), std::string::npos) << secret << " in " << sent;
    // The words around the secrets must stay readable, and each secret becomes one mark. The
    // address goes as a whole, including the part before the @ sign.
    EXPECT_NE(sent.find("renewal with <redacted> failed for <redacted> (<redacted>)"), std::string::npos)
        << sent;
}

// The password and receipt sit one map deeper than the email and token, so the redaction has to go
// down into nested values. The id and count must remain.
TEST_F(ReportsTest, ReportTextRedactsSecretsAtAnyDepth) {
    platform::ValueMap inner;
    inner.Set("password", platform::Value("hunter2"));
    inner.Set("receipt", platform::Value("r-123"));
    platform::ValueMap call;
    call.Set("id", platform::Value("060002"));
    call.Set("email", platform::Value("me@example.com"));
    call.Set("token", platform::Value("tok"));
    call.Set("data", platform::Value(std::move(inner)));
    call.Set("count", platform::Value(std::int32_t{3}));
    const std::string text =
        ReportText(platform::Value(platform::ValueArray{platform::Value(std::move(call))}));
    // The closing quote after tok matches the value but not the key "token", which may stay in the
    // text.
    for (const char* secret : {"hunter2", "r-123", "me@example.com", "tok\""})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
    EXPECT_NE(text.find("060002"), std::string::npos);
    EXPECT_NE(text.find("3"), std::string::npos);
}

TEST_F(ReportsTest, ReportCallbacksAreNeverCalled) {
    ASSERT_TRUE(Authorize());
    // Both callbacks of both calls add to one counter, so a single 0 rules out success and failure
    // alike, although the reports do arrive.
    int calls = 0;
    Api->RequestErrorReport(
        "req", "resp", [&] { ++calls; }, [&](const std::string&) { ++calls; });
    Api->RequestStackTraceReport(
        "c", "error", "t", [&] { ++calls; }, [&](const std::string&) { ++calls; });
    Settle();
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(Calls("011004").size(), 1u);
    EXPECT_EQ(Calls("011004")[0].ToString(), R"({"id":"011004","request":"req","response":"resp"})");
    EXPECT_EQ(Calls("011005")[0].ToString(), R"({"id":"011005","condition":"c","type":"error","trace":"t"})");
}

}  // namespace
