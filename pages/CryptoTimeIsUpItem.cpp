/*
 * Adds up frame time from Open and fires OnDispFinish once when the requested seconds are reached;
 * Update does nothing until Open starts the count, and a further Open restarts it from zero.
 */
#include "pages/CryptoTimeIsUpItem.h"

#include "pages/ItemSearch.h"
#include "platform/loop/Time.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void CryptoTimeIsUpItem::Describe(platform::scene::Schema<CryptoTimeIsUpItem>& s) {
    s.Ref("NoticeText", &CryptoTimeIsUpItem::NoticeText).RequiresChild("TextTimeIsUp");
}

void CryptoTimeIsUpItem::Bind() {
    if (m_bound) return;
    m_bound = true;
    if (!NoticeText) NoticeText = FindDescendantComponent<platform::ui::Text>(GetTransform(), "TextTimeIsUp");
}

void CryptoTimeIsUpItem::Awake() { Bind(); }

void CryptoTimeIsUpItem::Open(float seconds, const std::string& text) {
    // Open may come before Awake, so it binds here too; m_bound turns the second call into a
    // no-op.
    Bind();
    m_displaySec = seconds;
    m_state = TimerState::START;
    m_elapsedSec = 0;
    if (!text.empty() && NoticeText) NoticeText->SetContent(text);
}

void CryptoTimeIsUpItem::Update() {
    if (m_state != TimerState::START) return;
    m_elapsedSec += platform::loop::Time::DeltaTime();
    if (m_displaySec <= m_elapsedSec) {
        m_state = TimerState::STOP;
        OnDispFinish.Invoke();
    }
}

}  // namespace game
