// DownloadManager: fetches files over HTTP(S) on one shared queue, at most five remote and
// three local ("file://") transfers at a time. Asset downloads (manifests and resource packs
// from the object store) carry the customer-key headers when the object is stored under a key,
// must pass the store's MD5 digest header, may be enciphered at rest and are written under the
// cache root: each is written while it arrives, enciphered on the transport's thread when kept
// enciphered, and replaces its target only once the digest of its plain body matched. Image downloads keep a
// 300-hour disk cache and hand textures out of a shared texture cache. Used by the game start (manifests,
// packs) and the remote-image widgets.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ManagerSingleton.h"
#include "data/TextureCache.h"
#include "data/WwwRequest.h"
#include "platform/core/Value.h"
#include "platform/routine/Routine.h"
#include "platform/routine/Task.h"

namespace game {

class DownloadManager : public ManagerSingleton<DownloadManager> {
    PF_COMPONENT(DownloadManager, ManagerSingleton<DownloadManager>)

public:
    using Callback = std::function<void()>;
    using ProgressCallback = std::function<void(float)>;  // 0 to 1
    using TextureCallback = std::function<void(std::shared_ptr<platform::render::Texture>)>;

    // Age in hours up to which an image cache file counts as fresh (inclusive).
    static inline std::int32_t CacheHours = 300;
    static inline bool IsQueueChecking = false;
    static inline bool IsDestroying = false;
    // The shared texture cache of downloaded images; made by the first instance. Kept for the
    // whole process, so it outlives the registry of caches it is listed in.
    static std::shared_ptr<TextureCache>& TextureCachePool();

    // What a body may exceed its record's "size_kb" by: the record's kilobytes are rounded.
    static constexpr std::int64_t SizeKbRoundingBytes = 1024;

    std::int32_t MaxRemoteDownloads = 5;
    std::int32_t MaxLocalDownloads = 3;

    void Awake() override;
    // Moves the transfers on once per frame.
    void Update() override;

    // Parameters: "s3_encryption_key" (text: the object's customer key), "encryption_key"
    // (text: the at-rest key), "retry" (int: further attempts after a failure) and "size_kb"
    // (int: the size the file's record announces, in KiB; an attempt fails once the body
    // passes it by more than the rounding, SizeKbRoundingBytes; without it the bounds of
    // platform::net::TransferLimits apply). An attempt that passes a bound fails, removing
    // its temporary file, and is retried like any other failure. Exactly one
    // of on-success and on-failure runs, except for a download dropped by DestroyAllDownload,
    // which runs neither. The URL must be http(s) and the target must lie under the cache or
    // data root.
    void DownloadAsset(std::string url, std::string targetPath, platform::ValueMap parameters,
                       Callback onSuccess = {}, Callback onFailure = {}, ProgressCallback onProgress = {});
    // True after success; false after failure and after the download was dropped.
    platform::routine::Task<bool> DownloadAssetAsync(std::string url, std::string targetPath,
                                                     platform::ValueMap parameters,
                                                     ProgressCallback onProgress = {});
    // The texture at once from a fresh cache file, otherwise after downloading it. Parameters
    // "s3_encryption_key" and "retry" as for DownloadAsset. A download that fails for good
    // (after its retries) is logged and runs on-failure, or, without one, on-texture with a
    // null texture; one dropped by DestroyAllDownload runs neither.
    void DownloadTexture(std::string url, platform::ValueMap parameters, TextureCallback onTexture,
                         ProgressCallback onProgress = {}, Callback onFailure = {});

    // Called by every request created while the manager lives.
    void AddDownloadQueue(std::shared_ptr<WwwRequest> request);
    // Disposes every queued request; nothing happens while the queue is idle.
    void DestroyAllDownload();
    static void ClearCachedPool();

    static std::string GetCachePath(std::string_view url);
    static bool IsCached(std::string_view url);
    // For a URL with a fresh cache file, a read of that file; otherwise the URL itself.
    std::shared_ptr<WwwRequest> getCachedWWW(const std::string& url,
                                             std::optional<std::vector<std::uint8_t>> body,
                                             WwwRequest::HeaderMap headers);

    // The three customer-key headers for a key text; none for an empty one.
    static WwwRequest::HeaderMap EncryptionHeaders(std::string_view keyText);
    // The digest header equals the body's MD5 in lower-case hexadecimal, character for character.
    static bool DigestMatches(std::string_view header, std::span<const std::uint8_t> body);

    struct TransferBytes {
        std::int64_t Received = 0;
        std::int64_t Total = 0;
    };
    // Bytes of the requests running now: received so far, and the sum of their announced
    // lengths (a request whose length is not known yet counts what it has received).
    TransferBytes RunningBytes() const;

    // Queued requests in queue order.
    const std::vector<std::pair<std::string, std::shared_ptr<WwwRequest>>>& DownloadQueue() const {
        return m_queue;
    }

private:
    struct AssetJob;
    struct TextureJob;

    platform::routine::Routine QueueRequest(std::shared_ptr<WwwRequest> request);
    platform::routine::Routine QueueRoutine();
    void _DownloadQueueCheck();
    platform::routine::Routine DestroyRoutine();
    platform::routine::Routine AssetRoutine(std::shared_ptr<AssetJob> job);
    platform::routine::Routine TextureRoutine(std::shared_ptr<TextureJob> job);
    void StartTexture(std::shared_ptr<TextureJob> job);
    static void FailTexture(TextureJob& job);
    void StartAsset(std::shared_ptr<AssetJob> job);

    std::vector<std::pair<std::string, std::shared_ptr<WwwRequest>>> m_queue;
};

}  // namespace game
