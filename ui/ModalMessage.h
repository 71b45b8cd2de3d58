// ModalMessage: the game's general dialog: a title, a message, an OK button and an optional
// cancel button, all driven by its data. With a dialog frame attached its buttons close
// through the frame's animation, and the button's callback runs only at the final close.
#pragma once

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/DialogItem.h"
#include "ui/TRUIModal.h"
#include "ui/UIDataValues.h"

namespace game {

enum class MessageResult : std::int32_t { None = 0, Ok = 1, Cancel = 2 };

class ModalMessage : public TRUIModal {
    PF_COMPONENT(ModalMessage, TRUIModal)
public:
    static void Describe(platform::scene::Schema<ModalMessage>& s);

    static constexpr const char* PARAM_TITLE_TEXT = "title";
    static constexpr const char* PARAM_MESSAGE_TEXT = "message";
    static constexpr const char* PARAM_CALLBACK_OK = "cbOk";
    static constexpr const char* PARAM_CALLBACK_CANCEL = "cbCancel";
    static constexpr const char* PARAM_BGCLICK_CLOSE = "canBeClosed";
    static constexpr const char* PARAM_OKBTN_TEXT = "okBtnText";
    static constexpr const char* PARAM_CANCELBTN_TEXT = "cancelBtnText";
    static constexpr const char* PARAM_DLG_SIZE = "dlgSize";
    static constexpr const char* PARAM_DISABLE_HIDE = "disableHide";
    static constexpr const char* PARAM_CALLBACK_DISABLE = "cbDisable";

    // When set and a dialog frame is attached, the buttons close through its animation.
    bool animatedClose = true;

    // Opens the message dialog on the running UI manager, then initialises it again with
    // the data; the dialog, or null when no manager could open it.
    static ModalMessage* Show(const std::string& message, UIAction ok, UIAction cancel);
    static ModalMessage* Show(const std::string& message, const std::string& title, UIAction ok,
                              UIAction cancel);
    static ModalMessage* Show(UIData data);
    // The data of a message dialog with its texts and button callbacks.
    static UIData MessageData(const std::string& message, const std::string& title, UIAction ok,
                              UIAction cancel);

    void Remap() override;
    void ExecuteAfterOneFrame() override;
    void OnFinal() override;
    void OnOpen() override;
    void Resume() override;

    void OnClickOk();
    void OnClickCancel();

    MessageResult Result() const { return m_result; }
    bool Finalized() const { return finalized; }
    DialogItem* Dialog() const { return m_dialogItem.Get(); }

    // Deactivated by something other than its own close: "cbDisable", then with
    // "disableHide" the dialog closes.
    void OnDisable() override;

private:
    void Close(MessageResult result, const char* callbackKey);
    void RunCallback(const char* key);
    void Label(platform::ui::Button* button, const char* key, const char* textKey);

    platform::Ref<platform::scene::Transform> m_dialogRoot;
    platform::Ref<DialogItem> m_dialogItem;
    bool finalized = false;
    bool m_buttonsBound = false;
    MessageResult m_result = MessageResult::None;
};

}  // namespace game
