#include "platform/net/CurlTransport.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/core/StaticRegistry.h"
#include "platform/formats/Md5.h"
#include "platform/log/Log.h"
#include "platform/net/BodyFilePipe.h"
#include "platform/net/ExchangeCompletion.h"
#include "platform/storage/AtomicFile.h"

namespace platform::net {

namespace {

PF_STATIC_RESET(CurlTransport_Reset, [] { CurlTransport::ConnectTimeoutSeconds = 15; });

std::string Lower(std::string_view s) { return ExchangeCompletion::Lower(s); }

// All response header lines of one answer together; an answer past it fails (a server that
// sends header lines without end).
constexpr std::size_t kMaxHeaderBytes = 256 * 1024;

// The POSIX file calls, with the disk writes of a body file started as it grows, so the sync
// at its end has little left to wait for.
class WritebackFileOps final : public platform::storage::IFileOps {
public:
    static constexpr off_t Stride = off_t{8} << 20;
    // Never destroyed (it holds no state): the transport's thread may still discard a body
    // file through it while the process's statics are destroyed at exit.
    static WritebackFileOps& Instance() {
        static WritebackFileOps* const ops = new WritebackFileOps;
        return *ops;
    }
    platform::Result<int> Create(const std::filesystem::path& path, unsigned mode) override {
        return Posix().Create(path, mode);
    }
    platform::Status Write(int fd, std::span<const std::uint8_t> bytes) override {
        if (auto st = Posix().Write(fd, bytes); !st) return st;
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
        const off_t start = end - static_cast<off_t>(bytes.size());
        if (end > 0 && start >= 0 && end / Stride != start / Stride)
            (void)::sync_file_range(fd, (end / Stride - 1) * Stride, Stride, SYNC_FILE_RANGE_WRITE);
        return {};
    }
    platform::Status Sync(int fd) override { return Posix().Sync(fd); }
    platform::Status Close(int fd) override { return Posix().Close(fd); }
    platform::Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return Posix().Rename(from, to);
    }
    platform::Status SyncDirectory(const std::filesystem::path& dir) override {
        return Posix().SyncDirectory(dir);
    }
    platform::Status Remove(const std::filesystem::path& path) override { return Posix().Remove(path); }

private:
    static platform::storage::PosixFileOps& Posix() { return platform::storage::PosixFileOps::Instance(); }
};

}  // namespace

// The part of an exchange the transfer thread works on. The thread owns it from Start until it
// hands it back in the finished list (or drops it after a cancel); the main thread reads only
// the two counters (TransferCounters) meanwhile.
struct CurlTransport::Transfer : TransferCounters {
    HttpRequest Request;  // outlives the transfer: curl reads the POST body from it
    CURL* Easy = nullptr;
    curl_slist* HeaderList = nullptr;
    std::vector<std::uint8_t> Body;
    HttpHeaders ResponseHeaders;
    std::unique_ptr<platform::formats::Md5> Digest;  // an in-memory body's
    std::unique_ptr<BodyFilePipe> File;              // the body file being hashed and written
    std::string FileError;
    std::string Md5Hex;  // filled when a body file ends
    BodyFileResult FileResult = BodyFileResult::None;
    TransferLimits Limits;
    std::string LimitError;  // why the transfer was ended early: a bound was passed
    std::size_t HeaderBytes = 0;
    int Result = CURLE_OK;
    long ResponseCode = 0;
    curl_off_t TotalMicroseconds = 0;
    curl_off_t ConnectMicroseconds = 0;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() override {
        if (Easy) curl_easy_cleanup(Easy);
        curl_slist_free_all(HeaderList);
    }

