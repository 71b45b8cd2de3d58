// DramaAssetProvider: the provider of normal play. It resolves a resource name through the
// running drama's manifest, which the game's boot lets it reach through a resolver, to the
// downloaded file in the temporary cache, "<cache>/app/assets/<package>/<stored file name>",
// and unpacks packs.
// Names and package names come from downloaded data, so every one goes through
// FileUtil::SafeComponent (IsSafeName for '/'-separated names): a name the manifest does not
// list resolves only inside the package's asset folder, or to nothing.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/ResourceProvider.h"

namespace game {

class DramaAssetProvider : public ResourceProvider {
public:
    // The running drama's manifest, as far as one resource name needs it: the package the
    // drama's files are kept under and, when the manifest lists the name, the stored file name
    // (the asset's hash; empty when the manifest gives none).
    struct ManifestEntry {
        std::string package;
        std::optional<std::string> stored;
    };
    // Asked on every load; none when no drama whose manifest names a package is running.
    using ManifestResolver = std::function<std::optional<ManifestEntry>(std::string_view name)>;
    // Developer tools' local override of an asset: (package, asset name) to the file to read
    // instead, or none. The resolver owns the safety of the paths it gives.
    using OverrideResolver =
        std::function<std::optional<std::filesystem::path>(std::string_view package, std::string_view assetName)>;

    std::optional<ResourceBytes> LoadResourceBytes(std::string_view name) override;

    // "<temporary cache>/assets/<package>/<relative>", or none when the package is not one
    // safe path component or the relative name is not a safe relative path (IsSafeName).
    static std::optional<std::filesystem::path> ToDramaAssetPath(std::string_view relative, std::string_view package);

    static void SetOverrideResolver(OverrideResolver resolver);
    // Installed by the game's boot; without one nothing resolves.
    static void SetManifestResolver(ManifestResolver resolver);
};

}  // namespace game
