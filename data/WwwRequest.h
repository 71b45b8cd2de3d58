// WwwRequest: one web transfer, a GET or a POST over the HTTP transport or a read of a
// "file://" address, owned by whoever creates it and queued in DownloadManager, which starts it
// when a slot is free. Its state is polled once per frame; nothing here blocks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpExchange.h"

namespace game {

class WwwRequest {
public:
    using HeaderMap = std::map<std::string, std::string>;

    // Fills the fields and hands the request to DownloadManager::AddDownloadQueue when a
    // download manager lives; without one the caller starts it.
    static std::shared_ptr<WwwRequest> Create(std::string url,
                                              std::optional<std::vector<std::uint8_t>> postData = {},
                                              HeaderMap headers = {});
    // The same without queueing it.
    static std::shared_ptr<WwwRequest> CreateUnqueued(std::string url,
                                                      std::optional<std::vector<std::uint8_t>> postData = {},
                                                      HeaderMap headers = {});
    ~WwwRequest();
    WwwRequest(const WwwRequest&) = delete;
    WwwRequest& operator=(const WwwRequest&) = delete;

    const std::string Url;
    const std::string FileName;  // the last "/"-separated part of Url
    const std::string Id;        // a new GUID, 36 characters
    const std::string DisplayKey;
    const std::optional<std::vector<std::uint8_t>> PostData;  // none for a GET
    const HeaderMap Headers;
    const bool IsLocal;  // Url begins with "file://"
    bool IsDisposed() const { return m_disposed; }
    // Set before Start: the body's MD5 is computed while it arrives (BodyMd5).
    bool DigestBody = false;
    // Set before Start: a remote body goes to this file, replacing it only when the transfer
    // succeeded and the named response header is the body's MD5 (platform::net::HttpRequest::BodyFile).
    std::string BodyFile;
    std::string BodyFileDigestHeader;
    // Set before Start with BodyFile: the file holds the body enciphered while it arrives
    // (platform::net::HttpRequest::BodyFileCipher).
    std::optional<platform::net::BodyCipher> BodyFileCipher;
    // Set before Start: the exchange's kind, whose bounds apply (a body file kept as it comes is
    // always a FileDownload; an enciphered one keeps this kind), and a tighter bound on the body's bytes,
    // such as the size a file's record announces; 0 is none. A transfer past a bound fails
    // (platform::net::TransferLimits).
    platform::net::ExchangeKind Kind = platform::net::ExchangeKind::Download;
    std::int64_t MaxBodyBytes = 0;

    // Creates the transfer (a body makes it a POST); a second call does nothing. A "file://"
    // address is read here, whole, and is finished at once.
    void Start();
    bool IsStarted() const { return m_started; }
    // True once disposed, or once the started transfer finished.
    bool IsDone() const;
    // Aborts and releases the transfer; the request counts as done.
    void Dispose();

    // Received share of the body while running, 0 to 1.
    float Progress() const;
    // Body bytes received so far, and the announced length (-1 while unknown).
    std::int64_t ReceivedBytes() const;
    std::int64_t ExpectedBytes() const;
    // Lower-case hexadecimal MD5 of a finished remote body when DigestBody was set; else empty.
    std::string BodyMd5() const;
    // How the body file of a finished remote request ended; None without one.
    platform::net::BodyFileResult BodyFileOutcome() const;
    // Empty on success.
    std::string GetError() const;
    std::string GetText() const;
    const std::vector<std::uint8_t>& GetBytes() const;
    // Moves the body out; GetBytes is empty afterwards.
    std::vector<std::uint8_t> TakeBytes();
    // Case-insensitive; none when the response has no such header (a file read has none).
    std::optional<std::string> ResponseHeader(std::string_view name) const;

    // The path a "file://" address names.
    static std::string LocalPath(std::string_view url);

private:
    WwwRequest(std::string url, std::optional<std::vector<std::uint8_t>> postData, HeaderMap headers);

    std::shared_ptr<platform::net::HttpExchange> m_transfer;
    bool m_started = false;
    bool m_disposed = false;
    bool m_localDone = false;
    std::string m_localError;
    std::vector<std::uint8_t> m_localBytes;
};

}  // namespace game
