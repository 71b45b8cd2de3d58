/*
 * Turns a resource name into the bytes of a file in two stages: the manifest resolver gives the
 * package and perhaps a stored file name, then ToDramaAssetPath builds the path that LoadFile
 * reads. Both resolvers are process-wide globals, so one installed resolver serves all instances,
 * and the manifest one must be set before the first load. A failed check at each stage ends in
 * nullopt.
 */
#include "data/DramaAssetProvider.h"

#include <string>
#include <utility>

#include "base/FileUtil.h"
#include "data/FileIOManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/storage/SafePath.h"

namespace game {

namespace fs = std::filesystem;
using platform::storage::SafePath;

namespace {

DramaAssetProvider::OverrideResolver g_override;
PF_STATIC_RESET(DramaAssetProviderOverride, [] { g_override = nullptr; });
DramaAssetProvider::ManifestResolver g_manifest;
PF_STATIC_RESET(DramaAssetProviderManifest, [] { g_manifest = nullptr; });

bool IsFile(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

}  // namespace

void DramaAssetProvider::SetOverrideResolver(OverrideResolver resolver) { g_override = std::move(resolver); }

void DramaAssetProvider::SetManifestResolver(ManifestResolver resolver) { g_manifest = std::move(resolver); }

std::optional<fs::path> DramaAssetProvider::ToDramaAssetPath(std::string_view relative, std::string_view package) {
    if (!FileUtil::SafeComponent(package) || !IsSafeName(relative)) return std::nullopt;
    const fs::path root = fs::path(FileIOManagerBase::TemporaryCachePath()) / "assets" / std::string(package);
    auto path = SafePath::Join(root, relative);
    if (!path) return std::nullopt;
    return std::move(*path);
}

std::optional<ResourceBytes> DramaAssetProvider::LoadResourceBytes(std::string_view name) {
    if (name.empty() || !g_manifest) return std::nullopt;
    const std::optional<ManifestEntry> entry = g_manifest(name);
    if (!entry || entry->package.empty()) return std::nullopt;  // no package folder to look in
    const std::string& package = entry->package;

    std::optional<fs::path> path;
    if (entry->stored) {
        // The downloaded file is stored under its hash, one path component.
        const std::string& stored = *entry->stored;
        if (!FileUtil::SafeComponent(stored)) return std::nullopt;
        path = ToDramaAssetPath(stored, package);
        // The downloaded file must exist before the override is asked, so an override can replace
        // a listed asset but not stand in for one still to be downloaded.
        if (!path || !IsFile(*path)) return std::nullopt;
        if (g_override) {
            if (auto local = g_override(package, name)) path = std::move(*local);
        }
    } else {
        // An unlisted name is used as the relative path itself, and the override is not consulted.
        path = ToDramaAssetPath(name, package);
        if (!path) return std::nullopt;
    }
    // Tests an unlisted name's path for the first time, and an override's path, which has replaced
    // the one checked above.
    if (!IsFile(*path)) return std::nullopt;

    return LoadFile(*path, name);
}

}  // namespace game
