// Routine: a lazily started C++20 coroutine that yields Waits; the scheduler resumes it
// once its wait is satisfied. Game code writes long operations as sequential routines:
//   Routine Fade(Ref<Image> img) { for (...) { ...; co_yield Wait::NextFrame(); } }
#pragma once

#include <any>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace platform::routine {

class Routine;

// Shared state of a started routine, seen by its handle.
struct RoutineState {
    bool done = false;
    bool stopped = false;
    bool failed = false;
    std::string error;
    std::any lastValue;
    long long finishPass = -1;  // scheduler pass counter when it finished
};

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : m_state(std::move(state)) {}
    bool IsValid() const { return m_state != nullptr; }
    // True once the routine finished, failed or was stopped (also for an empty handle).
    bool IsDone() const { return !m_state || m_state->done; }
    bool Failed() const { return m_state && m_state->failed; }
    const std::any& LastValue() const;
    const std::shared_ptr<RoutineState>& State() const { return m_state; }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.m_state == b.m_state; }

private:
    std::shared_ptr<RoutineState> m_state;
};

class AsyncOperation;

struct Wait {
    enum class Kind { NextFrame, Seconds, SecondsRealtime, EndOfFrame, FixedUpdate, Until, While, Nested, Handle, Value };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::function<bool()> predicate;
    std::shared_ptr<Routine> nested;
    RoutineHandle handle;
    std::any value;

    static Wait NextFrame() { return {}; }
    static Wait Seconds(double s);          // scaled game time
    static Wait SecondsRealtime(double s);  // unscaled time
    static Wait EndOfFrame();
    static Wait FixedUpdate();
    static Wait Until(std::function<bool()> predicate);
    static Wait While(std::function<bool()> predicate);
    static Wait For(Routine routine);       // runs a child routine to its end
    static Wait For(RoutineHandle handle);  // waits for a started routine
    static Wait Value(std::any value);      // one frame; visible as the routine's last value
};

class Routine {
public:
    enum class StepResult { Suspended, Finished, Failed };

    struct promise_type {
        Wait current;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(Wait w) {
            current = std::move(w);
            return {};
        }
        std::suspend_always yield_value(Routine child);
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool IsValid() const { return static_cast<bool>(m_handle); }
    // Advances one step by hand. A step that threw gives Failed with Error() set.
    StepResult MoveNext();
    bool Done() const { return !m_handle || m_handle.done(); }
    // The last yielded wait.
    const Wait& Current() const { return m_handle.promise().current; }
    const std::string& Error() const { return m_error; }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    std::coroutine_handle<promise_type> m_handle;
    std::string m_error;
};

}  // namespace platform::routine
