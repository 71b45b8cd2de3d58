// FakeTransport: an in-process transport for tests. A handler function answers each request
// (status, headers, body) at the first Poll after its Start (with a frame clock, the first Poll
// of a later frame), never inside Start, so a server flow runs on frames with no thread and no
// real-time wait. The exchange follows the same
// contract as CurlTransport's (ExchangeCompletion): refused addresses, errors for a status of
// 400 and above, lower-case header names, body digests, the body bounds of the request's kind,
// and body files replaced atomically only when the answer and its digest header allow it. The
// time bounds are the real transport's alone. Every request the handler saw is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/formats/Rijndael.h"
#include "platform/net/HttpExchange.h"
#include "platform/net/ITransport.h"
#include "platform/storage/AtomicFile.h"

namespace platform::net {

// A handler's answer to one request.
struct FakeReply {
    long Status = 200;
    HttpHeaders Headers;  // any case; the exchange sees the names in lower case
    std::vector<std::uint8_t> Body;
    // Set: the transfer fails with this error after the status and headers came (a dropped
    // connection), with whatever of Body arrived.
    std::string TransportError;

    static FakeReply Text(long status, const std::string& body, HttpHeaders headers = {});
};

class FakeTransport final : public ITransport {
public:
    using Handler = std::function<FakeReply(const HttpRequest&)>;
    using FrameClock = std::function<std::int64_t()>;

    // Without a handler every request is answered with 404.
    explicit FakeTransport(Handler handler = {});
    ~FakeTransport() override;
    FakeTransport(const FakeTransport&) = delete;
    FakeTransport& operator=(const FakeTransport&) = delete;

    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    // The current frame's number: an exchange started in a frame is then answered in a later
    // one, however many owners poll the transport in a frame.
    void SetFrameClock(FrameClock clock) { m_frameClock = std::move(clock); }

    std::shared_ptr<HttpExchange> Start(HttpRequest request) override;
    void Cancel(const std::shared_ptr<HttpExchange>& exchange) override;
    // Answers every exchange started before the call (and before this frame, with a frame clock);
    // one started meanwhile waits for the next.
    void Poll() override;
    std::size_t InFlight() const override { return m_pending.size() + m_refused.size(); }

    // The requests the handler answered, in order (refused and cancelled ones never reach it).
    const std::vector<HttpRequest>& Requests() const { return m_requests; }

private:
    struct Pending {
        std::shared_ptr<HttpExchange> Exchange;
        HttpRequest Request;
        std::unique_ptr<storage::AtomicWriter> File;  // the body file, open since Start
        std::int64_t StartFrame = 0;
        std::unique_ptr<formats::RijndaelCbcEncipher> Cipher;  // a body file enciphered at rest
    };
    void Answer(Pending& pending);

    Handler m_handler;
    FrameClock m_frameClock;
    std::vector<Pending> m_pending;
    std::vector<std::shared_ptr<HttpExchange>> m_refused;
    std::vector<HttpRequest> m_requests;
};

}  // namespace platform::net