    // Takes the announced length once; false when it passes the body's bound.
    bool TakeAnnouncedLength() {
        if (Expected >= 0) return true;
        curl_off_t length = -1;
        if (curl_easy_getinfo(Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0)
            return true;
        Expected = length;
        return length <= Limits.MaxBodyBytes;
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        auto& body = transfer->Body;
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data), n);
        // Past its bound the transfer ends here (returning less than n ends it), before the
        // bytes are kept: an answer without end neither fills the memory nor the disk.
        if (!transfer->TakeAnnouncedLength() ||
            transfer->Received.load() + static_cast<std::int64_t>(n) > transfer->Limits.MaxBodyBytes) {
            transfer->LimitError = ExchangeCompletion::TooLarge(transfer->Limits.MaxBodyBytes);
            return 0;
        }
        if (transfer->File) {
            // Hashed, enciphered and written on the pipe's threads; a write that failed there
            // ends the transfer here with a write error.
            if (!transfer->File->Push(bytes)) return 0;
            transfer->Received += static_cast<std::int64_t>(n);
            return n;
        }
        // A large announced body is grown into once rather than copied on every doubling.
        if (body.empty() && transfer->Expected > 0)
            body.reserve(static_cast<std::size_t>(transfer->Expected.load()));
        body.insert(body.end(), data, data + n);
        if (transfer->Digest) transfer->Digest->Update(bytes);
        transfer->Received = static_cast<std::int64_t>(body.size());
        return n;
    }

    // What a finished body file leaves to release once its exchange is handed over: the pipe's
    // buffers, and the file it replaced, held open so that the rename does not free that
    // file's pages (tens of milliseconds for a large pack) before the exchange is reported.
    struct Leftovers {
        std::unique_ptr<BodyFilePipe> Pipe;
        int ReplacedFd = -1;
        Leftovers() = default;
        Leftovers(Leftovers&& other) noexcept
            : Pipe(std::move(other.Pipe)), ReplacedFd(std::exchange(other.ReplacedFd, -1)) {}
        Leftovers& operator=(Leftovers&&) = delete;
        ~Leftovers() {
            if (ReplacedFd >= 0) ::close(ReplacedFd);
        }
    };

    // On the transport's thread once the transfer ended: the body file replaces its target
    // when the transfer and the digest allow it, else it is dropped.
    Leftovers FinishFile() {
        Leftovers leftovers;
        if (!File) return leftovers;
        // A file kept enciphered gets its last partial block, padded, only when the body
        // arrived whole.
        BodyFilePipe::Outcome written = File->Finish(Result == CURLE_OK);
        Md5Hex = std::move(written.Md5Hex);
        if (FileError.empty()) FileError = std::move(written.FileError);
        const bool transferred = Result == CURLE_OK && FileError.empty();
        // A path-only descriptor: it holds the file without opening it (no device, no pipe).
        if (transferred)
            leftovers.ReplacedFd = ::open(Request.BodyFile.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        FileResult =
            ExchangeCompletion::SettleBodyFile(File->File(), transferred, ResponseCode, ResponseHeaders,
                                               Request.BodyFileDigestHeader, Md5Hex, FileError);
        leftovers.Pipe = std::move(File);
        return leftovers;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        auto& headers = transfer->ResponseHeaders;
        std::string_view line(data, size * count);
        transfer->HeaderBytes += line.size();
        if (transfer->HeaderBytes > kMaxHeaderBytes) {
            transfer->LimitError =
                "The answer's header lines pass their limit of " + std::to_string(kMaxHeaderBytes) + " bytes";
            return 0;
        }
        // A new status line (after an interim 1xx answer) starts the header set again.
        if (line.rfind("HTTP/", 0) == 0) {
            headers.clear();
            return size * count;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) return size * count;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
            value.remove_suffix(1);
        headers.emplace_back(Lower(line.substr(0, colon)), std::string(value));
        return size * count;
    }
};

CurlTransport& CurlTransport::Instance() {
    // The transport's thread may log until the transport is joined, at exit at the latest: the
    // log goes after it.
    platform::log::Log::Prepare();
    static CurlTransport transport;
    return transport;
}

CurlTransport::CurlTransport() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_multi = curl_multi_init();
}

CurlTransport::~CurlTransport() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    if (m_thread.joinable()) {
        curl_multi_wakeup(static_cast<CURLM*>(m_multi));
        m_thread.join();
    }
    m_active.clear();
    m_refused.clear();
    m_toAdd.clear();
    m_toCancel.clear();
    m_finished.clear();
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

