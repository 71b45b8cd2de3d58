// Resources: built-in resources addressed by a '/'-separated path without extension
// ("fonts/fonts", "UI/TitlePageWindow"), looked up in an in-memory overlay, then extra
// roots, then ResourcesPath(). Each path component goes through SafePath. The loaders for
// templates, textures, audio and the like build on Resolve/LoadBytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace platform::storage {

class Resources {
public:
    // The file for a resource path. The path may name a file exactly (with its extension);
    // otherwise a file whose name minus its last extension matches is taken, trying
    // `extensions` (".json", ".png", ...) in order when given, else the first such file in
    // name order. Virtual entries are not files and never resolve here.
    static Result<std::filesystem::path> Resolve(std::string_view path,
                                                 const std::vector<std::string>& extensions = {});

    static Result<std::string> LoadText(std::string_view path,
                                        const std::vector<std::string>& extensions = {});
    static Result<std::vector<std::uint8_t>> LoadBytes(std::string_view path,
                                                       const std::vector<std::string>& extensions = {});
    static bool Exists(std::string_view path, const std::vector<std::string>& extensions = {});

    // An in-memory entry that hides files with the same path, for tests and the authoring
    // tool. The path is given with or without its extension; lookups without one find it.
    static void AddVirtual(std::string_view path, std::vector<std::uint8_t> bytes);
    static void AddVirtual(std::string_view path, std::string_view text);
    // Drops one in-memory entry, named as it was added (a content bundle's unload).
    static void RemoveVirtual(std::string_view path);
    static void ClearVirtual();

    // Folders searched before ResourcesPath(), most recently added first.
    static void AddRoot(const std::filesystem::path& root);
    static void ClearRoots();

    // Drops cached assets that nobody holds any more (templates, textures, clips, ...). Each
    // module with a cache registers a hook once.
    static void UnloadUnusedAssets();
    static void AddUnloadHook(std::function<void()> hook);

    // Bytes read from one file at most; a bigger file fails to load.
    static constexpr std::uintmax_t MaxFileBytes = 512u << 20;
};

}  // namespace platform::storage
