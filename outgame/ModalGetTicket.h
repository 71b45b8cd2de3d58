// ModalGetTicket: tells the player how many tickets a rewarded video has just earned.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/TRUIModal.h"

namespace game {

class ModalGetTicket : public TRUIModal {
    PF_COMPONENT(ModalGetTicket, TRUIModal)
public:
    static constexpr const char* PARAM_GET_ASSET_NUM = "GetAssetNum";

    static void Describe(platform::scene::Schema<ModalGetTicket>& s);

    // Opens the notice with {"GetAssetNum": count}, keeping the other modals; onFinished (when
    // given) runs once it has closed. Null when nothing opened.
    static ModalGetTicket* ShowGetTicket(std::int32_t count, std::function<void()> onFinished);
};

}  // namespace game
