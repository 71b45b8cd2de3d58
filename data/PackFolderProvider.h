// PackFolderProvider: reads resources from under a root prefix, a folder or an HTTP(S)
// address, that the authoring tool's "SetURLPrefix" command sets. A missing file is tried
// again under its ".qova" pack name. Names must be safe relative paths; the prefix is
// prepended without a separator. Nothing installs it as the current provider by itself.
// Addresses under an "http" prefix are fetched with a GET through the game's transport
// (platform::net::ITransport::Current()), the caller waiting for the answer.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/PackReader.h"
#include "data/ResourceProvider.h"
#include "platform/core/Result.h"

namespace game {

struct PackFolderAsset {
    ResourceBytes Data;
    PackHeader Header;  // empty when the file was not a pack
};

class PackFolderProvider : public ResourceProvider {
public:
    // A blocking GET of the whole body; the error text on failure.
    using HttpFetcher = std::function<platform::Result<ResourceBytes>(const std::string& url)>;

    static const std::string& RootPrefix();
    static void SetRootPrefix(std::string prefix);
    // The longest wait for one fetch through the transport; the transfer is then cancelled.
    static constexpr int FetchTimeoutSeconds = 30;

    // How addresses beginning "http" are fetched in place of the game's transport; null goes
    // back to the transport.
    static void SetHttpFetcher(HttpFetcher fetcher);

    // The bytes under RootPrefix + name, unpacked when they are a pack; none when nothing
    // was found or the name is not a safe relative path.
    static std::optional<PackFolderAsset> LoadAssetFromURL(std::string_view name);

    // "images/a.png" gives true and "images/a.qova"; a path without an extension or already
    // ending in ".qova" (any case) gives false and stays as it is.
    static bool ToPackName(std::string_view path, std::string& out);

    std::optional<ResourceBytes> LoadResourceBytes(std::string_view name) override;
};

}  // namespace game
