// StaticRegistry: class-level state registers a reset here, so every test starts from a
// fresh process-wide state (TestEngine::SetUp calls ResetAll).
#pragma once

#include <functional>

namespace platform {

class StaticRegistry {
public:
    static void Add(std::function<void()> reset);
    static void ResetAll();
};

// Registers a reset once, at static-initialisation time of the translation unit that
// names it: PF_STATIC_RESET(MyClass_Reset, [] { MyClass::s_count = 0; });
#define PF_STATIC_RESET(tag, fn) \
    static const bool tag##_registered = (::platform::StaticRegistry::Add(fn), true)

}  // namespace platform
