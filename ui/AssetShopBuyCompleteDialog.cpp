/*
 * Shows the notice that follows a purchase, in the currency bought, and tells its opener when it
 * ends. Open stores the callback and sets the counter and the picture through SetCurrency, using
 * the children Remap found. The close button calls Hide, and OnFinal hands the end on to the
 * callback.
 */
#include "ui/AssetShopBuyCompleteDialog.h"

#include <utility>

#include "base/SceneHelpers.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Button.h"
#include "ui/AssetInfo.h"

namespace game {

using platform::scene::Transform;

void AssetShopBuyCompleteDialog::Describe(platform::scene::Schema<AssetShopBuyCompleteDialog>& /*s*/) {}

void AssetShopBuyCompleteDialog::Init() {
    TRUIComponent::Init();
    Remap();
    // Keeps a repeated Init from adding a second handler. The flag is set only once the button was
    // found, so a search that fails is tried again next time.
    if (m_bound) return;
    if (auto* close = SceneHelpers::Child<platform::ui::Button>(&GetTransform(), "BtnHide", true)) {
        m_bound = true;
        close->OnClick.Add([self = platform::Ref<AssetShopBuyCompleteDialog>(this)] {
            if (self && self->GetGameObject().ActiveSelf()) self->Hide();
        });
    }
}

void AssetShopBuyCompleteDialog::Remap() {
    Transform* root = &GetTransform();
    m_assetInfo = platform::Ref<AssetInfo>(SceneHelpers::Child<AssetInfo>(root, "AssetInfo", true));
    m_imageRuby = platform::Ref<Transform>(SceneHelpers::Child(root, "AssetImage_Ruby", true));
    m_imageTicket = platform::Ref<Transform>(SceneHelpers::Child(root, "AssetImage_Ticket", true));
}

void AssetShopBuyCompleteDialog::Open(bool isRuby, std::function<void()> onClose) {
    m_onClose = std::move(onClose);
    TRUIComponent::Open();
    SetCurrency(isRuby);
}

void AssetShopBuyCompleteDialog::SetCurrency(bool isRuby) {
    if (AssetInfo* counter = m_assetInfo.Get()) counter->SetRubyFlag(isRuby);
    // The pictures switch only as a pair; when one is missing, both stay as they are.
    if (m_imageRuby && m_imageTicket) {
        m_imageRuby->GetGameObject().SetActive(isRuby);
        m_imageTicket->GetGameObject().SetActive(!isRuby);
    }
}

void AssetShopBuyCompleteDialog::OnFinal() {
    // Once: a later hide (the shop hiding the dialog at its set-up) runs nobody.
    std::function<void()> onClose = std::move(m_onClose);
    // A moved-from std::function has no guaranteed content, so it is emptied here. Doing so before
    // the call keeps a callback that onClose itself may store through Open.
    m_onClose = nullptr;
    if (onClose) onClose();
    TRUIComponent::OnFinal();
}

}  // namespace game