std::shared_ptr<HttpExchange> CurlTransport::Start(HttpRequest request) {
    auto exchange = ExchangeCompletion::Begin(request);
    if (!exchange->Error.empty()) {
        m_refused.push_back(exchange);
        return exchange;
    }
    auto transfer = std::make_shared<Transfer>();
    transfer->Request = std::move(request);
    const HttpRequest& req = transfer->Request;
    CURL* easy = curl_easy_init();
    if (!easy) {
        exchange->Error = "The HTTP client could not start a transfer";
        m_refused.push_back(exchange);
        return exchange;
    }
    transfer->Easy = easy;
    transfer->Limits = req.Limits();
    if (req.DigestBody && req.BodyFile.empty()) transfer->Digest = std::make_unique<platform::formats::Md5>();
    if (!req.BodyFile.empty()) {
        platform::storage::AtomicOptions options;
        options.Ops = &WritebackFileOps::Instance();
        auto file = ExchangeCompletion::OpenBodyFile(*exchange, req, options);
        if (!file) {
            m_refused.push_back(exchange);
            return exchange;
        }
        bool refused = false;
        auto cipher = ExchangeCompletion::OpenBodyCipher(*exchange, req, refused);
        if (refused) {
            m_refused.push_back(exchange);
            return exchange;  // the body file's writer is dropped here
        }
        transfer->File = std::make_unique<BodyFilePipe>(std::move(file), std::move(cipher));
    }
    curl_easy_setopt(easy, CURLOPT_URL, req.Url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    const TransferLimits& limits = transfer->Limits;
    if (limits.LowSpeedSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, std::max(limits.LowSpeedBytesPerSecond, 1L));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.LowSpeedSeconds);
    }
    if (limits.TotalSeconds > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::ceil(std::min(limits.TotalSeconds, 1e9) * 1000)));
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    // Larger reads: a pack of tens of megabytes arrives in a few hundred callbacks, not thousands.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 512L * 1024L);
    if (req.Method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, req.Body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.Body.size()));
    } else if (req.Method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, req.Method.c_str());
    }
    curl_slist* list = nullptr;
    // "Name:" with nothing after it would remove the header; "Name;" sends it empty.
    for (const auto& [name, value] : req.Headers)
        list = curl_slist_append(list, (value.empty() ? name + ";" : name + ": " + value).c_str());
    list = curl_slist_append(list, "Expect:");
    transfer->HeaderList = list;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    exchange->m_transfer = transfer;
    {
        std::lock_guard lock(m_mutex);
        m_toAdd.push_back(std::move(transfer));
    }
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    m_active.push_back(exchange);
    return exchange;
}

void CurlTransport::Cancel(const std::shared_ptr<HttpExchange>& exchange) {
    if (!exchange || exchange->Done) return;
    if (auto it = std::find(m_refused.begin(), m_refused.end(), exchange); it != m_refused.end())
        m_refused.erase(it);
    if (auto it = std::find(m_active.begin(), m_active.end(), exchange); it != m_active.end()) {
        m_active.erase(it);
        if (exchange->m_transfer) {
            {
                std::lock_guard lock(m_mutex);
                m_toCancel.push_back(std::static_pointer_cast<Transfer>(std::move(exchange->m_transfer)));
            }
            curl_multi_wakeup(static_cast<CURLM*>(m_multi));
        }
    }
    ExchangeCompletion::Cancelled(*exchange);
}

void CurlTransport::Poll() {
    for (auto& refused : m_refused) ExchangeCompletion::Refused(*refused);
    m_refused.clear();
    if (m_active.empty()) return;
    std::vector<std::shared_ptr<Transfer>> finished;
    {
        std::lock_guard lock(m_mutex);
        finished.swap(m_finished);
    }
    for (auto& transfer : finished) {
        auto it = std::find_if(m_active.begin(), m_active.end(),
                               [&](const auto& e) { return e->m_transfer == transfer; });
        if (it == m_active.end()) continue;  // cancelled after it ended
        std::shared_ptr<HttpExchange> exchange = *it;
        m_active.erase(it);
        Complete(*exchange, *transfer);
    }
}

