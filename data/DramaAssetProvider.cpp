#include "data/DramaAssetProvider.h"

#include <string>
#include <utility>

#include "base/FileUtil.h"
#include "app/GameManager.h"
#include "data/FileIOManager.h"
#include "engine/CommandEngine.h"
#include "platform/core/StaticRegistry.h"
#include "platform/storage/SafePath.h"

namespace game {

namespace fs = std::filesystem;
using platform::storage::SafePath;

namespace {

DramaAssetProvider::OverrideResolver g_override;
PF_STATIC_RESET(DramaAssetProviderOverride, [] { g_override = nullptr; });

// The loaded drama's manifest, when the game manager has a command engine with a manifest
// that names its package.
DramaManifest* LoadedManifest() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->engine) return nullptr;
    DramaManifest& manifest = gm->engine->Manifest;
    if (!manifest.Package || manifest.Package->empty()) return nullptr;
    return &manifest;
}

bool IsFile(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

}  // namespace

void DramaAssetProvider::SetOverrideResolver(OverrideResolver resolver) { g_override = std::move(resolver); }

std::optional<fs::path> DramaAssetProvider::ToDramaAssetPath(std::string_view relative, std::string_view package) {
    if (!FileUtil::SafeComponent(package) || !IsSafeName(relative)) return std::nullopt;
    const fs::path root = fs::path(FileIOManagerBase::TemporaryCachePath()) / "assets" / std::string(package);
    auto path = SafePath::Join(root, relative);
    if (!path) return std::nullopt;
    return std::move(*path);
}

std::optional<ResourceBytes> DramaAssetProvider::LoadResourceBytes(std::string_view name) {
    if (name.empty()) return std::nullopt;
    DramaManifest* manifest = LoadedManifest();
    if (!manifest) return std::nullopt;  // no package folder to look in
    const std::string& package = *manifest->Package;

    std::optional<fs::path> path;
    if (const ManifestAsset* asset = manifest->FindAsset(name)) {
        // The downloaded file is stored under its hash, one path component.
        const std::string stored = asset->Hash.value_or("");
        if (!FileUtil::SafeComponent(stored)) return std::nullopt;
        path = ToDramaAssetPath(stored, package);
        if (!path || !IsFile(*path)) return std::nullopt;
        if (g_override) {
            if (auto local = g_override(package, name)) path = std::move(*local);
        }
    } else {
        path = ToDramaAssetPath(name, package);
        if (!path) return std::nullopt;
    }
    if (!IsFile(*path)) return std::nullopt;

    return LoadFile(*path, name);
}

}  // namespace game
