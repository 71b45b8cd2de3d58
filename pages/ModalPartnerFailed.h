// ModalPartnerFailed: the notice that the partner's branch failed, shown by the scenario runner
// in group play. Its child "CryptoTimeIsUpItem" shows for two seconds of game time; when that
// item finishes the modal hides itself, and the opener's completion callback runs. The finish
// handler is attached once however often the modal is set up.
#pragma once

#include <cstdint>
#include <optional>

#include "pages/CryptoTimeIsUpItem.h"
#include "platform/core/Object.h"
#include "ui/TRUIModal.h"

namespace game {

class ModalPartnerFailed : public TRUIModal {
    PF_COMPONENT(ModalPartnerFailed, TRUIModal)
public:
    static void Describe(platform::scene::Schema<ModalPartnerFailed>& s);

    static constexpr const char* NameTimeIsUpItem = "CryptoTimeIsUpItem";
    static constexpr float DisplaySeconds = 2.0f;

    void Init() override;
    void Remap() override;
    void OnOpen() override;
    void Resume() override;
    void ExecuteAfterOneFrame() override;
    // The notice has been shown its time: hides the modal.
    void OnDispFinish();

    CryptoTimeIsUpItem* TimeIsUpItem() const { return m_timeIsUpItem.Get(); }

private:
    platform::Ref<CryptoTimeIsUpItem> m_timeIsUpItem;
    // The item and the id of this modal's handler on its finish event.
    platform::Ref<CryptoTimeIsUpItem> m_attachedTo;
    std::optional<std::uint64_t> m_finishHandler;
};

}  // namespace game
