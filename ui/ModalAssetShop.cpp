#include "ui/ModalAssetShop.h"

#include "base/SceneHelpers.h"
#include "ui/ModalFacade.h"
#include "ui/UIDataValues.h"

namespace game {

void ModalAssetShop::Describe(platform::scene::Schema<ModalAssetShop>& /*s*/) {}

void ModalAssetShop::Init() {
    TRUIModal::Init();
    if (!m_bound) GenericBtnsMap();  // "BtnHide" closes the shop
    m_bound = true;
    ModalFacade::overrideBackHidingModals = BackHidingOverride::FALSE;
    if (auto* header = SceneHelpers::Child(&GetTransform(), "Header", true))
        header->GetGameObject().SetActive(ui_data::FlagOf(data, "showHeader", true));
}

void ModalAssetShop::OnFinal() {
    ModalFacade::overrideBackHidingModals = BackHidingOverride::DISABLED;
    TRUIModal::OnFinal();
}

}  // namespace game
