// ModalEndingList: the notice the ending list page shows before its rows while the player has
// reached no ending; its close button hides it and the page then shows the locked rows.
#pragma once

#include "ui/TRUIModal.h"

namespace game {

class ModalEndingList : public TRUIModal {
    PF_COMPONENT(ModalEndingList, TRUIModal)
public:
    static void Describe(platform::scene::Schema<ModalEndingList>& s);

    // The "MODAL_ENDING_LIST" template on the in-game UI while a chapter plays, else on the
    // out-game UI manager, hiding the other modals; null without either.
    static ModalEndingList* Show();

    void Awake() override;
    void OnClickClose();
};

}  // namespace game
