/*
 * Answers HTTP requests in process from a handler function, on the thread that calls Poll. Start
 * queues an exchange as pending, or as refused when its address, body file or cipher fails; Poll
 * first ends the refused ones, then passes each due request to Answer. Answer turns the handler's
 * reply into a TransferOutcome, applying the size bound, the cipher, the digest and the body file,
 * and ExchangeCompletion finishes the exchange. Both queues are emptied into local lists before
 * use, so a handler may call Start or Cancel while Poll runs.
 */
#include "platform/net/FakeTransport.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "platform/formats/Md5.h"
#include "platform/net/ExchangeCompletion.h"

namespace platform::net {

FakeReply FakeReply::Text(long status, const std::string& body, HttpHeaders headers) {
    FakeReply reply;
    reply.Status = status;
    reply.Headers = std::move(headers);
    reply.Body.assign(body.begin(), body.end());
    return reply;
}

FakeTransport::FakeTransport(Handler handler) : m_handler(std::move(handler)) {}

FakeTransport::~FakeTransport() = default;

std::shared_ptr<HttpExchange> FakeTransport::Start(HttpRequest request) {
    auto exchange = ExchangeCompletion::Begin(request);
    if (!exchange->Error.empty()) {
        // The refusal is only queued, so the caller gets the exchange back before it is done, just
        // as for an accepted request.
        m_refused.push_back(exchange);
        return exchange;
    }
    Pending pending{exchange, std::move(request), nullptr, m_frameClock ? m_frameClock() : 0, nullptr};
    if (!pending.Request.BodyFile.empty()) {
        pending.File = ExchangeCompletion::OpenBodyFile(*exchange, pending.Request);
        // A null writer already means refusal, so the cipher is opened only when the file is, and
        // either failure ends in the same queue.
        bool refused = !pending.File;
        if (!refused)
            pending.Cipher = ExchangeCompletion::OpenBodyCipher(*exchange, pending.Request, refused);
        if (refused) {
            m_refused.push_back(exchange);
            return exchange;
        }
    }
    m_pending.push_back(std::move(pending));
    return exchange;
}

void FakeTransport::Cancel(const std::shared_ptr<HttpExchange>& exchange) {
    // A finished exchange keeps its result; cancelling it again must not overwrite Error.
    if (!exchange || exchange->Done) return;
    std::erase(m_refused, exchange);
    // A body file not committed is removed with its writer.
    std::erase_if(m_pending, [&](const Pending& p) { return p.Exchange == exchange; });
    ExchangeCompletion::Cancelled(*exchange);
}

void FakeTransport::Poll() {
    std::vector<std::shared_ptr<HttpExchange>> refused;
    refused.swap(m_refused);
    for (auto& exchange : refused) ExchangeCompletion::Refused(*exchange);
    std::vector<Pending> due;
    if (m_frameClock) {
        const std::int64_t frame = m_frameClock();
        // Splits off the exchanges started before this frame and keeps the order within both
        // groups. In frame 7, one started in frame 6 is due and one started in frame 7 stays
        // pending.
        const auto later = std::stable_partition(m_pending.begin(), m_pending.end(),
                                                 [&](const Pending& p) { return p.StartFrame < frame; });
        due.assign(std::make_move_iterator(m_pending.begin()), std::make_move_iterator(later));
        m_pending.erase(m_pending.begin(), later);
    } else {
        due.swap(m_pending);
    }
    for (Pending& pending : due)
        if (!pending.Exchange->Done) Answer(pending);  // a handler may have cancelled a later one
}

void FakeTransport::Answer(Pending& pending) {
    // Recorded before the handler runs, so a handler that looks at Requests() finds its own
    // request last.
    m_requests.push_back(pending.Request);
    FakeReply reply = m_handler ? m_handler(pending.Request) : FakeReply::Text(404, "");
    const HttpRequest& request = pending.Request;
    TransferOutcome outcome;
    outcome.TransportError = std::move(reply.TransportError);
    outcome.ResponseCode = reply.Status;
    for (auto& [name, value] : reply.Headers)
        outcome.ResponseHeaders.emplace_back(ExchangeCompletion::Lower(name), std::move(value));
    const auto size = static_cast<std::int64_t>(reply.Body.size());
    // A body exactly at the limit passes: with a limit of 8, a size of 8 goes on and 9 fails.
    outcome.Expected = size;
    // An answer past its bound ends, as on a socket, before its bytes are kept.
    if (const std::int64_t max = request.Limits().MaxBodyBytes; size > max) {
        outcome.TransportError = ExchangeCompletion::TooLarge(max);
        reply.Body.clear();
        // Settling with transferred false discards the file without a commit, so the target keeps
        // its earlier content.
        if (pending.File)
            outcome.BodyFile =
                ExchangeCompletion::SettleBodyFile(pending.File, false, outcome.ResponseCode,
                                                   outcome.ResponseHeaders, {}, {}, outcome.FileError);
        ExchangeCompletion::Complete(*pending.Exchange, std::move(outcome));
        return;
    }
    if (pending.File) {
        // The body goes to the file as a socket's bytes would; a failed write ends the transfer.
        bool transferred = outcome.TransportError.empty();
        std::vector<std::uint8_t> enciphered;
        if (pending.Cipher) {
            pending.Cipher->Update(reply.Body, enciphered);
            // Finish closes the cipher stream, so it runs only for a body that arrived whole; a
            // dropped connection leaves just what Update produced, and that is never committed.
            if (transferred) pending.Cipher->Finish(enciphered);
        }
        // Both branches are vectors that outlive the span, so it views the chosen one without a
        // copy. A temporary here would leave it dangling.
        const std::span<const std::uint8_t> stored = pending.Cipher ? enciphered : reply.Body;
        if (auto st = pending.File->Append(stored); st) {
            outcome.Received = size;
            // The digest covers the body as received, not the enciphered bytes, because it is
            // compared with the header the server sent.
            outcome.BodyMd5 = formats::Md5::Hex(std::span<const std::uint8_t>(reply.Body));
        } else {
            outcome.FileError = st.Message();
            outcome.TransportError = "Failed writing received data to disk/application";
            outcome.BodyMd5 = formats::Md5::Hex(std::string_view());  // of the bytes written: none
            // Keeps SettleBodyFile from reaching Commit; with FileError set, the result becomes
            // WriteFailed.
            transferred = false;
        }
        outcome.BodyFile = ExchangeCompletion::SettleBodyFile(
            pending.File, transferred, outcome.ResponseCode, outcome.ResponseHeaders,
            request.BodyFileDigestHeader, outcome.BodyMd5, outcome.FileError);
    } else {
        outcome.Received = size;
        if (request.DigestBody)
            outcome.BodyMd5 = formats::Md5::Hex(std::span<const std::uint8_t>(reply.Body));
        // Moved only after the digest has read the bytes, since the move empties reply.Body.
        outcome.Body = std::move(reply.Body);
    }
    ExchangeCompletion::Complete(*pending.Exchange, std::move(outcome));
}

}  // namespace platform::net
