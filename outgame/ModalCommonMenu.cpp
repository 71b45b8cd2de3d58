#include "outgame/ModalCommonMenu.h"

#include "gamescreen/GameUIManager.h"
#include "ui/PrefabTables.h"
#include "ui/UIManager.h"

namespace game {

ModalCommonMenu* ModalCommonMenu::Show(std::function<void(const UIData&)> callback) {
    const std::string path = ModalPrefabTable::MODAL_COMMON_MENU();
    auto data = std::make_shared<UIDataMap>();
    if (GameUIManager::Instance())
        return GameUIManager::Instance()->ShowModal<ModalCommonMenu>(path, data, std::move(callback), true);
    return UIManager::ShowModal<ModalCommonMenu>(path, data, std::move(callback), true);
}

}  // namespace game
