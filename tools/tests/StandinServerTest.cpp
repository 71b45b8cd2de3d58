// The stand-in server over loopback sockets: HEAD answers as GET does without the body, the
// object store's customer-key refusals, requests framed by Content-Length only and answered at
// once when refused, a record of bounded size, and slow clients that neither hold up others nor
// stay connected past the read times. Every socket here is a loopback one, every wait bounded.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/formats/Base64.h"
#include "platform/formats/Md5.h"
#include "platform/formats/MsgPack.h"
#include "tools/standin/ObjectStore.h"
#include "tools/standin/StandinServer.h"
#include "tools/tests/HandlerBatch.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::Value;

// Stored as raw bytes by Put, while the request headers carry it as base64 next to the MD5 of the
// raw bytes.
constexpr const char* kKey = "0123456789abcdefghijABCDEFGHIJ01";  // 32 bytes

// A connected loopback socket, closed with the object.
struct Socket {
    // A value of -1 means there is no connection. Callers check for it before they send, and the
    // destructor skips it.
    int Fd = -1;
    explicit Socket(int port) {
        Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(Fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(Fd);
            // The server under test runs in this same process, so a second close in the destructor
            // could hit a descriptor number that has been reused since.
            Fd = -1;
        }
    }
    ~Socket() {
        if (Fd >= 0) ::close(Fd);
    }
    // Two copies would close the same descriptor twice. This also rules out moving, which is why
    // the slow clients below are held through unique_ptr.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // MSG_NOSIGNAL turns a write to a connection the server has closed into a plain error;
    // otherwise SIGPIPE would end the whole test program. A partly sent request counts as a
    // failure too.
    bool Send(const std::string& bytes) const {
        return ::send(Fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Everything until the server closes, or what came within the time.
    std::string ReadToEnd(std::chrono::milliseconds limit = std::chrono::seconds(5)) const {
        std::string in;
        const auto until = Clock::now() + limit;
        char buffer[4096];
        // The limit covers the whole read, not each wait: the time left is worked out anew on
        // every round, so a server that trickles bytes cannot stretch it.
        while (Clock::now() < until) {
            pollfd p{Fd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            // The deadline can pass between the loop's check and the subtraction. The clamp to 0
            // matters because poll takes a negative timeout as "wait for ever".
            if (::poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0) break;
            const ssize_t got = ::recv(Fd, buffer, sizeof(buffer), 0);
            // Zero is an orderly close and a negative result an error such as a reset. Both end
            // the read, and what came before is still returned.
            if (got <= 0) break;
            in.append(buffer, static_cast<std::size_t>(got));
        }
        return in;
    }
    // Whether the server has closed the connection (nothing more to read), without waiting.
    bool ClosedByServer() const {
        char buffer[4096];
        // Pending bytes are read and thrown away first, since an answer may sit ahead of the
        // close. Then 0 means closed, EAGAIN means open with nothing to read, and another error,
        // such as a reset, counts as closed.
        while (true) {
            const ssize_t got = ::recv(Fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (got > 0) continue;
            return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }
};

// Sends the request and reads the answer while keeping this side open, so an answer that
// comes only once the client closes would not come at all.
std::string Exchange(int port, const std::string& request) {
    // A failed connect or send gives an empty string, which StatusOf turns into 0, so the status
    // check fails in the calling test. ReadToEnd returns early only when the connection ends, so a
    // server that answered but left it open would cost the full 5 seconds.
    Socket socket(port);
    if (socket.Fd < 0 || !socket.Send(request)) return {};
    return socket.ReadToEnd();
}

int StatusOf(const std::string& response) {
    // "HTTP/1.1 " is 9 characters and the code 3 more, hence the 12: "HTTP/1.1 404 Not Found"
    // gives 404. An answer that is empty or starts otherwise gives 0, which no case expects.
    if (response.rfind("HTTP/1.1 ", 0) != 0 || response.size() < 12) return 0;
    return std::stoi(response.substr(9, 3));
}

// The 4 keeps the blank line that ends the head, so the result can be compared byte for byte with
// a complete HEAD answer.
std::string HeadOf(const std::string& response) { return response.substr(0, response.find("\r\n\r\n") + 4); }

std::string Post(const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// The body is a MessagePack array holding one call map. Its size is the padding plus the packed
// ids and markers, so a padding of 2000 already exceeds a body bound of 2000.
std::string Batch(const std::string& id, std::size_t padding) {
    platform::ValueMap call;
    call.Set("id", Value(id));
    call.Set("pad", Value(std::string(padding, 'p')));
    const auto bytes = platform::formats::MsgPack::Pack(Value(platform::ValueArray{Value(std::move(call))}));
    return std::string(bytes.begin(), bytes.end());
}

// An absent value leaves its header out altogether, which the cases keep apart from a header that
// is present but wrong.
standin::HeaderList KeyHeaders(std::optional<std::string> algorithm, std::optional<std::string> key,
                               std::optional<std::string> md5) {
    standin::HeaderList headers;
    if (algorithm) headers.emplace_back(standin::CustomerAlgorithmHeader, *algorithm);
    if (key) headers.emplace_back(standin::CustomerKeyHeader, *key);
    if (md5) headers.emplace_back(standin::CustomerKeyMd5Header, *md5);
    return headers;
}

// The digest is taken over the raw key bytes, not over their base64 text.
std::string Base64Md5(const std::string& bytes) {
    platform::formats::Md5 hasher;
    hasher.Update(std::string_view(bytes));
    const auto digest = hasher.Final();
    return platform::formats::Base64::Encode(std::span<const std::uint8_t>(digest.data(), digest.size()));
}

TEST(StandinServer, HeadAnswersAsGetWouldWithoutTheBody) {
    standin::StandinServer server;
    ASSERT_TRUE(server.Start().Ok());
    server.WithStore([](standin::ObjectStore& store) {
        store.Put("a.bin", std::string(3000, 'a'));
        // The requests below carry no key headers, so this object gives a refusal with a body of
        // its own. HEAD is thus compared on an error answer as well as on a served object.
        store.Put("keyed.xml", "<manifest/>", kKey);
    });
    const struct {
        const char* Path;
        int Status;
    } cases[] = {{"/store/a.bin", 200}, {"/store/none", 404}, {"/store/keyed.xml", 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        // The leading space lets the method name be put straight in front, so both requests are
        // otherwise identical.
        const std::string request = std::string(" ") + c.Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        const std::string get = Exchange(server.Port(), "GET" + request);
        const std::string head = Exchange(server.Port(), "HEAD" + request);
        EXPECT_EQ(StatusOf(get), c.Status) << get;
        EXPECT_EQ(head, HeadOf(get)) << "the same status and headers, Content-Length too, and no body";
        EXPECT_EQ(head.find("X-Status"), std::string::npos) << head;
        const auto length = head.find("Content-Length: ");
        ASSERT_NE(length, std::string::npos);
        // "Content-Length: " is 16 characters, and stoul stops at the line end after the digits.
        // As the head equals GET's head, the size difference is exactly GET's body: 3000 for
        // a.bin.
        EXPECT_EQ(std::stoul(head.substr(length + 16)), get.size() - head.size());
    }
    EXPECT_EQ(server.Requests().back().Method, "HEAD");
}

TEST(StandinServer, CustomerKeyHeadersGetTheObjectStoresAnswers) {
    standin::ObjectStore store;
    store.Put("keyed", "secret", kKey);
    store.Put("open", "plain");
    const std::string key = platform::formats::Base64::Encode(std::string_view(kKey));
    const std::string md5 = Base64Md5(kKey);
    // Also 32 bytes long and sent with its own matching MD5, so only the comparison with the
    // object's key can fail. That is what separates the 403 from the 400s for malformed headers.
    const std::string other = "another-key-of-thirty-two-bytes!";
    // One length below and one just above the required 32 bytes. Both go out with their correct
    // MD5, so the length alone is at fault.
    const std::string shortKey(16, 'k'), longKey(33, 'k');
    const struct {
        const char* Name;
        const char* Object;
        standin::HeaderList Headers;
        int Status;
        const char* Code;  // empty: the object is served
    } cases[] = {
        {"the object's key", "keyed", KeyHeaders("AES256", key, md5), 200, ""},
        {"another key", "keyed",
         KeyHeaders("AES256", platform::formats::Base64::Encode(std::string_view(other)), Base64Md5(other)),
         403, "AccessDenied"},
        {"no key headers", "keyed", {}, 400, "InvalidRequest"},
        {"key headers for an open object", "open", KeyHeaders("AES256", key, md5), 400, "InvalidRequest"},
        {"another algorithm", "keyed", KeyHeaders("AES128", key, md5), 400,
         "InvalidEncryptionAlgorithmError"},
        {"no algorithm", "keyed", KeyHeaders(std::nullopt, key, md5), 400, "InvalidArgument"},
        {"no key", "keyed", KeyHeaders("AES256", std::nullopt, md5), 400, "InvalidArgument"},
        {"a key of 16 bytes", "keyed",
         KeyHeaders("AES256", platform::formats::Base64::Encode(std::string_view(shortKey)),
                    Base64Md5(shortKey)),
         400, "InvalidArgument"},
        {"a key of 33 bytes", "keyed",
         KeyHeaders("AES256", platform::formats::Base64::Encode(std::string_view(longKey)),
                    Base64Md5(longKey)),
         400, "InvalidArgument"},
        {"a key that is no base64", "keyed", KeyHeaders("AES256", "@@@@", md5), 400, "InvalidArgument"},
        {"no key MD5", "keyed", KeyHeaders("AES256", key, std::nullopt), 400, "InvalidArgument"},
        {"the MD5 of another key", "keyed", KeyHeaders("AES256", key, Base64Md5(other)), 400,
         "InvalidArgument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto answer = store.Get(c.Object, c.Headers);
        EXPECT_EQ(answer.HttpStatus, c.Status);
        if (std::string(c.Code).empty()) {
            ASSERT_TRUE(answer.Bytes);
            EXPECT_EQ(*answer.Bytes, "secret");
            continue;
        }
        EXPECT_FALSE(answer.Bytes);
        EXPECT_NE(answer.ErrorBody.find(std::string("<Error><Code>") + c.Code + "</Code>"), std::string::npos)
            << answer.ErrorBody;
        ASSERT_FALSE(answer.Headers.empty());
        // The check looks at the first header, so the store must keep the content type ahead of
        // any others it adds.
        EXPECT_EQ(answer.Headers[0],
                  (std::pair<std::string, std::string>("Content-Type", "application/xml")));
    }
}

TEST(StandinServer, RequestsAreFramedByContentLengthAndRefusedAtOnce) {
    standin::StandinLimits limits;
    limits.Http.HeaderBytes = 1024;
    limits.Http.BodyBytes = 4096;
    standin::StandinServer server(limits);
    ASSERT_TRUE(server.Start().Ok());
    // Deliberately without the blank line that ends a head: each case adds its own headers and
    // ending.
    const std::string post = "POST /api HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const std::string token = "grant_type=password&client_id=2&username=u&password=p";
    const struct {
        const char* Name;
        std::string Request;
        int Status;
    } cases[] = {
        {"a POST without a length", post + "\r\n", 400},
        {"a length that is no number", post + "Content-Length: ten\r\n\r\n", 400},
        {"a negative length", post + "Content-Length: -1\r\n\r\n", 400},
        {"a length with a sign", post + "Content-Length: +2\r\n\r\nab", 400},
        {"two lengths that disagree", post + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nab", 400},
        {"a length past any size", post + "Content-Length: 99999999999999999999999\r\n\r\n", 400},
        {"a chunked body", post + "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n", 400},
        {"a malformed request line", "GET /store/x\r\n\r\n", 400},
        {"a body over the bound", post + "Content-Length: 4097\r\n\r\n", 413},
        {"a head over the bound", "GET /store/x HTTP/1.1\r\nX-Pad: " + std::string(1100, 'a') + "\r\n\r\n",
         431},
        {"a head over the bound, unended", "GET /store/x HTTP/1.1\r\nX-Pad: " + std::string(1100, 'a'), 431},
        // Requests without a body need no length.
        {"a GET without a length", "GET /store/none HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 404},
        {"a HEAD without a length", "HEAD /store/none HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 404},
        {"a POST with its length", Post("/oauth/token", token), 200},
        {"a body at the bound", Post("/api", std::string(4096, 'x')), 200},
    };
    // The body of 4097 bytes is announced but never sent, and the unended head never gets its
    // blank line, so the server has to refuse both on what it has already read. Only the last four
    // cases pass the framing, two with 404 and two with 200, which gives the record's count below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto start = Clock::now();
        const std::string response = Exchange(server.Port(), c.Request);
        EXPECT_EQ(StatusOf(response), c.Status) << response;
        // The bound lies below the 5 seconds ReadToEnd would wait, so it also fails when the
        // server answers but does not close.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << "answered without waiting for the client";
    }
    // Refused requests reach neither the handlers nor the record.
    EXPECT_EQ(server.Requests().size(), 4u);
}

TEST(StandinServer, TheRecordKeepsBoundedSummaries) {
    standin::StandinLimits limits;
    // Each body may keep 100 bytes and all together 300, so eight kept requests cannot all hold
    // their 100.
    limits.Requests = 8;
    limits.BodyBytes = 100;
    limits.BodyBudget = 300;
    limits.Http.BodyBytes = 2000;
    standin::StandinServer server(limits);
    ASSERT_TRUE(server.Start().Ok());
    const std::string body = Batch("050001", 500);
    for (int i = 0; i < 12; ++i) ASSERT_EQ(StatusOf(Exchange(server.Port(), Post("/api", body))), 200);
    // Refused for its size, this one must not enter the record. The loop below would notice, as it
    // expects the same body size of every entry.
    EXPECT_EQ(StatusOf(Exchange(server.Port(), Post("/api", Batch("050001", 2000)))), 413);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 8u) << "the newest requests only";
    std::size_t kept = 0;
    for (const auto& r : requests) {
        EXPECT_EQ(r.BodySize, body.size());
        EXPECT_EQ(r.OperationIds, std::vector<std::string>{"050001"});
        EXPECT_TRUE(r.BodyTruncated());
        // An older body may have been cut further, even to nothing, to meet the budget. Whatever
        // is left must still be the start of what was sent.
        EXPECT_EQ(r.Body, body.substr(0, r.Body.size()));
        kept += r.Body.size();
    }
    EXPECT_LE(kept, 300u);
    EXPECT_EQ(requests.back().Body.size(), 100u) << "the newest body keeps its first bytes";

    // The handlers' lists of received calls keep the newest calls.
    standin::StandinHandlers handlers;
    const std::string bearer = standin_test::GrantedBearer(handlers);
    // The calls are numbered from 0 to KeptCalls + 19. The first 20 must fall out, so the oldest
    // one kept carries 20.
    for (std::size_t i = 0; i < standin::KeptCalls + 20; ++i) {
        platform::ValueMap call;
        call.Set("id", Value("011004"));
        call.Set("n", Value(static_cast<std::int32_t>(i)));
        const auto bytes =
            platform::formats::MsgPack::Pack(Value(platform::ValueArray{Value(std::move(call))}));
        handlers.Batch(bearer, std::string(bytes.begin(), bytes.end()));
    }
    const auto& reports = handlers.State().Reports;
    ASSERT_EQ(reports.size(), standin::KeptCalls);
    EXPECT_EQ(reports.back()["n"].AsInt(), static_cast<int>(standin::KeptCalls + 19));
    EXPECT_EQ(reports.front()["n"].AsInt(), 20);
}

TEST(StandinServer, EachBatchsCallIdsAreHandedOutOnceAlsoPastTheRecordsBound) {
    standin::StandinLimits limits;
    limits.Requests = 4;
    standin::StandinServer server(limits);
    ASSERT_TRUE(server.Start().Ok());
    // The caller's place in the sequence of batches. BatchIdsSince moves it forward, so the same
    // variable has to be passed each time.
    std::uint64_t seen = 0;
    EXPECT_TRUE(server.BatchIdsSince(seen).empty());
    for (const char* id : {"050020", "050030"}) ASSERT_EQ(StatusOf(Exchange(server.Port(), Post("/api", Batch(id, 0)))), 200);
    EXPECT_EQ(server.BatchIdsSince(seen),
              (std::vector<std::vector<std::string>>{{"050020"}, {"050030"}}));
    EXPECT_TRUE(server.BatchIdsSince(seen).empty()) << "each batch once";
    for (int i = 0; i < 6; ++i) ASSERT_EQ(StatusOf(Exchange(server.Port(), Post("/api", Batch("050001", 0)))), 200);
    EXPECT_EQ(server.BatchIdsSince(seen).size(), 4u) << "the batches still kept";
    // Two batches and then six make 8, although only four of the six could still be handed out.
    // The place counts dropped batches too, so they are not waited for later.
    EXPECT_EQ(seen, 8u);
}

TEST(StandinServer, SlowClientsNeitherHoldUpOthersNorStayPastTheReadTimes) {
    standin::StandinLimits limits;
    limits.Http.HeaderTime = std::chrono::milliseconds(400);
    limits.Http.BodyTime = std::chrono::milliseconds(400);
    standin::StandinServer server(limits);
    ASSERT_TRUE(server.Start().Ok());
    // Half send their head a line at a time, half their body a byte at a time.
    constexpr int kSlow = 40;
    std::vector<std::unique_ptr<Socket>> slow;
    for (int i = 0; i < kSlow; ++i) {
        auto& s = slow.emplace_back(std::make_unique<Socket>(server.Port()));
        ASSERT_GE(s->Fd, 0);
        // The odd clients never end their head, so they run into the header time. The even ones
        // finish it and promise 100 body bytes, so they run into the body time.
        ASSERT_TRUE(s->Send(i % 2 ? "POST /api HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                  : "POST /api HTTP/1.1\r\nContent-Length: 100\r\n\r\n"));
    }
    const auto start = Clock::now();
    const std::string answer = Exchange(
        server.Port(), Post("/oauth/token", "grant_type=password&client_id=2&username=u&password=p"));
    EXPECT_EQ(StatusOf(answer), 200) << answer;
    // Forty stalled clients at 400 ms each would take 16 seconds if served in turn, so this bound
    // holds only if they are handled side by side.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));

    // Still sending, yet closed once their time is up.
    std::vector<bool> closed(kSlow, false);
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < until && std::count(closed.begin(), closed.end(), false) > 0) {
        for (int i = 0; i < kSlow; ++i) {
            if (closed[i]) continue;
            // Every open client sends something about each 50 ms, so a time limit that restarted
            // with each byte would not expire. At that pace 100 body bytes need some 5 seconds, so
            // no body is completed within the 4 seconds allowed below. A failed send also counts
            // as closed.
            closed[i] = slow[i]->ClosedByServer() || !slow[i]->Send(i % 2 ? "X-Slow: 1\r\n" : "b");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(std::count(closed.begin(), closed.end(), true), kSlow);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
    // Only the token request was read to its end; the forty that timed out leave no entry.
    EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
