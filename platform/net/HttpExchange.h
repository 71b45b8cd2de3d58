// HttpExchange: the records of one HTTP exchange, the same for every transport
// (platform/net/ITransport.h): the request the caller hands over with the bounds of its kind,
// how a body file ended, and the exchange the caller polls. The game's API client and
// downloads use them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// What an exchange is for; each kind has its own bounds (TransferLimits::Of).
enum class ExchangeKind {
    Api,           // a call of the game's API: a small request, an answer held in memory
    Token,         // the sign-in form post and its small answer
    Download,      // a file held in memory whole (a manifest, an image)
    FileDownload,  // a file written to disk as it arrives (a resource pack)
};

// Named bounds of the kinds' answers held in memory, and of a body file that announces none.
inline constexpr std::int64_t MaxApiAnswerBytes = std::int64_t{64} << 20;
inline constexpr std::int64_t MaxTokenAnswerBytes = std::int64_t{1} << 20;
inline constexpr std::int64_t MaxDownloadBytes = std::int64_t{64} << 20;
inline constexpr std::int64_t MaxFileDownloadBytes = std::int64_t{512} << 20;

// The bounds of one exchange. A transfer that passes one fails with an error that names it,
// as any failed transfer does.
struct TransferLimits {
    std::int64_t MaxBodyBytes = 0;    // announced or received body bytes
    long LowSpeedBytesPerSecond = 0;  // a transfer slower than this on average...
    long LowSpeedSeconds = 0;         // ...for this many seconds fails; 0 checks no speed
    double TotalSeconds = 0;          // the whole exchange, connecting included; 0 is no limit

    // The bounds of a kind; settable (a test shortens them), back to the defaults with the
    // static registry's reset.
    static TransferLimits& Of(ExchangeKind kind);
    static TransferLimits Default(ExchangeKind kind);
};

// The key and IV of a body file enciphered as it arrives (HttpRequest::BodyFileCipher); the
// IV's size is the cipher's block. Secrets: nothing logs them.
struct BodyCipher {
    std::vector<std::uint8_t> Key;
    std::vector<std::uint8_t> Iv;
};

struct HttpRequest {
    std::string Method = "POST";
    std::string Url;
    HttpHeaders Headers;
    std::vector<std::uint8_t> Body;
    // Computes the body's MD5 while it arrives (HttpExchange::BodyMd5).
    bool DigestBody = false;
    // When set, the body goes to this file instead of HttpExchange::Body: it is written beside
    // the file while it arrives and replaces the file (atomically, synced) only when the
    // transfer succeeded and, with BodyFileDigestHeader set, that response header equals the
    // body's MD5 in lower-case hexadecimal, character for character. Otherwise the file stays
    // as it was. HttpExchange::BodyFile tells which. Implies DigestBody.
    std::string BodyFile;
    std::string BodyFileDigestHeader;
    // With BodyFile: the file holds the body enciphered while it arrives, Rijndael in CBC mode
    // padded with zero bytes to a whole block (formats::RijndaelCbcEncipher); the digest stays
    // the plain body's. A key or IV the cipher refuses refuses the request.
    std::optional<BodyCipher> BodyFileCipher;
    ExchangeKind Kind = ExchangeKind::Api;
    // A bound tighter than the kind's, such as the size a file's record announces; 0 is none.
    std::int64_t MaxBodyBytes = 0;

    // The kind's bounds with MaxBodyBytes applied.
    TransferLimits Limits() const;
};

enum class BodyFileResult {
    None,            // no body file was asked for, or the transfer failed
    Written,         // the file holds the body
    NoDigest,        // the response lacks the digest header
    DigestMismatch,  // the header names another digest
    WriteFailed,     // the file could not be written (the error says why)
};

// What a running transfer shares with its exchange: the byte counters, which a transport's own
// thread may move while the main thread reads them. A transport keeps its transfer's state in
// a subclass.
struct TransferCounters {
    virtual ~TransferCounters() = default;
    std::atomic<std::int64_t> Received{0};
    std::atomic<std::int64_t> Expected{-1};
};

// One exchange; completed by its transport's Poll. Done turns true once, with either Error set
// (transport failure, refused address, or an HTTP status of 400 and above) or a response. The
// response fields are filled when Done turns true.
class HttpExchange {
public:
    bool Done = false;
    std::string Error;
    long ResponseCode = 0;
    HttpHeaders ResponseHeaders;  // names in lower case
    std::vector<std::uint8_t> Body;
    // Lower-case hexadecimal MD5 of the body, for a request with DigestBody; else empty.
    std::string BodyMd5;
    BodyFileResult BodyFile = BodyFileResult::None;

    // The announced body length; -1 while unknown.
    std::int64_t ExpectedBytes() const;
    // Body bytes received so far (a body file's bytes too).
    std::int64_t ReceivedBytes() const;
    // Received share of the body, 0 to 1; 0 while the length is unknown, 1 once done.
    float Progress() const;
    // Case-insensitive; the last value of a repeated header.
    std::optional<std::string> Header(std::string_view name) const;
    std::string BodyText() const { return {Body.begin(), Body.end()}; }

private:
    friend class ExchangeCompletion;
    friend class CurlTransport;
    std::shared_ptr<TransferCounters> m_transfer;  // while a transport's thread moves the bytes
    std::string m_method;
    std::string m_logTarget;
    std::int64_t m_expected = -1;  // kept once done
    std::int64_t m_received = 0;   // kept once done
};

}  // namespace platform::net
