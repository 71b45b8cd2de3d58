// Toggle: an on/off selectable. A click flips it; its graphic (the check mark) is shown
// while on. In a ToggleGroup, turning one on turns the others off, and without
// AllowSwitchOff the last one on stays on.
#pragma once

#include "platform/core/Signal.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
    PF_COMPONENT(Toggle, Selectable)
public:
    Toggle() = default;
    ~Toggle() override;
    static void Describe(scene::Schema<Toggle>& s);

    bool IsOn() const { return m_isOn; }
    // Raises OnValueChanged (also when a group keeps it on).
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* Group() const { return m_group.Get(); }
    void SetGroup(ToggleGroup* group);
    Graphic* CheckGraphic() const { return m_graphic.Get(); }
    void SetCheckGraphic(Graphic* g);

    Signal<bool> OnValueChanged;

    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowCheck();

    bool m_isOn = false;
    Ref<ToggleGroup> m_group;
    Ref<Graphic> m_graphic;
    ToggleGroup* m_registeredWith = nullptr;
};

}  // namespace platform::ui
