/*
 * Reads the manifest's engine version strictly: the number must fill the whole text, so "12" gives
 * 12 but "12a" gives 0.
 */
#include "engine/CommandEngine.h"

#include <charconv>

namespace game {

int CommandEngine::EngineVersion() const {
    if (!Manifest.Engine || !Manifest.Engine->Version) return 0;
    const std::string& text = *Manifest.Engine->Version;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace game
