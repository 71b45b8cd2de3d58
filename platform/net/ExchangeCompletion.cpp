/*
 * Shared steps that open, settle and close an HTTP exchange, so that each transport reports the
 * same result for the same answer. Begin makes the exchange and checks its address, and the body
 * file and its cipher are opened next; a failure in any of these leaves a reason in Error, and
 * Refused then ends the exchange. After a transfer, SettleBodyFile decides the file's fate before
 * Complete copies the outcome in. The functions keep no state of their own: everything lives in
 * the exchange, the outcome and the writer passed in.
 */
#include "platform/net/ExchangeCompletion.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/log/Log.h"
#include "platform/net/ITransport.h"

namespace platform::net {

using platform::log::Log;

std::string ExchangeCompletion::Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string ExchangeCompletion::TooLarge(std::int64_t maxBodyBytes) {
    return "The answer is larger than its limit of " + std::to_string(maxBodyBytes) + " bytes";
}

std::string ExchangeCompletion::TooSlow(const TransferLimits& limits) {
    return "The transfer was slower than " + std::to_string(limits.LowSpeedBytesPerSecond) +
           " bytes a second for " + std::to_string(limits.LowSpeedSeconds) + " s";
}

std::string ExchangeCompletion::TooLong(const TransferLimits& limits) {
    return fmt::format("The exchange took longer than its limit of {} s", limits.TotalSeconds);
}

std::shared_ptr<HttpExchange> ExchangeCompletion::Begin(const HttpRequest& request) {
    auto exchange = std::make_shared<HttpExchange>();
    exchange->m_method = request.Method;
    exchange->m_logTarget = ITransport::LogTarget(request.Url);
    // An empty Error means the address was accepted, so callers test it before queueing. Done is
    // not set here even for a refusal; that waits for Refused.
    exchange->Error = ITransport::CheckAddress(request.Url);
    return exchange;
}

std::unique_ptr<storage::AtomicWriter> ExchangeCompletion::OpenBodyFile(HttpExchange& exchange,
                                                                        const HttpRequest& request,
                                                                        storage::AtomicOptions options) {
    auto file = std::make_unique<storage::AtomicWriter>(request.BodyFile, options);
    if (auto st = file->Open(); !st) {
        exchange.Error = "The body file cannot be written: " + st.Message();
        exchange.BodyFile = BodyFileResult::WriteFailed;
        return nullptr;
    }
    return file;
}

std::unique_ptr<formats::RijndaelCbcEncipher> ExchangeCompletion::OpenBodyCipher(HttpExchange& exchange,
                                                                                 const HttpRequest& request,
                                                                                 bool& refused) {
    // A null result has two meanings, no cipher wanted or a cipher that failed, and only this flag
    // tells them apart. It is reset first so that a caller's old value cannot leak through.
    refused = false;
    if (request.BodyFile.empty() || !request.BodyFileCipher) return nullptr;
    const BodyCipher& keys = *request.BodyFileCipher;
    auto cipher = formats::RijndaelCbcEncipher::Create(keys.Key, keys.Iv, keys.Iv.size());
    if (!cipher) {
        // The message names sizes only, never the key.
        exchange.Error = "The body file cannot be enciphered: " + cipher.Message();
        exchange.BodyFile = BodyFileResult::WriteFailed;
        refused = true;
        return nullptr;
    }
    return std::make_unique<formats::RijndaelCbcEncipher>(std::move(*cipher));
}

void ExchangeCompletion::Refused(HttpExchange& exchange) {
    Log::Warning("HTTP {} {} refused: {}", exchange.m_method, exchange.m_logTarget, exchange.Error);
    exchange.Done = true;
}

// The checks run in order and the first that applies decides, so Commit is reached only after the
// transfer, status and digest have passed. For example, a complete 404 with no file error gives
// None, and a complete 200 lacking the named header gives NoDigest.
BodyFileResult ExchangeCompletion::SettleBodyFile(std::unique_ptr<storage::AtomicWriter>& file,
                                                  bool transferred, long responseCode,
                                                  const HttpHeaders& responseHeaders,
                                                  std::string_view digestHeader, std::string_view md5,
                                                  std::string& fileError) {
    if (!file) return BodyFileResult::None;
    std::optional<std::string> digest;
    const std::string name = Lower(digestHeader);
    // Only the wanted name is lowered here, so the response names must already be in lower case to
    // match. If the header repeats, the last value wins.
    for (const auto& [k, v] : responseHeaders)
        if (k == name) digest = v;
    BodyFileResult result;
    if (!transferred || responseCode >= 400) {
        // A write failure also ends the transfer, so a non-empty fileError is what separates a
        // failing disk from a failing network or status.
        result = fileError.empty() ? BodyFileResult::None : BodyFileResult::WriteFailed;
    } else if (!name.empty() && !digest) {
        result = BodyFileResult::NoDigest;
    } else if (!name.empty() && *digest != md5) {
        result = BodyFileResult::DigestMismatch;
    } else if (auto st = file->Commit(); !st) {
        // The commit error goes back through fileError, which the caller passes on in its outcome
        // so that Complete turns it into the exchange's error.
        fileError = st.Message();
        result = BodyFileResult::WriteFailed;
    } else {
        result = BodyFileResult::Written;
    }
    file.reset();  // a file not committed is removed
    return result;
}

void ExchangeCompletion::Complete(HttpExchange& exchange, TransferOutcome outcome) {
    exchange.ResponseCode = outcome.ResponseCode;
    if (!outcome.TransportError.empty()) {
        exchange.Error = std::move(outcome.TransportError);
    } else if (exchange.ResponseCode >= 400) {
        exchange.Error = "HTTP/1.1 " + std::to_string(exchange.ResponseCode);
    }
    // Runs after the transport and status checks so that a file error replaces theirs: a failed
    // write surfaces as a transport error too, and the file message gives the actual cause.
    if (!outcome.FileError.empty()) exchange.Error = "The body file cannot be written: " + outcome.FileError;
    exchange.ResponseHeaders = std::move(outcome.ResponseHeaders);
    exchange.Body = std::move(outcome.Body);
    exchange.BodyFile = outcome.BodyFile;
    exchange.BodyMd5 = std::move(outcome.BodyMd5);
    exchange.m_expected = outcome.Expected;
    exchange.m_received = outcome.Received;
    if (!exchange.Error.empty())
        Log::Warning("HTTP {} {} failed: {}", exchange.m_method, exchange.m_logTarget, exchange.Error);
    // The request's headers carry the bearer token; nothing keeps them past the transfer.
    exchange.m_transfer.reset();
    // Done is set last, once every result field is filled, since it is the mark that the exchange
    // has ended.
    exchange.Done = true;
}

void ExchangeCompletion::Cancelled(HttpExchange& exchange) {
    // Drops the exchange's own reference to its transfer. Unlike Refused and Complete, this path
    // writes no log line.
    exchange.m_transfer.reset();
    exchange.Error = "cancelled";
    exchange.Done = true;
}

}  // namespace platform::net
