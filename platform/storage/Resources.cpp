/*
 * Finds resources by path and reads their bytes: LoadBytes asks the in-memory overlay first, then
 * Resolve walks the added roots from newest to oldest and ends at ResourcesPath(). In the overlay
 * and in each folder the exact path is tried first, then the path plus each given extension; only
 * without such a list may any extension match. Resolve and LoadBytes run CheckPath first, so a
 * malformed path gets its own error instead of "not found". One State holds the overlay and the
 * roots, while the unload hooks live apart from it.
 */
#include "platform/storage/Resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <system_error>

#include "platform/core/StaticRegistry.h"
#include "platform/core/Text.h"
#include "platform/storage/Disk.h"
#include "platform/storage/Paths.h"
#include "platform/storage/SafePath.h"

namespace platform::storage {

namespace fs = std::filesystem;

namespace {

struct State {
    // The transparent std::less<> lets find take a string_view without building a string.
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> virtualFiles;
    std::map<std::string, std::string, std::less<>> virtualStems;  // path without extension -> key
    std::vector<fs::path> roots;                                   // most recent last
};

State& S() {
    static State s;
    return s;
}

// Unload hooks are not cleared here: modules register them once, so they have to outlast a reset.
PF_STATIC_RESET(Resources_Reset, [] {
    Resources::ClearVirtual();
    Resources::ClearRoots();
});

// "a/b.json" -> "a/b"; a leading dot ("a/.hidden") is part of the name.
std::string WithoutExtension(std::string_view path) {
    std::size_t slash = path.rfind('/');
    std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind('.');
    // A dot in a folder name does not count: in "a.b/c" the dot is at 1 and the name starts at 4,
    // so the path stays whole.
    if (dot == std::string_view::npos || dot <= nameStart) return std::string(path);
    return std::string(path.substr(0, dot));
}

// Joins onto a throwaway root only to get the verdict on the path. FindInRoot turns a bad path
// into "no match", so the error has to be caught here.
Status CheckPath(std::string_view path) {
    auto joined = SafePath::Join("r", path);
    if (!joined) return joined.Err();
    return {};
}

const std::vector<std::uint8_t>* FindVirtual(std::string_view path,
                                             const std::vector<std::string>& extensions) {
    State& s = S();
    if (auto it = s.virtualFiles.find(path); it != s.virtualFiles.end()) return &it->second;
    if (!extensions.empty()) {
        for (const auto& ext : extensions) {
            std::string key = std::string(path) + ext;
            if (auto it = s.virtualFiles.find(key); it != s.virtualFiles.end()) return &it->second;
        }
        // A given list is strict: "a" with {".png"} must not fall through to the stem table and
        // return "a.json".
        return nullptr;
    }
    if (auto stem = s.virtualStems.find(path); stem != s.virtualStems.end()) {
        if (auto it = s.virtualFiles.find(stem->second); it != s.virtualFiles.end()) return &it->second;
    }
    return nullptr;
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::optional<fs::path> FindInRoot(const fs::path& root, std::string_view path,
                                   const std::vector<std::string>& extensions) {
    auto full = SafePath::Join(root, path);
    if (!full) return std::nullopt;
    if (IsFile(*full)) return *full;
    if (!extensions.empty()) {
        for (const auto& ext : extensions) {
            fs::path candidate = *full;
            // Appends to the name as it is, so "v1.2" becomes "v1.2.json"; replacing the extension
            // would lose ".2".
            candidate += ext;
            if (IsFile(candidate)) return candidate;
        }
        return std::nullopt;
    }
    std::string name = full->filename().string();
    std::error_code ec;
    fs::directory_iterator it(full->parent_path(), ec);
    if (ec) return std::nullopt;
    std::vector<fs::path> matches;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path& p = it->path();
        std::string file = p.filename().string();
        // Only the last extension is dropped, so "b" matches "b.json" but not "b.tar.gz". A file
        // named exactly like the request was already tried above.
        if (WithoutExtension(file) == name && file != name && IsFile(p)) matches.push_back(p);
    }
    if (matches.empty()) return std::nullopt;
    // Directory order is unspecified; sorting makes the choice repeatable, so "b.json" wins over
    // "b.png".
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

Result<std::vector<std::uint8_t>> ReadFile(const fs::path& p) {
    return Disk::ReadRegularFile(p, Resources::MaxFileBytes);
}

}  // namespace

Result<fs::path> Resources::Resolve(std::string_view path, const std::vector<std::string>& extensions) {
    if (auto st = CheckPath(path); !st) return st.Err();
    const auto& roots = S().roots;
    // The folder outranks the extension order: a newer root's match on the last extension beats an
    // older root's match on the first.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (auto found = FindInRoot(*it, path, extensions)) return *found;
    if (auto found = FindInRoot(Paths::ResourcesPath(), path, extensions)) return *found;
    return MakeError(ErrorCode::NotFound, fmt::format("resource not found: {}", path));
}

Result<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view path,
                                                       const std::vector<std::string>& extensions) {
    if (auto st = CheckPath(path); !st) return st.Err();
    // Returns a copy, so the caller may change the bytes without touching the overlay entry.
    if (const auto* v = FindVirtual(path, extensions)) return *v;
    auto file = Resolve(path, extensions);
    if (!file) return file.Err();
    return ReadFile(*file);
}

Result<std::string> Resources::LoadText(std::string_view path, const std::vector<std::string>& extensions) {
    auto bytes = LoadBytes(path, extensions);
    if (!bytes) return bytes.Err();
    return Text::Decode(*bytes);
}

// Looks without reading, so a file above MaxFileBytes exists here although loading it fails.
bool Resources::Exists(std::string_view path, const std::vector<std::string>& extensions) {
    if (!CheckPath(path)) return false;
    if (FindVirtual(path, extensions)) return true;
    return Resolve(path, extensions).Ok();
}

void Resources::AddVirtual(std::string_view path, std::vector<std::uint8_t> bytes) {
    State& s = S();
    std::string key(path);
    // The latest entry owns the stem: after "a/b.json" and then "a/b.png", a lookup of "a/b" gives
    // the PNG, while both full names still work.
    s.virtualStems[WithoutExtension(key)] = key;
    s.virtualFiles[key] = std::move(bytes);
}

void Resources::AddVirtual(std::string_view path, std::string_view text) {
    AddVirtual(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void Resources::RemoveVirtual(std::string_view path) {
    State& s = S();
    const auto it = s.virtualFiles.find(path);
    if (it == s.virtualFiles.end()) return;
    // The stem names this entry only when no later entry of the same stem took it.
    if (auto stem = s.virtualStems.find(WithoutExtension(path));
        stem != s.virtualStems.end() && stem->second == it->first)
        s.virtualStems.erase(stem);
    s.virtualFiles.erase(it);
}

void Resources::ClearVirtual() {
    S().virtualFiles.clear();
    S().virtualStems.clear();
}

namespace {
std::vector<std::function<void()>>& UnloadHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

void Resources::AddUnloadHook(std::function<void()> hook) { UnloadHooks().push_back(std::move(hook)); }

// Hooks run in the order they were added. A hook must not add another, since growing the vector
// would invalidate this loop.
void Resources::UnloadUnusedAssets() {
    for (const auto& hook : UnloadHooks()) hook();
}

void Resources::AddRoot(const fs::path& root) { S().roots.push_back(root); }

void Resources::ClearRoots() { S().roots.clear(); }

}  // namespace platform::storage
