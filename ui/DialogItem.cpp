/*
 * Closes a dialog in two stages: the click starts the out animation, and Update polls the
 * animators until one reports the stop state, then hides the parent.
 */
#include "ui/DialogItem.h"

namespace game {

void DialogItem::Describe(platform::scene::Schema<DialogItem>& s) {
    s.Ref("m_Parent", &DialogItem::m_Parent);
    s.Ref("m_Animator", &DialogItem::m_Animator);
    s.Method("OnClickClose", &DialogItem::OnClickClose);
}

void DialogItem::OnClickClose() {
    if (m_State != DialogAnimState::IDLE) return;
    for (const auto& animator : m_Animator)
        if (animator) animator->Play(OutState, 0, 0.0f);
    m_State = DialogAnimState::OUT;
}

void DialogItem::Update() {
    if (m_State != DialogAnimState::OUT) return;
    bool reached = m_Animator.empty();
    for (const auto& animator : m_Animator) {
        if (animator && animator->GetCurrentStateInfo(0).IsName(StopState)) {
            reached = true;
            break;
        }
    }
    if (!reached) return;
    // Back to IDLE before hiding, so Hide is called once per close and a later click can start a
    // new one.
    m_State = DialogAnimState::IDLE;
    if (m_Parent) m_Parent->Hide();
}

}  // namespace game
