// ModalGetTicket: tells the player how many tickets a rewarded video has just earned. The
// in-game menu opens it once the server granted the video's tickets; its OK closes it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/Text.h"
#include "ui/TRUIModal.h"

namespace game {

class ModalGetTicket : public TRUIModal {
    PF_COMPONENT(ModalGetTicket, TRUIModal)
public:
    static constexpr const char* PARAM_GET_ASSET_NUM = "GetAssetNum";
    static constexpr const char* NumTextName = "NumText";

    static void Describe(platform::scene::Schema<ModalGetTicket>& s);

    // Opens the notice with {"GetAssetNum": count}, keeping the other modals; onFinished (when
    // given) runs once it has closed. Null when nothing opened.
    static ModalGetTicket* ShowGetTicket(std::int32_t count, std::function<void()> onFinished);

    void Awake() override;
    // The count of "GetAssetNum" (0 without it) shown in "NumText" when the template has one.
    void Init() override;
    void OnOpen() override;
    void Resume() override;
    // The template's OK: closes the notice.
    void OnClickOk();

    std::int32_t Count() const { return m_count; }

private:
    std::int32_t m_count = 0;
    platform::Ref<platform::ui::Text> m_numText;
};

}  // namespace game
