// MenuRoad: `--menu-road PREFIX` with the server start: the in-game menu's road through taps, as
// a player takes it. Once the chapter waits at a line, the header's menu button is tapped; the
// open menu is screenshotted, its Setting button tapped, the settings screenshotted, the music
// slider dragged across and the settings screenshotted again, then closed; the menu is opened
// again and its Shop button tapped, and the shop is screenshotted once it lists products. Then
// the program quits. Each step prints what it did and the window points the e2e checks probe.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "apps/desktop/TapRoad.h"
#include "platform/boot/Engine.h"

namespace desktop {

class MenuRoad : public TapRoad {
    PF_COMPONENT(MenuRoad, TapRoad)
public:
    // How long a screen is left to settle (open animations, the list built) before its
    // screenshot or the next tap, and how long a step may wait for what it expects.
    static constexpr float SettleSeconds = 1.5f;
    static constexpr float StepWaitSeconds = 30.0f;

    // Starts the road on the engine; the window is windowWidth x windowHeight points.
    static void Begin(platform::boot::Engine& engine, glm::ivec2 windowSize, std::string prefix);

    void Update() override;

private:
    enum class Step {
        WaitChapter,
        WaitMenu,
        WaitSettings,
        Dragged,
        WaitSettingsClosed,
        WaitMenuAgain,
        WaitShop,
        Done
    };
    void Next(Step step);

    Step m_step = Step::WaitChapter;
    float m_seconds = 0;       // in the current step
    float m_shownSeconds = 0;  // since what the step waits for is on screen
    float m_musicBefore = 0;
    std::string m_waitNote;  // what the step saw, for the message when it waits too long
};

}  // namespace desktop
