/*
 * Runs a scripted walk through the debug screens in two batches of steps with a key press between
 * them. Build queues the balloon step; when it is done, OnStepsDone sets m_balloonShown, and
 * Update then waits for a quiet moment, queues the settings steps and presses F9. The second call
 * of OnStepsDone prints the overlay and completes the road.
 */
#include "apps/desktop/DebugRoad.h"

#include <SDL.h>

#include <sstream>

#include "gamescreen/GameHeaderUI.h"
#include "pages/ModalBalloonHelp.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "ui/ModalFacade.h"

namespace desktop {

namespace {

using platform::scene::GameObject;

constexpr const char* Settings = "InGameSettingsDebugUI";
constexpr const char* Overlay = "InGameDebugUI";

// The overlay's text, once it shows.
std::string OverlayText() {
    // A missing overlay, missing details and an empty text all give an empty string, so the steps
    // can use "not empty" as the test for a visible overlay.
    GameObject* overlay = TapRoad::Active(Overlay);
    GameObject* details = overlay ? TapRoad::FindActive(*overlay, "Details") : nullptr;
    auto* text = details ? details->GetComponent<platform::ui::Text>() : nullptr;
    return text ? text->Content() : std::string();
}

}  // namespace

void DebugRoad::Begin(platform::boot::Engine& engine, glm::ivec2 windowSize, std::string prefix) {
    auto& road = GameObject::Create("DebugRoad").AddComponent<DebugRoad>();
    road.Setup(engine, windowSize, std::move(prefix), "Debug road");
    // The chapter's header shows its pause-stop help balloon once the chapter has begun, as a
    // group chapter's header does after the match.
    game::GameHeaderUI::Request_BallonHelp_PauseStop = true;
    road.Build();
}

void DebugRoad::Build() {
    // There is no target to tap: the step waits until the balloon is active, and its second
    // condition holds at once.
    m_steps.push_back(MakeStep(
        "header's pause-stop balloon", StartWaitSeconds, {},
        [] { return Active(In("GamePlayerBottons", "BalloonFrame")) != nullptr; }, [] { return true; },
        "0-balloon", "the pause-stop balloon"));
}

// The order matters: the switch step ends when the overlay has text, the close step begins on that
// same condition, and the last one also needs the settings gone.
void DebugRoad::BuildSettings() {
    // The settings' items show one frame after the modal opens.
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
    if (m_balloonShown && !m_keyPressed) {
        // The developer key, once the balloon has gone and the chapter waits at its line.
        if (!ChapterWaitsAtLine() || game::ModalFacade::FindOpenModal<game::ModalBalloonHelp>()) {
            // Unscaled time, so the limit still runs out if the game's time scale is 0.
            m_waitSeconds += platform::loop::Time::UnscaledDeltaTime();
            if (m_waitSeconds > StartWaitSeconds) Stop("the chapter did not wait at a line");
            return;
        }
        // Set before the press, so the key is sent once; the steps are queued first and the next
        // Update finds them.
        m_keyPressed = true;
        BuildSettings();
        PressKey(SDLK_F9, "F9");
        return;
    }
    RunSteps();
}

void DebugRoad::OnStepsDone() {
    if (!m_balloonShown) {
        m_balloonShown = true;
        return;
    }
    std::istringstream lines(OverlayText());
    for (std::string line; std::getline(lines, line);) Say("the overlay shows \"" + line + "\"");
    Complete(true);
}

}  // namespace desktop
