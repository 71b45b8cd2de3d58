/*
 * Adds up frame time while started and not stopped; StartTimer after a stop carries on from the
 * elapsed time, which only ResetTimer clears.
 */
#include "pages/CryptoTimerItem.h"

#include "platform/loop/Time.h"

namespace game {

void CryptoTimerItem::ResetTimer() {
    m_started = false;
    m_stopped = false;
    m_elapsed = 0;
}

void CryptoTimerItem::StartTimer() {
    if (m_started && !m_stopped) return;
    m_started = true;
    m_stopped = false;
}

void CryptoTimerItem::StopTimer() {
    if (m_started) m_stopped = true;
}

void CryptoTimerItem::Update() {
    if (m_started && !m_stopped) m_elapsed += platform::loop::Time::DeltaTime();
}

}  // namespace game
