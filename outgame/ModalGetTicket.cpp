/*
 * Carries a ticket count through the modal's data map: the static opener stores it, Init reads it
 * back and writes it as text, and the OK button hides the modal, after which the caller's function
 * runs.
 */
#include "outgame/ModalGetTicket.h"

#include <limits>
#include <string>

#include "base/SceneHelpers.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"
#include "ui/UIDataValues.h"

namespace game {

void ModalGetTicket::Describe(platform::scene::Schema<ModalGetTicket>& s) {
    s.Method("OnClickOk", &ModalGetTicket::OnClickOk);
}

ModalGetTicket* ModalGetTicket::ShowGetTicket(std::int32_t count, std::function<void()> onFinished) {
    auto data = std::make_shared<UIDataMap>();
    (*data)[PARAM_GET_ASSET_NUM] = count;
    return ModalFacade::ShowModal<ModalGetTicket>(
        ModalPrefabTable::MODAL_GETTICKET(), std::move(data),
        [onFinished = std::move(onFinished)](const UIData&) {
            // Calling an empty std::function throws, so a caller that passed none is skipped here.
            if (onFinished) onFinished();
        },
        false);
}

void ModalGetTicket::Awake() {
    TRUIModal::Awake();
    // "BtnOnClickOk" calls OnClickOk by name.
    GenericBtnsMap();
}

void ModalGetTicket::Init() {
    TRUIModal::Init();
    m_count = 0;
    if (const std::optional<long long> given = ui_data::IntOf(data, PARAM_GET_ASSET_NUM)) {
        constexpr long long lowest = std::numeric_limits<std::int32_t>::min();
        constexpr long long highest = std::numeric_limits<std::int32_t>::max();
        // The value is clamped before the narrowing cast: 3000000000 becomes 2147483647 instead of
        // wrapping to a negative count.
        m_count = static_cast<std::int32_t>(*given < lowest ? lowest : *given > highest ? highest : *given);
    }
    m_numText = platform::Ref<platform::ui::Text>(
        SceneHelpers::Child<platform::ui::Text>(&GetTransform(), NumTextName, true));
    // The text is optional; Count() gives the number even when the template has no such child.
    if (m_numText) m_numText->SetContent(std::to_string(m_count));
}

void ModalGetTicket::OnOpen() {
    TRUIModal::OnOpen();
    SetRefResolutionNewForModal();
}

void ModalGetTicket::Resume() {
    TRUIModal::Resume();
    SetRefResolutionNewForModal();
}

void ModalGetTicket::OnClickOk() { Hide(); }

}  // namespace game
