/*
 * Runs a countdown from a monotonic start tick. StartTimer sets the limit and the device's role;
 * while the state is START, each Update derives the elapsed time afresh, writes it to the group
 * room or takes it from there, and fires the time-up signal at the limit. Starting, resetting and
 * updating all end in RefreshView, which redraws the view and passes the seconds left to the
 * server-log context.
 */
#include "pages/EventTimerItem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/ServerLogContext.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "pages/ItemSearch.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void EventTimerItem::Describe(platform::scene::Schema<EventTimerItem>& s) {
    s.Ref("TimerGauge", &EventTimerItem::TimerGauge)
        .Ref("TimerText", &EventTimerItem::TimerText)
        .RequiresChild("TimerGauge")
        .RequiresChild("TextTimer");
}

// Fills only the references that are still empty, and does so once. StartTimer and ResetTimer call
// it too, so they work even before Awake.
void EventTimerItem::Bind() {
    if (m_bound) return;
    m_bound = true;
    if (!TimerGauge) TimerGauge = FindDescendantComponent<platform::ui::Image>(GetTransform(), "TimerGauge");
    if (!TimerText) TimerText = FindDescendantComponent<platform::ui::Text>(GetTransform(), "TextTimer");
}

void EventTimerItem::Awake() {
    Bind();
    RefreshView();
}

RealtimeRoom* EventTimerItem::JoinedRoom(bool viaGame) {
    const GroupScenarioManager* group = GroupScenarioManager::Instance();
    if (!group || !group->IsConnected()) return nullptr;
    RealtimeSession* client = group->Client();
    if (viaGame) {
        const GroupScenarioPlaybackController* playback = GroupScenarioPlaybackController::OfRunningStory();
        if (!playback) return nullptr;
        client = playback->Client();
    }
    return client && client->State() == RealtimeClientState::JoinedRoom ? client->Room() : nullptr;
}

void EventTimerItem::WriteRoomElapsed() {
    if (!m_isRoomSynced) return;
    if (RealtimeRoom* room = JoinedRoom(true)) room->RoomProperties.EventTimerSec.SetValue(m_elapsedSec);
}

void EventTimerItem::StartTimer(int limitSec, bool isHost, bool isRoomSynced) {
    Bind();
    m_state = TimerState::START;
    m_elapsedSec = 0;
    m_limitSec = limitSec;
    m_isHost = isHost;
    m_isRoomSynced = isRoomSynced;
    m_syncInterval.Restart();
    m_startTick = MonotonicMilliseconds();
    // The room may still hold the last countdown's time, which the other device would adopt as
    // being ahead, so the host zeroes it at once.
    if (isHost && isRoomSynced)
        if (RealtimeRoom* room = JoinedRoom(false)) room->RoomProperties.EventTimerSec.SetValue(0.0f);
    RefreshView();
}

void EventTimerItem::ResetTimer() {
    Bind();
    // The room write has to come before the clearing below, which drops the two flags tested here.
    if (m_isHost && m_isRoomSynced)
        if (RealtimeRoom* room = JoinedRoom(false)) room->RoomProperties.EventTimerSec.SetValue(0.0f);
    m_state = TimerState::NONE;
    m_elapsedSec = 0;
    m_limitSec = 0;
    m_isHost = false;
    m_isRoomSynced = false;
    RefreshView();
}

float EventTimerItem::GetRemainSec() const {
    return std::max(static_cast<float>(m_limitSec) - m_elapsedSec, 0.0f);
}

void EventTimerItem::Update() {
    if (m_state == TimerState::START) {
        m_elapsedSec = static_cast<float>(MonotonicMilliseconds() - m_startTick) / 1000.0f;
        if (m_isHost) {
            if (m_syncInterval.IsElapsed()) {
                WriteRoomElapsed();
                m_syncInterval.Restart();
            }
        } else if (RealtimeRoom* room = JoinedRoom(true)) {
            // Whether or not the countdown is synced: a room that is ahead wins.
            const float roomElapsed = room->RoomProperties.EventTimerSec.GetValue();
            // At 10.0 s locally, a room at 10.4 s changes nothing, while one at 12.0 s is taken
            // over. The next Update computes from the local start tick again, so a lead is adopted
            // anew each frame.
            if (roomElapsed - m_elapsedSec > AdoptAheadSec) m_elapsedSec = roomElapsed;
        }
        if (m_elapsedSec >= static_cast<float>(m_limitSec)) {
            // Leaving START before the signal keeps it to one call per countdown and lets a
            // handler start a new one.
            m_state = TimerState::STOP;
            if (m_isHost) WriteRoomElapsed();
            OnTimeIsUp.Invoke();
        }
    }
    RefreshView();
}

void EventTimerItem::RefreshView() {
    const float left = GetRemainSec();
    // Rounding up shows 0 only once the time is gone: 0.2 s left shows 1. With 10.1 s left the
    // text is 11 in the normal colour; at 10.0 s the warning colour begins.
    const int remain = static_cast<int>(std::ceil(left));
    ServerLogContext::RemainTime = remain;
    const platform::render::Color color = remain <= WarningThresholdSec ? WarningColor : NormalColor;
    if (TimerText) {
        const std::string text = std::to_string(remain);
        if (TimerText->Content() != text) TimerText->SetContent(text);
        TimerText->SetColor(color);
    }
    if (TimerGauge) {
        // A reset countdown has no limit; its gauge shows empty.
        TimerGauge->SetFillAmount(m_limitSec > 0 ? left / static_cast<float>(m_limitSec) : 0.0f);
        TimerGauge->SetColor(color);
    }
}

}  // namespace game
