#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

void Selectable::Describe(scene::Schema<Selectable>& s) {
    s.Field("Interactable", &Selectable::Interactable, &Selectable::SetInteractable)
        .Field("NormalColor", &Selectable::NormalColor, &Selectable::SetNormalColor)
        .Field("DisabledColor", &Selectable::DisabledColor, &Selectable::SetDisabledColor)
        .Ref("TargetGraphic", &Selectable::m_targetGraphic);
}

void Selectable::SetInteractable(bool on) {
    if (m_interactable == on) return;
    m_interactable = on;
    if (!on) m_pressed = false;
    RefreshState();
}

bool Selectable::IsInteractable() const {
    return m_interactable && m_gameObject && CanvasGroup::AllowsInteraction(m_parents.Groups());
}

void Selectable::SetTargetGraphic(Graphic* g) {
    m_targetGraphic = Ref<Graphic>(g);
    m_hasApplied = false;
    RefreshState();
}

void Selectable::SetColors(const ColorBlock& c) {
    m_colors = c;
    m_hasApplied = false;
    RefreshState();
}

void Selectable::SetNormalColor(const render::Color& c) {
    m_colors.NormalColor = c;
    m_hasApplied = false;
    RefreshState();
}

void Selectable::SetDisabledColor(const render::Color& c) {
    m_colors.DisabledColor = c;
    m_hasApplied = false;
    RefreshState();
}

SelectionState Selectable::CurrentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (m_pressed) return SelectionState::Pressed;
    if (m_hovered) return SelectionState::Highlighted;
    if (m_selected) return SelectionState::Selected;
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::Current()) es->SetSelectedGameObject(&GetGameObject());
}

void Selectable::OnPointerDown(PointerEventData& /*e*/) {
    if (!IsInteractable()) return;
    m_pressed = true;
    RefreshState();
}

void Selectable::OnPointerUp(PointerEventData& /*e*/) {
    m_pressed = false;
    RefreshState();
}

void Selectable::OnPointerEnter(PointerEventData& /*e*/) {
    m_hovered = true;
    RefreshState();
}

void Selectable::OnPointerExit(PointerEventData& /*e*/) {
    m_hovered = false;
    RefreshState();
}

void Selectable::OnSelect(BaseEventData& /*e*/) {
    m_selected = true;
    RefreshState();
}

void Selectable::OnDeselect(BaseEventData& /*e*/) {
    m_selected = false;
    RefreshState();
}

void Selectable::Awake() {
    if (!m_targetGraphic) m_targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() {
    m_hasApplied = false;
    RefreshState();
}

void Selectable::OnDisable() {
    m_pressed = m_hovered = m_selected = false;
    if (Graphic* g = m_targetGraphic.Get()) g->SetStateTint(render::Color::White());
    m_hasApplied = false;
}

// Canvas groups can change interactivity without telling anyone: re-check once a frame.
void Selectable::LateUpdate() { RefreshState(); }

void Selectable::RefreshState() {
    if (!m_gameObject) return;
    const SelectionState s = CurrentState();
    if (m_hasApplied && s == m_applied) return;
    m_applied = s;
    m_hasApplied = true;
    DoStateTransition(s);
}

void Selectable::DoStateTransition(SelectionState state) {
    Graphic* g = m_targetGraphic.Get();
    if (!g) return;
    render::Color c;
    switch (state) {
    case SelectionState::Normal: c = m_colors.NormalColor; break;
    case SelectionState::Highlighted: c = m_colors.HighlightedColor; break;
    case SelectionState::Pressed: c = m_colors.PressedColor; break;
    case SelectionState::Selected: c = m_colors.SelectedColor; break;
    case SelectionState::Disabled: c = m_colors.DisabledColor; break;
    }
    const float m = m_colors.ColorMultiplier;
    g->SetStateTint(render::Color(c.r * m, c.g * m, c.b * m, c.a * m));
}

}  // namespace platform::ui
