// PresentAssetItem: the present panel of the present modal: the ruby and ticket tabs, the amount
// (picked on the drum, kept per currency), the owned balance with its add button, and send,
// cancel and OK. Sending asks the server to move the amount to the partner ("060007"), then
// hands it to the local room player, who tells the partner's device (event 8).
#pragma once

#include <cstdint>

#include "platform/core/Object.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/TRUIRoles.h"

namespace game {

class AssetInfo;
class ModalPresent;

class PresentAssetItem : public TRUIComponent {
    PF_COMPONENT(PresentAssetItem, TRUIComponent)
public:
    static void Describe(platform::scene::Schema<PresentAssetItem>& s);

    static constexpr std::int32_t FirstRubyPresentNum = 10;
    static constexpr std::int32_t FirstTicketPresentNum = 1;

    void Init() override;
    void Remap() override;
    void Resume() override;
    // Each frame: the owned balance of the current currency, and the send button enabled exactly
    // while it covers the amount. Nothing without a user status.
    void Update() override;

    void ChangeRubyTab(platform::ui::Toggle* toggle);
    void ChangeTicketTab(platform::ui::Toggle* toggle);
    void SetRubyFlag(bool isRuby);
    void SetPresentNum(std::int32_t n);
    void OnClickPicker();
    void OnClickSend();
    void OnClickCancel();
    void OnClickOk();
    void OnClickAddAsset();
    // Sent: the OK button and the completion page take the input's place; not sent: the input
    // again.
    void CallbackSendingAnimFinish(bool sent);
    // Hands the present to the local room player, who raises it once as event 8; nothing while
    // group play is not connected and in a room.
    static void NotifyPresentSent(std::int32_t assetGroupId, std::int32_t amount);
    // The button's interactable state, and the alpha of its normal (enabled) or disabled colour
    // on every active graphic below it (not its own), keeping their red, green and blue.
    static void SetButtonEnabled(platform::ui::Button& button, bool enabled);

    bool IsRuby() const { return m_isRuby; }
    std::int32_t PresentNum() const { return presentNum; }
    std::int32_t RubyPresentNum() const { return rubyPresentNum; }
    std::int32_t TicketPresentNum() const { return ticketPresentNum; }

    platform::Ref<ModalPresent> Parent;
    platform::Ref<platform::ui::Text> m_rubyTabText;
    platform::Ref<platform::ui::Text> m_ticketTabText;
    // The currency at creation, before the first tab selection.
    bool m_isRuby = true;

private:
    void HidePicker();

    platform::Ref<platform::scene::Transform> m_hideInAnim;
    platform::Ref<platform::ui::Text> m_ownedText;
    platform::Ref<platform::ui::Text> m_presentNumText;
    platform::Ref<platform::ui::Button> m_sendButton;
    platform::Ref<platform::ui::Button> m_cancelButton;
    platform::Ref<platform::ui::Button> m_okButton;
    platform::Ref<platform::ui::Button> m_pickerButton;
    platform::Ref<platform::ui::Button> m_addButton;
    platform::Ref<AssetInfo> m_assetInfo;
    platform::Ref<platform::scene::Transform> m_rubyImage;
    platform::Ref<platform::scene::Transform> m_ticketImage;
    std::int32_t rubyPresentNum = FirstRubyPresentNum;
    std::int32_t ticketPresentNum = FirstTicketPresentNum;
    std::int32_t presentNum = 0;
    bool m_bound = false;
    bool m_sending = false;
};

}  // namespace game
