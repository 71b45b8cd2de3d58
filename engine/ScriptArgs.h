// ScriptArgs: reads the named arguments of one script line for the parser ("timeLimit:10"),
// with the strict readers that fail the whole parse on a malformed value.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ParseCursor.h"

namespace game {

class ScriptArgs {
public:
    // `line` is the index of the line the arguments came from, for the failure report.
    ScriptArgs(ParseCursor& cursor, std::int32_t line, std::span<const std::string_view> args)
        : m_cursor(cursor), m_line(line), m_args(args) {}

    // The last non-empty value of the name, else empty.
    std::string_view Text(std::string_view name) const;
    // Unset when no argument gives the name a value.
    std::optional<std::string> OptionalText(std::string_view name) const;
    // The value split at every ",", each part trimmed and empty parts kept; unset without a value.
    std::optional<std::vector<std::string>> List(std::string_view name) const;

    // Strict values: absent leaves `out` alone; a value that does not read fails the parse
    // (false, and the cursor holds the failure).
    bool StrictFloat(std::string_view name, float& out) const;
    bool StrictInt(std::string_view name, std::int32_t& out) const;
    bool StrictBool(std::string_view name, bool& out) const;

private:
    ParseCursor& m_cursor;
    std::int32_t m_line;
    std::span<const std::string_view> m_args;
};

}  // namespace game
