/*
 * Builds tweens, keeps them in one owning list, and steps, completes or kills them there. A
 * factory fills in a new tween and hands it to Add, whose reference lets the caller go on setting
 * it up; time passes only in Update. Killing a tween leaves its slot in place, and slots go only
 * at the end of Update or in a Clear outside a pass, so a walk by index keeps its place while
 * callbacks run. Release leaves null slots, hence the null tests in the loops.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <utility>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace platform::tween {

namespace {

// Negative durations and NaN both fail the comparison and become 0.
float CleanDuration(float seconds) { return seconds > 0 ? seconds : 0; }

}  // namespace

Tweens::Tweens() = default;
Tweens::~Tweens() = default;

// The list holds pointers, so the returned reference stays good when the vector grows, until the
// tween is dropped.
Tween& Tweens::Add(std::unique_ptr<Tween> tween) {
    m_tweens.push_back(std::move(tween));
    return *m_tweens.back();
}

std::unique_ptr<Tween> Tweens::Release(Tween& tween) {
    for (auto& slot : m_tweens)
        if (slot.get() == &tween) {
            if (!tween.IsActive() || tween.HasStarted()) return nullptr;
            // Leaves a null slot instead of erasing, since a callback may get here while Update
            // walks the list by index.
            return std::move(slot);
        }
    return nullptr;
}

Tween& Tweens::Value(scene::GameObject& target, float from, float to, float duration) {
    std::unique_ptr<Tween> t(new Tween(Tween::Kind::Float, &target, CleanDuration(duration)));
    t->m_from.x = from;
    t->m_to.x = to;
    return Add(std::move(t));
}

Tween& Tweens::IntValue(scene::GameObject& target, int from, int to, float duration) {
    std::unique_ptr<Tween> t(new Tween(Tween::Kind::Int, &target, CleanDuration(duration)));
    // Float holds whole numbers exactly up to 16,777,216 either side of zero.
    t->m_from.x = static_cast<float>(from);
    t->m_to.x = static_cast<float>(to);
    return Add(std::move(t));
}

Tween& Tweens::Vector2Value(scene::GameObject& target, glm::vec2 from, glm::vec2 to, float duration) {
    std::unique_ptr<Tween> t(new Tween(Tween::Kind::Vector2, &target, CleanDuration(duration)));
    t->m_from = glm::vec3(from, 0.0f);
    t->m_to = glm::vec3(to, 0.0f);
    return Add(std::move(t));
}

Tween& Tweens::Vector3Value(scene::GameObject& target, glm::vec3 from, glm::vec3 to, float duration) {
    std::unique_ptr<Tween> t(new Tween(Tween::Kind::Vector3, &target, CleanDuration(duration)));
    t->m_from = from;
    t->m_to = to;
    return Add(std::move(t));
}

Tween& Tweens::MoveTo(scene::GameObject& target, glm::vec3 worldPosition, float duration) {
    std::unique_ptr<Tween> t(new Tween(Tween::Kind::Move, &target, CleanDuration(duration)));
    t->m_to = worldPosition;
    return Add(std::move(t));
}

Tween& Tweens::LocalMoveTo(scene::GameObject& target, glm::vec3 localPosition, float duration) {
    std::unique_ptr<Tween> t(new Tween(Tween::Kind::LocalMove, &target, CleanDuration(duration)));
    t->m_to = localPosition;
    return Add(std::move(t));
}

Tween& Tweens::AnchoredMoveTo(scene::GameObject& target, glm::vec2 anchoredPosition, float duration) {
    bool rect = dynamic_cast<scene::RectTransform*>(&target.GetTransform()) != nullptr;
    if (!rect) log::Log::Error("AnchoredMoveTo: '{}' has no RectTransform; nothing moves", target.Name());
    // A tween is still made, so the caller has a reference to chain on and the time still runs
    // out.
    auto kind = rect ? Tween::Kind::AnchoredMove : Tween::Kind::Nothing;
    std::unique_ptr<Tween> t(new Tween(kind, &target, CleanDuration(duration)));
    t->m_to = glm::vec3(anchoredPosition, 0.0f);
    return Add(std::move(t));
}

Tween& Tweens::ScaleTo(scene::GameObject& target, glm::vec3 scale, float duration) {
    std::unique_ptr<Tween> t(new Tween(Tween::Kind::Scale, &target, CleanDuration(duration)));
    t->m_to = scale;
    return Add(std::move(t));
}

Tween& Tweens::ScaleFrom(scene::GameObject& target, glm::vec3 scale, float duration) {
    std::unique_ptr<Tween> t(new Tween(Tween::Kind::Scale, &target, CleanDuration(duration)));
    // The end must be read before SetLocalScale overwrites it: a target at 1 called with 0 gets
    // m_to 1 and m_from 0, while in the other order both would be 0.
    t->m_to = target.GetTransform().LocalScale();
    t->m_from = scale;
    t->m_fromIsSet = true;
    target.GetTransform().SetLocalScale(scale);
    return Add(std::move(t));
}

Tween& Tweens::Swing(Tween::Kind kind, scene::GameObject& target, glm::vec3 amount, float duration,
                     int vibrato, float shape) {
    std::unique_ptr<Tween> t(new Tween(kind, &target, CleanDuration(duration)));
    t->m_amount = amount;
    t->m_vibrato = vibrato;
    t->m_shape = shape;
    // Set before the tween is returned, so an ease the caller picks afterwards replaces it.
    t->m_ease = Ease::Linear;
    return Add(std::move(t));
}

Tween& Tweens::PunchScale(scene::GameObject& target, glm::vec3 amount, float duration, int vibrato,
                          float elasticity) {
    return Swing(Tween::Kind::PunchScale, target, amount, duration, vibrato, elasticity);
}

Tween& Tweens::PunchRotation(scene::GameObject& target, glm::vec3 amount, float duration, int vibrato,
                             float elasticity) {
    return Swing(Tween::Kind::PunchRotation, target, amount, duration, vibrato, elasticity);
}

Tween& Tweens::ShakePosition(scene::GameObject& target, glm::vec3 amount, float duration, int vibrato,
                             float randomness) {
    return Swing(Tween::Kind::Shake, target, amount, duration, vibrato, randomness);
}

tween::Sequence& Tweens::Sequence() {
    std::unique_ptr<tween::Sequence> s(new tween::Sequence(*this));
    // Add returns a plain Tween&, so the Sequence reference is taken before ownership moves; the
    // object itself stays where it is.
    tween::Sequence& ref = *s;
    Add(std::move(s));
    return ref;
}

void Tweens::Stop(scene::GameObject& target, std::string_view name) {
    for (auto& t : m_tweens)
        if (t && t->Target() == &target && t->Name() == name) t->Kill();
}

void Tweens::Stop(std::string_view name) {
    for (auto& t : m_tweens)
        if (t && t->Name() == name) t->Kill();
}

void Tweens::StopAll(scene::GameObject& target) {
    for (auto& t : m_tweens)
        if (t && t->Target() == &target) t->Kill();
}

void Tweens::Complete(scene::GameObject& target, std::string_view name) {
    // Completion callbacks may start tweens (growing the list); those are not completed here.
    // They may also Clear: as during Update, the tweens then stay allocated until the next
    // Update, so the callback running now is not freed under itself.
    const bool wasUpdating = std::exchange(m_updating, true);
    // An index and a fixed count, not iterators: a callback that adds a tween may reallocate the
    // vector.
    std::size_t count = m_tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = m_tweens[i].get();
        if (t && t->Target() == &target && t->Name() == name) t->CompleteNow();
    }
    // Puts back the earlier value, not false: when a callback in Update calls Complete, the outer
    // pass is still walking the list.
    m_updating = wasUpdating;
}

bool Tweens::IsRunning(scene::GameObject& target, std::string_view name) const {
    return std::any_of(m_tweens.begin(), m_tweens.end(), [&](const std::unique_ptr<Tween>& t) {
        return t && t->IsActive() && t->Target() == &target && t->Name() == name;
    });
}

int Tweens::ActiveCount() const {
    return static_cast<int>(
        std::count_if(m_tweens.begin(), m_tweens.end(), [](const std::unique_ptr<Tween>& t) {
            // A tween whose target is gone is left out even before Update drops it; m_hasTarget
            // keeps tweens made without a target in the count.
            return t && t->IsActive() && !(t->m_hasTarget && !t->Target());
        }));
}

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
    // Tweens added by callbacks during this pass land past `count` and wait for the next frame.
    m_updating = true;
    std::size_t count = m_tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = m_tweens[i].get();
        if (t) t->Advance(t->IsUnscaled() ? unscaledDeltaTime : deltaTime);
    }
    m_updating = false;
    // The order of the rest is kept, so tweens step in the order they were added: [ended A, null,
    // B, C] becomes [B, C].
    std::erase_if(m_tweens, [](const std::unique_ptr<Tween>& t) { return !t || !t->IsActive(); });
}

// Kills before clearing because during a pass the tweens outlive this call; the removal at the end
// of Update then drops them.
void Tweens::Clear() {
    for (auto& t : m_tweens)
        if (t) t->Kill();
    // A callback inside Update may call this; the running tween is freed after the pass.
    if (!m_updating) m_tweens.clear();
}

}  // namespace platform::tween
