/*
 * Holds the part of the manager present in every build: the override stubs, the debug information
 * switch and the number parsing. The debug information needs both its own flag and a debug build.
 */
#include "devtools/DebugManager.h"

#include <charconv>

#include "base/FileUtil.h"
#include "platform/loop/Application.h"

namespace game {

void DebugManager::Describe(platform::scene::Schema<DebugManager>& s) {
    s.Field("showDebugInfo", &DebugManager::showDebugInfo);
}

void DebugManager::Awake() { DestroyIfNotInstance(); }

bool DebugManager::IsOverridable(std::string_view /*folder*/, std::string_view /*fileName*/) const {
    return false;
}

std::string DebugManager::getOverridablePath(const std::optional<std::string>& folder,
                                             const std::string& fileName) {
    // A missing folder gives two parts, a present one three, even when its text is empty.
    if (!folder) return FileUtil::CombinePath({OverrideFolder, fileName});
    return FileUtil::CombinePath({OverrideFolder, *folder, fileName});
}

void DebugManager::InitOverride(const std::string& /*packageName*/) {}

void DebugManager::RefreshOverride(const std::string& /*packageName*/) {}

bool DebugManager::ShowDebugInfo() const { return showDebugInfo && IsDebugBuild(); }

bool DebugManager::IsDebugBuild() { return platform::loop::Application::IsDebugBuild(); }

std::optional<std::int32_t> DebugManager::ParseInt32(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    // The parse must end at the last character: "12" gives 12, while "12a", " 5", "+5", an empty
    // text and 2147483648 (out of range) give none.
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}

bool DebugManager::IsPositiveNumber(const std::string& text) {
    const std::optional<std::int32_t> value = ParseInt32(text);
    return value && *value > 0;
}

}  // namespace game
