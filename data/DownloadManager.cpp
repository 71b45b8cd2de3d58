/*
 * Downloads files and pictures through one queue of web requests and reports each result by
 * callback or awaited value. Both kinds of download run as routines that wait frame by frame for
 * their request to finish, while a single checker routine starts queued requests within separate
 * limits for local and remote ones. Asset files are written under the app's folders and count as
 * done only when their digest matches. Pictures go through a disk cache named by URL and a texture
 * pool shared across instances. A failed attempt restarts the same job with its "retry" parameter
 * lowered by one. The queue flags are shared static state, and tearing the queue down depends on
 * the order in which they change.
 */
#include "data/DownloadManager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "base/FileUtil.h"
#include "data/AssetCipher.h"
#include "data/FileIOManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/formats/Base64.h"
#include "platform/log/Log.h"
#include "platform/net/ITransport.h"

namespace game {

using platform::Value;
using platform::ValueMap;
using platform::log::Log;
using platform::net::BodyFileResult;
using platform::net::ITransport;
using platform::routine::Routine;
using platform::routine::Wait;

// The pointer is created on first use and never deleted, so it stays valid during static
// destruction. It holds null until Awake fills it, and again after a registry reset, so users test
// it first.
std::shared_ptr<TextureCache>& DownloadManager::TextureCachePool() {
    static auto* pool = new std::shared_ptr<TextureCache>();
    return *pool;
}

namespace {

// The comma expression exists only to run Add during static initialisation; the constant itself is
// always true. The registered function puts the shared statics back to their starting values,
// which a new instance would otherwise inherit.
const bool kResetRegistered = (platform::StaticRegistry::Add([] {
                                   DownloadManager::CacheHours = 300;
                                   DownloadManager::IsQueueChecking = false;
                                   DownloadManager::IsDestroying = false;
                                   DownloadManager::TextureCachePool().reset();
                               }),
                               true);

constexpr const char* kDigestHeader = "x-amz-meta-customhash";

// Cache files are named by absolute path, so they are read straight from disk rather than
// through the resource provider.
class DownloadTextureCache : public TextureCache {
protected:
    // The result is false for an unreadable file as well as for one that does not decode, and out
    // is then left untouched.
    bool LoadResource(const std::string& name, std::shared_ptr<platform::render::Texture>& out) override {
        auto bytes = FileIOManagerBase().FileReadAllBytes(name);
        if (!bytes) return false;
        auto texture = Decode(*bytes);
        if (!texture || !*texture) {
            Log::Warning("Downloaded image {} does not decode", name);
            return false;
        }
        (*texture)->SetName(name);
        out = std::move(*texture);
        return true;
    }
};

// A text parameter: empty when absent or nil, none when of another type.
std::optional<std::string> TextParameter(const ValueMap& parameters, const char* key) {
    const Value* v = parameters.Find(key);
    if (!v || v->IsNil()) return std::string();
    if (const std::string* s = v->GetString()) return *s;
    // Kept apart from the empty string so that the routines can refuse a job with a mistyped
    // parameter instead of running it without a key.
    return std::nullopt;
}

// Attempts still allowed after the current one fails, 0 when absent or nil. A negative number is
// accepted and acts like 0, because the routines retry only from 1 upwards. The range is tested
// before the cast so that a large value is refused, not cut down.
std::optional<std::int32_t> RetryParameter(const ValueMap& parameters) {
    const Value* v = parameters.Find("retry");
    if (!v || v->IsNil()) return 0;
    const auto n = v->GetInteger();
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(*n);
}

// The announced size in KiB: 0 when absent or nil, none when of another type or negative.
std::optional<std::int64_t> SizeKbParameter(const ValueMap& parameters) {
    const Value* v = parameters.Find("size_kb");
    if (!v || v->IsNil()) return 0;
    const auto n = v->GetInteger();
    // The upper bound keeps the later conversion to bytes in range: 2^40 KiB times 1024 is 2^50,
    // well inside 64 bits.
    if (!n || *n < 0 || *n > (std::int64_t{1} << 40)) return std::nullopt;
    return *n;
}

bool IsHttpUrl(std::string_view url) {
    auto starts = [&](std::string_view p) {
        return url.size() >= p.size() && std::equal(p.begin(), p.end(), url.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == b;
               });
    };
    return starts("https://") || starts("http://");
}

// The target must be a plain path below the cache or data root: no "." or ".." parts.
bool IsUnderAppRoot(const std::string& target) {
    namespace fs = std::filesystem;
    const fs::path path(target);
    for (const auto& part : path)
        if (part == "." || part == "..") return false;
    for (const std::string& root :
         {FileIOManagerBase::TemporaryCachePath(), FileIOManagerBase::PersistentDataPath()}) {
        // Relative to an empty root, a relative target comes back unchanged and would be accepted,
        // so an unset root must be skipped.
        if (root.empty()) continue;
        // Compares the path texts without touching the disk. With the root /data/app, the target
        // /data/app/cache/x gives "cache/x" and passes, /data/other/x gives "../other/x" and is
        // refused, and the root itself gives "." and is refused. A relative target against an
        // absolute root gives an empty path, also refused.
        const auto rel = path.lexically_relative(fs::path(root));
        if (!rel.empty() && *rel.begin() != ".." && rel != ".") return true;
    }
    return false;
}

// Hours from the file's last write to now, both read on the file system's clock: the write time
// is stamped by the operating system, so the engine's clock (a fixed one under test, none
// outside a frame) would measure a wrong age.
std::optional<double> FileAgeHours(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable file from throwing; either one simply
    // has no age.
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    const auto written = fs::last_write_time(path, error);
    if (error) return std::nullopt;
    // A fractional count, so 90 minutes give 1.5. A write time ahead of the clock gives a negative
    // age, which IsCached counts as fresh.
    return std::chrono::duration<double, std::ratio<3600>>(fs::file_time_type::clock::now() - written)
        .count();
}

}  // namespace

