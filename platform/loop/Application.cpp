/*
 * Answers build and language queries from an override when one is set, and from the build or the
 * environment otherwise.
 */
#include "platform/loop/Application.h"

#include <cstdlib>

namespace platform::loop {

bool Application::IsDebugBuild() {
    if (s_debugBuild >= 0) return s_debugBuild == 1;
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

std::string Application::SystemLanguage() {
    if (!s_language.empty()) return s_language;
    const char* lang = std::getenv("LANG");
    std::string l = lang ? lang : "";
    if (l.empty() || l == "C" || l == "POSIX") return "en";
    // "ja_JP.UTF-8" is cut at the underscore to "ja"; without a separator the whole text is kept.
    std::size_t cut = l.find_first_of("_.@");
    return l.substr(0, cut);
}

void Application::Reset() {
    s_identifier = "net.sorvane.game";
    s_targetFrameRate = 60;
    s_language.clear();
    s_platformName = "Android";
    s_debugBuild = -1;
}

}  // namespace platform::loop
