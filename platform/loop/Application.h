// Application: facts about the running program and its frame-rate target.
#pragma once

#include <string>

namespace platform::loop {

class Application {
public:
    static std::string Version() { return SORVANE_VERSION; }
    static std::string Identifier() { return s_identifier; }
    static void SetIdentifier(std::string id) { s_identifier = std::move(id); }
    static std::string PlatformName() { return "Android"; }
    static bool IsDebugBuild();
    static int TargetFrameRate() { return s_targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_targetFrameRate = fps; }
    // Language code from LANG ("ja", "en", ...), settable for tests.
    static std::string SystemLanguage();
    static void SetSystemLanguage(std::string code) { s_language = std::move(code); }
    static void Reset();

private:
    static inline std::string s_identifier = "net.sorvane.game";
    static inline int s_targetFrameRate = 60;
    static inline std::string s_language;
};

}  // namespace platform::loop
