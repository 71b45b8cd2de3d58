// CryptoTimerItem: the countdown the story pages share on the event timer. It counts the
// seconds since StartTimer until StopTimer; ResetTimer returns it to its unstarted state.
#pragma once

#include "platform/scene/Component.h"

namespace game {

class CryptoTimerItem : public platform::scene::Behaviour {
    PF_COMPONENT(CryptoTimerItem, platform::scene::Behaviour)
public:
    // Stops the count and clears its time and state.
    void ResetTimer();
    // Starts counting from the time already counted; ignored while running.
    void StartTimer();
    void StopTimer();
    bool IsStarted() const { return m_started; }
    bool IsStopped() const { return m_stopped; }
    // Seconds counted while started and not stopped.
    float ElapsedSeconds() const { return m_elapsed; }

    void Update() override;

private:
    bool m_started = false;
    bool m_stopped = false;
    float m_elapsed = 0;
};

}  // namespace game
