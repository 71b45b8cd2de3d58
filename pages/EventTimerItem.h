// EventTimerItem: the one event countdown of a running chapter, shown as whole seconds left and a
// gauge, both turning to the warning colour in the last ten seconds. The choice, cipher-puzzle
// and timed QTE pages start it, listen for its time-up and read the time left. In group play the
// host device writes the elapsed time to the room property "et" and the other device moves its
// own countdown forward to it. Elapsed time comes from the 64-bit monotonic clock.
#pragma once

#include <cstdint>

#include "base/IntervalTimer.h"
#include "platform/core/Object.h"
#include "platform/core/Signal.h"
#include "platform/render/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class RealtimeRoom;

enum class TimerState { NONE = 0, START = 1, STOP = 2 };

class EventTimerItem : public platform::scene::Behaviour {
    PF_COMPONENT(EventTimerItem, platform::scene::Behaviour)
public:
    static constexpr platform::render::Color NormalColor{1, 1, 1, 1};
    static constexpr platform::render::Color WarningColor{1, 0.376f, 0.376f, 1};
    static constexpr int WarningThresholdSec = 10;
    static constexpr std::int64_t SyncIntervalMs = 500;
    // The room's time is adopted when it is ahead of the local time by more than this.
    static constexpr float AdoptAheadSec = 0.5f;

    static void Describe(platform::scene::Schema<EventTimerItem>& s);

    platform::Ref<platform::ui::Image> TimerGauge;  // child "TimerGauge"; fill = remaining / limit
    platform::Ref<platform::ui::Text> TimerText;    // child "TextTimer"; whole seconds left

    // Called once when the countdown reaches its limit; callers add and remove their handlers.
    platform::Signal<> OnTimeIsUp;

    // Starts a new countdown from any state.
    void StartTimer(int limitSec, bool isHost, bool isRoomSynced);
    // Stops without a callback or a room write.
    void StopTimer() { m_state = TimerState::STOP; }
    // Back to NONE with everything cleared; the synced host writes 0 to the room first.
    void ResetTimer();

    float GetRemainSec() const;
    float TimeLimitSec() const { return static_cast<float>(m_limitSec); }
    float ElapsedTotal() const { return m_elapsedSec; }
    bool IsStarted() const { return m_state != TimerState::NONE; }
    bool IsStopped() const { return m_state == TimerState::STOP; }
    TimerState State() const { return m_state; }
    bool IsHost() const { return m_isHost; }
    bool IsRoomSynced() const { return m_isRoomSynced; }

    void Awake() override;
    void Update() override;

private:
    void Bind();
    void RefreshView();
    // The elapsed time to the room, when this device is the synced host and a room is joined.
    void WriteRoomElapsed();
    // The joined room when group play is connected and its client has joined one. With
    // `viaGame`, only while a game manager exists, reached through its playback controller.
    static RealtimeRoom* JoinedRoom(bool viaGame);

    TimerState m_state = TimerState::NONE;
    float m_elapsedSec = 0;
    int m_limitSec = 0;
    bool m_isHost = false;
    bool m_isRoomSynced = false;
    std::int64_t m_startTick = 0;  // MonotonicMilliseconds at start
    IntervalTimer m_syncInterval{SyncIntervalMs};
    bool m_bound = false;
};

}  // namespace game
