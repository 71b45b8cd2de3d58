// The fake transport keeps the exchange contract of the libcurl one: answers come at the next
// Poll and never inside Start, errors for refused addresses and statuses of 400 and above,
// lower-case header names, body digests, and body files that replace their target only when
// the answer and its digest header allow it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/formats/Md5.h"
#include "platform/formats/Rijndael.h"
#include "platform/net/FakeTransport.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/TempDirs.h"

namespace {

namespace fs = std::filesystem;
using platform::formats::Md5;
using platform::net::BodyFileResult;
using platform::net::FakeReply;
using platform::net::FakeTransport;
using platform::net::HttpRequest;

// Seventeen bytes long, which is the expected and received byte count in the exchange checks
// below, whether the bytes end in memory or in a file.
constexpr const char* kBody = "the answer's body";

// Reads the whole file in binary, so cipher bytes come back unchanged. A file that cannot be
// opened reads as an empty string, so a comparison with "old" also fails when the target has
// vanished.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class FakeTransportTest : public ::testing::Test {
protected:
    // Gives the path without creating anything; the downloads folder exists once WriteOldTarget
    // has run.
    fs::path Target() const { return m_dirs.Root() / "downloads" / "pack.bin"; }
    // The target's folder holds it alone: no temp file of a body file stayed behind.
    bool OnlyTheTarget() const {
        // The iterator throws when the folder is missing, so WriteOldTarget has to come first. An
        // empty folder also passes, which is why the tests read the target's content as well.
        for (const auto& entry : fs::directory_iterator(Target().parent_path()))
            if (entry.path() != Target()) return false;
        return true;
    }
    // Puts a known file where the download would go, so a test can tell "replaced" from "left
    // alone". Cases in one test share the folder, and this overwrites what the case before wrote.
    void WriteOldTarget() const {
        fs::create_directories(Target().parent_path());
        // The unnamed stream closes at the end of this statement, so the bytes are on disk before
        // the transport starts.
        std::ofstream(Target(), std::ios::binary) << "old";
    }
    // Asks that the answer's body be written to the target, checked against its Content-MD5.
    void ToTarget(HttpRequest& request) const {
        request.BodyFile = Target().string();
        request.BodyFileDigestHeader = "Content-MD5";
    }
    // Answers every request with the body and its Content-MD5, counting the requests.
    static FakeTransport::Handler ServeWithDigest(std::string body, int& calls) {
        // The body is moved into the handler, but the counter is held by reference and must
        // outlive the transport; the tests declare it first. The digest is taken over the plain
        // body, whatever form the request wants on disk.
        return [body = std::move(body), &calls](const HttpRequest&) {
            ++calls;
            return FakeReply::Text(200, body, {{"Content-MD5", Md5::Hex(std::string_view(body))}});
        };
    }

    platform::testing::TempDirs m_dirs;
    platform::testing::LogCapture m_log;
};

HttpRequest Get(std::string url) {
    HttpRequest request;
    request.Method = "GET";
    request.Url = std::move(url);
    return request;
}

