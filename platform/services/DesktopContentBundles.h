// DesktopContentBundles: the content-bundle package over HTTP. The store address (a setting:
// the program's --store-base plus "/bundles") serves "versions.txt", one "<name> <md5>" line
// per bundle, and each bundle as "<name>.bundle" with its MD5 in the digest header. Downloads
// land in the cache folder's "bundles" (written only when the digest matches) and are taken
// from there while their MD5 is the listed version. Without a store address every request
// fails ("unsupported"). Transfers go through the process's transport (ITransport), whose
// address rules hold; answers are polled each frame through the main-thread dispatcher.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/services/IContentBundles.h"

namespace platform::services {

class DesktopContentBundles final : public IContentBundles {
public:
    // The digest header the store sends with each object.
    static constexpr const char* DigestHeader = "x-amz-meta-customhash";
    // The version list's size at most.
    static constexpr std::int64_t MaxVersionsBytes = 64 * 1024;

    DesktopContentBundles();
    ~DesktopContentBundles() override;
    DesktopContentBundles(const DesktopContentBundles&) = delete;
    DesktopContentBundles& operator=(const DesktopContentBundles&) = delete;

    // The store's address without a trailing '/'; empty: none (every request fails).
    void SetStoreBase(std::string base);
    const std::string& StoreBase() const;
    // The folder bundles are cached in; default: the temporary cache folder's "bundles".
    void SetCacheFolder(std::filesystem::path folder);
    std::filesystem::path CacheFolder() const;

    void RequestVersions(std::function<void(const std::string&)> onSuccess, Failure onFailure) override;
    std::shared_ptr<ContentBundleRequest> DownloadBundle(const std::string& name,
                                                         std::function<void(const ContentBundle&)> onSuccess,
                                                         Failure onFailure) override;
    bool UnloadBundle(const std::string& name, bool unloadLoadedObjects) override;
    std::optional<ContentBundle> LoadedBundle(const std::string& name) const override;
    bool ClearCache() override;

    // The versions of the last version list, by bundle name.
    const std::map<std::string, std::string>& Versions() const;

private:
    struct State;
    // Polls the state once a frame while anything waits; stops when the owner is gone.
    static void SchedulePoll(const std::shared_ptr<State>& state);
    static void Poll(const std::weak_ptr<State>& weak);
    std::shared_ptr<State> m_state;
};

}  // namespace platform::services
