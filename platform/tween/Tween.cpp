/*
 * Drives a tween from elapsed time to an applied value. Goto waits out the delay, calls Begin once
 * to read the start values, then runs either ApplyAt for a point on the way or Finish for the end.
 * Both lead to Apply, which writes the value according to the tween's kind; Sequence overrides
 * these hooks and reuses the rest. Callbacks may stop the tween during a step, so the state is
 * checked again after they run. Exceptions thrown in a step are logged and end the tween instead
 * of reaching the caller.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace platform::tween {

namespace {

// The end values come out exact, not as from + (to - from).
template <class T>
T Lerp(const T& from, const T& to, float e) {
    if (e == 1) return to;
    if (e == 0) return from;
    // Back and Elastic pass fractions outside 0 to 1, so this also extrapolates: from 0 to 100
    // with e = 1.1 gives 110.
    return from + (to - from) * e;
}

}  // namespace

// m_hasTarget records that a target was given. Once m_target reads null, it alone tells a
// destroyed target from a tween that never had one.
Tween::Tween(Kind kind, scene::GameObject* target, float duration)
    : m_kind(kind), m_target(target), m_hasTarget(target != nullptr), m_duration(duration) {}

Tween::~Tween() = default;

Tween& Tween::SetName(std::string name) {
    m_name = std::move(name);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (m_kind == Kind::Sequence)
        log::Log::Warning("Sequence '{}': a sequence runs linearly; its children carry the eases", m_name);
    else
        m_ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    m_delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    m_unscaled = unscaled;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (m_kind == Kind::Sequence) {
        log::Log::Warning("Sequence '{}': sequences play once; SetLoops ignored", m_name);
        return *this;
    }
    // Any negative count is stored as -1 and 0 becomes 1, so m_loops is never 0.
    m_loops = loops < 0 ? -1 : std::max(loops, 1);
    m_loopType = type;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    m_onComplete = std::move(callback);
    return *this;
}

void Tween::BadUpdateCallback() {
    log::Log::Error("Tween '{}': the OnUpdate callback does not take this tween's value; ignored", m_name);
}

void Tween::RunStepCallback() {
    if (m_onStep) m_onStep();
}

// A delay of 0.5 and three loops of 2 s give 6.5.
double Tween::Length() const {
    double loops = m_loops > 0 ? m_loops : 1;
    return m_delay + static_cast<double>(m_duration) * loops;
}

// Changes only the state, so a callback can stop its own tween while the step is still on the
// stack. OnComplete does not run.
void Tween::Kill() {
    if (IsActive()) m_state = State::Killed;
}

// Takes an absolute time, so a sequence can place a child directly at any point. The result is
// also true when the tween was stopped or failed during this step.
bool Tween::Goto(double elapsed) {
    if (!IsActive()) return true;
    if (m_hasTarget && !m_target) {
        m_state = State::Killed;  // the target was destroyed: end without a word
        return true;
    }
    if (elapsed + kTimeEpsilon < m_delay) return false;
    try {
        if (!m_started) {
            m_started = true;
            m_state = State::Running;
            Begin();
        }
        double t = std::max(0.0, elapsed - m_delay);
        // A duration of zero ends at the first step after the delay, even for an endless tween;
        // this keeps ApplyAt from dividing by zero.
        bool atEnd = !(m_duration > 0) ||
                     (m_loops > 0 && t + kTimeEpsilon >= static_cast<double>(m_duration) * m_loops);
        if (atEnd)
            Finish();
        else
            ApplyAt(t);
    } catch (const std::exception& e) {
        Fail(e.what());
    } catch (...) {
        Fail("unknown exception");
    }
    return !IsActive();
}

// Skips whatever remains of the delay. Begin still has to run first, because the end of a punch or
// shake is the start value it reads.
void Tween::CompleteNow() {
    if (!IsActive() || m_finishing) return;
    if (m_hasTarget && !m_target) {
        m_state = State::Killed;
        return;
    }
    try {
        if (!m_started) {
            m_started = true;
            m_state = State::Running;
            Begin();
        }
        Finish();
    } catch (const std::exception& e) {
        Fail(e.what());
    } catch (...) {
        Fail("unknown exception");
    }
}

void Tween::Finish() {
    m_finishing = true;
    ApplyEnd();
    m_finishing = false;
    if (!IsActive()) return;  // its own update callback stopped it: no completion
    // Set before OnComplete, so the callback already sees the tween as ended. If the callback
    // throws, the state stays Completed and Fail only logs.
    m_state = State::Completed;
    if (!m_onComplete) return;
    try {
        m_onComplete();
    } catch (const std::exception& e) {
        Fail(e.what());
    } catch (...) {
        Fail("unknown exception");
    }
}

void Tween::Fail(const char* what) {
    if (IsActive()) m_state = State::Killed;
    std::string target = m_target ? m_target->Name() : std::string();
    log::Log::Exception("Exception in tween '{}' on '{}': {}", m_name, target, what);
}

// Runs after the delay, so a move starts from wherever the object is by then.
void Tween::Begin() {
    if (!m_target) return;
    scene::Transform& tf = m_target->GetTransform();
    switch (m_kind) {
        case Kind::Move: m_from = tf.Position(); break;
        case Kind::LocalMove: m_from = tf.LocalPosition(); break;
        case Kind::AnchoredMove: {
            auto* rect = dynamic_cast<scene::RectTransform*>(&tf);
            m_from = rect ? glm::vec3(rect->AnchoredPosition(), 0.0f) : glm::vec3(0.0f);
            break;
        }
        case Kind::Scale:
            if (!m_fromIsSet) m_from = tf.LocalScale();
            break;
        case Kind::PunchScale:
            m_from = tf.LocalScale();
            MakePunchPath(m_amount, m_vibrato, m_shape);
            break;
        case Kind::PunchRotation:
            m_startRotation = tf.LocalRotation();
            m_from = tf.LocalEulerAngles();
            MakePunchPath(m_amount, m_vibrato, m_shape);
            break;
        case Kind::Shake:
            m_from = tf.LocalPosition();
            MakeShakePath();
            break;
        default: break;
    }
}

// Goto guarantees a positive duration here. With duration 2 and t = 3.5, loop is 1 and raw is
// 0.75; a yoyo tween turns that into 0.25. Reversing before the ease makes the way back retrace
// the same curve.
void Tween::ApplyAt(double t) {
    double d = m_duration;
    double loop = std::floor(t / d);
    auto raw = static_cast<float>((t - loop * d) / d);
    if (m_loopType == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0) raw = 1 - raw;
    Apply(m_ease.Evaluate(raw));
}

// Two yoyo loops end on fraction 0, three on 1. An endless yoyo tween completed early ends on 1,
// because only a positive count can be even here.
void Tween::ApplyEnd() {
    // An even number of yoyo loops ends where it began.
    bool backAtStart = m_loopType == LoopType::Yoyo && m_loops > 0 && m_loops % 2 == 0;
    Apply(m_ease.Evaluate(backAtStart ? 0.0f : 1.0f));
}

// The transform kinds use m_target unchecked: Goto and CompleteNow have already ended a tween
// whose target is gone.
void Tween::Apply(float e) {
    switch (m_kind) {
        case Kind::Float:
            if (m_onFloat) m_onFloat(Lerp(m_from.x, m_to.x, e));
            break;
        case Kind::Int:
            // Rounds to the nearest integer, halves away from zero: 0 to 5 at e = 0.5 gives 3.
            // Truncation would show 5 only at the very end.
            if (m_onInt) m_onInt(static_cast<int>(std::lround(Lerp(m_from.x, m_to.x, e))));
            break;
        case Kind::Vector2:
            if (m_onVector2) m_onVector2(Lerp(glm::vec2(m_from), glm::vec2(m_to), e));
            break;
        case Kind::Vector3:
            if (m_onVector3) m_onVector3(Lerp(m_from, m_to, e));
            break;
        case Kind::Move: m_target->GetTransform().SetPosition(Lerp(m_from, m_to, e)); break;
        case Kind::LocalMove: m_target->GetTransform().SetLocalPosition(Lerp(m_from, m_to, e)); break;
        case Kind::AnchoredMove:
            if (auto* rect = dynamic_cast<scene::RectTransform*>(&m_target->GetTransform()))
                rect->SetAnchoredPosition(Lerp(glm::vec2(m_from), glm::vec2(m_to), e));
            break;
        case Kind::Scale: m_target->GetTransform().SetLocalScale(Lerp(m_from, m_to, e)); break;
        case Kind::PunchScale: m_target->GetTransform().SetLocalScale(m_from + PathOffset(e)); break;
        case Kind::PunchRotation: {
            glm::vec3 offset = PathOffset(e);
            // Back at the start the stored rotation is restored exactly, not rebuilt from angles.
            if (offset == glm::vec3(0.0f))
                m_target->GetTransform().SetLocalRotation(m_startRotation);
            else
                m_target->GetTransform().SetLocalEulerAngles(m_from + offset);
            break;
        }
        case Kind::Shake: m_target->GetTransform().SetLocalPosition(m_from + PathOffset(e)); break;
        case Kind::Sequence:
        case Kind::Nothing: break;
    }
    RunStepCallback();
}

// Spreads the fraction evenly over the path's segments: with 4 points, 0.5 gives pos 1.5, halfway
// between points 1 and 2. The clamp keeps an overshooting ease inside the path.
glm::vec3 Tween::PathOffset(float fraction) const {
    if (m_path.size() < 2) return glm::vec3(0.0f);
    float f = std::clamp(fraction, 0.0f, 1.0f);
    float pos = f * static_cast<float>(m_path.size() - 1);
    // Fraction 1 falls into the last segment with frac 1, so i + 1 stays a valid index. The
    // returns below then give the stored point exactly, which the zero test for PunchRotation
    // relies on.
    auto i = std::min(static_cast<std::size_t>(pos), m_path.size() - 2);
    float frac = pos - static_cast<float>(i);
    if (frac <= 0) return m_path[i];
    if (frac >= 1) return m_path[i + 1];
    return glm::mix(m_path[i], m_path[i + 1], frac);
}

// Out to the amount, back past the start by `elasticity` of it, and so on `vibrato` times
// with a linearly shrinking reach, then home.
void Tween::MakePunchPath(glm::vec3 amount, int vibrato, float elasticity) {
    int swings = std::max(vibrato, 1);
    float back = std::clamp(elasticity, 0.0f, 1.0f);
    m_path.assign(1, glm::vec3(0.0f));
    for (int k = 0; k < swings; ++k) {
        // With amount 1, vibrato 4 and elasticity 0.5 the points are 0, 1, -0.375, 0.5, -0.125, 0.
        float reach = static_cast<float>(swings - k) / static_cast<float>(swings);
        m_path.push_back(amount * reach * (k % 2 == 0 ? 1.0f : -back));
    }
    m_path.push_back(glm::vec3(0.0f));
}

// About `vibrato` jolts per second, alternating in direction with a shrinking reach. Each axis
// of each jolt loses a random part of its reach, up to all of it at randomness 180.
void Tween::MakeShakePath() {
    // Counts path segments: vibrato 10 over 0.5 s gives 5, made of four jolts with reach 1, 0.75,
    // 0.5 and 0.25 and the way home. The minimum of 2 leaves at least one jolt and keeps the
    // divisor jolts - 1 above zero.
    int jolts = std::max(2, static_cast<int>(std::lround(static_cast<double>(m_vibrato) * m_duration)));
    float randomness = std::clamp(m_shape, 0.0f, 180.0f) / 180.0f;
    Random& random = Random::Shared();
    float sign = random.Value() < 0.5f ? 1.0f : -1.0f;
    m_path.assign(1, glm::vec3(0.0f));
    for (int k = 0; k < jolts - 1; ++k) {
        float reach = static_cast<float>(jolts - 1 - k) / static_cast<float>(jolts - 1);
        glm::vec3 jolt;
        for (int axis = 0; axis < 3; ++axis) jolt[axis] = m_amount[axis] * (1 - randomness * random.Value());
        m_path.push_back(jolt * reach * sign);
        sign = -sign;
    }
    m_path.push_back(glm::vec3(0.0f));
}

}  // namespace platform::tween