TEST_F(FakeTransportTest, AnswersKeepTheExchangeContractOnTheNextPoll) {
    const std::string md5 = Md5::Hex(std::string_view(kBody));
    const std::string dropped = "Transferred a partial file";
    const std::string old = "old";
    struct Case {
        const char* name;
        bool bodyFile;
        std::optional<std::string> digest;  // the answer's Content-MD5
        long status;
        // When not empty, the reply counts as a broken transfer, even with status 200 and a
        // matching digest.
        std::string transportError;
        // Expected:
        std::string error;
        BodyFileResult fileResult;
        // The rows without a body file expect "old" too, since each row starts by writing the old
        // target.
        std::string fileAfter;
    };
    // A digest that differs or is absent leaves Error empty and shows up in the file result alone,
    // so a caller that wants the file must look at both. An error status or a dropped connection
    // works the other way round: Error is set and the file result stays None, even though the
    // digest sent was right.
    const Case cases[] = {
        {"success", false, std::nullopt, 200, "", "", BodyFileResult::None, old},
        {"not found", false, std::nullopt, 404, "", "HTTP/1.1 404", BodyFileResult::None, old},
        {"dropped connection", false, std::nullopt, 200, dropped, dropped, BodyFileResult::None, old},
        {"body file with its digest", true, md5, 200, "", "", BodyFileResult::Written, kBody},
        {"body file with another digest", true, Md5::Hex(std::string_view("x")), 200, "", "",
         BodyFileResult::DigestMismatch, old},
        {"body file without the digest header", true, std::nullopt, 200, "", "", BodyFileResult::NoDigest,
         old},
        {"body file of an error status", true, md5, 500, "", "HTTP/1.1 500", BodyFileResult::None, old},
        {"body file of a dropped connection", true, md5, 200, dropped, dropped, BodyFileResult::None, old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteOldTarget();
        int calls = 0;
        FakeTransport transport([&](const HttpRequest&) {
            ++calls;
            // X-Status goes in first because the lower-case check below looks at the front header.
            FakeReply reply = FakeReply::Text(c.status, kBody, {{"X-Status", "1"}});
            // Left out altogether when the row has no digest; that absence is what leads to
            // NoDigest rather than DigestMismatch.
            if (c.digest) reply.Headers.emplace_back("Content-MD5", *c.digest);
            reply.TransportError = c.transportError;
            return reply;
        });
        HttpRequest request = Get("https://api.example.test/store/pack?v=1");
        request.Headers = {{"Authorization", "Bearer t"}};
        request.DigestBody = true;
        if (c.bodyFile) ToTarget(request);
        // The request is passed without a move, because its address and headers are compared with
        // the recorded ones after the poll.
        auto exchange = transport.Start(request);
        EXPECT_FALSE(exchange->Done) << "nothing completes inside Start";
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(transport.InFlight(), 1u);

        transport.Poll();
        // Stops the test here if the exchange is not done, since the result fields checked below
        // are settled by completion.
        ASSERT_TRUE(exchange->Done);
        EXPECT_EQ(transport.InFlight(), 0u);
        EXPECT_EQ(calls, 1);
        // Has to be fatal: the next lines index the first recorded request.
        ASSERT_EQ(transport.Requests().size(), 1u);
        EXPECT_EQ(transport.Requests()[0].Url, request.Url);
        EXPECT_EQ(transport.Requests()[0].Headers, request.Headers);
        EXPECT_EQ(exchange->Error, c.error);
        if (!c.error.empty()) {
            EXPECT_TRUE(m_log.Contains(c.error, platform::log::LogType::Warning));
        }
        // The status is kept beside a transport error, so a dropped connection still shows 200 and
        // the code alone does not prove success.
        EXPECT_EQ(exchange->ResponseCode, c.status);
        ASSERT_FALSE(exchange->ResponseHeaders.empty());
        EXPECT_EQ(exchange->ResponseHeaders.front().first, "x-status") << "names in lower case";
        // The lookup ignores case: the header was sent as X-Status, is stored as x-status and is
        // asked for as X-STATUS.
        EXPECT_EQ(exchange->Header("X-STATUS"), std::optional<std::string>("1"));
        // With DigestBody set, the digest covers the received bytes in each row, including failed
        // exchanges and bodies that went to a file.
        EXPECT_EQ(exchange->BodyMd5, md5);
        EXPECT_EQ(exchange->BodyText(), c.bodyFile ? "" : kBody) << "a body file's bytes stay out of Body";
        EXPECT_EQ(exchange->ExpectedBytes(), static_cast<std::int64_t>(std::string_view(kBody).size()));
        // Bytes bound for a file are counted too, so progress reaches 1 although Body stays empty.
        EXPECT_EQ(exchange->ReceivedBytes(), exchange->ExpectedBytes());
        EXPECT_EQ(exchange->Progress(), 1.0f);
        EXPECT_EQ(exchange->BodyFile, c.fileResult);
        EXPECT_EQ(Read(Target()), c.fileAfter);
        EXPECT_TRUE(OnlyTheTarget());
    }
}

TEST_F(FakeTransportTest, RefusedRequestsEndAtTheNextPollWithoutReachingTheHandler) {
    struct Case {
        const char* url;
        bool unwritableFile;
        const char* error;  // its beginning
    };
    // The loopback row holds while the insecure-loopback setting is off; this test does not touch
    // it. The ftp row uses a loopback address to show that the host does not excuse another
    // scheme.
    const Case cases[] = {
        {"http://api.example.test/api", false, "Plain http is refused for a host that is not loopback"},
        {"http://127.0.0.1:9/api", false, "Plain http to loopback needs the insecure-loopback setting"},
        {"ftp://127.0.0.1/api", false, "Only https addresses are allowed"},
        {"https://api.example.test/store/pack", true, "The body file cannot be written: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        int calls = 0;
        FakeTransport transport([&](const HttpRequest&) {
            ++calls;
            return FakeReply::Text(200, kBody);
        });
        HttpRequest request = Get(c.url);
        // The folder is not created, so the file cannot be opened for writing and the request is
        // refused before an answer is asked for.
        if (c.unwritableFile) request.BodyFile = (m_dirs.Root() / "no-such-folder" / "pack.bin").string();
        auto exchange = transport.Start(request);
        EXPECT_FALSE(exchange->Done);
        // A refused request still counts as in flight until the poll, so callers see refusals and
        // answers arrive the same way.
        EXPECT_EQ(transport.InFlight(), 1u);
        transport.Poll();
        ASSERT_TRUE(exchange->Done);
        // Searching backwards from position 0 matches at the start alone, so this is a prefix
        // test; the unwritable-file message goes on after the colon.
        EXPECT_EQ(exchange->Error.rfind(c.error, 0), 0u) << exchange->Error;
        EXPECT_EQ(exchange->BodyFile, c.unwritableFile ? BodyFileResult::WriteFailed : BodyFileResult::None);
        EXPECT_TRUE(m_log.Contains(exchange->Error, platform::log::LogType::Warning));
        EXPECT_EQ(calls, 0);
        // Refused requests are not recorded, so this list holds what reached the handler.
        EXPECT_TRUE(transport.Requests().empty());
    }
}

// A body file kept enciphered holds the plain body's cipher and is accepted under the plain
// body's digest; a cipher that refuses its IV refuses the request and leaves the target alone.
TEST_F(FakeTransportTest, AnEncipheredBodyFileHoldsTheCipherOfThePlainBody) {
    // A hundred bytes are three full 32-byte blocks and 4 bytes more, so the cipher also has to
    // deal with a partial last block.
    const std::string body(100, 'b');
    // The IV is filled with 9, as is the request's IV below; the two must stay equal or the
    // expected cipher will not match the file.
    const std::vector<std::uint8_t> key(32, 7), iv(32, 9);
    struct Case {
        const char* name;
        std::size_t ivBytes;
        BodyFileResult result;
    };
    const Case cases[] = {{"a 32-byte IV", 32, BodyFileResult::Written},
                          {"an IV of another block size", 20, BodyFileResult::WriteFailed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteOldTarget();
        int calls = 0;
        FakeTransport transport(ServeWithDigest(body, calls));
        HttpRequest request = Get("https://api.example.test/store/manifest");
        ToTarget(request);
        request.BodyFileCipher = platform::net::BodyCipher{key, std::vector<std::uint8_t>(c.ivBytes, 9)};
        auto exchange = transport.Start(request);
        transport.Poll();
        ASSERT_TRUE(exchange->Done);
        // Written also shows that the digest was compared with the plain body: the header holds
        // the plain body's MD5, which the enciphered bytes would not match.
        EXPECT_EQ(exchange->BodyFile, c.result);
        if (c.result == BodyFileResult::Written) {
            EXPECT_EQ(exchange->Error, "");
            const auto expected = platform::formats::RijndaelCbc::Encrypt(
                key, iv,
                std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(body.data()),
                                              body.size()),
                32);
            // Encrypt can come back empty, so this must hold before the result is dereferenced.
            ASSERT_TRUE(expected);
            EXPECT_EQ(Read(Target()), std::string(expected->begin(), expected->end()));
        } else {
            EXPECT_EQ(exchange->Error.rfind("The body file cannot be enciphered: ", 0), 0u)
                << exchange->Error;
            // The cipher is tried before the handler is asked, so a bad IV costs no exchange.
            EXPECT_EQ(calls, 0);
            EXPECT_EQ(Read(Target()), "old");
        }
        EXPECT_TRUE(OnlyTheTarget());
    }
}

TEST_F(FakeTransportTest, CancelEndsAtOnceAndTheHandlerNeverSeesTheRequest) {
    WriteOldTarget();
    int calls = 0;
    FakeTransport transport(ServeWithDigest(kBody, calls));
    HttpRequest request = Get("https://api.example.test/store/pack");
    ToTarget(request);
    auto cancelled = transport.Start(request);
    // Refused for its scheme, but still pending until a poll; the cancel below gets there first,
    // and its error takes the place of the refusal.
    auto refused = transport.Start(Get("ftp://api.example.test/x"));
    auto kept = transport.Start(Get("https://api.example.test/api"));
    transport.Cancel(cancelled);
    transport.Cancel(refused);
    EXPECT_TRUE(cancelled->Done);
    EXPECT_EQ(cancelled->Error, "cancelled");
    EXPECT_EQ(refused->Error, "cancelled");
    // Three were started and two cancelled; both leave the count at once, without a poll.
    EXPECT_EQ(transport.InFlight(), 1u);

    // The poll must pass over the cancelled exchanges: answering one would overwrite its error or
    // replace the target.
    transport.Poll();
    EXPECT_EQ(cancelled->Error, "cancelled");
    EXPECT_EQ(cancelled->BodyFile, BodyFileResult::None);
    EXPECT_TRUE(kept->Done);
    EXPECT_EQ(calls, 1) << "only the request left running is answered";
    EXPECT_EQ(Read(Target()), "old");
    EXPECT_TRUE(OnlyTheTarget());
    transport.Cancel(kept);
    EXPECT_EQ(kept->Error, "") << "a done exchange stays as it is";
}

TEST_F(FakeTransportTest, ARequestStartedDuringAPollWaitsForTheNextOne) {
    FakeTransport transport;  // no handler: 404
    auto first = transport.Start(Get("https://api.example.test/a"));
    std::shared_ptr<platform::net::HttpExchange> second;
    // The handler set at the time of the poll answers, not the one set at Start, so the first
    // request gets 200 although it began without a handler.
    transport.SetHandler([&](const HttpRequest&) {
        // Without this guard the second request's own answer would start a third one and replace
        // the pointer checked below.
        if (!second) second = transport.Start(Get("https://api.example.test/b"));
        return FakeReply::Text(200, "");
    });
    transport.Poll();
    EXPECT_TRUE(first->Done);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->Done);
    transport.Poll();
    EXPECT_TRUE(second->Done);
    EXPECT_EQ(second->Error, "");

    // An empty handler brings back the 404 answer.
    transport.SetHandler({});
    auto unanswered = transport.Start(Get("https://api.example.test/c"));
    transport.Poll();
    EXPECT_EQ(unanswered->Error, "HTTP/1.1 404");
}

TEST_F(FakeTransportTest, WithAFrameClockAnAnswerComesInALaterFrameHoweverOftenItIsPolled) {
    std::int64_t frame = 5;
    FakeTransport transport([](const HttpRequest&) { return FakeReply::Text(200, kBody); });
    // The clock is read through a reference, so changing the variable moves the transport to
    // another frame. Early starts in frame 5 and late in frame 6; both polls in frame 6 may finish
    // early but not late, which has to wait for frame 7.
    transport.SetFrameClock([&] { return frame; });
    auto early = transport.Start(Get("https://api.example.test/early"));
    frame = 6;
    auto late = transport.Start(Get("https://api.example.test/late"));
    transport.Poll();
    transport.Poll();
    EXPECT_TRUE(early->Done);
    EXPECT_FALSE(late->Done) << "started in this frame";
    EXPECT_EQ(transport.InFlight(), 1u);
    frame = 7;
    transport.Poll();
    EXPECT_TRUE(late->Done);
    EXPECT_EQ(late->BodyText(), kBody);
}

}  // namespace
