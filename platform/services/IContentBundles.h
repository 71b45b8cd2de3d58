// IContentBundles: the platform's content-bundle download package. A bundle is a named zip
// archive of resources (pictures, templates, scenes) from a content store: the version list
// names the bundles the store offers, a download fetches one (from the cache when it is
// current) and loads it, so its resources are found by name (Resources) until it is unloaded.
// Every answer comes on the main thread in a later frame, never inside the call.
// DesktopContentBundles fetches over HTTP from a store address; FakeContentBundles is scripted
// by tests. Reached through Services::ContentBundles(); the image download test scene uses it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::services {

// A loaded bundle: the resource paths it holds and the scenes among them (the names of its
// "Scenes/<Name>.scene.json" entries).
struct ContentBundle {
    std::string Name;
    std::vector<std::string> Assets;
    std::vector<std::string> Scenes;
};

// One download in progress, read by its owner each frame.
class ContentBundleRequest {
public:
    // 0 to 1 as the bytes arrive; a form that cannot tell may report a negative value.
    float Progress() const { return m_progress; }
    bool IsDone() const { return m_done; }

    // Set by the implementations.
    void SetProgress(float progress) { m_progress = progress; }
    void Finish() { m_done = true; }

private:
    float m_progress = 0;
    bool m_done = false;
};

class IContentBundles {
public:
    using Failure = std::function<void(const std::string& error)>;

    virtual ~IContentBundles() = default;

    // The store's version list as text (one "<name> <version>" line per bundle).
    virtual void RequestVersions(std::function<void(const std::string& versions)> onSuccess,
                                 Failure onFailure) = 0;
    // Downloads the bundle (or takes it from the cache when its version is current) and loads
    // it; the request stays readable after the answer. A bundle already loaded, or one holding
    // a resource another loaded bundle holds, fails.
    virtual std::shared_ptr<ContentBundleRequest> DownloadBundle(
        const std::string& name, std::function<void(const ContentBundle& bundle)> onSuccess,
        Failure onFailure) = 0;
    // Unloads a loaded bundle: its resources are no longer found; with unloadLoadedObjects the
    // asset caches also drop what nobody holds any more of what was loaded. False when no bundle
    // of that name is loaded.
    virtual bool UnloadBundle(const std::string& name, bool unloadLoadedObjects) = 0;
    // The loaded bundle of that name.
    virtual std::optional<ContentBundle> LoadedBundle(const std::string& name) const = 0;
    // Empties the cache of downloaded bundles (loaded ones stay loaded); false when a cached file
    // could not be removed.
    virtual bool ClearCache() = 0;
};

}  // namespace platform::services
