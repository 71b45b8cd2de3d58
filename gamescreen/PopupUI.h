// PopupUI: a simple popup modal with a message and one of two layouts, a confirm layout with an
// OK button only, or a message layout with OK and Cancel. Its template is "POPUP_UI"; it is
// opened like any modal through the in-game modal stack and configured by its opener after it
// is pushed. Its callbacks run once, when it closes.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "ui/TRUIModal.h"

namespace game {

class PopupUI : public TRUIModal {
    PF_COMPONENT(PopupUI, TRUIModal)
public:
    // Binds the "BtnOnOk" and "BtnOnCancel" buttons.
    static void Describe(platform::scene::Schema<PopupUI>& s);

    platform::Ref<platform::ui::Text> m_message;         // the OK-and-Cancel layout's label
    platform::Ref<platform::ui::Text> m_confirmMessage;  // the confirm layout's label
    platform::Ref<platform::scene::GameObject> ConfirmWrap;
    platform::Ref<platform::scene::GameObject> MessageWrap;

    // The base Init and the button binding; a "message" in the modal's data (a text or a
    // number) becomes the message.
    void Init() override;
    // Writes both labels.
    void SetMessage(const std::string& text);
    // The OK-only layout.
    void ConfigureConfirm(std::function<void()> onOk);
    // The OK-and-Cancel layout.
    void ConfigureMessage(std::function<void()> onOk, std::function<void()> onCancel);
    // Drop the other callback, then close with the modal's effect.
    void OnOk();
    void OnCancel();
    // The OK callback, then the Cancel callback (those still set), then the modal's own final
    // step, which leaves the stack and destroys the popup.
    void OnFinal() override;

private:
    std::function<void()> m_onOk;
    std::function<void()> m_onCancel;
    bool m_bound = false;
    bool m_final = false;
};

}  // namespace game
