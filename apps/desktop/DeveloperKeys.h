// DeveloperKeys: the developer build's keys in the window. F9 opens the in-game debug settings
// (fast auto play, chapter change, a jump to a command, the debug information overlay) over the
// game or the out-game screen, F10 the debug menu (server grants, resets, endings, purchase
// tests, a local wipe), F11 shows or hides the dump of the group-play session (the realtime
// client, the room and its players) over everything. The release build has none of them: the
// program does not make the component.
#pragma once

#include "platform/scene/Component.h"

namespace desktop {

class DeveloperKeys : public platform::scene::Behaviour {
    PF_COMPONENT(DeveloperKeys, platform::scene::Behaviour)
public:
    // Makes the keys' object once; nothing in a build without the developer tools.
    static void Begin();

    void Update() override;

    // The session dump's canvas, made on the first showing.
    static constexpr const char* OverlayCanvasName = "DeveloperOverlay";
    // Shows the session dump when hidden, hides it when shown; false outside a debug build.
    static bool ToggleMatchingOverlay();
};

}  // namespace desktop
