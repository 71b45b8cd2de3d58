#include "data/PackFolderProvider.h"

#include <filesystem>
#include <utility>

#include "platform/core/StaticRegistry.h"
#include "platform/core/Text.h"
#include "platform/log/Log.h"

namespace game {

namespace fs = std::filesystem;
using platform::log::Log;

namespace {

std::string g_rootPrefix;
PackFolderProvider::HttpFetcher g_fetcher;
bool g_reportedNoFetcher = false;
PF_STATIC_RESET(PackFolderProviderState, [] {
    g_rootPrefix.clear();
    g_fetcher = nullptr;
    g_reportedNoFetcher = false;
});

bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The bytes unpacked when they are a pack, with the pack's header.
std::optional<PackFolderAsset> FromBytes(ResourceBytes bytes, std::string_view name) {
    PackFolderAsset asset;
    auto data = ResourceProvider::Unpack(std::move(bytes), name, &asset.Header);
    if (!data) return std::nullopt;
    asset.Data = std::move(*data);
    return asset;
}

}  // namespace

const std::string& PackFolderProvider::RootPrefix() { return g_rootPrefix; }

void PackFolderProvider::SetRootPrefix(std::string prefix) { g_rootPrefix = std::move(prefix); }

void PackFolderProvider::SetHttpFetcher(HttpFetcher fetcher) {
    g_fetcher = std::move(fetcher);
    g_reportedNoFetcher = false;
}

bool PackFolderProvider::ToPackName(std::string_view path, std::string& out) {
    out.assign(path);
    const std::size_t lastSeparator = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (lastSeparator != std::string_view::npos && dot < lastSeparator) ||
        dot + 1 == path.size())
        return false;
    if (platform::Text::EqualsIgnoreCase(path.substr(dot), ".qova")) return false;
    out.assign(path.substr(0, dot));
    out += ".qova";
    return true;
}

std::optional<PackFolderAsset> PackFolderProvider::LoadAssetFromURL(std::string_view name) {
    if (!IsSafeName(name)) return std::nullopt;
    std::string address = g_rootPrefix + std::string(name);

    if (address.starts_with("http")) {
        if (!g_fetcher) {
            if (!g_reportedNoFetcher) {
                g_reportedNoFetcher = true;
                Log::Warning("LoadAssetFromURL: no HTTP fetcher is installed; resources under an HTTP "
                             "prefix are not found");
            }
            return std::nullopt;
        }
        auto body = g_fetcher(address);
        std::string packName;
        if (!body && ToPackName(address, packName)) body = g_fetcher(packName);
        if (!body) {
            Log::Error("LoadAssetFromURL error: {}", body.Message());
            return std::nullopt;
        }
        return FromBytes(std::move(*body), name);
    }

    // A safe name cannot add a ".." step to the prefix, whatever the prefix ends with.
    std::error_code ec;
    fs::path path = fs::absolute(fs::path(address), ec);
    if (ec) return std::nullopt;
    if (!IsFile(path)) {
        std::string packName;
        if (!ToPackName(path.string(), packName)) return std::nullopt;
        path = packName;
        if (!IsFile(path)) return std::nullopt;
    }
    PackFolderAsset asset;
    auto data = LoadFile(path, name, &asset.Header);
    if (!data) return std::nullopt;
    asset.Data = std::move(*data);
    return asset;
}

std::optional<ResourceBytes> PackFolderProvider::LoadResourceBytes(std::string_view name) {
    auto asset = LoadAssetFromURL(name);
    if (!asset) return std::nullopt;
    return std::move(asset->Data);
}

}  // namespace game
