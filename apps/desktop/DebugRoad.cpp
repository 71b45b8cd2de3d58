#include "apps/desktop/DebugRoad.h"

#include <SDL.h>

#include <sstream>

#include "platform/core/Text.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace desktop {

namespace {

using platform::scene::GameObject;

constexpr const char* Settings = "InGameSettingsDebugUI";
constexpr const char* Overlay = "InGameDebugUI";

// The overlay's text, once it shows.
std::string OverlayText() {
    GameObject* overlay = TapRoad::Active(Overlay);
    GameObject* details = overlay ? TapRoad::FindActive(*overlay, "Details") : nullptr;
    auto* text = details ? details->GetComponent<platform::ui::Text>() : nullptr;
    return text ? text->Content() : std::string();
}

}  // namespace

void DebugRoad::Begin(platform::boot::Engine& engine, glm::ivec2 windowSize, std::string prefix) {
    auto& road = GameObject::Create("DebugRoad").AddComponent<DebugRoad>();
    road.Setup(engine, windowSize, std::move(prefix), "Debug road");
    road.Build();
}

void DebugRoad::Build() {
    // The settings' items show one frame after the modal opens; the switch is the last but two.
    m_steps.push_back(MakeStep(
        "debug information switch", StepWaitSeconds, In(Settings, "Switch"),
        [] { return Settled(Settings); }, [] { return !OverlayText().empty(); }, "1-debug-settings",
        "the debug settings"));
    m_steps.push_back(MakeStep("debug settings' close button", StepWaitSeconds, In(Settings, "BtnClose"),
                               [] { return !OverlayText().empty(); },
                               [] { return Active(Settings) == nullptr; }));
    m_steps.push_back(MakeStep(
        "chapter with the debug information", StepWaitSeconds, {},
        [] { return Active(Settings) == nullptr && !OverlayText().empty(); }, [] { return true; },
        "2-debug-overlay", "the chapter with the debug information"));
}

void DebugRoad::Update() {
    if (Stopped()) return;
    if (!m_keyPressed) {
        // The developer key, once the chapter waits at its first line.
        if (!ChapterWaitsAtLine()) {
            m_waitSeconds += platform::loop::Time::UnscaledDeltaTime();
            if (m_waitSeconds > StartWaitSeconds) Stop("the chapter did not wait at a line");
            return;
        }
        m_keyPressed = true;
        PressKey(SDLK_F9, "F9");
        return;
    }
    RunSteps();
}

void DebugRoad::OnStepsDone() {
    std::istringstream lines(OverlayText());
    for (std::string line; std::getline(lines, line);) Say("the overlay shows \"" + line + "\"");
    Complete(true);
}

}  // namespace desktop
