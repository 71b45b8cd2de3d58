// SecureStore: secrets ("guid", tokens) kept as "secrets.json" with mode 0600 in a 0700
// persistent folder, since a desktop has no keystore. A wider mode found when the file is
// read is tightened, with a warning. Values are never logged.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Secret.h"

namespace platform::storage {

class SecureStore {
public:
    static constexpr const char* FileName = "secrets.json";

    static std::optional<Secret> Get(std::string_view key);
    // True when the secret is stored on disk.
    static bool Set(std::string_view key, const Secret& value);
    // True when the key is gone from disk (also when it was never there).
    static bool Delete(std::string_view key);
    // Forgets what was read; the next call reads the file again.
    static void Reload();
};

}  // namespace platform::storage
