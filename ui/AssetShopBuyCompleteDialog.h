// AssetShopBuyCompleteDialog: the shop's "purchase complete" panel, a part of the shop
// template. It shows the currency bought (its picture and a counter of the new balance) and,
// when it is hidden, runs the close action it was opened with.
#pragma once

#include <functional>

#include "platform/core/Object.h"
#include "ui/TRUIRoles.h"

namespace platform::scene {
class Transform;
}  // namespace platform::scene

namespace game {

class AssetInfo;

class AssetShopBuyCompleteDialog : public TRUIComponent {
    PF_COMPONENT(AssetShopBuyCompleteDialog, TRUIComponent)
public:
    static void Describe(platform::scene::Schema<AssetShopBuyCompleteDialog>& s);

    // Also binds the close button ("BtnHide"), which hides the dialog.
    void Init() override;
    // "AssetInfo", "AssetImage_Ruby", "AssetImage_Ticket" under the dialog.
    void Remap() override;
    // Runs the close action once, then the base final step.
    void OnFinal() override;

    using TRUIComponent::Open;
    // Keeps onClose (run when the dialog is hidden), activates and shows the currency.
    void Open(bool isRuby, std::function<void()> onClose);
    void SetCurrency(bool isRuby);

    AssetInfo* Counter() const { return m_assetInfo.Get(); }

private:
    platform::Ref<AssetInfo> m_assetInfo;
    platform::Ref<platform::scene::Transform> m_imageRuby;
    platform::Ref<platform::scene::Transform> m_imageTicket;
    std::function<void()> m_onClose;
    bool m_bound = false;
};

}  // namespace game
