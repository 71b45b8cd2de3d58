// DramaAssetProvider: the provider of normal play. It resolves a resource name through the
// loaded drama's manifest (GameManager's command engine) to the downloaded file in the
// temporary cache, "<cache>/app/assets/<package>/<stored file name>", and unpacks packs.
// Names and package names come from downloaded data, so every one goes through
// FileUtil::SafeComponent (IsSafeName for '/'-separated names): a name the manifest does not
// list resolves only inside the package's asset folder, or to nothing.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "data/ResourceProvider.h"

namespace game {

class DramaAssetProvider : public ResourceProvider {
public:
    // Developer tools' local override of an asset: (package, asset name) to the file to read
    // instead, or none. The resolver owns the safety of the paths it gives.
    using OverrideResolver =
        std::function<std::optional<std::filesystem::path>(std::string_view package, std::string_view assetName)>;

    std::optional<ResourceBytes> LoadResourceBytes(std::string_view name) override;

    // "<temporary cache>/assets/<package>/<relative>", or none when the package is not one
    // safe path component or the relative name is not a safe relative path (IsSafeName).
    static std::optional<std::filesystem::path> ToDramaAssetPath(std::string_view relative, std::string_view package);

    static void SetOverrideResolver(OverrideResolver resolver);
};

}  // namespace game
