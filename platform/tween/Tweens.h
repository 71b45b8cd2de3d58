// Tweens: the engine's tween runner (Engine::GetTweens()). Its factories start tweens on a
// target object; Update, called by the engine in step 9 of each frame, advances them. Tweens
// are found again by target and name: Stop never runs OnComplete, Complete jumps to the end.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace platform::scene {
class GameObject;
}

namespace platform::tween {

// Timing: a tween made before step 9 takes its first step in that frame, with that frame's
// time; one made during step 9 (in a tween callback) waits for the next frame. A step adds the
// frame time to t and applies from + (to - from) * ease(clamp(t / duration)); the step where t
// reaches the duration applies the end value, then runs OnComplete. A duration of 0 or less
// completes at the first step. A destroyed target ends its tweens silently. An exception from
// a callback is logged and ends that tween only.
class Tweens {
public:
    Tweens();
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Values: nothing changes on the target; OnUpdate receives the value.
    Tween& Value(scene::GameObject& target, float from, float to, float duration);
    // Rounded to the nearest integer, halves away from zero.
    Tween& IntValue(scene::GameObject& target, int from, int to, float duration);
    Tween& Vector2Value(scene::GameObject& target, glm::vec2 from, glm::vec2 to, float duration);
    Tween& Vector3Value(scene::GameObject& target, glm::vec3 from, glm::vec3 to, float duration);

    // Transforms: the start is read when the tween starts (after its delay).
    Tween& MoveTo(scene::GameObject& target, glm::vec3 worldPosition, float duration);
    Tween& LocalMoveTo(scene::GameObject& target, glm::vec3 localPosition, float duration);
    // Needs a RectTransform; on another transform it logs an error and only keeps the time.
    Tween& AnchoredMoveTo(scene::GameObject& target, glm::vec2 anchoredPosition, float duration);
    Tween& ScaleTo(scene::GameObject& target, glm::vec3 scale, float duration);
    // Sets the scale to `scale` at once and tweens back to the scale the target had.
    Tween& ScaleFrom(scene::GameObject& target, glm::vec3 scale, float duration);

    // Punches and shakes swing around the start and end exactly on it. Their ease is Linear
    // unless set (it then shapes the whole swing). vibrato: swings of a punch, jolts per second
    // of a shake. elasticity 0..1: how far a punch swings back past the start. randomness
    // 0..180: how much of each jolt's reach a shake may lose at random (Random::Shared()).
    Tween& PunchScale(scene::GameObject& target, glm::vec3 amount, float duration, int vibrato = 10,
                      float elasticity = 1);
    // amount in degrees per local Euler axis.
    Tween& PunchRotation(scene::GameObject& target, glm::vec3 amount, float duration, int vibrato = 10,
                         float elasticity = 1);
    // Shakes the local position.
    Tween& ShakePosition(scene::GameObject& target, glm::vec3 amount, float duration, int vibrato = 10,
                         float randomness = 90);

    tween::Sequence& Sequence();

    // Stops the tweens of that target (or of any target) with exactly that name.
    void Stop(scene::GameObject& target, std::string_view name);
    void Stop(std::string_view name);
    void StopAll(scene::GameObject& target);
    // Applies the end value of each such tween and runs its OnComplete, inside the call.
    void Complete(scene::GameObject& target, std::string_view name);
    // Also true while the tween waits for its delay.
    bool IsRunning(scene::GameObject& target, std::string_view name) const;
    // Tweens that have not ended, sequences counted once with their children.
    int ActiveCount() const;

    // Engine step 9. Tweens marked unscaled advance by unscaledDeltaTime.
    void Update(float deltaTime, float unscaledDeltaTime);
    // Drops every tween without running callbacks.
    void Clear();

private:
    friend class tween::Sequence;
    Tween& Add(std::unique_ptr<Tween> tween);
    // A punch or shake: `shape` is the elasticity or the randomness.
    Tween& Swing(Tween::Kind kind, scene::GameObject& target, glm::vec3 amount, float duration, int vibrato,
                 float shape);
    // Takes a tween out of the independent list (for a sequence); null when it is not there,
    // has started or has ended.
    std::unique_ptr<Tween> Release(Tween& tween);

    // Slots emptied by Release and ended tweens are dropped after each Update.
    std::vector<std::unique_ptr<Tween>> m_tweens;
    bool m_updating = false;
};

}  // namespace platform::tween
