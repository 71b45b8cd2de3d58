// MenuRoad: `--menu-road PREFIX` with the server start: the in-game menu's road through taps, as
// a player takes it. Once the chapter waits at a line, the header's menu button is tapped; the
// open menu is screenshotted, its Setting button tapped, the settings screenshotted, the music
// slider dragged across and the settings screenshotted again, then closed; the menu is opened
// again and its Shop button tapped, and the shop is screenshotted once it lists products. Then
// the program quits. Every tap and drag goes into the window's event queue at the place the
// object has on the screen (InputScript), and each step prints what it did and the window
// points the e2e checks probe.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "apps/desktop/InputScript.h"
#include "platform/boot/Engine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Rect.h"

namespace platform::scene {
class GameObject;
}

namespace desktop {

class MenuRoad : public platform::scene::Behaviour {
    PF_COMPONENT(MenuRoad, platform::scene::Behaviour)
public:
    // How long a screen is left to settle (open animations, the list built) before its
    // screenshot or the next tap, and how long a step may wait for what it expects.
    static constexpr float SettleSeconds = 1.5f;
    static constexpr float StepWaitSeconds = 30.0f;
    // The first step waits for the login and the chapter's start.
    static constexpr float StartWaitSeconds = 150.0f;

    // Starts the road on the engine; the window is windowWidth x windowHeight points.
    static void Begin(platform::boot::Engine& engine, glm::ivec2 windowSize, std::string prefix);

    // The input the road wants played from the next frame on, once; the program attaches it.
    static std::optional<InputScript::Action> TakeInput() { return std::exchange(s_input, std::nullopt); }
    // A screenshot the program takes now: the file and what it shows; empty once taken.
    static std::pair<std::string, std::string> TakeShot() { return std::exchange(s_shot, {}); }
    // True once the road has run to its end; false while it runs or after it stopped short.
    static bool Completed() { return s_completed; }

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
    // The window point of a screen point (pixels from the bottom-left).
    glm::ivec2 ToWindow(glm::vec2 screen) const;
    // Taps the object where the event system would press it; false (and the road stops) when
    // something covers it.
    bool Tap(const platform::scene::GameObject& object, const char* what);
    void Shot(const std::string& name, const std::string& what);
    void Next(Step step);
    void Stop(const std::string& why);

    platform::boot::Engine* m_engine = nullptr;
    glm::ivec2 m_window{0};
    std::string m_prefix;
    Step m_step = Step::WaitChapter;
    float m_seconds = 0;       // in the current step
    float m_shownSeconds = 0;  // since what the step waits for is on screen
    bool m_shotTaken = false;  // the step's screenshot was asked for
    float m_musicBefore = 0;
    std::string m_waitNote;  // what the step saw, for the message when it waits too long

    static inline std::optional<InputScript::Action> s_input;
    static inline std::pair<std::string, std::string> s_shot;
    static inline bool s_completed = false;
};

}  // namespace desktop
