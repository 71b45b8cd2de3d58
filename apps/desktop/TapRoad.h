// TapRoad: the base of the program's roads through taps (`--menu-road`, `--matching-road`): a
// road waits for what it expects on screen, taps an object where the event system would press
// it (into the window's event queue, InputScript), types into the focused field, and asks for
// screenshots; the program's frame loop plays the input and takes the shots. Each road prints
// its steps with its own label.
#pragma once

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

protected:
    // The road's label ("Menu road") and the window's size in points.
    void Setup(platform::boot::Engine& engine, glm::ivec2 windowSize, std::string prefix, std::string label);
    // The window point of a screen point (pixels from the bottom-left).
    glm::ivec2 ToWindow(glm::vec2 screen) const;
    // Taps the object where the event system would press it; false (and the road stops) when
    // something covers it.
    bool Tap(const platform::scene::GameObject& object, const std::string& what);
    // Types the text into the focused field from the next frame on.
    void Type(const std::string& text);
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

    static inline std::optional<InputScript::Action> s_input;
    static inline std::pair<std::string, std::string> s_shot;
    static inline bool s_completed = false;
};

}  // namespace desktop
