/*
 * Shows a notice for a set number of seconds: Open sets the text and restarts the timer, and
 * Update adds up frame time and fires OnDispFinish once when it runs out.
 */
#include "pages/TimeIsUpItem.h"

#include "pages/ItemSearch.h"
#include "platform/loop/Time.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void TimeIsUpItem::Describe(platform::scene::Schema<TimeIsUpItem>& s) {
    s.Ref("NoticeText", &TimeIsUpItem::NoticeText).RequiresChild("TextTimeIsUp");
}

void TimeIsUpItem::Bind() {
    if (m_bound) return;
    m_bound = true;
    if (!NoticeText) NoticeText = FindDescendantComponent<platform::ui::Text>(GetTransform(), "TextTimeIsUp");
}

void TimeIsUpItem::Awake() { Bind(); }

void TimeIsUpItem::Open(float seconds, const std::string& text) {
    Bind();
    m_displaySec = seconds;
    m_state = TimerState::START;
    m_elapsedSec = 0;
    if (!text.empty() && NoticeText) NoticeText->SetContent(text);
}

void TimeIsUpItem::Update() {
    if (m_state != TimerState::START) return;
    m_elapsedSec += platform::loop::Time::DeltaTime();
    if (m_displaySec <= m_elapsedSec) {
        // Stopped before the invoke, so a handler that calls Open again starts a new run that is
        // not overwritten.
        m_state = TimerState::STOP;
        OnDispFinish.Invoke();
    }
}

}  // namespace game
