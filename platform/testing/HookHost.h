// A behaviour whose Update and LateUpdate run what the test gives it: a place for routines,
// tasks and per-frame probes to live on.
#pragma once

#include <functional>

#include "platform/scene/Component.h"

namespace platform::testing {

class HookHost : public scene::Behaviour {
    PF_COMPONENT(HookHost, scene::Behaviour)
public:
    std::function<void(HookHost&)> onUpdate;
    std::function<void(HookHost&)> onLateUpdate;
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate(*this);
    }
};

}  // namespace platform::testing
