/*
 * Wraps an input field with a placeholder and a clear button that shows only while there is text
 * to clear. The listeners on the field and button live from OnEnable to OnDisable, and changes
 * reach the clear button through OnTextChanged. The accessors tolerate missing references: getters
 * return an empty or default value, setters skip the widget.
 */
#include "ui/InputTextItem.h"

namespace game {

void InputTextItem::Describe(platform::scene::Schema<InputTextItem>& s) {
    s.Ref("m_inputField", &InputTextItem::m_inputField);
    s.Ref("m_placeHolder", &InputTextItem::m_placeHolder);
    s.Ref("m_cancelButton", &InputTextItem::m_cancelButton);
    s.Field("ContentType", &InputTextItem::GetContentType, &InputTextItem::SetContentType);
    s.Method("ClearText", &InputTextItem::ClearText);
}

std::string InputTextItem::Text() const { return m_inputField ? m_inputField->Text() : std::string(); }

void InputTextItem::SetText(const std::string& text) {
    if (m_inputField) m_inputField->SetText(text);
}

std::string InputTextItem::PlaceHolderText() const {
    return m_placeHolder ? m_placeHolder->Content() : std::string();
}

void InputTextItem::SetPlaceHolderText(const std::string& text) {
    if (m_placeHolder) m_placeHolder->SetContent(text);
}

bool InputTextItem::Interactable() const { return m_inputField && m_inputField->Interactable(); }

void InputTextItem::SetInteractable(bool on) {
    if (!m_inputField) return;
    // Must come before OnTextChanged, which ignores a field that is not interactable. Switching on
    // works out the clear button from the current text; switching off hides it.
    m_inputField->SetInteractable(on);
    if (on)
        OnTextChanged(m_inputField->Text());
    else
        ShowClear(false);
}

void InputTextItem::SetCharacterLimit(int limit, std::function<void()> overLimit) {
    if (m_inputField) m_inputField->SetCharacterLimit(limit);
    // An empty callback changes only the limit; callbacks already held stay.
    if (!overLimit) return;
    // Functions do not compare: one of the same kind (the same lambda, or the same plain
    // function) counts as the same callback and is replaced.
    using Plain = void (*)();
    // Points into overLimit, so it must not be used after the move at the end.
    const Plain* plain = overLimit.target<Plain>();
    // Registering plain functions f, g and f again leaves g and f. For lambdas the type alone
    // decides, so one from the same expression replaces the earlier one even if its captures
    // differ.
    std::erase_if(m_overLimitCallbacks, [&](const std::function<void()>& held) {
        if (held.target_type() != overLimit.target_type()) return false;
        if (!plain) return true;
        const Plain* heldPlain = held.target<Plain>();
        return heldPlain && *heldPlain == *plain;
    });
    m_overLimitCallbacks.push_back(std::move(overLimit));
}

platform::ui::ContentType InputTextItem::GetContentType() const {
    if (m_inputField) return m_inputField->GetContentType();
    return m_contentType.value_or(platform::ui::ContentType::Standard);
}

void InputTextItem::SetContentType(platform::ui::ContentType type) {
    // Remembered even without a field, so that OnEnable can apply it once the field is there.
    m_contentType = type;
    if (m_inputField) m_inputField->SetContentType(type);
}

void InputTextItem::OnTextChanged(const std::string& text) {
    if (!m_inputField || !m_inputField->Interactable()) return;
    ShowClear(!text.empty());
}

void InputTextItem::ClearText() {
    if (m_inputField) m_inputField->SetText("");
}

void InputTextItem::ShowClear(bool on) {
    if (m_cancelButton) m_cancelButton->GetGameObject().SetActive(on);
}

void InputTextItem::OnEnable() {
    // An unset m_contentType leaves the field's own type alone, and an equal one is not written
    // again.
    if (m_inputField && m_contentType && m_inputField->GetContentType() != *m_contentType)
        m_inputField->SetContentType(*m_contentType);
    platform::Ref<InputTextItem> self(this);
    if (m_inputField)
        m_changedId = m_inputField->OnValueChanged.Add([self](const std::string& text) {
            if (self) self->OnTextChanged(text);
        });
    if (m_cancelButton)
        m_clearId = m_cancelButton->OnClick.Add([self] {
            if (self) self->ClearText();
        });
}

void InputTextItem::OnDisable() {
    // An id of 0 means no subscription. Both ids are reset below, so a repeated disable removes
    // nothing twice.
    if (m_inputField && m_changedId) m_inputField->OnValueChanged.Remove(m_changedId);
    if (m_cancelButton && m_clearId) m_cancelButton->OnClick.Remove(m_clearId);
    m_changedId = 0;
    m_clearId = 0;
}

}  // namespace game
