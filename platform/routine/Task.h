// Task<T>: an eagerly started C++20 coroutine for an awaitable operation (a download, a fade,
// waiting for a local server). Its body co_awaits NextFrame(), Delay(s), DelayRealtime(s),
// another Task (giving Result<T>), a RoutineHandle (giving Status) or a Promise's Task().
// TaskRunner, owned by the engine, resumes suspended tasks in step 8 after the routine pass.
#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Result.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace platform::routine {

template <class T = void>
class Task;
template <class T = void>
class Promise;

// The coroutine machinery behind Task and Promise, defined at the end of this header.
namespace detail {
class TaskCoreBase;
template <class T>
class TaskCore;
class TaskPromiseBase;
template <class T>
class TaskPromise;
class WaitAwaiter;
struct TaskWait;
}  // namespace detail

// Resume on the next frame's step 8.
detail::WaitAwaiter NextFrame();
// Resume on the first step 8 after `seconds` of scaled game time (at least one frame).
detail::WaitAwaiter Delay(double seconds);
// Same, in unscaled time.
detail::WaitAwaiter DelayRealtime(double seconds);

// A handle to a started task; copies share it. The task runs on when every handle is gone.
// Coroutine rules: parameters by value or Ref<T>, no capturing lambda as a task body.
template <class T>
class Task {
public:
    using promise_type = detail::TaskPromise<T>;

    Task() = default;

    bool IsValid() const { return m_core != nullptr; }
    // True once the body ended, failed or was cancelled (also for an empty task).
    bool IsDone() const { return !m_core || m_core->done; }
    bool IsCancelled() const { return m_core && m_core->cancelled; }
    // The outcome, for code that is not a coroutine; an error while the task still runs.
    platform::Result<T> Result() const;
    void Cancel() const {
        if (m_core) m_core->Cancel();
    }
    // Cancelled when the owner is disabled, deactivated or destroyed; an inactive owner cancels
    // at once (logged).
    Task& SetOwner(scene::Behaviour& owner) {
        if (m_core) m_core->SetOwner(owner);
        return *this;
    }

private:
    friend class detail::TaskPromiseBase;
    friend class detail::TaskPromise<T>;
    friend class platform::routine::Promise<T>;
    explicit Task(std::shared_ptr<detail::TaskCore<T>> core) : m_core(std::move(core)) {}

    std::shared_ptr<detail::TaskCore<T>> m_core;
};

// Completes a task from a callback (a tween's end, a finished download): the task reports
// done in the next step 8, where its awaiters resume. Main thread only; other threads go
// through MainThreadDispatcher. A promise dropped unsettled after handing out its Task fails
// that task, so no awaiter waits forever.
template <class T>
class Promise {
public:
    Promise() : m_core(std::make_shared<detail::TaskCore<T>>()) {}
    ~Promise() {
        if (m_core && !m_settled && m_handedOut)
            Settle(MakeError(ErrorCode::State, "The promise was dropped before it completed"));
    }
    Promise(Promise&& other) noexcept
        : m_core(std::move(other.m_core)), m_settled(other.m_settled), m_handedOut(other.m_handedOut) {}
    Promise& operator=(Promise&&) = delete;
    Promise(const Promise&) = delete;
    Promise& operator=(const Promise&) = delete;

    platform::routine::Task<T> Task() {
        m_handedOut = true;
        return platform::routine::Task<T>(m_core);
    }

    // False when the promise was settled before or its task was cancelled.
    template <class U = T>
        requires(!std::is_void_v<U>)
    bool SetResult(U value) {
        if (!CanSettle()) return false;
        m_core->value.emplace(std::move(value));
        return Settle(std::nullopt);
    }
    template <class U = T>
        requires std::is_void_v<U>
    bool SetResult() {
        return CanSettle() && Settle(std::nullopt);
    }
    bool SetError(Error error) { return CanSettle() && Settle(std::move(error)); }

    bool IsSettled() const { return m_settled; }

private:
    bool CanSettle() const { return m_core && !m_settled && !m_core->done; }
    bool Settle(std::optional<Error> error);

    std::shared_ptr<detail::TaskCore<T>> m_core;
    bool m_settled = false;
    bool m_handedOut = false;
};

