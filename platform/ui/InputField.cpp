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

namespace {
// The code points of a UTF-8 text (malformed bytes become U+FFFD).
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    const std::u16string u16 = platform::Text::ToUtf16(text);
    for (std::size_t i = 0; i < u16.size(); ++i) {
        std::size_t n = 1;
        if (u16[i] >= 0xD800 && u16[i] <= 0xDBFF && i + 1 < u16.size()) n = 2;
        out.push_back(platform::Text::ToUtf8(u16.substr(i, n)));
        i += n - 1;
    }
    return out;
}
}  // namespace

std::string InputField::Append(const std::string& current, const std::string& typed) const {
    std::string out = current;
    std::size_t length = platform::Text::Utf16Length(out);
    for (const std::string& ch : Characters(typed)) {
        if (ch == "\n" || ch == "\r") continue;  // one line
        if (m_contentType == ContentType::IntegerNumber) {
            const bool digit = ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9';
            const bool minus = ch == "-" && out.empty();
            if (!digit && !minus) continue;
        }
        const std::size_t add = platform::Text::Utf16Length(ch);
        if (m_characterLimit > 0 && length + add > static_cast<std::size_t>(m_characterLimit)) break;
        out += ch;
        length += add;
    }
    return out;
}

void InputField::SetText(const std::string& text) { Assign(Append({}, text), true); }
void InputField::SetTextWithoutNotify(const std::string& text) { Assign(Append({}, text), false); }

void InputField::Assign(std::string text, bool notify) {
    if (text == m_text) {
        UpdateDisplay();
        return;
    }
    m_text = std::move(text);
    UpdateDisplay();
    if (notify) OnValueChanged.Invoke(m_text);
}

void InputField::SetCharacterLimit(int limit) {
    m_characterLimit = limit < 0 ? 0 : limit;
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
        std::vector<std::string> chars = Characters(text);
        chars.pop_back();
        text.clear();
        for (const auto& c : chars) text += c;
    }
    text = Append(text, loop::Input::InputString());
    Assign(std::move(text), true);
    if (loop::Input::GetKeyDown(loop::Key::Return)) DeactivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateDisplay();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

}  // namespace platform::ui
