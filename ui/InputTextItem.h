// InputTextItem: a one-line text input with a placeholder and a clear button that shows only
// while the field holds text and takes input; its content type (standard text, or integer
// numbers as a room id is typed) is passed on to the field.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace game {

class InputTextItem : public platform::scene::Behaviour {
    PF_COMPONENT(InputTextItem, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<InputTextItem>& s);

    platform::Ref<platform::ui::InputField> m_inputField;
    platform::Ref<platform::ui::Text> m_placeHolder;
    platform::Ref<platform::ui::Button> m_cancelButton;

    platform::ui::InputField* GetInputField() const { return m_inputField.Get(); }
    std::string Text() const;
    void SetText(const std::string& text);
    std::string PlaceHolderText() const;
    void SetPlaceHolderText(const std::string& text);
    bool Interactable() const;
    // Off hides the clear button; on shows it again when there is text.
    void SetInteractable(bool on);
    // The callback is held once however often it is given. The item itself never calls the
    // callbacks; the screen that registers them reacts to an over-long entry there.
    void SetCharacterLimit(int limit, std::function<void()> overLimit = {});
    int OverLimitCallbackCount() const { return static_cast<int>(m_overLimitCallbacks.size()); }
    // The field's content type (Standard without a field). Setting it passes it on to the field,
    // which drops what the type does not take; a type set before the field is linked (the
    // template's "ContentType") reaches it when the item is enabled.
    platform::ui::ContentType GetContentType() const;
    void SetContentType(platform::ui::ContentType type);

    void OnTextChanged(const std::string& text);
    void ClearText();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowClear(bool on);

    std::vector<std::function<void()>> m_overLimitCallbacks;
    std::optional<platform::ui::ContentType> m_contentType;  // none: the field's own is kept
    platform::Signal<const std::string&>::Id m_changedId = 0;
    platform::Signal<>::Id m_clearId = 0;
};

}  // namespace game
