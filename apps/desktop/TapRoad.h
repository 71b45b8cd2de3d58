// TapRoad: the base of the program's roads through taps (`--menu-road`, `--matching-road`): a
// road waits for what it expects on screen, taps an object where the event system would press
// it (into the window's event queue, InputScript), types into the focused field, and asks for
// screenshots; the program's frame loop plays the input and takes the shots. Each road prints
// its steps with its own label.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "apps/desktop/InputScript.h"
#include "platform/boot/Engine.h"
#include "platform/scene/Component.h"

namespace platform::scene {
class GameObject;
}

namespace desktop {

class TapRoad : public platform::scene::Behaviour {
    PF_COMPONENT(TapRoad, platform::scene::Behaviour)
public:
    // The input a road wants played from the next frame on, once; the program attaches it.
    static std::optional<InputScript::Action> TakeInput() { return std::exchange(s_input, std::nullopt); }
    // A screenshot the program takes now: the file and what it shows; empty once taken.
    static std::pair<std::string, std::string> TakeShot() { return std::exchange(s_shot, {}); }
    // True once the road has run to its end; false while it runs or after it stopped short.
    static bool Completed() { return s_completed; }

    // The active descendant of root named `name` (root included); null when there is none.
    static platform::scene::GameObject* FindActive(platform::scene::GameObject& root,
                                                   const std::string& name);
    static void CollectActive(platform::scene::GameObject& root, const std::string& name,
                              std::vector<platform::scene::GameObject*>& out);

    // "PAGE/CHILD", the path the step helpers below take.
    static std::string In(const char* page, const char* child) { return std::string(page) + "/" + child; }
    // The active object of the name, or with "PAGE/NAME" the active one of that name at any
    // depth under the active page; null when there is none.
    static platform::scene::GameObject* Active(const std::string& path);
    // The active object at the path while its button, if it has one, takes presses.
    static platform::scene::GameObject* Pressable(const std::string& path);
    // The page shows, its input blocker (up while an animation plays) is down and no waiting
    // modal covers it.
    static bool Settled(const char* page);

protected:
    // How long a page is left to settle before its screenshot or its tap, how long before a tap
    // that changed nothing is made again, and how long a step may wait by default.
    static constexpr float SettleSeconds = 1.0f;
    static constexpr float RetapSeconds = 3.0f;
    static constexpr float StepWaitSeconds = 60.0f;
    // A road's first step waits for the login; a partner's steps may wait for the other program.
    static constexpr float StartWaitSeconds = 150.0f;

    // One step of a road made of steps: wait until what it taps can be pressed and `ready` has
    // held for SettleSeconds, take its screenshot, tap, type, and go on once `done` holds.
    struct Step {
        std::string name;
        float limit = StepWaitSeconds;
        // The object tapped (a path as Active takes it), once it is active and can be pressed;
        // empty: nothing is tapped.
        std::string tap;
        // Before the tap: what must hold for SettleSeconds (besides the tapped object).
        std::function<bool()> ready;
        // After the tap: the step is over once this holds.
        std::function<bool()> done;
        std::string shot;  // the screenshot's name, taken once ready holds
        std::string shotWhat;
        std::string type;  // typed after the tap
    };
    static Step MakeStep(std::string name, float limit, std::string tap, std::function<bool()> ready,
                         std::function<bool()> done, std::string shot = {}, std::string shotWhat = {});
    // Runs the current step for this frame; OnStepsDone once the last one is over.
    void RunSteps();
    virtual void OnStepsDone() {}
    bool StepsDone() const { return m_at >= m_steps.size(); }

    std::vector<Step> m_steps;

    // True while the game's chapter runner waits at a line.
    static bool ChapterWaitsAtLine();
    // The road's label ("Menu road") and the window's size in points.
    void Setup(platform::boot::Engine& engine, glm::ivec2 windowSize, std::string prefix, std::string label);
    // The window point of a screen point (pixels from the bottom-left).
    glm::ivec2 ToWindow(glm::vec2 screen) const;
    // Taps the object where the event system would press it; false (and the road stops) when
    // something covers it.
    bool Tap(const platform::scene::GameObject& object, const std::string& what);
    // Types the text into the focused field from the next frame on.
    void Type(const std::string& text);
    // Presses the SDL key in the next frame and releases it in the one after; what names it.
    void PressKey(std::int32_t sdlKey, const std::string& what);
    // Queues the input as it is (a drag, say).
    static void Play(const InputScript::Action& action) { s_input = action; }
    void Shot(const std::string& name, const std::string& what);
    // Prints one line under the road's label.
    void Say(const std::string& line) const;
    void Stop(const std::string& why);
    // The road ran to its end: the program may quit (quit true) or play on.
    void Complete(bool quit);
    bool Stopped() const { return m_stopped; }
    const std::string& Prefix() const { return m_prefix; }

    bool m_shotTaken = false;  // the current step's screenshot was asked for

private:
    platform::boot::Engine* m_engine = nullptr;
    glm::ivec2 m_window{0};
    std::string m_prefix;
    std::string m_label;
    bool m_stopped = false;
    std::size_t m_at = 0;
    float m_seconds = 0;
    float m_readySeconds = 0;
    float m_sinceTap = -1;  // -1: not tapped yet in this step
    bool m_typed = false;

    static inline std::optional<InputScript::Action> s_input;
    static inline std::pair<std::string, std::string> s_shot;
    static inline bool s_completed = false;
};

}  // namespace desktop
