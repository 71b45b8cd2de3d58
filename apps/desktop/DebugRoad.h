// DebugRoad: `--debug-road PREFIX` with the server start, in the developer build: the help
// balloon and the debug settings' road. The chapter's header is asked for its pause-stop help
// balloon, as after a group match, which the road screenshots once it shows. Once the balloon
// has gone and the chapter waits at its line the road presses F9 (the developer key) and
// screenshots the debug settings once their items show, taps the "SHOW DEBUG INFO" toggle,
// which shows the debug information overlay at once, closes the settings and screenshots the
// chapter with the overlay; it prints the overlay's lines. Then the program quits.
// Screenshots: PREFIX0-balloon.png, PREFIX1-debug-settings.png, PREFIX2-debug-overlay.png.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "apps/desktop/TapRoad.h"
#include "platform/boot/Engine.h"

namespace desktop {

class DebugRoad : public TapRoad {
    PF_COMPONENT(DebugRoad, TapRoad)
public:
    static void Begin(platform::boot::Engine& engine, glm::ivec2 windowSize, std::string prefix);

    void Update() override;

private:
    void Build();
    void BuildSettings();
    void OnStepsDone() override;

    bool m_balloonShown = false;
    bool m_keyPressed = false;
    float m_waitSeconds = 0;
};

}  // namespace desktop
