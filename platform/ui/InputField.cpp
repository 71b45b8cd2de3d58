/*
 * Edits one line of text while the field has focus and mirrors it into a text graphic and a
 * placeholder. Typed and assigned text is filtered by Append, then stored by Assign, the one place
 * that writes m_text. A click sets the focus flag and selects the object. The per-frame selected
 * event then feeds in the keys until Return, deselection, disabling or loss of interactability
 * ends the edit.
 */
#include "platform/ui/InputField.h"

#include "platform/core/Text.h"
#include "platform/loop/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ITextContent.h"

namespace platform::ui {

void InputField::Describe(scene::Schema<InputField>& s) {
    s.Field("Text", &InputField::Text, &InputField::SetTextWithoutNotify)
        .Field("CharacterLimit", &InputField::CharacterLimit, &InputField::SetCharacterLimit)
        .Field("ContentType", &InputField::GetContentType, &InputField::SetContentType)
        .Ref("TextComponent", &InputField::m_textComponent)
        .Ref("Placeholder", &InputField::m_placeholder);
}

// Filters only typed; current is taken as it is, so setters pass an empty current to have a whole
// text checked again. A minus passes only as the first character: "-5" goes into an empty field,
// but "-" after "12" is dropped.
std::string InputField::Append(const std::string& current, const std::string& typed) const {
    std::string out = current;
    std::size_t length = platform::Text::Utf16Length(out);
    for (const char32_t cp : platform::Text::CodePoints(typed)) {
        if (cp == U'\n' || cp == U'\r') continue;  // one line
        if (m_contentType == ContentType::IntegerNumber) {
            const bool digit = cp >= U'0' && cp <= U'9';
            const bool minus = cp == U'-' && out.empty();
            if (!digit && !minus) continue;
        }
        const std::size_t add = cp >= 0x10000 ? 2 : 1;  // UTF-16 units
        // Stops rather than skips, so nothing after the first misfit gets in, and a surrogate pair
        // is never split. With limit 5 and "abcd", an emoji needs 4 + 2 units and ends the loop,
        // even if a fitting "e" follows.
        if (m_characterLimit > 0 && length + add > static_cast<std::size_t>(m_characterLimit)) break;
        platform::Text::AppendUtf8(out, cp);
        length += add;
    }
    return out;
}

void InputField::SetText(const std::string& text) { Assign(Append({}, text), true); }
void InputField::SetTextWithoutNotify(const std::string& text) { Assign(Append({}, text), false); }

void InputField::Assign(std::string text, bool notify) {
    if (text == m_text) {
        // An unchanged text still refreshes the display but raises no signal.
        UpdateDisplay();
        return;
    }
    m_text = std::move(text);
    UpdateDisplay();
    if (notify) OnValueChanged.Invoke(m_text);
}

void InputField::SetCharacterLimit(int limit) {
    m_characterLimit = limit < 0 ? 0 : limit;
    // Cuts the stored text to the new limit without raising OnValueChanged.
    Assign(Append({}, m_text), false);
}

void InputField::SetContentType(ContentType type) {
    m_contentType = type;
    Assign(Append({}, m_text), false);
}

void InputField::SetTextComponent(Graphic* g) {
    m_textComponent = Ref<Graphic>(g);
    UpdateDisplay();
}

void InputField::SetPlaceholder(Graphic* g) {
    m_placeholder = Ref<Graphic>(g);
    UpdateDisplay();
}

void InputField::UpdateDisplay() {
    if (auto* shown = dynamic_cast<ITextContent*>(m_textComponent.Get())) shown->SetTextContent(m_text);
    if (Graphic* p = m_placeholder.Get()) p->SetEnabled(m_text.empty());
}

void InputField::ActivateInputField() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    m_focused = true;
    if (EventSystem* es = EventSystem::Current(); es && es->CurrentSelectedGameObject() != &GetGameObject())
        es->SetSelectedGameObject(&GetGameObject());
}

void InputField::DeactivateInputField() {
    if (!m_focused) return;
    // Cleared before the signal, so a listener that deactivates the field again returns at the
    // check above and OnEndEdit is raised once per edit.
    m_focused = false;
    OnEndEdit.Invoke(m_text);
}

void InputField::OnPointerClick(PointerEventData& /*e*/) { ActivateInputField(); }

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnUpdateSelected(BaseEventData& /*e*/) {
    if (!m_focused) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    std::string text = m_text;
    if (loop::Input::GetKeyDown(loop::Key::Backspace) && !text.empty()) {
        // Removes a whole code point; dropping one byte would leave broken UTF-8 after a character
        // such as "é".
        std::u32string chars = platform::Text::CodePoints(text);
        chars.pop_back();
        text.clear();
        for (const char32_t cp : chars) platform::Text::AppendUtf8(text, cp);
    }
    // Typed text follows Backspace: "abc" with Backspace and "x" in one frame becomes "abx", with
    // a single OnValueChanged.
    text = Append(text, loop::Input::InputString());
    Assign(std::move(text), true);
    // Handled last, so characters typed in the same frame as Return are part of the text OnEndEdit
    // gets.
    if (loop::Input::GetKeyDown(loop::Key::Return)) DeactivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // Describe binds the two graphics straight to their fields, without the setters' refresh, so
    // the text is shown here.
    UpdateDisplay();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

}  // namespace platform::ui
