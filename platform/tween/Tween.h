// Tween: one timed change of a value or of an object's transform, made by a Tweens factory
// and configured fluently (tweens.Value(go, 0, 1, 0.3f).SetName("fade").OnUpdate(...)).
// Sequence (Sequence.h) is a tween that plays other tweens on one timeline.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

namespace platform::scene {
class GameObject;
}

namespace platform::tween {

class Tweens;
class Sequence;

enum class LoopType {
    Restart,  // each loop starts again from the start value
    Yoyo,     // every second loop runs backwards
};

// A Tween& stays valid while the tween runs and until the next Tweens::Update after it ended;
// configure it at once and keep names, not references, to reach it later.
class Tween {
public:
    enum class Kind {
        Float,
        Int,
        Vector2,
        Vector3,
        Move,
        LocalMove,
        AnchoredMove,
        Scale,
        PunchScale,
        PunchRotation,
        Shake,
        Sequence,
        Nothing,  // a tween whose target could not take it; it only keeps the time
    };

    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Stop, Complete and IsRunning find tweens by target and name.
    Tween& SetName(std::string name);
    Tween& SetEase(Ease ease);
    // Seconds before the tween starts; the start value of a move or scale is read then.
    Tween& SetDelay(float seconds);
    // Runs on unscaled frame time, so it also moves while Time::TimeScale is 0.
    Tween& SetUnscaled(bool unscaled = true);
    // Plays `loops` times (-1: endlessly); OnComplete runs after the last one.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& OnComplete(std::function<void()> callback);
    // Called after every step with the tween's value: float for Value, int for IntValue,
    // glm::vec2 / glm::vec3 for the vector values. A callable without parameters fits every
    // tween and runs after the step has been applied.
    template <class F>
    Tween& OnUpdate(F callback);

    const std::string& Name() const { return m_name; }
    Kind GetKind() const { return m_kind; }
    Ease GetEase() const { return m_ease; }
    float Duration() const { return m_duration; }
    float Delay() const { return m_delay; }
    int Loops() const { return m_loops; }
    bool IsUnscaled() const { return m_unscaled; }
    // The object acted on; null for a sequence and once the object is destroyed.
    scene::GameObject* Target() const { return m_target.Get(); }
    // False once the tween completed, was stopped, or lost its target.
    bool IsActive() const { return m_state == State::Waiting || m_state == State::Running; }

protected:
    // Frame times are floats summed in double; without this slack a 0.3 s tween on 0.1 s steps
    // would miss its end by a rounding error and take one more frame.
    static constexpr double kTimeEpsilon = 1e-6;

    Tween(Kind kind, scene::GameObject* target, float duration);

    void SetDuration(float seconds) { m_duration = seconds; }
    bool HasStarted() const { return m_started; }
    // The parameterless OnUpdate callback.
    void RunStepCallback();

private:
    friend class Tweens;
    friend class Sequence;
    enum class State { Waiting, Running, Completed, Killed };

    // Moves to `elapsed` seconds after creation (delay included) and applies the value there.
    // Returns true once the tween has ended.
    bool Goto(double elapsed);
    bool Advance(double dt) { return Goto(m_elapsed += dt); }
    // Applies the end and runs OnComplete now (Tweens::Complete).
    void CompleteNow();
    void Kill();
    // Delay plus all loops; an endless tween counts one loop.
    double Length() const;

    // Reads the start values from the target.
    virtual void Begin();
    // t: seconds since the delay ended, below the total duration.
    virtual void ApplyAt(double t);
    virtual void ApplyEnd();
    void Finish();
    void Fail(const char* what);
    void Apply(float eased);
    glm::vec3 PathOffset(float fraction) const;
    void MakePunchPath(glm::vec3 amount, int vibrato, float elasticity);
    void MakeShakePath();

    void BadUpdateCallback();

    Kind m_kind;
    Ref<scene::GameObject> m_target;
    bool m_hasTarget = false;
    std::string m_name;
    Ease m_ease;
    float m_duration = 0;
    float m_delay = 0;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;
    bool m_unscaled = false;
    State m_state = State::Waiting;
    bool m_started = false;
    bool m_finishing = false;  // inside the end step; a nested Complete is a no-op
    double m_elapsed = 0;

    // Value and transform tweens: from and to (Float and Int use x, Vector2 and anchored x, y).
    glm::vec3 m_from{0.0f};
    glm::vec3 m_to{0.0f};
    bool m_fromIsSet = false;  // ScaleFrom fixed the start at creation
    // Punches and shakes: offsets from the start, at equal time steps; 0 at both ends.
    std::vector<glm::vec3> m_path;
    glm::vec3 m_amount{0.0f};
    int m_vibrato = 10;
    float m_shape = 1;  // elasticity of a punch, randomness (degrees) of a shake
    glm::quat m_startRotation{1.0f, 0.0f, 0.0f, 0.0f};

    std::function<void(float)> m_onFloat;
    std::function<void(int)> m_onInt;
    std::function<void(glm::vec2)> m_onVector2;
    std::function<void(glm::vec3)> m_onVector3;
    std::function<void()> m_onStep;
    std::function<void()> m_onComplete;
};

template <class F>
Tween& Tween::OnUpdate(F callback) {
    if constexpr (std::is_invocable_v<F&>) {
        m_onStep = std::move(callback);
    } else {
        bool fits = false;
        switch (m_kind) {
            case Kind::Float:
                if constexpr (std::is_invocable_v<F&, float>) m_onFloat = std::move(callback), fits = true;
                break;
            case Kind::Int:
                if constexpr (std::is_invocable_v<F&, int>) m_onInt = std::move(callback), fits = true;
                break;
            case Kind::Vector2:
                if constexpr (std::is_invocable_v<F&, glm::vec2>)
                    m_onVector2 = std::move(callback), fits = true;
                break;
            case Kind::Vector3:
                if constexpr (std::is_invocable_v<F&, glm::vec3>)
                    m_onVector3 = std::move(callback), fits = true;
                break;
            default: break;
        }
        if (!fits) BadUpdateCallback();
    }
    return *this;
}

}  // namespace platform::tween
