// PresentSendingAnimItem: the sending indicator of a present: the "PresentSending" panel while
// the owner waits, then the "PresentComplete" panel once the owner reports success, with the
// matching text. Its owner ends the wait through State; the opener's action learns the result.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "ui/TRUIRoles.h"

namespace game {

enum class PresentSendState : std::int32_t { NONE = 0, SENDING = 1, SEND_SUCCESS = 2, SEND_FAILURE = 3 };
PF_ENUM_NAMES(PresentSendState, NONE, SENDING, SEND_SUCCESS, SEND_FAILURE)

class PresentSendingAnimItem : public TRUIComponent {
    PF_COMPONENT(PresentSendingAnimItem, TRUIComponent)
public:
    static constexpr const char* SendingKey = "GSD17_PRESENT_SENDING";
    static constexpr const char* CompleteKey = "GSD17_PRESENT_COMPLETE";

    void Init() override;
    void Remap() override;
    // Base Resume; an indicator deactivated while sending (its routine stopped with it) reports
    // the state it was left in at once, then rests at NONE.
    void Resume() override;

    using TRUIComponent::Open;
    // Shows the sending panel and waits until the owner sets SEND_SUCCESS or SEND_FAILURE;
    // onFinished then receives whether it was a success.
    void Open(std::function<void(bool)> onFinished);

    PresentSendState State() const { return m_state; }
    void SetState(PresentSendState state) { m_state = state; }

private:
    platform::routine::Routine CoPresentSending();

    platform::Ref<platform::scene::GameObject> m_sending;
    platform::Ref<platform::scene::GameObject> m_complete;
    platform::Ref<platform::ui::Text> m_text;
    PresentSendState m_state = PresentSendState::NONE;
    std::function<void(bool)> m_onFinished;
};

}  // namespace game
