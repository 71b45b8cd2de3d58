// ToggleGroup: at most one of its toggles is on. Toggles register while enabled; without
// AllowSwitchOff one of them is always on once the group starts.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace platform::scene {
template <class T>
class Schema;
}

namespace platform::ui {

class Toggle;

class ToggleGroup : public scene::Behaviour {
    PF_COMPONENT(ToggleGroup, scene::Behaviour)
public:
    ToggleGroup() = default;
    ~ToggleGroup() override;
    static void Describe(scene::Schema<ToggleGroup>& s);

    bool AllowSwitchOff() const { return m_allowSwitchOff; }
    void SetAllowSwitchOff(bool on) { m_allowSwitchOff = on; }

    void RegisterToggle(Toggle& t);
    void UnregisterToggle(Toggle& t);
    // The registered toggles, in registration order.
    const std::vector<Toggle*>& Toggles() const { return m_toggles; }
    // Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle& t, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    // Without AllowSwitchOff: one toggle on (the first registered when none is).
    void EnsureValidState();

protected:
    void Start() override { EnsureValidState(); }

private:
    bool m_allowSwitchOff = false;
    std::vector<Toggle*> m_toggles;
};

}  // namespace platform::ui
