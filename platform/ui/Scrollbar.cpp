#include "platform/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/DragMath.h"

namespace platform::ui {

void Scrollbar::Describe(scene::Schema<Scrollbar>& s) {
    s.Field("Value", &Scrollbar::Value, &Scrollbar::SetValueWithoutNotify)
        .Field("Size", &Scrollbar::Size, &Scrollbar::SetSize)
        .Field("NumberOfSteps", &Scrollbar::NumberOfSteps, &Scrollbar::SetNumberOfSteps)
        .Field("Direction", &Scrollbar::Direction, &Scrollbar::SetDirection)
        .Ref("HandleRect", &Scrollbar::m_handleRect);
}

int Scrollbar::Axis() const { return DirectionAxis(m_direction); }
bool Scrollbar::Reversed() const { return DirectionReversed(m_direction); }

void Scrollbar::Set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    v = std::clamp(v, 0.0f, 1.0f);
    if (m_steps > 1) v = std::round(v * static_cast<float>(m_steps - 1)) / static_cast<float>(m_steps - 1);
    if (v == m_value) return;
    m_value = v;
    UpdateVisuals();
    if (notify) OnValueChanged.Invoke(m_value);
}

void Scrollbar::SetSize(float s) {
    if (!std::isfinite(s)) return;
    m_size = std::clamp(s, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n) {
    m_steps = std::max(0, n);
    Set(m_value, true);
}

void Scrollbar::SetDirection(ScrollbarDirection d) {
    m_direction = d;
    UpdateVisuals();
}

void Scrollbar::SetHandleRect(scene::RectTransform* r) {
    m_handleRect = Ref<scene::RectTransform>(r);
    UpdateVisuals();
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    scene::RectTransform* h = m_handleRect.Get();
    if (!h) return;
    const int a = Axis();
    float start = (1.0f - m_size) * m_value;
    if (Reversed()) start = 1.0f - m_size - start;
    glm::vec2 mn = h->AnchorMin(), mx = h->AnchorMax();
    mn[a] = start;
    mx[a] = start + m_size;
    mn[1 - a] = 0;
    mx[1 - a] = 1;
    h->SetAnchorMin(mn);
    h->SetAnchorMax(mx);
}

bool Scrollbar::ValueAt(glm::vec2 screen, float& value) const {
    scene::RectTransform* h = m_handleRect.Get();
    auto* track = h ? dynamic_cast<scene::RectTransform*>(h->Parent()) : nullptr;
    if (!track) return false;
    glm::vec2 local;
    if (!ScreenToRectLocal(*track, screen, local)) return false;
    const scene::Rect r = track->GetRect();
    const int a = Axis();
    const float length = (a == 0 ? r.width : r.height) * (1.0f - m_size);
    if (length <= 0) return false;
    const float from = (a == 0 ? local.x - r.x : local.y - r.y) - (a == 0 ? r.width : r.height) * m_size * 0.5f;
    float v = from / length;
    if (Reversed()) v = 1.0f - v;
    value = v;
    return true;
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    float v;
    m_grabOffset = 0;
    if (!ValueAt(e.Position, v)) return;
    // A press on the handle keeps it where it is; a press on the track jumps there.
    if (std::abs(v - m_value) * (1.0f - m_size) <= m_size * 0.5f) m_grabOffset = v - m_value;
    else SetValue(v);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.UseDragThreshold = false; }
void Scrollbar::OnBeginDrag(PointerEventData& /*e*/) {}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    float v;
    if (ValueAt(e.Position, v)) SetValue(v - m_grabOffset);
}

}  // namespace platform::ui