// One asset download across all its attempts. A retry passes the same object on with "retry"
// lowered in Parameters, so the callbacks live until the last attempt ends.
struct DownloadManager::AssetJob {
    std::string Url;
    std::string TargetPath;
    ValueMap Parameters;
    Callback OnSuccess;
    Callback OnFailure;
    ProgressCallback OnProgress;
    // Called instead of OnSuccess or OnFailure when the request was disposed before it could
    // finish. Only DownloadAssetAsync sets it.
    Callback OnDropped;
};

// One picture download across its attempts, shared by successive routines in the same way as
// AssetJob.
struct DownloadManager::TextureJob {
    std::string Url;
    ValueMap Parameters;
    TextureCallback OnTexture;
    ProgressCallback OnProgress;
    Callback OnFailure;
    std::int32_t Attempts = 0;  // made so far
};

void DownloadManager::Awake() {
    // A surplus instance must stop here, before it touches the shared pool.
    if (DestroyIfNotInstance()) return;
    // A pool left by an earlier instance is kept along with its textures.
    if (!TextureCachePool()) {
        TextureCachePool() = std::make_shared<DownloadTextureCache>();
        TextureCachePool()->SetMaxCount(8);
        TextureCachePool()->SetMaxMemory(0x100000);
    }
}

// Gives the transport its turn once a frame. The download routines only look at the state of their
// requests and do not poll it themselves.
void DownloadManager::Update() { ITransport::Current().Poll(); }

// ---- The queue ----

void DownloadManager::AddDownloadQueue(std::shared_ptr<WwwRequest> request) {
    if (!request) return;
    StartRoutine(QueueRequest(std::move(request)));
}

// Waits out a teardown before adding the request, since DestroyRoutine would otherwise dispose it
// and clear it away with the old entries.
Routine DownloadManager::QueueRequest(std::shared_ptr<WwwRequest> request) {
    while (IsDestroying) co_yield Wait::NextFrame();
    m_queue.emplace_back(request->Id, request);
    // One checker serves the whole queue; a running one finds the new entry on its next pass.
    if (!IsQueueChecking) StartRoutine(QueueRoutine());
}

