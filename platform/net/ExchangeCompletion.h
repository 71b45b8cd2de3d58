// ExchangeCompletion: the part of an exchange's life every transport shares, so that the libcurl
// transport and the in-process fake give the same exchange for the same answer: the refusal of
// an address or an unwritable body file, the fate of a body file, the error an answer makes, and
// the log lines. Used by CurlTransport and FakeTransport only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/formats/Rijndael.h"
#include "platform/net/HttpExchange.h"
#include "platform/storage/AtomicFile.h"

namespace platform::net {

// How a transfer ended, as the transport saw it.
struct TransferOutcome {
    std::string TransportError;  // why the bytes did not all arrive; empty when they did
    long ResponseCode = 0;
    HttpHeaders ResponseHeaders;  // names in lower case
    std::vector<std::uint8_t> Body;
    std::string BodyMd5;
    BodyFileResult BodyFile = BodyFileResult::None;
    std::string FileError;  // why the body file could not be written
    std::int64_t Expected = -1;
    std::int64_t Received = 0;
};

class ExchangeCompletion {
public:
    // A new exchange for the request, named in its log lines by method and LogTarget. When the
    // address is refused, the exchange holds the reason in Error and must go to Refused.
    static std::shared_ptr<HttpExchange> Begin(const HttpRequest& request);
    // Opens the request's body file for writing; on failure the exchange holds the error (for
    // Refused) and the result is null.
    static std::unique_ptr<storage::AtomicWriter> OpenBodyFile(HttpExchange& exchange,
                                                               const HttpRequest& request,
                                                               storage::AtomicOptions options = {});
    // The cipher of the request's body file, null without one; when the cipher refuses its key
    // or IV, the exchange holds the error (for Refused), `refused` is set and the result is null.
    static std::unique_ptr<formats::RijndaelCbcEncipher> OpenBodyCipher(HttpExchange& exchange,
                                                                        const HttpRequest& request,
                                                                        bool& refused);
    // Completes an exchange that never started (its Error says why), with a log line.
    static void Refused(HttpExchange& exchange);
    // Replaces the body file's target when the transfer succeeded with a status below 400 and,
    // when the request names a digest header, the response's header equals `md5`; otherwise the
    // written bytes are dropped and the target stays as it was. `file` is released either way.
    static BodyFileResult SettleBodyFile(std::unique_ptr<storage::AtomicWriter>& file, bool transferred,
                                         long responseCode, const HttpHeaders& responseHeaders,
                                         std::string_view digestHeader, std::string_view md5,
                                         std::string& fileError);
    // Fills the exchange from the outcome and marks it done: a transport error, an HTTP status
    // of 400 and above, or a body file that could not be written makes it fail, with a log line.
    static void Complete(HttpExchange& exchange, TransferOutcome outcome);
    // Done at once with the error "cancelled"; nothing else changes.
    static void Cancelled(HttpExchange& exchange);

    // The errors of an exchange that passed one of its bounds (TransferLimits).
    static std::string TooLarge(std::int64_t maxBodyBytes);
    static std::string TooSlow(const TransferLimits& limits);
    static std::string TooLong(const TransferLimits& limits);

    static std::string Lower(std::string_view s);
};

}  // namespace platform::net
