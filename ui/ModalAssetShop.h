// ModalAssetShop: the shop modal of the out-game screens. While it is open modals opened from
// it stack on top without hiding it and closing all modals leaves it open
// (ModalFacade::overrideBackHidingModals). The product list itself belongs to the shop
// screens; this modal shows its frame, whether the header asked for shows, and closes.
#pragma once

#include "ui/TRUIModal.h"

namespace game {

class ModalAssetShop : public TRUIModal {
    PF_COMPONENT(ModalAssetShop, TRUIModal)
public:
    static void Describe(platform::scene::Schema<ModalAssetShop>& s);

    void Init() override;
    void OnFinal() override;

private:
    bool m_bound = false;
};

}  // namespace game