Routine DownloadManager::QueueRoutine() {
    IsQueueChecking = true;
    while (true) {
        // Lowering the flag here is the signal DestroyRoutine waits for. After an ordinary end on
        // an empty queue, the next QueueRequest starts a new checker.
        if (m_queue.empty() || IsDestroying) {
            IsQueueChecking = false;
            co_return;
        }
        _DownloadQueueCheck();
        co_yield Wait::NextFrame();
    }
}

void DownloadManager::_DownloadQueueCheck() {
    // Finished requests leave first, so the slots they held can be given out in the same pass.
    std::erase_if(m_queue, [](const auto& entry) { return entry.second->IsDone(); });
    std::int32_t remote = 0;
    std::int32_t local = 0;
    for (auto& [id, request] : m_queue) {
        std::int32_t& count = request->IsLocal ? local : remote;
        const std::int32_t limit = request->IsLocal ? MaxLocalDownloads : MaxRemoteDownloads;
        // Skips the entry instead of ending the loop, because the other kind may still have room.
        // Were the remote limit 2, a queue of three remote requests and one local would start the
        // first two and the local one, and the third remote would wait. Requests already started
        // count towards the limit too.
        if (count >= limit) continue;
        ++count;
        if (!request->IsStarted()) request->Start();
    }
}

// Sums the requests under way, leaving out those waiting or done. A negative expected size means
// unknown, and the bytes received so far stand in for it: 300 of 1000 plus 50 of unknown size give
// Received 350 and Total 1050. Total is therefore never below Received.
DownloadManager::TransferBytes DownloadManager::RunningBytes() const {
    TransferBytes bytes;
    for (const auto& [id, request] : m_queue) {
        if (!request->IsStarted() || request->IsDone()) continue;
        const std::int64_t received = request->ReceivedBytes();
        const std::int64_t expected = request->ExpectedBytes();
        bytes.Received += received;
        bytes.Total += expected >= 0 ? std::max(expected, received) : received;
    }
    return bytes;
}

void DownloadManager::DestroyAllDownload() {
    if (!IsQueueChecking) return;
    StartRoutine(DestroyRoutine());
}

// The order matters: raising IsDestroying makes the checker stop and holds back new requests, and
// only once the checker has ended are the entries disposed and cleared. IsDestroying falls last,
// so the held requests enter an empty queue.
Routine DownloadManager::DestroyRoutine() {
    IsDestroying = true;
    while (IsQueueChecking) co_yield Wait::NextFrame();
    for (auto& [id, request] : m_queue) request->Dispose();
    m_queue.clear();
    IsQueueChecking = false;
    IsDestroying = false;
}

// Empties the pool but keeps the pool object, so later loads can still use it.
void DownloadManager::ClearCachedPool() {
    if (TextureCachePool()) TextureCachePool()->Clear();
}

// ---- Protocol helpers ----

WwwRequest::HeaderMap DownloadManager::EncryptionHeaders(std::string_view keyText) {
    WwwRequest::HeaderMap headers;
    if (keyText.empty()) return headers;
    const auto digest = FileUtil::Md5Bytes(keyText);
    headers["x-amz-server-side-encryption-customer-algorithm"] = "AES256";
    headers["x-amz-server-side-encryption-customer-key"] = platform::formats::Base64::Encode(keyText);
    headers["x-amz-server-side-encryption-customer-key-MD5"] =
        platform::formats::Base64::Encode(std::span<const std::uint8_t>(digest.data(), digest.size()));
    return headers;
}

// An exact text comparison with the hexadecimal digest, so letter case and stray blanks count.
bool DownloadManager::DigestMatches(std::string_view header, std::span<const std::uint8_t> body) {
    return header == FileUtil::Md5Hex(body);
}

// The whole URL is hashed, query included, so two addresses that differ only in a query parameter
// get separate cache files.
std::string DownloadManager::GetCachePath(std::string_view url) {
    return FileUtil::CombinePath({FileIOManagerBase::TemporaryCachePath(), "cache", FileUtil::Md5Hex(url)});
}

