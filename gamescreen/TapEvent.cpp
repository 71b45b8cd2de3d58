#include "gamescreen/TapEvent.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/loop/Input.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "platform/ui/EventSystem.h"

namespace game {

using platform::loop::Input;
using platform::scene::GameObject;

void TapEvent::Describe(platform::scene::Schema<TapEvent>& s) {
    s.Ref("IgnoreTouchObject", &TapEvent::IgnoreTouchObject);
}

void TapEvent::Awake() {
    m_button = GetGameObject().GetComponent<platform::ui::Button>();
    if (!m_button)
        platform::log::Log::Warning("TapEvent '{}' has no button: its taps click nothing",
                                    GetGameObject().Name());
}

void TapEvent::AddIgnore(GameObject& object) {
    for (const auto& o : IgnoreTouchObject)
        if (o.Get() == &object) return;
    IgnoreTouchObject.emplace_back(&object);
}

void TapEvent::RemoveIgnore(GameObject& object) {
    std::erase_if(IgnoreTouchObject, [&](const auto& o) { return !o || o.Get() == &object; });
}

bool TapEvent::Ignored(const GameObject& hit) const {
    for (const platform::scene::Transform* t = &hit.GetTransform(); t; t = t->Parent())
        for (const auto& ignored : IgnoreTouchObject)
            if (ignored && &ignored->GetTransform() == t) return true;
    return false;
}

void TapEvent::OnClick() {
    m_results.clear();
    m_pointer.EligibleForClick = true;
    m_pointer.UseDragThreshold = true;
    m_pointer.Dragging = false;
    m_pointer.Position = Input::MousePosition();
    if (auto* events = platform::ui::EventSystem::Current()) events->RaycastAll(m_pointer, m_results);
}

void TapEvent::Release() {
    if (!m_touchCancel) {
        // The first hit of the press that is not ignored decides; a hit whose object has gone
        // since the press passes nothing.
        const auto hit = std::find_if(m_results.begin(), m_results.end(), [&](const auto& r) {
            return !r.GameObject || !Ignored(*r.GameObject);
        });
        if (hit != m_results.end() && hit->GameObject.Get() == &GetGameObject()) {
            m_tapped = true;
            // The click as the button's listeners know it, whether or not it takes presses.
            if (m_button) m_button->OnClick.Invoke();
            OnTap.Invoke();
        }
    }
    m_tapping = false;
    m_touchCancel = false;
}

void TapEvent::Update() {
    m_tapped = false;
    // A release ends the press in progress; a press (also one begun and ended within this
    // frame, which the next frame then releases) starts one.
    if (m_tapping && (Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0))) Release();
    if (!m_tapping && (Input::GetMouseButtonDown(0) || Input::GetMouseButton(0))) {
        OnClick();
        m_tapping = true;
    }
}

}  // namespace game
