// Preferences: small typed settings (volume, flags, last ids) kept as "prefs.json" in the
// persistent folder. Every change is written at once through AtomicFile; a corrupt file is
// logged, read as empty and left alone until the next change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::storage {

class Preferences {
public:
    static constexpr const char* FileName = "prefs.json";

    // A key holding another type gives the fallback (GetFloat also reads integers).
    static std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0);
    static std::string GetString(std::string_view key, std::string_view fallback = {});

    // Writing an unchanged value does not touch the file. Failures are logged; the value
    // stays set in memory and the next Save or change retries the write.
    static void SetInt(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes unsaved changes; true when the file holds what memory holds.
    static bool Save();
    // Forgets what was read; the next call reads the file again (tests, a changed folder).
    static void Reload();
};

}  // namespace platform::storage
