/*
 * Drives a scripted run through the game's screens by finding objects by name, queueing taps, text
 * and keys, and asking for screenshots. RunSteps is called once per frame and moves through
 * m_steps: it waits for a step's target and condition, acts, then waits for the step's result.
 * Input and screenshots are not performed here but left in static slots that TakeInput and
 * TakeShot empty, so a second request made before the pickup replaces the first. Setup must come
 * first, because it supplies the engine, window size, file prefix and label the other methods use.
 */
#include "apps/desktop/TapRoad.h"

#include <algorithm>
#include <cstdio>

#include "app/GameManager.h"
#include "base/SceneHelpers.h"
#include "engine/CommandThreadV1.h"
#include "engine/CommandV1.h"
#include "platform/core/Text.h"
#include "platform/drive/InputDriver.h"
#include "platform/drive/UiQuery.h"
#include "platform/loop/Screen.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"

namespace desktop {

using platform::drive::UiQuery;
using platform::scene::GameObject;

GameObject* TapRoad::FindActive(GameObject& root, const std::string& name) {
    platform::scene::Transform* found = game::SceneHelpers::Child(&root.GetTransform(), name);
    return found ? &found->GetGameObject() : nullptr;
}

// Walks depth first, parents before children, and skips everything below an inactive object. The
// search goes on below a match, so nested objects of the same name are listed too; out is appended
// to, not cleared.
void TapRoad::CollectActive(GameObject& root, const std::string& name, std::vector<GameObject*>& out) {
    if (!root.ActiveInHierarchy()) return;
    if (root.Name() == name) out.push_back(&root);
    const platform::scene::Transform& t = root.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) CollectActive(t.GetChild(i).GetGameObject(), name, out);
}

// Only the first slash splits the path: "PAGE/A/B" looks for an object named "A/B" under PAGE.
// Without a slash, substr takes the whole text and the root itself is the answer.
GameObject* TapRoad::Active(const std::string& path) {
    const std::size_t slash = path.find('/');
    GameObject* root = UiQuery::Find(path.substr(0, slash));
    if (!root || !root->ActiveInHierarchy()) return nullptr;
    return slash == std::string::npos ? root : FindActive(*root, path.substr(slash + 1));
}

GameObject* TapRoad::Pressable(const std::string& path) {
    GameObject* object = Active(path);
    if (!object) return nullptr;
    // An object without a Button passes, so plain objects can be tapped as well.
    if (const auto* button = object->GetComponent<platform::ui::Button>();
        button && !button->IsInteractable())
        return nullptr;
    return object;
}

bool TapRoad::Settled(const char* page) {
    GameObject* root = Active(page);
    if (!root || FindActive(*root, "BlockAll")) return false;
    const auto* waiting = game::ModalFacade::FindOpenModal<game::ModalWaitingScenario>();
    // A waiting modal that is already closing no longer counts as covering the page.
    return !(waiting && waiting->GetGameObject().ActiveInHierarchy() && !waiting->IsClosing());
}

TapRoad::Step TapRoad::MakeStep(std::string name, float limit, std::string tap, std::function<bool()> ready,
                                std::function<bool()> done, std::string shot, std::string shotWhat) {
    Step step;
    step.name = std::move(name);
    step.limit = limit;
    step.tap = std::move(tap);
    step.ready = std::move(ready);
    step.done = std::move(done);
    step.shot = std::move(shot);
    step.shotWhat = std::move(shotWhat);
    return step;
}

