// FakeContentBundles: the content-bundle package for tests. Each call is logged (Calls) and
// waits for the test's answer: ReportVersions / FailVersions for the version list, and per
// bundle ReportProgress, Complete (loads the bytes the test put in Bundles through
// ContentBundleMount) or Fail. Unloading and loaded bundles are the mount's own.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/ContentBundleMount.h"
#include "platform/services/IContentBundles.h"

namespace platform::services {

class FakeContentBundles final : public IContentBundles {
public:
    void RequestVersions(std::function<void(const std::string&)> onSuccess, Failure onFailure) override {
        Calls.emplace_back("versions");
        m_versions.emplace_back(std::move(onSuccess), std::move(onFailure));
    }
    std::shared_ptr<ContentBundleRequest> DownloadBundle(const std::string& name,
                                                         std::function<void(const ContentBundle&)> onSuccess,
                                                         Failure onFailure) override {
        Calls.push_back("download " + name);
        auto request = std::make_shared<ContentBundleRequest>();
        m_downloads[name] = {request, std::move(onSuccess), std::move(onFailure)};
        return request;
    }
    bool UnloadBundle(const std::string& name, bool unloadLoadedObjects) override {
        Calls.push_back("unload " + name + (unloadLoadedObjects ? " with objects" : ""));
        return ContentBundleMount::Unmount(name, unloadLoadedObjects);
    }
    std::optional<ContentBundle> LoadedBundle(const std::string& name) const override {
        return ContentBundleMount::Find(name);
    }
    bool ClearCache() override {
        Calls.emplace_back("clear cache");
        return ClearCacheResult;
    }

    // The answers. Each returns false when nothing waits for it.
    bool ReportVersions(const std::string& text) {
        if (m_versions.empty()) return false;
        auto [success, failure] = std::move(m_versions.front());
        m_versions.erase(m_versions.begin());
        if (success) success(text);
        return true;
    }
    bool FailVersions(const std::string& error) {
        if (m_versions.empty()) return false;
        auto [success, failure] = std::move(m_versions.front());
        m_versions.erase(m_versions.begin());
        if (failure) failure(error);
        return true;
    }
    bool ReportProgress(const std::string& name, float progress) {
        auto it = m_downloads.find(name);
        if (it == m_downloads.end()) return false;
        it->second.Request->SetProgress(progress);
        return true;
    }
    // Loads Bundles[name]; a bundle the test did not put there, or one the mount refuses, fails
    // with the mount's error.
    bool Complete(const std::string& name) {
        auto it = m_downloads.find(name);
        if (it == m_downloads.end()) return false;
        Download download = std::move(it->second);
        m_downloads.erase(it);
        download.Request->SetProgress(1);
        download.Request->Finish();
        auto bytes = Bundles.find(name);
        if (bytes == Bundles.end()) {
            if (download.OnFailure) download.OnFailure("the bundle " + name + " is not in the store");
            return true;
        }
        auto mounted = ContentBundleMount::Mount(name, bytes->second);
        if (!mounted) {
            if (download.OnFailure) download.OnFailure(mounted.Message());
        } else if (download.OnSuccess) {
            download.OnSuccess(*mounted);
        }
        return true;
    }
    bool Fail(const std::string& name, const std::string& error) {
        auto it = m_downloads.find(name);
        if (it == m_downloads.end()) return false;
        Download download = std::move(it->second);
        m_downloads.erase(it);
        download.Request->Finish();
        if (download.OnFailure) download.OnFailure(error);
        return true;
    }
    bool Downloading(const std::string& name) const { return m_downloads.count(name) > 0; }

    std::vector<std::string> Calls;
    std::map<std::string, std::vector<std::uint8_t>> Bundles;  // the store's bundles by name
    bool ClearCacheResult = true;

private:
    struct Download {
        std::shared_ptr<ContentBundleRequest> Request;
        std::function<void(const ContentBundle&)> OnSuccess;
        Failure OnFailure;
    };
    std::vector<std::pair<std::function<void(const std::string&)>, Failure>> m_versions;
    std::map<std::string, Download> m_downloads;
};

}  // namespace platform::services
