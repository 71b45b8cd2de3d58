#include "ui/ModalAssetShop.h"

#include "app/GlobalSceneManager.h"
#include "base/SceneHelpers.h"
#include "ui/UIDataValues.h"

namespace game {

void ModalAssetShop::Describe(platform::scene::Schema<ModalAssetShop>& /*s*/) {}

void ModalAssetShop::Init() {
    TRUIModal::Init();
    if (!m_bound) GenericBtnsMap();  // "BtnHide" closes the shop
    m_bound = true;
    GlobalSceneManager::overrideBackHidingModals = BackHidingOverride::FALSE;
    if (auto* header = SceneHelpers::Child(&GetTransform(), "Header", true))
        header->GetGameObject().SetActive(ui_data::FlagOf(data, "showHeader", true));
}

void ModalAssetShop::OnFinal() {
    GlobalSceneManager::overrideBackHidingModals = BackHidingOverride::DISABLED;
    TRUIModal::OnFinal();
}

}  // namespace game
