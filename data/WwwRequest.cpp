/*
 * Carries one transfer from address to result: the constructor derives the fixed fields, Start
 * either reads a local file at once or hands an HTTP exchange to the current transport, and the
 * getters answer from whichever of the two was used. A local result lives in m_localBytes and
 * m_localError, a remote one in the exchange. Settings such as BodyFile and MaxBodyBytes are
 * copied in Start, so later changes to them have no effect. Dispose ends both cases for good.
 */
#include "data/WwwRequest.h"

#include <random>

#include "data/DownloadManager.h"
#include "data/FileIOManager.h"
#include "platform/net/ITransport.h"

namespace game {

using platform::net::ITransport;

namespace {

constexpr std::string_view kFileScheme = "file://";

// Draws 32 random hex digits and puts dashes before digits 8, 12, 16 and 20, which gives the
// 8-4-4-4-12 form. The engine is seeded once, on the first call.
std::string NewGuid() {
    static std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<int> nibble(0, 15);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) out.push_back('-');
        int v = nibble(engine);
        if (i == 12) v = 4;            // version 4
        // Keeps the two low random bits under a fixed binary 10, so the digit is 8, 9, a or b; a
        // draw of 7 gives b.
        if (i == 16) v = 8 | (v & 3);  // RFC 4122 variant
        out.push_back(kHex[v]);
    }
    return out;
}

// Everything after the last slash is kept, a query included; an address ending in a slash gives an
// empty name.
std::string LastPart(std::string_view url) {
    const auto slash = url.rfind('/');
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

// Gives GetBytes something to return a reference to while there is no transfer.
const std::vector<std::uint8_t> kNoBytes;

}  // namespace

// Members are initialised in the order the class declares them, so FileName can read Url, and
// DisplayKey can read Id and FileName; reordering the declarations would break that.
WwwRequest::WwwRequest(std::string url, std::optional<std::vector<std::uint8_t>> postData, HeaderMap headers)
    : Url(std::move(url)),
      FileName(LastPart(Url)),
      Id(NewGuid()),
      DisplayKey(Id.substr(0, 5) + "|" + FileName),
      PostData(std::move(postData)),
      Headers(std::move(headers)),
      IsLocal(Url.compare(0, kFileScheme.size(), kFileScheme) == 0) {}

// Dropping the last reference cancels the transfer, so an owner must keep the request until it has
// the result.
WwwRequest::~WwwRequest() { Dispose(); }

std::shared_ptr<WwwRequest> WwwRequest::CreateUnqueued(std::string url,
                                                       std::optional<std::vector<std::uint8_t>> postData,
                                                       HeaderMap headers) {
    // std::make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<WwwRequest>(
        new WwwRequest(std::move(url), std::move(postData), std::move(headers)));
}

std::shared_ptr<WwwRequest> WwwRequest::Create(std::string url,
                                               std::optional<std::vector<std::uint8_t>> postData,
                                               HeaderMap headers) {
    auto request = CreateUnqueued(std::move(url), std::move(postData), std::move(headers));
    if (DownloadManager* manager = DownloadManager::Instance()) manager->AddDownloadQueue(request);
    return request;
}

std::string WwwRequest::LocalPath(std::string_view url) {
    if (url.compare(0, kFileScheme.size(), kFileScheme) != 0) return {};
    return std::string(url.substr(kFileScheme.size()));
}

void WwwRequest::Start() {
    // A request disposed while it waits in the queue never reaches the transport.
    if (m_started || m_disposed) return;
    m_started = true;
    if (IsLocal) {
        auto bytes = FileIOManagerBase().FileReadAllBytes(LocalPath(Url));
        if (bytes) {
            m_localBytes = std::move(*bytes);
        } else {
            m_localError = bytes.Message();
        }
        // Set after a failed read too, so a poller sees the request finish and finds the reason in
        // GetError.
        m_localDone = true;
        return;
    }
    platform::net::HttpRequest request;
    // The optional is tested, not its size, so an empty body still makes a POST.
    request.Method = PostData ? "POST" : "GET";
    request.Url = Url;
    for (const auto& [name, value] : Headers) request.Headers.emplace_back(name, value);
    if (PostData) request.Body = *PostData;
    request.DigestBody = DigestBody;
    request.BodyFile = BodyFile;
    request.BodyFileDigestHeader = BodyFileDigestHeader;
    request.BodyFileCipher = BodyFileCipher;
    request.Kind = BodyFile.empty() || BodyFileCipher ? Kind : platform::net::ExchangeKind::FileDownload;
    request.MaxBodyBytes = MaxBodyBytes;
    m_transfer = ITransport::Current().Start(std::move(request));
}

bool WwwRequest::IsDone() const {
    if (m_disposed) return true;
    if (!m_started) return false;
    return IsLocal ? m_localDone : (m_transfer && m_transfer->Done);
}

void WwwRequest::Dispose() {
    if (m_transfer) {
        // Cancel needs the exchange, so it comes before the reset.
        ITransport::Current().Cancel(m_transfer);
        m_transfer.reset();
    }
    m_localBytes.clear();
    m_localBytes.shrink_to_fit();
    m_disposed = true;
}

float WwwRequest::Progress() const {
    if (IsLocal) return m_localDone ? 1.0f : 0.0f;
    return m_transfer ? m_transfer->Progress() : 0.0f;
}

std::int64_t WwwRequest::ReceivedBytes() const {
    if (IsLocal) return static_cast<std::int64_t>(m_localBytes.size());
    return m_transfer ? m_transfer->ReceivedBytes() : 0;
}

std::int64_t WwwRequest::ExpectedBytes() const {
    if (IsLocal) return m_localDone ? static_cast<std::int64_t>(m_localBytes.size()) : -1;
    return m_transfer ? m_transfer->ExpectedBytes() : -1;
}

std::string WwwRequest::BodyMd5() const {
    // Empty until the transfer is done, so no caller takes an unfinished digest for the final one.
    if (IsLocal || !m_transfer || !m_transfer->Done) return {};
    return m_transfer->BodyMd5;
}

platform::net::BodyFileResult WwwRequest::BodyFileOutcome() const {
    if (IsLocal || !m_transfer || !m_transfer->Done) return platform::net::BodyFileResult::None;
    return m_transfer->BodyFile;
}

std::string WwwRequest::GetError() const {
    // Tested first because a disposed remote request has no transfer and would otherwise report
    // "not started".
    if (m_disposed) return "disposed";
    if (IsLocal) return m_localError;
    return m_transfer ? m_transfer->Error : std::string("not started");
}

// The reference points into the request or its exchange, so it must not be used after Dispose.
const std::vector<std::uint8_t>& WwwRequest::GetBytes() const {
    if (IsLocal) return m_localBytes;
    return m_transfer ? m_transfer->Body : kNoBytes;
}

std::vector<std::uint8_t> WwwRequest::TakeBytes() {
    if (IsLocal) return std::move(m_localBytes);
    return m_transfer ? std::move(m_transfer->Body) : std::vector<std::uint8_t>();
}

std::string WwwRequest::GetText() const {
    const auto& bytes = GetBytes();
    return {bytes.begin(), bytes.end()};
}

std::optional<std::string> WwwRequest::ResponseHeader(std::string_view name) const {
    if (IsLocal || !m_transfer) return std::nullopt;
    return m_transfer->Header(name);
}

}  // namespace game