// Resumes suspended tasks; one per engine, run in step 8 right after the routine pass.
class TaskRunner {
public:
    TaskRunner();
    // Cancels what is still suspended, so their frames end while the world still exists.
    ~TaskRunner();
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    static TaskRunner& Current();
    static bool HasCurrent();

    // Step 8: settled promises turn done, then each task whose wait is met resumes once.
    // Tasks that suspend again during the pass, or finish in it, wake their awaiters in a
    // later frame.
    void RunContinuations();
    // The world's stop hook: cancels the tasks owned by this behaviour.
    void CancelOwnedBy(scene::Behaviour& owner);

    int SuspendedCount() const;
    long long Pass() const { return m_pass; }

    // For Park and the owner registry.
    void Add(std::shared_ptr<detail::TaskCoreBase> core, detail::TaskWait wait);
    void AddCompletion(std::shared_ptr<detail::TaskCoreBase> core);
    void AddOwned(const std::shared_ptr<detail::TaskCoreBase>& core);

private:
    struct Entry;  // a suspended task and what it waits for; defined with the details below
    bool Ready(const Entry& e) const;

    std::vector<Entry> m_waits;
    std::vector<std::shared_ptr<detail::TaskCoreBase>> m_completions;
    std::vector<std::weak_ptr<detail::TaskCoreBase>> m_owned;
    long long m_pass = 0;
};

// ---- Details: the shared task state, the awaiters and the promise types.

namespace detail {

// Shared by a task's coroutine frame, its Task handles and the runner. The core outlives the
// frame: a finished body frees its frame at once and leaves the outcome here.
class TaskCoreBase : public std::enable_shared_from_this<TaskCoreBase> {
public:
    TaskCoreBase() = default;
    // Destroys a still-suspended frame; logs an error that nobody awaited or read.
    virtual ~TaskCoreBase();
    TaskCoreBase(const TaskCoreBase&) = delete;
    TaskCoreBase& operator=(const TaskCoreBase&) = delete;

    // Cancels now, or at its next suspension when called while its own body runs.
    void Cancel();
    void CancelNow();
    void Resume();
    // The body ended (returned or threw); awaiters resume in the next runner pass.
    void FinishBody();
    void SetOwner(scene::Behaviour& owner);
    bool OwnerLost() const;

    bool done = false;
    bool cancelled = false;
    bool cancelPending = false;
    bool running = false;  // its body is on the stack
    bool observed = false;
    bool owned = false;
    long long readyPass = 0;  // first runner pass in which awaiters of the finished task resume
    std::coroutine_handle<> frame;  // null once the body ended, and for a Promise's task
    std::optional<Error> error;
    Ref<scene::Behaviour> owner;
};

template <class T>
class TaskCore : public TaskCoreBase {
public:
    std::optional<T> value;
};

template <>
class TaskCore<void> : public TaskCoreBase {};

template <class T>
platform::Result<T> TakeResult(TaskCore<T>* core, bool move) {
    if (!core) return MakeError(ErrorCode::State, "The task is empty");
    if (!core->done) return MakeError(ErrorCode::State, "The task has not finished");
    core->observed = true;
    if (core->error) return *core->error;
    if constexpr (std::is_void_v<T>) {
        return {};
    } else {
        if (!core->value) return MakeError(ErrorCode::State, "The task returned no value");
        if (move) return std::move(*core->value);
        return *core->value;
    }
}

// What a suspended task waits for.
struct TaskWait {
    enum class Kind { NextFrame, Delay, DelayRealtime, Task, Routine };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::shared_ptr<TaskCoreBase> awaited;
    RoutineHandle routine;
};

// Hands a suspending task to the running engine's TaskRunner. Aborts when there is none.
void Park(TaskCoreBase& core, TaskWait wait);

// Base of everything a task body may co_await; other awaitables are refused at compile time
// so every resumption goes through the runner.
struct Awaitable {};

class TaskPromiseBase;

template <class P>
TaskCoreBase& CoreOf(std::coroutine_handle<P> h) {
    static_assert(std::is_base_of_v<TaskPromiseBase, P>, "only a Task body can co_await this");
    return h.promise().Core();
}

class WaitAwaiter : public Awaitable {
public:
    explicit WaitAwaiter(TaskWait wait) : m_wait(std::move(wait)) {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        Park(CoreOf(h), std::move(m_wait));
    }
    void await_resume() const noexcept {}

private:
    TaskWait m_wait;
};

class RoutineAwaiter : public Awaitable {
public:
    explicit RoutineAwaiter(RoutineHandle handle) : m_handle(std::move(handle)) {}
    bool await_ready() const noexcept { return m_handle.IsDone(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        TaskWait w;
        w.kind = TaskWait::Kind::Routine;
        w.routine = m_handle;
        Park(CoreOf(h), std::move(w));
    }
    // Failed or stopped routines give an error.
    Status await_resume() const;

private:
    RoutineHandle m_handle;
};

template <class T>
class TaskAwaiter : public Awaitable {
public:
    TaskAwaiter(std::shared_ptr<TaskCore<T>> core, bool move) : m_core(std::move(core)), m_move(move) {}
    bool await_ready() const noexcept { return !m_core || m_core->done; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        TaskWait w;
        w.kind = TaskWait::Kind::Task;
        w.awaited = m_core;
        Park(CoreOf(h), std::move(w));
    }
    platform::Result<T> await_resume() { return TakeResult(m_core.get(), m_move); }

private:
    std::shared_ptr<TaskCore<T>> m_core;
    bool m_move;
};

class TaskPromiseBase {
public:
    std::suspend_never initial_suspend() noexcept { return {}; }
    // The frame frees itself after this; the outcome stays in the core.
    std::suspend_never final_suspend() noexcept {
        m_core->FinishBody();
        return {};
    }
    void unhandled_exception() noexcept;

