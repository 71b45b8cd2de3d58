/*
 * Keeps an on/off state, shows it through a check graphic and settles it with an optional group.
 * Clicks and the two setters go through Set, which consults the group before the change is final.
 * m_group is the group asked for, while m_registeredWith is the group whose list holds this
 * toggle; only ToggleGroup assigns the latter.
 */
#include "platform/ui/Toggle.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

namespace platform::ui {

void Toggle::Describe(scene::Schema<Toggle>& s) {
    s.Field("IsOn", &Toggle::IsOn, &Toggle::SetIsOnWithoutNotify)
        .Ref("Group", &Toggle::m_group)
        .Ref("Graphic", &Toggle::m_graphic);
}

Toggle::~Toggle() {
    if (m_registeredWith) m_registeredWith->UnregisterToggle(*this);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (m_registeredWith && m_registeredWith != group) m_registeredWith->UnregisterToggle(*this);
    m_group = Ref<ToggleGroup>(group);
    if (group && IsActiveAndEnabled()) {
        // Registration must come first: without AllowSwitchOff, a toggle being turned off looks
        // for another one on in the group's list, and would switch itself back on if this one were
        // not there.
        group->RegisterToggle(*this);
        if (m_isOn) group->NotifyToggleOn(*this, false);
    }
}

void Toggle::SetCheckGraphic(Graphic* g) {
    m_graphic = Ref<Graphic>(g);
    ShowCheck();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = m_group.Get()) g->RegisterToggle(*this);
    ShowCheck();
}

void Toggle::OnDisable() {
    if (m_registeredWith) m_registeredWith->UnregisterToggle(*this);
    Selectable::OnDisable();
}

void Toggle::Start() {
    // Two toggles authored on in one group: the group keeps the first.
    if (ToggleGroup* g = m_group.Get(); g && m_isOn && g->IsActiveAndEnabled()) {
        for (Toggle* other : g->Toggles()) {
            if (other == this) break;
            if (other->IsOn()) {
                m_isOn = false;  // quietly: nothing changed for anyone yet
                ShowCheck();
                break;
            }
        }
    }
}

void Toggle::Set(bool on, bool notify) {
    if (m_isOn == on) return;
    m_isOn = on;
    ToggleGroup* g = m_group.Get();
    if (g && g->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        // Without AllowSwitchOff, a click on A, the only one on, clears m_isOn, finds no toggle on
        // and sets it again, so listeners get true. Turning B on sets B first, so A then finds B
        // on and can go off.
        if (m_isOn || (!g->AnyTogglesOn() && !g->AllowSwitchOff())) {
            m_isOn = true;
            g->NotifyToggleOn(*this, notify);
        }
    }
    ShowCheck();
    if (notify) OnValueChanged.Invoke(m_isOn);
}

void Toggle::ShowCheck() {
    if (Graphic* g = m_graphic.Get()) g->SetEnabled(m_isOn);
}

void Toggle::OnPointerClick(PointerEventData& /*e*/) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!m_isOn);
}

}  // namespace platform::ui