// An age of exactly CacheHours still counts as cached. An expired file is not removed here;
// TextureRoutine writes over it after the next download.
bool DownloadManager::IsCached(std::string_view url) {
    const auto age = FileAgeHours(GetCachePath(url));
    return age && *age <= static_cast<double>(CacheHours);
}

std::shared_ptr<WwwRequest> DownloadManager::getCachedWWW(const std::string& url,
                                                          std::optional<std::vector<std::uint8_t>> body,
                                                          WwwRequest::HeaderMap headers) {
    // The cached copy is read as a local request, so the body and headers meant for the server are
    // not used.
    if (IsCached(url)) return WwwRequest::Create("file://" + GetCachePath(url));
    return WwwRequest::Create(url, std::move(body), std::move(headers));
}

// ---- Asset downloads ----

void DownloadManager::DownloadAsset(std::string url, std::string targetPath, ValueMap parameters,
                                    Callback onSuccess, Callback onFailure, ProgressCallback onProgress) {
    auto job = std::make_shared<AssetJob>();
    job->Url = std::move(url);
    job->TargetPath = std::move(targetPath);
    job->Parameters = std::move(parameters);
    job->OnSuccess = std::move(onSuccess);
    job->OnFailure = std::move(onFailure);
    job->OnProgress = std::move(onProgress);
    StartAsset(std::move(job));
}

void DownloadManager::StartAsset(std::shared_ptr<AssetJob> job) {
    StartRoutine(AssetRoutine(std::move(job)));
}

platform::routine::Task<bool> DownloadManager::DownloadAssetAsync(std::string url, std::string targetPath,
                                                                  ValueMap parameters,
                                                                  ProgressCallback onProgress) {
    // Shared between this task and the job's callbacks, so a callback that runs after the task is
    // gone still writes to live memory. It stays empty until one of the three callbacks sets it; a
    // dropped download reads as false.
    auto outcome = std::make_shared<std::optional<bool>>();
    auto job = std::make_shared<AssetJob>();
    job->Url = std::move(url);
    job->TargetPath = std::move(targetPath);
    job->Parameters = std::move(parameters);
    job->OnSuccess = [outcome] { *outcome = true; };
    job->OnFailure = [outcome] { *outcome = false; };
    job->OnDropped = [outcome] { *outcome = false; };
    job->OnProgress = std::move(onProgress);
    StartAsset(std::move(job));
    while (!outcome->has_value()) co_await platform::routine::NextFrame();
    co_return **outcome;
}

