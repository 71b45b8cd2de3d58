#include "outgame/ModalGetTicket.h"

#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"

namespace game {

void ModalGetTicket::Describe(platform::scene::Schema<ModalGetTicket>& /*s*/) {}

ModalGetTicket* ModalGetTicket::ShowGetTicket(std::int32_t count, std::function<void()> onFinished) {
    auto data = std::make_shared<UIDataMap>();
    (*data)[PARAM_GET_ASSET_NUM] = count;
    return ModalFacade::ShowModal<ModalGetTicket>(
        ModalPrefabTable::MODAL_GETTICKET(), std::move(data),
        [onFinished = std::move(onFinished)](const UIData&) {
            if (onFinished) onFinished();
        },
        false);
}

}  // namespace game
