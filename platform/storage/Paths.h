// Paths: the persistent data folder, the cache folder and the built-in resources folder.
// Defaults follow XDG; the desktop app's --data-dir/--cache-dir/--resources and the test
// harness override them. Nothing is created here; writers create what they need.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform::storage {

class Paths {
public:
    static constexpr std::string_view Identifier = "sorvane";

    // $XDG_DATA_HOME/sorvane, else ~/.local/share/sorvane.
    static std::filesystem::path PersistentDataPath();
    // $XDG_CACHE_HOME/sorvane, else ~/.cache/sorvane.
    static std::filesystem::path TemporaryCachePath();
    // "resources" beside the running program when that folder exists, else the source
    // tree's resources/ folder (set at build time).
    static std::filesystem::path ResourcesPath();

    // An empty path goes back to the default.
    static void SetPersistentDataPath(const std::filesystem::path& path);
    static void SetTemporaryCachePath(const std::filesystem::path& path);
    static void SetResourcesPath(const std::filesystem::path& path);
    static void ResetToDefaults();
};

}  // namespace platform::storage
