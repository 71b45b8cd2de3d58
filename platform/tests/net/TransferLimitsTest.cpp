// Every exchange is bounded: a server that accepts and never answers, one that trickles, and
// one whose body has no end each end the exchange with an error naming the bound, over a real
// loopback socket through the libcurl transport and, for the size bounds, in the fake one; a
// body file past its bound leaves neither the target nor a temporary file behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/StaticRegistry.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/ExchangeCompletion.h"
#include "platform/net/FakeTransport.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/MisbehavingHttpServer.h"
#include "platform/testing/TempDirs.h"

namespace {

namespace fs = std::filesystem;
using platform::net::BodyFileResult;
using platform::net::CurlTransport;
using platform::net::ExchangeCompletion;
using platform::net::ExchangeKind;
using platform::net::HttpExchange;
using platform::net::HttpRequest;
using platform::net::TransferLimits;
using platform::testing::MisbehavingHttpServer;
using Answer = MisbehavingHttpServer::Answer;

class TransferLimitsTest : public ::testing::Test {
protected:
    // The setting is switched on after the reset, so the reset cannot undo it. The test server
    // speaks plain http on loopback, which the transport refuses without it.
    void SetUp() override {
        platform::StaticRegistry::ResetAll();
        platform::net::ITransport::AllowInsecureLoopback = true;
    }
    // The tests open loopback and overwrite limits that are shared by kind, so the registry is
    // reset again for whatever test runs next.
    void TearDown() override { platform::StaticRegistry::ResetAll(); }

    // Polls the libcurl transport until the exchange is done, for at most 20 s.
    static bool Finish(const std::shared_ptr<HttpExchange>& exchange) {
        // A guard against a hang, not a bound under test; when it runs out the result is false and
        // the caller's assertion ends the test.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!exchange->Done && std::chrono::steady_clock::now() < until) {
            // The transfer moves on through these polls, so the limits take effect while this loop
            // runs.
            CurlTransport::Instance().Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return exchange->Done;
    }
    fs::path Target() const { return m_dirs.Root() / "downloads" / "pack.bin"; }
    // Throws when the folder does not exist, so a test creates it before asking.
    bool FolderEmpty() const { return fs::is_empty(Target().parent_path()); }

