#include "apps/desktop/TapRoad.h"

#include <algorithm>
#include <cstdio>

#include "base/SceneHelpers.h"
#include "platform/core/Text.h"
#include "platform/drive/InputDriver.h"
#include "platform/loop/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace desktop {

using platform::scene::GameObject;

GameObject* TapRoad::FindActive(GameObject& root, const std::string& name) {
    platform::scene::Transform* found = game::SceneHelpers::Child(&root.GetTransform(), name);
    return found ? &found->GetGameObject() : nullptr;
}

void TapRoad::CollectActive(GameObject& root, const std::string& name, std::vector<GameObject*>& out) {
    if (!root.ActiveInHierarchy()) return;
    if (root.Name() == name) out.push_back(&root);
    const platform::scene::Transform& t = root.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) CollectActive(t.GetChild(i).GetGameObject(), name, out);
}

void TapRoad::Setup(platform::boot::Engine& engine, glm::ivec2 windowSize, std::string prefix,
                    std::string label) {
    m_engine = &engine;
    m_window = windowSize;
    m_prefix = std::move(prefix);
    m_label = std::move(label);
    s_completed = false;
}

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

void TapRoad::Shot(const std::string& name, const std::string& what) {
    if (!m_prefix.empty()) s_shot = {m_prefix + name + ".png", what};
    m_shotTaken = true;
}

void TapRoad::Say(const std::string& line) const {
    std::printf("%s: %s\n", m_label.c_str(), platform::Text::Printable(line).c_str());
    std::fflush(stdout);
}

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
