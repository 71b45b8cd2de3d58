#include "gamescreen/TapEvent.h"

#include <algorithm>

#include "platform/loop/Input.h"
#include "platform/scene/Transform.h"
#include "platform/ui/EventSystem.h"

namespace game {

using platform::scene::GameObject;

void TapEvent::AddIgnore(GameObject& object) {
    for (const auto& o : IgnoreTouchObject)
        if (o.Get() == &object) return;
    IgnoreTouchObject.emplace_back(&object);
}

void TapEvent::RemoveIgnore(GameObject& object) {
    std::erase_if(IgnoreTouchObject, [&](const auto& o) { return !o || o.Get() == &object; });
}

bool TapEvent::OverBlockingUI() const {
    auto* events = platform::ui::EventSystem::Current();
    GameObject* hit = events ? events->RaycastTop(platform::loop::Input::MousePosition()) : nullptr;
    if (!hit) return false;
    for (const platform::scene::Transform* t = &hit->GetTransform(); t; t = t->Parent())
        for (const auto& ignored : IgnoreTouchObject)
            if (ignored && &ignored->GetTransform() == t) return false;
    return true;
}

void TapEvent::Update() {
    using platform::loop::Input;
    m_tapped = false;
    if (Input::GetMouseButtonDown(0)) {
        m_down = true;
        TouchCancel = false;
        m_blocked = OverBlockingUI();
    }
    if (Input::GetMouseButtonUp(0) && m_down) {
        m_down = false;
        if (!TouchCancel && !m_blocked) {
            m_tapped = true;
            OnTap.Invoke();
        }
    }
}

}  // namespace game
