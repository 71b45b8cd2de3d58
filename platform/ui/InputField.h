// InputField: a one-line text entry. A tap focuses it; while focused it takes the frame's
// typed text (Input::InputString), Backspace removes the last character and Return ends
// the edit; losing the selection ends it too. CharacterLimit counts UTF-16 units (0: no
// limit); ContentType IntegerNumber accepts digits and one leading minus sign. The text is
// shown through the ITextContent component of TextComponent; Placeholder shows while empty.
#pragma once

#include <string>

#include "platform/core/Signal.h"
#include "platform/scene/FieldTraits.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

enum class ContentType { Standard, IntegerNumber };
}
namespace platform::ui {
PF_ENUM_NAMES(ContentType, Standard, IntegerNumber)

class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
    PF_COMPONENT(InputField, Selectable)
public:
    InputField() = default;
    static void Describe(scene::Schema<InputField>& s);

    const std::string& Text() const { return m_text; }
    // Filtered by content type and cut to the limit; raises OnValueChanged when it changed.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);

    int CharacterLimit() const { return m_characterLimit; }
    void SetCharacterLimit(int limit);
    ContentType GetContentType() const { return m_contentType; }
    void SetContentType(ContentType type);

    Graphic* TextComponent() const { return m_textComponent.Get(); }
    void SetTextComponent(Graphic* g);
    Graphic* Placeholder() const { return m_placeholder.Get(); }
    void SetPlaceholder(Graphic* g);

    bool IsFocused() const { return m_focused; }
    void ActivateInputField();
    // Ends the edit: OnEndEdit with the text.
    void DeactivateInputField();

    Signal<const std::string&> OnValueChanged;
    Signal<const std::string&> OnEndEdit;

    void OnPointerClick(PointerEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The text with `typed` appended as far as type and limit allow.
    std::string Append(const std::string& current, const std::string& typed) const;
    void Assign(std::string text, bool notify);
    void UpdateDisplay();

    std::string m_text;
    int m_characterLimit = 0;
    ContentType m_contentType = ContentType::Standard;
    Ref<Graphic> m_textComponent;
    Ref<Graphic> m_placeholder;
    bool m_focused = false;
};

}  // namespace platform::ui
