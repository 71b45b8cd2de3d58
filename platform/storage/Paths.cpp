#include "platform/storage/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/core/StaticRegistry.h"

#ifndef SORVANE_RESOURCES_DIR
#define SORVANE_RESOURCES_DIR "resources"
#endif

namespace platform::storage {

namespace fs = std::filesystem;

namespace {

struct Overrides {
    fs::path data;
    fs::path cache;
    fs::path resources;
};

Overrides& State() {
    static Overrides s;
    return s;
}

PF_STATIC_RESET(Paths_Reset, [] { Paths::ResetToDefaults(); });

fs::path Home() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    std::error_code ec;
    return fs::temp_directory_path(ec);
}

// The XDG variable when it holds an absolute path (the XDG rules ignore relative ones),
// else the home-relative default.
fs::path XdgBase(const char* variable, const char* homeRelative) {
    if (const char* v = std::getenv(variable); v && *v) {
        fs::path p(v);
        if (p.is_absolute()) return p;
    }
    return Home() / homeRelative;
}

}  // namespace

fs::path Paths::PersistentDataPath() {
    if (!State().data.empty()) return State().data;
    return XdgBase("XDG_DATA_HOME", ".local/share") / Identifier;
}

fs::path Paths::TemporaryCachePath() {
    if (!State().cache.empty()) return State().cache;
    return XdgBase("XDG_CACHE_HOME", ".cache") / Identifier;
}

fs::path Paths::ResourcesPath() {
    if (!State().resources.empty()) return State().resources;
    // A program found beside its resources (an installed or copied build) uses those; a
    // program that has none beside it falls back to the tree it was built from.
    static const fs::path found = [] {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            fs::path beside = exe.parent_path() / "resources";
            if (fs::is_directory(beside, ec)) return beside;
        }
        return fs::path(SORVANE_RESOURCES_DIR);
    }();
    return found;
}

void Paths::SetPersistentDataPath(const fs::path& path) { State().data = path; }
void Paths::SetTemporaryCachePath(const fs::path& path) { State().cache = path; }
void Paths::SetResourcesPath(const fs::path& path) { State().resources = path; }
void Paths::ResetToDefaults() { State() = Overrides{}; }

}  // namespace platform::storage