Routine DownloadManager::AssetRoutine(std::shared_ptr<AssetJob> job) {
    // Capturing job by reference is sound because the parameter lives in the coroutine's frame as
    // long as the lambda does.
    const auto fail = [&job] {
        if (job->OnFailure) job->OnFailure();
    };
    const auto storeKey = TextParameter(job->Parameters, "s3_encryption_key");
    const auto restKey = TextParameter(job->Parameters, "encryption_key");
    const auto retry = RetryParameter(job->Parameters);
    const auto sizeKb = SizeKbParameter(job->Parameters);
    const std::string target = ITransport::LogTarget(job->Url);
    // A bad parameter, address or target fails the job at once without using up retries, as
    // another attempt would meet the same values.
    if (!storeKey || !restKey || !retry || !sizeKb) {
        Log::Error("Download {}: a parameter has the wrong type", target);
        fail();
        co_return;
    }
    if (!IsHttpUrl(job->Url)) {
        Log::Error("Download refused: the address is no http(s) URL");
        fail();
        co_return;
    }
    if (!IsUnderAppRoot(job->TargetPath)) {
        Log::Error("Download {} refused: the target {} is not under the app's folders", target,
                   job->TargetPath);
        fail();
        co_return;
    }

    // The file is streamed to disk, enciphered when it is kept enciphered at rest, and checked
    // beside the transfer, off the main thread. An enciphered file keeps the bounds of a file
    // held in memory. Only an at-rest key of the wrong size keeps the body in memory: the
    // attempt runs as any other and fails where the file would be enciphered.
    const std::string ivText = AssetCipher::GetKey();
    const platform::Status cipherFits =
        restKey->empty() ? platform::Status{}
                         : AssetCipher::CheckTexts(ivText, *restKey, AssetCipherMode::AES_256);
    const bool streamed = cipherFits.Ok();
    // Created unqueued so that the size limit, target file and cipher below are all set before the
    // queue can start it.
    auto request = WwwRequest::CreateUnqueued(job->Url, std::nullopt, EncryptionHeaders(*storeKey));
    request->DigestBody = true;  // the digest is computed while the body arrives
    // An announced 100 KiB allows 102400 bytes plus the rounding allowance. With 0, meaning no
    // size announced, the request keeps its own limit.
    if (*sizeKb > 0) request->MaxBodyBytes = *sizeKb * 1024 + SizeKbRoundingBytes;
    if (streamed) {
        // A failure here only warns; the attempt goes on and its file outcome decides.
        if (auto st = FileUtil::CreateParentDirectory(job->TargetPath); !st)
            Log::Warning("Download {}: the folder of {} cannot be created: {}", target, job->TargetPath,
                         st.Message());
        request->BodyFile = job->TargetPath;
        request->BodyFileDigestHeader = kDigestHeader;
        if (!restKey->empty())
            request->BodyFileCipher =
                platform::net::BodyCipher{{restKey->begin(), restKey->end()}, {ivText.begin(), ivText.end()}};
    }
    AddDownloadQueue(request);
    while (!request->IsDone()) {
        // Nothing is reported while the request still waits for a slot.
        if (job->OnProgress && request->IsStarted()) job->OnProgress(request->Progress());
        co_yield Wait::NextFrame();
    }
    // A disposed request was dropped, as DestroyRoutine does, and did not fail, so it is neither
    // retried nor reported through OnFailure.
    if (request->IsDisposed()) {
        if (job->OnDropped) job->OnDropped();
        co_return;
    }

    bool ok = false;
    if (std::string error = request->GetError(); !error.empty()) {
        Log::Warning("Download {} failed: {}", target, error);
    } else if (streamed) {
        // An asset must carry a digest to be accepted, unlike a picture, whose digest is checked
        // only when the response has one.
        switch (request->BodyFileOutcome()) {
            case BodyFileResult::Written: ok = true; break;
            case BodyFileResult::NoDigest:
                Log::Warning("Download {} failed: the response carries no content digest", target);
                break;
            case BodyFileResult::DigestMismatch:
                Log::Warning("Download {} failed: the content digest does not match", target);
                break;
            // No file result despite no transfer error is treated like a failed write.
            case BodyFileResult::None:
            case BodyFileResult::WriteFailed:
                Log::Warning("Download {} failed: {} cannot be written", target, job->TargetPath);
                break;
        }
    } else if (const auto digest = request->ResponseHeader(kDigestHeader); !digest) {
        Log::Warning("Download {} failed: the response carries no content digest", target);
    } else if (const std::string bodyMd5 = request->BodyMd5();
               bodyMd5.empty() ? !DigestMatches(*digest, request->GetBytes()) : *digest != bodyMd5) {
        Log::Warning("Download {} failed: the content digest does not match", target);
    } else {
        // Reached only when the body was held in memory because the at-rest key does not fit. The
        // ok flag stays false on this whole path, so it ends in a retry or a failure even when the
        // digest matches.
        Log::Warning("Download {} failed: the file cannot be enciphered ({})", target, cipherFits.Message());
    }
    // Everything needed has been read into ok by now, so the request is released before a callback
    // or a retry runs.
    request->Dispose();

    if (ok) {
        if (job->OnSuccess) job->OnSuccess();
    } else if (*retry >= 1) {
        // The next routine reads the count back from Parameters: retry 2 allows three attempts,
        // seeing 2, 1 and 0, and OnFailure is called only after the last.
        job->Parameters.Set("retry", Value(static_cast<std::int32_t>(*retry - 1)));
        StartAsset(job);
    } else {
        fail();
    }
}

