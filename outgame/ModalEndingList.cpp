/*
 * Shows the notice with an empty data map and no close callback, and hides it through a button
 * handler that is bound by name.
 */
#include "outgame/ModalEndingList.h"

#include "platform/scene/Schema.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"

namespace game {

void ModalEndingList::Describe(platform::scene::Schema<ModalEndingList>& s) {
    s.Method("OnClickClose", &ModalEndingList::OnClickClose);
}

ModalEndingList* ModalEndingList::Show() {
    return ModalFacade::ShowOnCurrentUI<ModalEndingList>(ModalPrefabTable::MODAL_ENDING_LIST(),
                                                         std::make_shared<UIDataMap>(), nullptr, true);
}

void ModalEndingList::Awake() {
    TRUIModal::Awake();
    // "BtnOnClickClose" calls OnClickClose by name.
    GenericBtnsMap();
}

void ModalEndingList::OnClickClose() {
    // A second tap while the notice is already closing does nothing.
    if (!IsClosing()) Hide();
}

}  // namespace game
