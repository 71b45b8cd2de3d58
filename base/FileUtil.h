// FileUtil: the shared path, folder, digest and text helpers of the save tree, the file
// manager, the master data caches and the download checks. Every name from outside the game
// (package name, hash, identifier) that becomes part of a path goes through SafeComponent or
// CombineUnderRoot, never straight into CombinePath.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace game {

class FileUtil {
public:
    // Joins the parts in order with "/"; empty parts are skipped, and a part that starts with
    // "/" starts the path over (the platform's combine rule). No parts: the empty text.
    static std::string CombinePath(std::initializer_list<std::string_view> parts);
    static std::string CombinePath(const std::vector<std::string>& parts);

    // One outside name as a path component: letters, digits, ".", "_" and "-" only, and not
    // "." or "..". The error names the offending text.
    static platform::Result<std::string> SafeComponent(std::string_view name);
    // root joined with outside names, each checked by SafeComponent, and the result checked to
    // stay under root.
    static platform::Result<std::string> CombineUnderRoot(std::string_view root,
                                                          std::initializer_list<std::string_view> names);

    // Creates the folder that will hold the file, when missing.
    static platform::Status CreateParentDirectory(std::string_view filePath);
    // The part before the last "/" or "\"; without either, "" when the path holds a "." (a bare
    // file name) and the path itself otherwise (a bare folder name).
    static std::string GetDirectoryPart(std::string_view path);
    // Deletes the folder with everything below it, clearing read-only marks first. Symbolic
    // links are removed, never followed. A missing folder is no error.
    static platform::Status DeleteDirectoryRecursive(std::string_view directory);

    // MD5 as 32 lower-case hexadecimal digits.
    static std::string Md5Hex(std::span<const std::uint8_t> bytes);
    static std::string Md5Hex(std::string_view text);
    static std::array<std::uint8_t, 16> Md5Bytes(std::string_view text);

    // Bytes to text by byte-order mark (UTF-8 without one), trailing NUL characters removed.
    static std::string BytesToText(std::span<const std::uint8_t> bytes);
};

}  // namespace game