// ---- Image downloads ----

void DownloadManager::DownloadTexture(std::string url, ValueMap parameters, TextureCallback onTexture,
                                      ProgressCallback onProgress, Callback onFailure) {
    auto job = std::make_shared<TextureJob>();
    job->Url = std::move(url);
    job->Parameters = std::move(parameters);
    job->OnTexture = std::move(onTexture);
    job->OnProgress = std::move(onProgress);
    job->OnFailure = std::move(onFailure);
    StartTexture(std::move(job));
}

// A fresh cache file is answered straight from the pool, so OnTexture can run before
// DownloadTexture returns. If the pool cannot load it, the routine takes over.
void DownloadManager::StartTexture(std::shared_ptr<TextureJob> job) {
    if (IsCached(job->Url) && TextureCachePool()) {
        if (auto texture = TextureCachePool()->Load(GetCachePath(job->Url))) {
            if (job->OnTexture) job->OnTexture(std::move(texture));
            return;
        }
    }
    StartRoutine(TextureRoutine(std::move(job)));
}

// A caller that gave no failure callback still learns that the picture will not come, so that
// nothing waits for it for ever.
void DownloadManager::FailTexture(TextureJob& job) {
    if (job.OnFailure)
        job.OnFailure();
    else if (job.OnTexture)
        job.OnTexture(nullptr);
}

Routine DownloadManager::TextureRoutine(std::shared_ptr<TextureJob> job) {
    const auto storeKey = TextParameter(job->Parameters, "s3_encryption_key");
    const auto retry = RetryParameter(job->Parameters);
    const std::string target = ITransport::LogTarget(job->Url);
    if (!storeKey || !retry) {
        Log::Error("Image {}: a parameter has the wrong type", target);
        FailTexture(*job);
        co_return;
    }
    if (!IsHttpUrl(job->Url)) {
        Log::Error("Image download refused: the address is no http(s) URL");
        FailTexture(*job);
        co_return;
    }
    auto request = getCachedWWW(job->Url, std::nullopt, EncryptionHeaders(*storeKey));
    while (!request->IsDone()) {
        if (job->OnProgress && request->IsStarted()) job->OnProgress(request->Progress());
        co_yield Wait::NextFrame();
    }
    if (request->IsDisposed()) co_return;

    std::shared_ptr<platform::render::Texture> texture;
    if (std::string error = request->GetError(); !error.empty()) {
        Log::Warning("Image {} failed: {}", target, error);
    } else {
        // A local request reads the cache file and has no response header to compare, so its
        // digest check is skipped.
        const auto digest = request->IsLocal ? std::nullopt : request->ResponseHeader(kDigestHeader);
        if (digest && !DigestMatches(*digest, request->GetBytes())) {
            Log::Warning("Image {} failed: the content digest does not match", target);
        } else {
            const std::string path = GetCachePath(job->Url);
            bool written = true;
            // A file that is still fresh is not rewritten, since that would renew its write time
            // and stretch its life beyond CacheHours.
            if (!IsCached(job->Url)) {
                FileIOManagerBase files;
                written = files.Write(path, request->GetBytes());
            }
            // The picture is always loaded from its cache file, never from the response bytes
            // directly, so a failed write leaves no texture and counts as a failed attempt.
            if (written && TextureCachePool()) texture = TextureCachePool()->Load(path);
        }
    }
    request->Dispose();
    ++job->Attempts;

    if (texture) {
        if (job->OnTexture) job->OnTexture(std::move(texture));
    } else if (*retry >= 1) {
        job->Parameters.Set("retry", Value(static_cast<std::int32_t>(*retry - 1)));
        // Goes back through the cache check, so a copy stored in the meantime by another download
        // of the same URL is used.
        StartTexture(job);
    } else {
        Log::Warning("Image {} failed after {} attempt(s): it is not shown", target, job->Attempts);
        FailTexture(*job);
    }
}

}  // namespace game
