// AuthoringToken: the pairing token the authoring tool must send with every message. It comes
// from the environment variable SORVANE_AUTHORING_TOKEN, else from the file "authoring-token"
// in the data folder, which is taken only when no one but its owner may read or write it. The
// program has no token of its own: without one the link does not start. The link and the
// sorvane-author client read it here.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/core/Secret.h"

namespace game {

class AuthoringToken {
public:
    static constexpr const char* EnvironmentVariable = "SORVANE_AUTHORING_TOKEN";
    static constexpr const char* FileName = "authoring-token";
    // Longer tokens are refused: a token is a short random text, not a file's worth.
    static constexpr std::size_t MaxBytes = 4096;

    // The token; an error that says where none was found or why the file was refused (a mode
    // wider than owner-only among them). The message never holds the token's text.
    static platform::Result<platform::Secret> Load(const std::filesystem::path& dataFolder);

    // Whether the given text is the token, in a time that depends only on their lengths.
    // An empty expected token matches nothing.
    static bool Matches(const platform::Secret& expected, std::string_view given);
};

}  // namespace game
