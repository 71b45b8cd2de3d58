/*
 * Runs the sending indicator as a single routine: Open starts it, and it looks at m_state once per
 * frame until the owner's SetState ends the wait, then switches the panels and reports through
 * m_onFinished. When the object was deactivated in mid-send, Resume reports instead. Both paths
 * set m_state back to NONE before they report, so a callback that opens the indicator again keeps
 * its new state.
 */
#include "groupplay/PresentSendingAnimItem.h"

#include "base/SceneHelpers.h"
#include "data/MasterDataManager.h"
#include "platform/routine/Routine.h"

namespace game {

using platform::routine::Routine;
using platform::routine::Wait;

void PresentSendingAnimItem::Init() {
    TRUIComponent::Init();
    Remap();
    m_state = PresentSendState::NONE;
}

void PresentSendingAnimItem::Remap() {
    platform::scene::Transform* self = &GetTransform();
    platform::scene::Transform* sending = SceneHelpers::Child(self, "PresentSending", true);
    platform::scene::Transform* complete = SceneHelpers::Child(self, "PresentComplete", true);
    m_sending = platform::Ref<platform::scene::GameObject>(sending ? &sending->GetGameObject() : nullptr);
    m_complete = platform::Ref<platform::scene::GameObject>(complete ? &complete->GetGameObject() : nullptr);
    m_text = platform::Ref<platform::ui::Text>(
        SceneHelpers::Child<platform::ui::Text>(self, "TextPresentSending", true));
}

void PresentSendingAnimItem::Resume() {
    TRUIComponent::Resume();
    if (m_state == PresentSendState::NONE) return;
    // Only SEND_SUCCESS counts: an indicator left at SENDING or SEND_FAILURE reports false.
    const bool sent = m_state == PresentSendState::SEND_SUCCESS;
    m_state = PresentSendState::NONE;
    // Called through a copy, because the action may call Open and so replace m_onFinished while it
    // runs.
    if (auto finished = m_onFinished) finished(sent);
}

void PresentSendingAnimItem::Open(std::function<void(bool)> onFinished) {
    m_onFinished = std::move(onFinished);
    TRUIComponent::Open();
    if (!m_sending || !m_complete) Remap();
    StartRoutine(CoPresentSending());
}

Routine PresentSendingAnimItem::CoPresentSending() {
    m_state = PresentSendState::SENDING;
    if (m_sending) m_sending->SetActive(true);
    if (m_complete) m_complete->SetActive(false);
    if (m_text) m_text->SetContent(MasterDataManager::Localised(SendingKey));
    while (m_state == PresentSendState::SENDING) co_yield Wait::NextFrame();
    // A failure switches no panel and no text; it only reports false.
    bool sent = false;
    if (m_state == PresentSendState::SEND_SUCCESS) {
        if (m_sending) m_sending->SetActive(false);
        if (m_complete) m_complete->SetActive(true);
        if (m_text) m_text->SetContent(MasterDataManager::Localised(CompleteKey));
        sent = true;
    }
    m_state = PresentSendState::NONE;
    if (auto finished = m_onFinished) finished(sent);
}

}  // namespace game
