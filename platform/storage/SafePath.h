// SafePath: the only way an outside name (drama id, manifest or pack entry, zip entry,
// cache file name, authoring-tool file name) becomes a path. Checks each component (the
// name rules are core's PathName) and that the result stays under its root.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace platform::storage {

class SafePath {
public:
    // One path component, as PathName::Component checks it.
    static Result<std::string> Component(std::string_view name);

    // root / relative, where relative passes PathName::Relative (so no absolute path, no
    // empty or dot component), and the lexically normal result stays under root.
    static Result<std::filesystem::path> Join(const std::filesystem::path& root, std::string_view relative);
};

}  // namespace platform::storage