// A negative m_sinceTap means the step is still waiting to act; from zero on it is waiting for its
// result. Nearly every branch returns after one action, so a frame never queues two inputs for the
// same slot.
void TapRoad::RunSteps() {
    if (m_stopped || StepsDone()) return;
    const float dt = platform::loop::Time::DeltaTime();
    m_seconds += dt;
    const Step& step = m_steps[m_at];
    // m_seconds runs over the whole step, and a repeated tap does not reset it, so the limit
    // covers waiting, tapping and the result together.
    if (m_seconds > step.limit) {
        Shot("stopped", "the screen where the road stopped");
        Stop("the " + step.name + " step saw nothing happen within " +
             std::to_string(static_cast<int>(step.limit)) + " s");
        return;
    }
    if (m_sinceTap < 0) {
        GameObject* target = step.tap.empty() ? nullptr : Pressable(step.tap);
        const bool ready = (step.tap.empty() || target) && (!step.ready || step.ready());
        // One frame in which the target or condition fails sets the count back to zero: the second
        // of settling must be unbroken.
        m_readySeconds = ready ? m_readySeconds + dt : 0;
        if (m_readySeconds < SettleSeconds) return;
        // The tap waits for a later frame, so that the screenshot shows the page before it is
        // pressed. The settled time is kept, and the tap follows in the next frame if the page is
        // still ready.
        if (!step.shot.empty() && !m_shotTaken) {
            Shot(step.shot, step.shotWhat);
            return;
        }
        if (target && !Tap(*target, step.name)) return;
        m_sinceTap = 0;
        return;
    }
    m_sinceTap += dt;
    if (!step.type.empty() && !m_typed && m_sinceTap > 0.25f) {
        Type(step.type);
        m_typed = true;
        return;
    }
    // A step with no done function cannot finish and runs into its limit.
    if (step.done && step.done()) {
        ++m_at;
        m_seconds = 0;
        m_readySeconds = 0;
        m_sinceTap = -1;
        m_typed = false;
        m_shotTaken = false;
        if (StepsDone()) OnStepsDone();
        return;
    }
    // A tap the page did not take yet (it was still connecting, say) is made again.
    if (!step.tap.empty() && m_sinceTap > RetapSeconds)
        if (GameObject* target = Pressable(step.tap);
            target && platform::drive::InputDriver::TapPoint(*target)) {
            // The condition tests TapPoint first because Tap stops the whole road when no point is
            // found; here a covered target is just tried again next frame. Clearing m_typed makes
            // the step's text get typed again after the new tap.
            Tap(*target, step.name + " again");
            m_sinceTap = 0;
            m_typed = false;
        }
}

bool TapRoad::ChapterWaitsAtLine() {
    const game::GameManager* game = game::GameManager::Instance();
    const auto* runner =
        game ? dynamic_cast<const game::CommandThreadV1*>(game->activeThread.Get()) : nullptr;
    return runner && runner->STATUS() == game::COMMAND_STATUS::WAITING &&
           dynamic_cast<const game::MessageCommand*>(runner->FindCommand(runner->CommandId()));
}

void TapRoad::Setup(platform::boot::Engine& engine, glm::ivec2 windowSize, std::string prefix,
                    std::string label) {
    m_engine = &engine;
    m_window = windowSize;
    m_prefix = std::move(prefix);
    m_label = std::move(label);
    s_completed = false;
}

// Scales pixels to window points and flips y, as the window counts from the top. With a 1080 x
// 1920 screen and a 540 x 960 window, (200, 1820) becomes (100, 50). The minimum of 1 avoids
// dividing by zero.
glm::ivec2 TapRoad::ToWindow(glm::vec2 screen) const {
    const float w = static_cast<float>(std::max(1, platform::loop::Screen::Width()));
    const float h = static_cast<float>(std::max(1, platform::loop::Screen::Height()));
    return {static_cast<int>(screen.x * static_cast<float>(m_window.x) / w),
            static_cast<int>((h - screen.y) * static_cast<float>(m_window.y) / h)};
}

bool TapRoad::Tap(const GameObject& object, const std::string& what) {
    auto point = platform::drive::InputDriver::TapPoint(object);
    if (!point) {
        Stop("the " + what + " cannot be tapped: " + point.Message());
        return false;
    }
    InputScript::Action tap;
    tap.From = ToWindow(*point);
    tap.Frame = 1;
    s_input = tap;
    Say("tapped the " + what + " at " + std::to_string(tap.From.x) + "," + std::to_string(tap.From.y));
    return true;
}

void TapRoad::Type(const std::string& text) {
    InputScript::Action type;
    type.Type = InputScript::Action::Kind::Type;
    type.Text = text;
    type.Frame = 1;
    s_input = type;
    Say("typed " + text);
}

void TapRoad::PressKey(std::int32_t sdlKey, const std::string& what) {
    InputScript::Action press;
    press.Type = InputScript::Action::Kind::Key;
    press.KeyCode = sdlKey;
    press.Frame = 1;
    s_input = press;
    Say("pressed " + what);
}

// The flag is set even when an empty prefix turns screenshots off; otherwise RunSteps would ask
// for the same shot every frame and never reach the tap.
void TapRoad::Shot(const std::string& name, const std::string& what) {
    if (!m_prefix.empty()) s_shot = {m_prefix + name + ".png", what};
    m_shotTaken = true;
}

void TapRoad::Say(const std::string& line) const {
    std::printf("%s: %s\n", m_label.c_str(), platform::Text::Printable(line).c_str());
    std::fflush(stdout);
}

// Leaves s_completed false, which is how the program tells a road that stopped from one that ended
// through Complete.
void TapRoad::Stop(const std::string& why) {
    Say("stopped: " + why);
    m_stopped = true;
    if (m_engine) m_engine->RequestQuit();
}

void TapRoad::Complete(bool quit) {
    Say("done");
    s_completed = true;
    if (quit && m_engine) m_engine->RequestQuit();
}

}  // namespace desktop
