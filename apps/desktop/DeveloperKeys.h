// DeveloperKeys: the developer build's keys in the window. F9 opens the in-game debug settings
// (fast auto play, chapter change, a jump to a command, the debug information overlay) over the
// game or the out-game screen, F10 the debug menu (server grants, resets, endings, purchase
// tests, a local wipe). The release build has neither: the program does not make the component.
#pragma once

#include "platform/scene/Component.h"

namespace desktop {

class DeveloperKeys : public platform::scene::Behaviour {
    PF_COMPONENT(DeveloperKeys, platform::scene::Behaviour)
public:
    // Makes the keys' object once; nothing in a build without the developer tools.
    static void Begin();

    void Update() override;
};

}  // namespace desktop
