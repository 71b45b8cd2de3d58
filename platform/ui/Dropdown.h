// Dropdown: a choice among a list of strings. It shows the chosen option in its caption text;
// a tap moves the choice on to the next option (after the last, back to the first), which is
// how a one-line picker behaves on a small touch screen.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform::ui {

class Dropdown : public Selectable, public IPointerClickHandler {
    PF_COMPONENT(Dropdown, Selectable)
public:
    Dropdown() = default;
    static void Describe(scene::Schema<Dropdown>& s) {
        s.Field("Value", &Dropdown::Value, &Dropdown::SetValueWithoutNotify)
            .Ref("CaptionText", &Dropdown::m_caption);
    }

    const std::vector<std::string>& Options() const { return m_options; }
    // Replaces the options; the choice is kept within them.
    void SetOptions(std::vector<std::string> options) {
        m_options = std::move(options);
        SetValueWithoutNotify(m_value);
    }
    int Value() const { return m_value; }
    // Kept within the options (0 without any); OnValueChanged when it changed.
    void SetValue(int value) { Assign(value, true); }
    void SetValueWithoutNotify(int value) { Assign(value, false); }

    Signal<int> OnValueChanged;

    void OnPointerClick(PointerEventData& /*e*/) override {
        if (!IsInteractable() || m_options.empty()) return;
        SetValue((m_value + 1) % static_cast<int>(m_options.size()));
    }

private:
    void Assign(int value, bool notify) {
        const int last = static_cast<int>(m_options.size()) - 1;
        value = value < 0 || last < 0 ? 0 : (value > last ? last : value);
        const bool changed = value != m_value;
        m_value = value;
        if (m_caption) m_caption->SetContent(m_options.empty() ? std::string() : m_options[m_value]);
        if (changed && notify) OnValueChanged.Invoke(m_value);
    }

    std::vector<std::string> m_options;
    int m_value = 0;
    Ref<Text> m_caption;
};

}  // namespace platform::ui
