/*
 * Builds paths under a root from relative names: PathName checks the parts, then a comparison of
 * the normalised paths confirms the result.
 */
#include "platform/storage/SafePath.h"

#include <fmt/format.h>

#include "platform/core/PathName.h"

namespace platform::storage {

namespace fs = std::filesystem;

Result<std::string> SafePath::Component(std::string_view name) { return PathName::Component(name); }

Result<fs::path> SafePath::Join(const fs::path& root, std::string_view relative) {
    auto parts = PathName::Relative(relative);
    if (!parts) return parts.Err();
    fs::path out = root;
    for (const std::string& part : *parts) out /= part;
    // The checks above already keep the path inside; this guards the rule itself.
    fs::path base = root.lexically_normal();
    fs::path full = out.lexically_normal();
    // With base "/d", "/d/a" gives "a" and passes, while "/e" gives "../e" and is refused. Empty
    // means no relative path exists between the two.
    auto rel = full.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..")
        return MakeError(ErrorCode::InvalidArgument,
                         fmt::format("path \"{}\" leaves its folder", PathName::Shown(relative)));
    return full;
}

}  // namespace platform::storage
