// Application: facts about the running program and its frame-rate target.
#pragma once

#include <string>

namespace platform::loop {

class Application {
public:
    static std::string Version() { return SORVANE_VERSION; }
    static std::string Identifier() { return s_identifier; }
    static void SetIdentifier(std::string id) { s_identifier = std::move(id); }
    // The phone system the program acts as ("Android"); settable for tests of another
    // platform's behaviour. Reset restores it.
    static std::string PlatformName() { return s_platformName; }
    static void SetPlatformName(std::string name) { s_platformName = std::move(name); }
    // Whether the program was built for debugging (without NDEBUG); settable for tests, which
    // check a release build's behaviour in the test build. Reset restores the built value.
    static bool IsDebugBuild();
    static void SetDebugBuild(bool debug) { s_debugBuild = debug ? 1 : 0; }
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
    static inline std::string s_platformName = "Android";
    static inline int s_debugBuild = -1;  // -1: as built
};

}  // namespace platform::loop
