/*
 * Builds the Wait values a routine yields and drives its coroutine one step at a time. A Wait only
 * describes a condition; the scheduler reads it through Current() after MoveNext reports
 * Suspended. Routine is the sole owner of its coroutine frame and destroys it on destruction or
 * when assigned over.
 */
#include "platform/routine/Routine.h"

namespace platform::routine {

const std::any& RoutineHandle::LastValue() const {
    static const std::any empty;
    return m_state ? m_state->lastValue : empty;
}

// Holds a duration only; the clock starts when the scheduler records the yield, not when the Wait
// is built.
Wait Wait::Seconds(double s) {
    Wait w;
    w.kind = Kind::Seconds;
    w.seconds = s;
    return w;
}
Wait Wait::SecondsRealtime(double s) {
    Wait w;
    w.kind = Kind::SecondsRealtime;
    w.seconds = s;
    return w;
}
Wait Wait::EndOfFrame() {
    Wait w;
    w.kind = Kind::EndOfFrame;
    return w;
}
Wait Wait::FixedUpdate() {
    Wait w;
    w.kind = Kind::FixedUpdate;
    return w;
}
Wait Wait::Until(std::function<bool()> predicate) {
    Wait w;
    w.kind = Kind::Until;
    w.predicate = std::move(predicate);
    return w;
}
Wait Wait::While(std::function<bool()> predicate) {
    Wait w;
    w.kind = Kind::While;
    w.predicate = std::move(predicate);
    return w;
}
Wait Wait::For(Routine routine) {
    Wait w;
    w.kind = Kind::Nested;
    // Routine is move-only, so it is held by shared_ptr to keep Wait copyable.
    w.nested = std::make_shared<Routine>(std::move(routine));
    return w;
}
Wait Wait::For(RoutineHandle handle) {
    Wait w;
    w.kind = Kind::Handle;
    w.handle = std::move(handle);
    return w;
}
Wait Wait::Value(std::any value) {
    Wait w;
    w.kind = Kind::Value;
    w.value = std::move(value);
    return w;
}

std::suspend_always Routine::promise_type::yield_value(Routine child) {
    current = Wait::For(std::move(child));
    return {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_handle) m_handle.destroy();
        m_handle = std::exchange(other.m_handle, {});
        m_error = std::move(other.m_error);
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

Routine::StepResult Routine::MoveNext() {
    if (!m_handle || m_handle.done()) return StepResult::Finished;
    m_handle.resume();
    auto& p = m_handle.promise();
    // Tested before done(), because a body that threw also reaches its final suspend point and
    // would otherwise count as Finished.
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            m_error = e.what();
        } catch (...) {
            m_error = "unknown exception";
        }
        p.error = nullptr;
        return StepResult::Failed;
    }
    return m_handle.done() ? StepResult::Finished : StepResult::Suspended;
}

}  // namespace platform::routine
