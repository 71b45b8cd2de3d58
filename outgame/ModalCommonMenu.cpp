#include "outgame/ModalCommonMenu.h"

#include "ui/IModalHost.h"
#include "ui/PrefabTables.h"
#include "ui/UIManager.h"

namespace game {

ModalCommonMenu* ModalCommonMenu::Show(std::function<void(const UIData&)> callback) {
    const std::string path = ModalPrefabTable::MODAL_COMMON_MENU();
    auto data = std::make_shared<UIDataMap>();
    if (IModalHost* inGame = IModalHost::InGame())
        return dynamic_cast<ModalCommonMenu*>(
            inGame->ShowModal(path, data, std::move(callback), true, ModalCommonMenu::StaticType()));
    return UIManager::ShowModal<ModalCommonMenu>(path, data, std::move(callback), true);
}

}  // namespace game
