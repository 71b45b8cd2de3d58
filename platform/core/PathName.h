// PathName: the checks an outside name (drama id, manifest, pack or zip entry, cache file
// name) must pass before anything makes a path of it. Pure text checks, no file system:
// storage/SafePath joins the checked names under a root, formats/Zip checks entry names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace platform {

class PathName {
public:
    // One path component: refuses empty names, ".", "..", and names holding '/', '\\',
    // NUL or another control character (below 0x20, or 0x7f).
    static Result<std::string> Component(std::string_view name);

    // A '/'-separated relative name whose components each pass Component (so no absolute
    // name, no empty or dot component); returns the components in order.
    static Result<std::vector<std::string>> Relative(std::string_view relative);

    // Printable form of a refused name for error texts: control bytes as \xNN.
    static std::string Shown(std::string_view name);
};

}  // namespace platform