    template <class A>
        requires std::derived_from<std::remove_cvref_t<A>, Awaitable>
    A&& await_transform(A&& awaitable) noexcept {
        return std::forward<A>(awaitable);
    }
    template <class U>
    TaskAwaiter<U> await_transform(const Task<U>& task) {
        return TaskAwaiter<U>(task.m_core, false);
    }
    // An rvalue task hands its value over by move.
    template <class U>
    TaskAwaiter<U> await_transform(Task<U>&& task) {
        return TaskAwaiter<U>(task.m_core, true);
    }
    RoutineAwaiter await_transform(RoutineHandle handle) { return RoutineAwaiter(std::move(handle)); }

    TaskCoreBase& Core() { return *m_core; }

protected:
    // Kept alive by whoever resumes the frame, or by the returned Task during the eager start.
    TaskCoreBase* m_core = nullptr;
};

template <class T>
class TaskPromise : public TaskPromiseBase {
public:
    Task<T> get_return_object();
    template <class U>
        requires std::convertible_to<U&&, T>
    void return_value(U&& value) {
        static_cast<TaskCore<T>*>(m_core)->value.emplace(std::forward<U>(value));
    }
};

template <>
class TaskPromise<void> : public TaskPromiseBase {
public:
    Task<void> get_return_object();
    void return_void() noexcept {}
};

// Queues a settled promise's core; it turns done at the start of the next runner pass.
void QueueCompletion(std::shared_ptr<TaskCoreBase> core);

}  // namespace detail

struct TaskRunner::Entry {
    std::shared_ptr<detail::TaskCoreBase> task;
    detail::TaskWait wait;
    int frame = 0;
    double time = 0;
    double realtime = 0;
};

template <class T>
platform::Result<T> Task<T>::Result() const {
    return detail::TakeResult(m_core.get(), false);
}

template <class T>
bool Promise<T>::Settle(std::optional<Error> error) {
    m_settled = true;
    m_core->error = std::move(error);
    detail::QueueCompletion(m_core);
    return true;
}

template <class T>
Task<T> detail::TaskPromise<T>::get_return_object() {
    auto core = std::make_shared<TaskCore<T>>();
    core->frame = std::coroutine_handle<TaskPromise<T>>::from_promise(*this);
    core->running = true;
    m_core = core.get();
    return Task<T>(std::move(core));
}

inline Task<void> detail::TaskPromise<void>::get_return_object() {
    auto core = std::make_shared<TaskCore<void>>();
    core->frame = std::coroutine_handle<TaskPromise<void>>::from_promise(*this);
    core->running = true;
    m_core = core.get();
    return Task<void>(std::move(core));
}

}  // namespace platform::routine