    platform::testing::TempDirs m_dirs;
    platform::testing::LogCapture m_log;
};

// Short bounds, so each case takes about a second.
TransferLimits Short(std::int64_t maxBody) { return {maxBody, 1, 1, 30}; }

TEST_F(TransferLimitsTest, AnExchangePastItsBoundFailsWithTheBoundNamed) {
    struct Case {
        const char* name;
        Answer answer;
        // The length the server announces; none leaves the client to find the end of the body by
        // itself.
        std::optional<std::int64_t> contentLength;
        ExchangeKind kind;
        TransferLimits limits;
        std::int64_t requestMax;  // the request's own bound (a record's size); 0 none
        bool bodyFile;
        std::string error;
    };
    // The last number is the overall time, 1.5 s here against 30 s in Short. About 30 bytes arrive
    // in that time, far below the 1 MiB size bound, so the overall time is the bound that ends
    // this row.
    const TransferLimits trickle{1 << 20, 1, 1, 1.5};  // 20 bytes a second beat the low speed
    // The size rows differ in where the bound comes from. With a request bound of 2048 and a kind
    // bound of 1 MiB, the error names 2048; with a request bound of 0, the kind's 4 MiB applies.
    // The announced length is 16 GiB, which needs the 64-bit shift because it does not fit an int.
    const Case cases[] = {
        {"accepted and never answered", Answer::Silent, std::nullopt, ExchangeKind::Api, Short(1 << 20), 0,
         false, ExchangeCompletion::TooSlow(Short(1 << 20))},
        {"a token server that never answers", Answer::Silent, std::nullopt, ExchangeKind::Token,
         Short(1 << 20), 0, false, ExchangeCompletion::TooSlow(Short(1 << 20))},
        {"a trickle past the overall time", Answer::Trickle, std::nullopt, ExchangeKind::Download, trickle, 0,
         false, ExchangeCompletion::TooLong(trickle)},
        {"an endless answer held in memory", Answer::Endless, std::nullopt, ExchangeKind::Api, Short(1 << 20),
         0, false, ExchangeCompletion::TooLarge(1 << 20)},
        {"an endless body file past its record's size", Answer::Endless, std::nullopt,
         ExchangeKind::FileDownload, Short(1 << 20), 2048, true, ExchangeCompletion::TooLarge(2048)},
        {"an endless body file past its kind's bound", Answer::Endless, std::nullopt,
         ExchangeKind::FileDownload, Short(4 << 20), 0, true, ExchangeCompletion::TooLarge(4 << 20)},
        {"an announced length past the bound", Answer::Endless, std::int64_t{1} << 34, ExchangeKind::Download,
         Short(1 << 20), 0, false, ExchangeCompletion::TooLarge(1 << 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each row, so the connection count at the end belongs to that row alone.
        MisbehavingHttpServer server(c.answer, c.contentLength);
        ASSERT_TRUE(server.Listening());
        // Written through a reference into the limits kept for the kind, so it must happen before
        // the request's limits are read or the transfer starts. The value stays for later rows,
        // which set their own kind again.
        TransferLimits::Of(c.kind) = c.limits;
        // The folder must exist for the body file to be opened, and for the emptiness check in
        // rows that write no file.
        fs::create_directories(Target().parent_path());
        HttpRequest request;
        request.Method = c.kind == ExchangeKind::Api || c.kind == ExchangeKind::Token ? "POST" : "GET";
        request.Url = server.BaseUrl() + "/anything";
        request.Body = {'{', '}'};
        request.Kind = c.kind;
        request.MaxBodyBytes = c.requestMax;
        if (c.bodyFile) {
            request.BodyFile = Target().string();
            request.BodyFileDigestHeader = "x-digest";
        }
        // Read now because the request is moved into Start two lines further down.
        const std::int64_t max = request.Limits().MaxBodyBytes;
        const auto started = std::chrono::steady_clock::now();
        auto exchange = CurlTransport::Instance().Start(std::move(request));
        ASSERT_TRUE(Finish(exchange));
        // Tighter than the 20 s of Finish and below the 30 s overall time in Short, so a silent
        // server has to be cut by the slow-transfer bound to pass.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        EXPECT_EQ(exchange->Error, c.error);
        EXPECT_TRUE(m_log.Contains(c.error, platform::log::LogType::Warning));
        // The count stops at the bound too: bytes beyond it are not reported as received.
        EXPECT_LE(exchange->ReceivedBytes(), max);
        EXPECT_LE(exchange->Body.size(), static_cast<std::size_t>(max));
        if (c.answer == Answer::Endless) {
            EXPECT_TRUE(exchange->Body.empty()) << "a cut answer is no answer";
        }
        // A cut transfer gives no verdict on the file, neither a failed write nor a digest
        // mismatch; Error alone tells what happened.
        EXPECT_EQ(exchange->BodyFile, BodyFileResult::None);
        EXPECT_TRUE(FolderEmpty()) << "no temporary file stays";
        // One connection shows that a transfer ended by its bound is not tried again.
        EXPECT_EQ(server.Connections(), 1);
    }
}

TEST_F(TransferLimitsTest, AnAnswerWithinItsBoundsArrivesWhole) {
    MisbehavingHttpServer server(Answer::Trickle, 5);  // five bytes over a quarter of a second
    ASSERT_TRUE(server.Listening());
    // The size bound equals the five bytes served, and 5 s leave ample room for the quarter of a
    // second they take.
    TransferLimits::Of(ExchangeKind::Download) = {5, 1, 1, 5};
    HttpRequest request;
    request.Method = "GET";
    request.Url = server.BaseUrl() + "/five";
    request.Kind = ExchangeKind::Download;
    auto exchange = CurlTransport::Instance().Start(std::move(request));
    ASSERT_TRUE(Finish(exchange));
    EXPECT_EQ(exchange->Error, "");
    EXPECT_EQ(exchange->BodyText(), "xxxxx") << "a body of exactly its bound is kept";
}

TEST_F(TransferLimitsTest, TheFakeTransportKeepsTheSizeBounds) {
    using platform::net::FakeReply;
    using platform::net::FakeTransport;
    // Each answer is 3000 bytes; the bounds in the rows are chosen around that number.
    FakeTransport transport([](const HttpRequest&) {
        return FakeReply::Text(200, std::string(3000, 'x'), {{"x-digest", "any"}});
    });
    struct Case {
        ExchangeKind kind;
        std::int64_t requestMax;
        bool bodyFile;
        std::string error;
    };
    // One byte less than the answer, so the first row fails by the smallest margin. The other two
    // rows bring their bound in the request.
    TransferLimits::Of(ExchangeKind::Api).MaxBodyBytes = 2999;
    // 3000 bytes against a bound of 3000 pass, so the bound is inclusive; 2999 and 2048 are
    // exceeded.
    const Case cases[] = {
        {ExchangeKind::Api, 0, false, ExchangeCompletion::TooLarge(2999)},
        {ExchangeKind::Download, 3000, false, ""},
        {ExchangeKind::FileDownload, 2048, true, ExchangeCompletion::TooLarge(2048)},
    };
    // Created once for all rows, since each must leave it empty.
    fs::create_directories(Target().parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        HttpRequest request;
        request.Method = "GET";
        request.Url = "https://store.example.test/pack";
        request.Kind = c.kind;
        request.MaxBodyBytes = c.requestMax;
        if (c.bodyFile) request.BodyFile = Target().string();
        auto exchange = transport.Start(std::move(request));
        transport.Poll();
        ASSERT_TRUE(exchange->Done);
        EXPECT_EQ(exchange->Error, c.error);
        // A body past its bound is dropped whole, not cut to the bound. The row that succeeds
        // holds its body in memory, hence the full 3000.
        EXPECT_EQ(exchange->Body.size(), c.error.empty() ? 3000u : 0u);
        EXPECT_TRUE(FolderEmpty());
    }
}

}  // namespace
