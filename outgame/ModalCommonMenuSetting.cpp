#include "outgame/ModalCommonMenuSetting.h"

#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"

namespace game {

void ModalCommonMenuSetting::Describe(platform::scene::Schema<ModalCommonMenuSetting>& /*s*/) {}

ModalCommonMenuSetting* ModalCommonMenuSetting::Show(std::function<void(const UIData&)> callback) {
    return ModalFacade::ShowModal<ModalCommonMenuSetting>(ModalPrefabTable::MODAL_COMMON_MENU_SETTING(),
                                                          std::make_shared<UIDataMap>(), std::move(callback),
                                                          true);
}

}  // namespace game
