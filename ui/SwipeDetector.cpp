/*
 * Turns pointer movement into swipe events by comparing a reference point, m_fingerUp, with the
 * latest sample, m_fingerDown. Update feeds both points from the mouse first and then from the
 * touches, and CheckSwipe decides on a direction. The mouse and all touches share this one pair of
 * points.
 */
#include "ui/SwipeDetector.h"

#include <cmath>

#include "platform/loop/Input.h"
#include "platform/loop/Time.h"
#include "platform/scene/Schema.h"

namespace game {

using platform::loop::Input;
using platform::loop::TouchPhase;

void SwipeDetector::Describe(platform::scene::Schema<SwipeDetector>& s) {
    s.Field("detectSwipeOnlyAfterRelease", &SwipeDetector::detectSwipeOnlyAfterRelease)
        .Field("SWIPE_THRESHOLD", &SwipeDetector::SWIPE_THRESHOLD)
        .Field("IsEnableSwipeEvent", &SwipeDetector::IsEnableSwipeEvent);
}

void SwipeDetector::Awake() { m_CreatedAt = platform::loop::WallClock::UtcNow(); }

void SwipeDetector::Update() {
    // The mouse is tested on release only. (The desktop's mouse is also the first touch, as a
    // phone's first touch is also the mouse: a swipe that the touch pass recognised has moved
    // the reference point, so the release finds nothing more.)
    if (Input::GetMouseButtonDown(0)) {
        m_fingerUp = Input::MousePosition();
        m_fingerDown = Input::MousePosition();
    }
    // Only keeps FingerDown current while the button is held; no swipe is tested here.
    if (Input::GetMouseButton(0) && !detectSwipeOnlyAfterRelease) m_fingerDown = Input::MousePosition();
    if (Input::GetMouseButtonUp(0)) {
        m_fingerDown = Input::MousePosition();
        CheckSwipe();
    }
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const platform::loop::Touch touch = Input::GetTouch(i);
        if (touch.Phase == TouchPhase::Began) {
            m_fingerUp = touch.Position;
            m_fingerDown = touch.Position;
        }
        if (touch.Phase == TouchPhase::Moved && !detectSwipeOnlyAfterRelease) {
            m_fingerDown = touch.Position;
            CheckSwipe();
        }
        if (touch.Phase == TouchPhase::Ended) {
            m_fingerDown = touch.Position;
            CheckSwipe();
        }
    }
}

void SwipeDetector::CheckSwipe() {
    // Returns without moving the reference point, so a stroke begun in the quiet time can still
    // count, from its start, once that time is over.
    if (platform::loop::WallClock::UtcNow() - m_CreatedAt < QuietSeconds) return;
    const float dy = m_fingerDown.y - m_fingerUp.y;
    const float dx = m_fingerDown.x - m_fingerUp.x;
    // Example with threshold 100: from (100, 100) to (150, 230), dy = 130 and dx = 50, so this is
    // a swipe up. An exact diagonal, with both lengths equal, passes neither test and raises
    // nothing.
    if (std::abs(dy) > SWIPE_THRESHOLD && std::abs(dy) > std::abs(dx)) {
        Raise(dy > 0 ? onSwipeUp : onSwipeDown);
        // Moved only after the event, because listeners read FingerUp as the start of the swipe.
        // Measuring then starts afresh here, so one long touch stroke sampled at 110 and 220
        // pixels raises two swipes.
        m_fingerUp = m_fingerDown;
    } else if (std::abs(dx) > SWIPE_THRESHOLD && std::abs(dx) > std::abs(dy)) {
        Raise(dx > 0 ? onSwipeRight : onSwipeLeft);
        m_fingerUp = m_fingerDown;
    }
}

void SwipeDetector::Raise(platform::Signal<>& event) {
    if (IsEnableSwipeEvent && !event.Empty()) event.Invoke();
}

}  // namespace game
