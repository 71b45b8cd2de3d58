#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/DragMath.h"

namespace platform::ui {

void Slider::Describe(scene::Schema<Slider>& s) {
    s.Field("MinValue", &Slider::MinValue, &Slider::SetMinValue)
        .Field("MaxValue", &Slider::MaxValue, &Slider::SetMaxValue)
        .Field("WholeNumbers", &Slider::WholeNumbers, &Slider::SetWholeNumbers)
        .Field("Value", &Slider::Value, &Slider::SetValueWithoutNotify)
        .Field("Direction", &Slider::Direction, &Slider::SetDirection)
        .Ref("FillRect", &Slider::m_fillRect)
        .Ref("HandleRect", &Slider::m_handleRect);
}

int Slider::Axis() const { return DirectionAxis(m_direction); }
bool Slider::Reversed() const { return DirectionReversed(m_direction); }

void Slider::SetMinValue(float v) {
    m_min = v;
    Set(m_value, true);
}
void Slider::SetMaxValue(float v) {
    m_max = v;
    Set(m_value, true);
}
void Slider::SetWholeNumbers(bool on) {
    m_wholeNumbers = on;
    Set(m_value, true);
}
void Slider::SetDirection(ScrollbarDirection d) {
    m_direction = d;
    UpdateVisuals();
}
void Slider::SetFillRect(scene::RectTransform* r) {
    m_fillRect = Ref<scene::RectTransform>(r);
    UpdateVisuals();
}
void Slider::SetHandleRect(scene::RectTransform* r) {
    m_handleRect = Ref<scene::RectTransform>(r);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (m_max == m_min) return 0;
    return std::clamp((m_value - m_min) / (m_max - m_min), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    if (!std::isfinite(n)) return;
    SetValue(m_min + (m_max - m_min) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::Request(float v, bool notify) {
    if (!m_awake && std::isfinite(v)) m_pending = v;
    Set(v, notify);
}

void Slider::Awake() {
    Selectable::Awake();
    m_awake = true;
    if (m_pending) Set(*m_pending, false);
    m_pending.reset();
}

void Slider::Set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    const float lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
    v = std::clamp(v, lo, hi);
    if (m_wholeNumbers) v = std::round(v);
    if (v == m_value) {
        UpdateVisuals();
        return;
    }
    m_value = v;
    UpdateVisuals();
    if (notify) OnValueChanged.Invoke(m_value);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int a = Axis();
    float n = NormalizedValue();
    if (scene::RectTransform* f = m_fillRect.Get()) {
        glm::vec2 mn = f->AnchorMin(), mx = f->AnchorMax();
        mn[a] = Reversed() ? 1.0f - n : 0.0f;
        mx[a] = Reversed() ? 1.0f : n;
        f->SetAnchorMin(mn);
        f->SetAnchorMax(mx);
    }
    if (scene::RectTransform* h = m_handleRect.Get()) {
        glm::vec2 mn = h->AnchorMin(), mx = h->AnchorMax();
        mn[a] = mx[a] = Reversed() ? 1.0f - n : n;
        h->SetAnchorMin(mn);
        h->SetAnchorMax(mx);
    }
}

void Slider::SetFromPointer(glm::vec2 screen) {
    // The track is the parent of the handle (else of the fill, else the slider itself).
    scene::RectTransform* track = nullptr;
    if (scene::RectTransform* h = m_handleRect.Get()) track = dynamic_cast<scene::RectTransform*>(h->Parent());
    if (!track)
        if (scene::RectTransform* f = m_fillRect.Get()) track = dynamic_cast<scene::RectTransform*>(f->Parent());
    if (!track) track = dynamic_cast<scene::RectTransform*>(&GetTransform());
    if (!track) return;
    glm::vec2 local;
    if (!ScreenToRectLocal(*track, screen, local)) return;
    const scene::Rect r = track->GetRect();
    const int a = Axis();
    const float length = a == 0 ? r.width : r.height;
    if (length <= 0) return;
    float n = ((a == 0 ? local.x - r.x : local.y - r.y)) / length;
    if (Reversed()) n = 1.0f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.Position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.UseDragThreshold = false; }

void Slider::OnDrag(PointerEventData& e) {
    if (IsActiveAndEnabled() && IsInteractable()) SetFromPointer(e.Position);
}

}  // namespace platform::ui
