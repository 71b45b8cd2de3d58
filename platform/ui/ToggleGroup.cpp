/*
 * Holds the registered toggles and keeps the list in step with each toggle's back pointer,
 * m_registeredWith, so whichever side is destroyed first detaches from the other. Exclusivity is
 * shared with Toggle::Set: this class turns the others off, and Set calls back to learn whether
 * the last one may go off.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/scene/Schema.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Toggle.h"

namespace platform::ui {

void ToggleGroup::Describe(scene::Schema<ToggleGroup>& s) {
    s.Field("AllowSwitchOff", &ToggleGroup::AllowSwitchOff, &ToggleGroup::SetAllowSwitchOff);
}

ToggleGroup::~ToggleGroup() {
    for (Toggle* t : m_toggles) t->m_registeredWith = nullptr;
}

void ToggleGroup::RegisterToggle(Toggle& t) {
    if (std::find(m_toggles.begin(), m_toggles.end(), &t) != m_toggles.end()) return;
    // A toggle sits in one group's list at a time, since its single back pointer can undo only one
    // registration on destruction.
    if (t.m_registeredWith && t.m_registeredWith != this) t.m_registeredWith->UnregisterToggle(t);
    m_toggles.push_back(&t);
    t.m_registeredWith = this;
}

void ToggleGroup::UnregisterToggle(Toggle& t) {
    std::erase(m_toggles, &t);
    if (t.m_registeredWith == this) t.m_registeredWith = nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
    // Iterates a copy because a change can raise OnValueChanged, whose handlers may register or
    // unregister toggles and so alter m_toggles.
    const std::vector<Toggle*> toggles = m_toggles;
    for (Toggle* t : toggles)
        if (t != &on && t->IsOn()) {
            if (notify) t->SetIsOn(false);
            else t->SetIsOnWithoutNotify(false);
        }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(m_toggles.begin(), m_toggles.end(), [](const Toggle* t) { return t->IsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : m_toggles)
        if (t->IsOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool keep = m_allowSwitchOff;
    // Lifted for the loop, since Toggle::Set would otherwise turn the last toggle back on.
    m_allowSwitchOff = true;
    const std::vector<Toggle*> toggles = m_toggles;
    for (Toggle* t : toggles) {
        if (notify) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
    m_allowSwitchOff = keep;
}

void ToggleGroup::EnsureValidState() {
    if (m_allowSwitchOff || m_toggles.empty()) return;
    if (!AnyTogglesOn()) m_toggles.front()->SetIsOn(true);
}

}  // namespace platform::ui
