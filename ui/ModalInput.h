// ModalInput: asks for one line of text. An optional validator enables the OK button; the
// text leaves the dialog only when it passes that validator and the game's name check
// (InputValidator, within the character limit). Everything comes from its data.
#pragma once

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/TRUIModal.h"
#include "ui/UIDataValues.h"

namespace game {

class ModalInput : public TRUIModal {
    PF_COMPONENT(ModalInput, TRUIModal)
public:
    static void Describe(platform::scene::Schema<ModalInput>& s);

    static constexpr const char* BLOCK = "block";
    static constexpr int DefaultLimit = 30;

    // Opens MODAL_INPUT on the running UI manager with the data; null when none could.
    static ModalInput* Show(UIData data, UICompleteCallback callback, bool hideOthers);
    static ModalInput* Show(const std::string& message, const std::string& title,
                            const std::string& defaultValue, UITextAction ok, bool hideOthers);

    void Remap() override;
    void Init() override;

    // The OK callback with the current text, then the close; refused (logged) when the text
    // does not pass.
    void OnOk();
    // Closes without a callback when hiding is allowed.
    void OnCancel();

    const std::string& CurrentText() const { return m_text; }
    // Whether the text may leave the dialog: the validator (when set) and the name check.
    bool Accepts(const std::string& text) const;

    platform::Ref<platform::ui::Text> m_title;
    platform::Ref<platform::ui::Text> m_message;
    platform::Ref<platform::ui::InputField> m_inputField;
    platform::Ref<platform::ui::Button> m_okButton;

private:
    void UpdateOkButton();

    UITextAction m_onOk;
    UITextValidator m_validator;
    std::string m_text;
    bool m_allowHide = true;
    int m_limit = DefaultLimit;
    bool m_bound = false;
    bool m_listening = false;  // the field and background listeners are added once
};

}  // namespace game
