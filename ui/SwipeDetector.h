// SwipeDetector: the one live detector (Instance) that turns the primary mouse button and the
// touches into four swipe events. The present banner listens to onSwipeUp and leaves when the
// swipe began on it. The app keeps one on its persistent "GlobalScene" object.
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "base/ManagerSingleton.h"
#include "platform/core/Signal.h"

namespace game {

using SwipeHandler = std::function<void()>;

class SwipeDetector : public ManagerSingleton<SwipeDetector> {
    PF_COMPONENT(SwipeDetector, platform::scene::Behaviour)
public:
    // "detectSwipeOnlyAfterRelease", "SWIPE_THRESHOLD" and "IsEnableSwipeEvent" are template
    // fields.
    static void Describe(platform::scene::Schema<SwipeDetector>& s);
    // No swipe is recognised this many seconds after creation.
    static constexpr double QuietSeconds = 1.0;

    // Screen pixels, y up. FingerUp: where the swipe being measured began; FingerDown: the
    // latest sampled position.
    glm::vec2 FingerUp() const { return m_fingerUp; }
    glm::vec2 FingerDown() const { return m_fingerDown; }

    bool detectSwipeOnlyAfterRelease = false;  // touches are then tested only when they end
    float SWIPE_THRESHOLD = 100;               // pixels along the dominant axis, exclusive
    // Off: swipes are still recognised (and move the reference point) but raise nothing.
    bool IsEnableSwipeEvent = true;

    // Listeners are called with FingerUp at the start of the swipe and FingerDown where it
    // was recognised.
    platform::Signal<> onSwipeUp;
    platform::Signal<> onSwipeDown;
    platform::Signal<> onSwipeLeft;
    platform::Signal<> onSwipeRight;

    void Awake() override;
    void Update() override;

private:
    void CheckSwipe();
    void Raise(platform::Signal<>& event);

    glm::vec2 m_fingerUp{0.0f};
    glm::vec2 m_fingerDown{0.0f};
    double m_CreatedAt = 0;  // wall-clock seconds
};

}  // namespace game
