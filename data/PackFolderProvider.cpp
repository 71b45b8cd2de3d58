#include "data/PackFolderProvider.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>

#include "platform/core/StaticRegistry.h"
#include "platform/core/Text.h"
#include "platform/log/Log.h"
#include "platform/net/ITransport.h"

namespace game {

namespace fs = std::filesystem;
using platform::log::Log;

namespace {

std::string g_rootPrefix;
PackFolderProvider::HttpFetcher g_fetcher;
PF_STATIC_RESET(PackFolderProviderState, [] {
    g_rootPrefix.clear();
    g_fetcher = nullptr;
});

// A GET through the game's transport, polled here until it is done: the caller waits for the
// resource, as it does for a file. A transfer that outlasts the wait is cancelled.
platform::Result<ResourceBytes> FetchThroughTransport(const std::string& url) {
    using Clock = std::chrono::steady_clock;
    platform::net::ITransport& transport = platform::net::ITransport::Current();
    platform::net::HttpRequest request;
    request.Method = "GET";
    request.Url = url;
    request.Kind = platform::net::ExchangeKind::Download;
    const std::shared_ptr<platform::net::HttpExchange> exchange = transport.Start(std::move(request));
    const auto deadline = Clock::now() + std::chrono::seconds(PackFolderProvider::FetchTimeoutSeconds);
    for (transport.Poll(); !exchange->Done; transport.Poll()) {
        if (Clock::now() >= deadline) {
            transport.Cancel(exchange);
            return platform::MakeError(platform::ErrorCode::Io,
                                       platform::net::ITransport::LogTarget(url) + ": no answer within " +
                                           std::to_string(PackFolderProvider::FetchTimeoutSeconds) + " s");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!exchange->Error.empty())
        return platform::MakeError(platform::ErrorCode::NotFound,
                                   platform::net::ITransport::LogTarget(url) + ": " + exchange->Error);
    return std::move(exchange->Body);
}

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

// The folder the prefix names files in: the prefix itself when it ends in a separator, else
// the folder its last part lies in ("root/pre_" names "root/pre_a.png").
fs::path PrefixFolder(const std::string& prefix) {
    const fs::path folder = fs::path(prefix).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

bool Under(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p)
        if (p == path.end() || *p != *r) return false;
    return true;
}

// The file with its links resolved; none (logged) when that lies outside the prefix's folder,
// as the packer refuses such an input: a link in a drama folder must not read a file from
// elsewhere.
std::optional<fs::path> ResolveInsideRoot(const fs::path& path, std::string_view name) {
    std::error_code ec;
    const fs::path root = fs::canonical(fs::absolute(PrefixFolder(g_rootPrefix), ec), ec);
    const fs::path real = ec ? fs::path() : fs::canonical(path, ec);
    if (ec) {
        Log::Error("The resource {} is refused: {} cannot be resolved: {}", platform::Text::Printable(name),
                   platform::Text::Printable(path.string()), ec.message());
        return std::nullopt;
    }
    if (Under(real, root)) return real;
    Log::Error("The resource {} is refused: {} leads out of the folder {} (to {})",
               platform::Text::Printable(name), platform::Text::Printable(path.string()),
               platform::Text::Printable(root.string()), platform::Text::Printable(real.string()));
    return std::nullopt;
}

}  // namespace

const std::string& PackFolderProvider::RootPrefix() { return g_rootPrefix; }

void PackFolderProvider::SetRootPrefix(std::string prefix) { g_rootPrefix = std::move(prefix); }

void PackFolderProvider::SetHttpFetcher(HttpFetcher fetcher) { g_fetcher = std::move(fetcher); }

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
    if (!IsSafeName(name)) {
        Log::Warning("The resource {} is refused: it is no relative path of plain names inside the folder",
                     platform::Text::Printable(name));
        return std::nullopt;
    }
    std::string address = g_rootPrefix + std::string(name);

    if (address.starts_with("http")) {
        const HttpFetcher& fetch = g_fetcher ? g_fetcher : HttpFetcher(FetchThroughTransport);
        auto body = fetch(address);
        std::string packName;
        if (!body && ToPackName(address, packName)) body = fetch(packName);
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
        if (!ToPackName(path.string(), packName) || !IsFile(packName)) {
            // Missing is for the caller to judge; a name that is there but no file (a folder, a
            // pipe, a device) is never read.
            const auto status = fs::status(path, ec);
            if (!ec && fs::exists(status))
                Log::Warning("The resource {} is refused: {} is not a regular file",
                             platform::Text::Printable(name), platform::Text::Printable(path.string()));
            return std::nullopt;
        }
        path = packName;
    }
    const std::optional<fs::path> real = ResolveInsideRoot(path, name);
    if (!real) return std::nullopt;
    PackFolderAsset asset;
    auto data = LoadFile(*real, name, &asset.Header);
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