void CurlTransport::Complete(HttpExchange& exchange, Transfer& transfer) {
    TransferOutcome outcome;
    if (!transfer.LimitError.empty()) {
        outcome.TransportError = transfer.LimitError;
        transfer.Body.clear();  // an answer cut at its bound is no answer
    } else if (transfer.Result == CURLE_OPERATION_TIMEDOUT && transfer.ConnectMicroseconds > 0) {
        // Connected, then too slow or too long; a connect that timed out keeps curl's words.
        const TransferLimits& limits = transfer.Limits;
        const bool overall =
            limits.TotalSeconds > 0 &&
            static_cast<double>(transfer.TotalMicroseconds) / 1e6 + 0.05 >= limits.TotalSeconds;
        outcome.TransportError =
            overall ? ExchangeCompletion::TooLong(limits) : ExchangeCompletion::TooSlow(limits);
    } else if (transfer.Result != CURLE_OK) {
        outcome.TransportError = curl_easy_strerror(static_cast<CURLcode>(transfer.Result));
    }
    outcome.ResponseCode = transfer.ResponseCode;
    outcome.ResponseHeaders = std::move(transfer.ResponseHeaders);
    outcome.Body = std::move(transfer.Body);
    outcome.BodyFile = transfer.FileResult;
    outcome.FileError = transfer.FileError;
    if (!transfer.Request.BodyFile.empty()) {
        outcome.BodyMd5 = transfer.Md5Hex;
    } else if (transfer.Digest) {
        outcome.BodyMd5 = transfer.Digest->FinalHex();
    }
    outcome.Expected = transfer.Expected.load();
    outcome.Received = transfer.Received.load();
    ExchangeCompletion::Complete(exchange, std::move(outcome));
}

void CurlTransport::Run() {
    CURLM* multi = static_cast<CURLM*>(m_multi);
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> running;
    std::vector<std::shared_ptr<Transfer>> adds, cancels, ended;
    std::vector<Transfer::Leftovers> leftovers;
    while (true) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stop) break;
            adds.swap(m_toAdd);
            cancels.swap(m_toCancel);
        }
        for (auto& transfer : adds) {
            if (curl_multi_add_handle(multi, transfer->Easy) == CURLM_OK) {
                running.emplace(transfer->Easy, std::move(transfer));
            } else {
                transfer->Result = CURLE_FAILED_INIT;
                ended.push_back(std::move(transfer));
            }
        }
        adds.clear();
        // Added before cancelled: a request cancelled at once is taken out here.
        for (auto& transfer : cancels) {
            if (running.erase(transfer->Easy) > 0) curl_multi_remove_handle(multi, transfer->Easy);
        }
        cancels.clear();  // the last holder cleans the handle up
        int still = 0;
        curl_multi_perform(multi, &still);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = running.find(msg->easy_handle);
            if (it == running.end()) continue;
            std::shared_ptr<Transfer> transfer = std::move(it->second);
            running.erase(it);
            transfer->Result = msg->data.result;
            curl_easy_getinfo(transfer->Easy, CURLINFO_RESPONSE_CODE, &transfer->ResponseCode);
            curl_easy_getinfo(transfer->Easy, CURLINFO_TOTAL_TIME_T, &transfer->TotalMicroseconds);
            curl_easy_getinfo(transfer->Easy, CURLINFO_CONNECT_TIME_T, &transfer->ConnectMicroseconds);
            curl_multi_remove_handle(multi, transfer->Easy);
            // Off the main thread: the sync of a large file takes a while.
            leftovers.push_back(transfer->FinishFile());
            ended.push_back(std::move(transfer));
        }
        if (!ended.empty()) {
            std::lock_guard lock(m_mutex);
            for (auto& transfer : ended) m_finished.push_back(std::move(transfer));
            ended.clear();
        }
        leftovers.clear();  // once handed over
        // Sleeps until a socket is ready, a request arrives (curl_multi_wakeup) or curl's own
        // timeout; the limit keeps a missed wakeup from stalling a transfer.
        curl_multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    for (auto& [easy, transfer] : running) curl_multi_remove_handle(multi, easy);
}

}  // namespace platform::net
