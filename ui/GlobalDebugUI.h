// GlobalDebugUI: the manager of a global debug overlay the game does not show. It removes its
// own object as soon as it is created, so a scene or template that still holds one runs
// without any debug overlay.
#pragma once

#include "base/ManagerSingleton.h"

namespace game {

class GlobalDebugUI : public ManagerSingleton<GlobalDebugUI> {
    PF_COMPONENT(GlobalDebugUI, platform::scene::Behaviour)
public:
    // Destroys the object it sits on (at the end of the frame, as every destroy).
    void Awake() override;
};

}  // namespace game
