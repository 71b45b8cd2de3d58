/*
 * Defers the base list's selection into the OK callback of a message dialog, so the index is read
 * from the drop-down when OK is pressed, not when the notice opens.
 */
#include "ui/ModalLanguage.h"

#include "platform/log/Log.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIManager.h"
#include "ui/UIManager.h"

namespace game {

void ModalLanguage::Select() {
    if (IsClosing()) return;
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        platform::log::Log::Error("ModalLanguage: no UI manager to show the notice on");
        return;
    }
    platform::Ref<ModalLanguage> self(this);
    auto notice = std::make_shared<UIDataMap>();
    (*notice)[ModalMessage::PARAM_TITLE_TEXT] = std::string(NOTICE_TITLE);
    (*notice)[ModalMessage::PARAM_MESSAGE_TEXT] = std::string(NOTICE_MESSAGE);
    (*notice)[ModalMessage::PARAM_OKBTN_TEXT] = std::string(NOTICE_OK);
    (*notice)[ModalMessage::PARAM_CALLBACK_OK] = UIAction([self] {
        // The qualified call bypasses this override; a plain Select() would open another notice
        // instead of reporting the index.
        if (self) self->ModalList::Select();
    });
    (*notice)[ModalMessage::PARAM_BGCLICK_CLOSE] = true;
    TRUIManager::LoadUIBase(ModalPrefabTable::MODAL_MESSAGE(), ui->m_ModalObj.Get(), std::move(notice), true);
}

}  // namespace game
