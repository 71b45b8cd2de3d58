/*
 * Suspends, resumes, completes and cancels coroutine tasks. An awaiting body calls Park, which
 * hands its core and wait condition to the current TaskRunner; RunContinuations later resumes the
 * cores whose condition holds. Cancelling destroys the suspended frame and leaves an error as the
 * outcome. The runner's pass counter, compared with a core's readyPass, decides when a task
 * awaiting another may see its result.
 */
#include "platform/routine/Task.h"

#include "platform/core/Fatal.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"

namespace platform::routine {

namespace {
TaskRunner* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-6;  // same tolerance as routine waits

long long CurrentPass() { return g_current ? g_current->Pass() : 0; }

detail::TaskWait TimeWait(detail::TaskWait::Kind kind, double seconds) {
    detail::TaskWait w;
    w.kind = kind;
    w.seconds = seconds;
    return w;
}
}  // namespace

detail::WaitAwaiter NextFrame() {
    return detail::WaitAwaiter(TimeWait(detail::TaskWait::Kind::NextFrame, 0));
}
detail::WaitAwaiter Delay(double seconds) {
    return detail::WaitAwaiter(TimeWait(detail::TaskWait::Kind::Delay, seconds));
}
detail::WaitAwaiter DelayRealtime(double seconds) {
    return detail::WaitAwaiter(TimeWait(detail::TaskWait::Kind::DelayRealtime, seconds));
}

namespace detail {

TaskCoreBase::~TaskCoreBase() {
    // The member is emptied before the destroy, so code run by the frame's destructors finds no
    // handle to destroy a second time.
    if (frame) std::exchange(frame, {}).destroy();
    if (done && error && !cancelled && !observed) {
        try {
            log::Log::Exception("Unobserved exception in a task: {}", error->Message);
        } catch (...) {
            // A log listener that throws must not escape a destructor.
        }
    }
}

// A frame may only be destroyed while suspended, so a running body just gets a flag. Resume acts
// on it when the body next suspends, and RunContinuations checks it too.
void TaskCoreBase::Cancel() {
    if (done) return;
    if (running) {
        cancelPending = true;
        return;
    }
    CancelNow();
}

void TaskCoreBase::CancelNow() {
    if (done) return;
    done = true;
    cancelled = true;
    cancelPending = false;
    error = MakeError(ErrorCode::State, "The task was cancelled");
    // Cancelled in pass 7, the task becomes visible to waiting tasks in pass 8, regardless of
    // their order in the list.
    readyPass = CurrentPass() + 1;
    // Destroying the frame runs its locals' destructors, which may reach this core again;
    // it already reads as done.
    auto self = shared_from_this();
    if (auto f = std::exchange(frame, {})) f.destroy();
}

void TaskCoreBase::Resume() {
    if (done || !frame || running) return;
    // Keeps the core alive through the call, since the body may drop the last other reference to
    // it.
    auto self = shared_from_this();
    running = true;
    frame.resume();
    if (!done && cancelPending) {
        running = false;
        CancelNow();
    }
}

void TaskCoreBase::FinishBody() {
    // The handle is forgotten, not destroyed, so neither the destructor nor CancelNow touches the
    // frame after this.
    frame = {};
    running = false;
    cancelPending = false;  // the work is complete; its outcome stands
    done = true;
    readyPass = CurrentPass() + 1;
}

// An inactive owner cancels the task instead, at once if it is suspended. A done task is left as
// it is.
void TaskCoreBase::SetOwner(scene::Behaviour& newOwner) {
    if (done) return;
    if (!newOwner.GetGameObject().ActiveInHierarchy()) {
        log::Log::Error("Task couldn't be owned because the game object '{}' is inactive!", newOwner.Name());
        Cancel();
        return;
    }
    owner = Ref<scene::Behaviour>(&newOwner);
    // Registered once; a later change of owner reuses the same m_owned entry.
    if (!owned && g_current) g_current->AddOwned(shared_from_this());
    owned = true;
}

// The owned flag tells a task whose owner was destroyed from one that never had an owner. Only the
// former is lost; an inactive owner counts as lost too.
bool TaskCoreBase::OwnerLost() const {
    return owned && (!owner || !owner->GetGameObject().ActiveInHierarchy());
}

void Park(TaskCoreBase& core, TaskWait wait) {
    if (!g_current) Fatal("a task awaited with no task runner (create the engine first)");
    // Cleared because the body is about to suspend; from here on a cancel may destroy the frame.
    core.running = false;
    g_current->Add(core.shared_from_this(), std::move(wait));
}

// With a runner, the core is marked done at the start of the next RunContinuations, and the queue
// keeps it alive until then.
void QueueCompletion(std::shared_ptr<TaskCoreBase> core) {
    if (g_current) {
        g_current->AddCompletion(std::move(core));
        return;
    }
    // No frame loop will come; the outcome is there at once.
    core->done = true;
    core->readyPass = 0;
}

// Only the message survives: the exception becomes an Error on the core, and its type is lost.
void TaskPromiseBase::unhandled_exception() noexcept {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        m_core->error = MakeError(ErrorCode::Unknown, e.what());
    } catch (...) {
        m_core->error = MakeError(ErrorCode::Unknown, "unknown exception");
    }
}

// An empty handle counts as success. A routine refused by StartRoutine is marked stopped, so
// awaiting its handle gives the State error.
Status RoutineAwaiter::await_resume() const {
    const auto& s = m_handle.State();
    if (!s) return {};
    if (s->failed) return MakeError(ErrorCode::Unknown, s->error);
    if (s->stopped) return MakeError(ErrorCode::State, "The routine was stopped");
    return {};
}

}  // namespace detail

TaskRunner::TaskRunner() { g_current = this; }

TaskRunner::~TaskRunner() {
    // Moved out first, because destructors run by the cancels may park or cancel tasks while this
    // loop iterates. g_current is cleared last, so that code can still reach the runner.
    auto waits = std::move(m_waits);
    m_waits.clear();
    for (auto& e : waits)
        if (!e.task->running) e.task->CancelNow();
    waits.clear();
    m_completions.clear();
    m_owned.clear();
    if (g_current == this) g_current = nullptr;
}

TaskRunner& TaskRunner::Current() {
    if (!g_current) Fatal("no task runner (create the engine first)");
    return *g_current;
}

bool TaskRunner::HasCurrent() { return g_current != nullptr; }

// Delays count from here, the moment of the await, not from the start of the task.
void TaskRunner::Add(std::shared_ptr<detail::TaskCoreBase> core, detail::TaskWait wait) {
    Entry e;
    e.task = std::move(core);
    e.wait = std::move(wait);
    e.frame = loop::Time::FrameCount();
    e.time = loop::Time::TimeSinceStart();
    e.realtime = loop::Time::UnscaledTime();
    m_waits.push_back(std::move(e));
}

void TaskRunner::AddCompletion(std::shared_ptr<detail::TaskCoreBase> core) {
    m_completions.push_back(std::move(core));
}

void TaskRunner::AddOwned(const std::shared_ptr<detail::TaskCoreBase>& core) { m_owned.push_back(core); }

// Waits on a task or routine skip the frame check and may end in the frame they began. Timed ones
// need a later frame as well: Delay(0.25) from 4.0 is ready at 4.249999 or after, and Delay(0) in
// the next frame.
bool TaskRunner::Ready(const Entry& e) const {
    using Kind = detail::TaskWait::Kind;
    const detail::TaskWait& w = e.wait;
    switch (w.kind) {
        case Kind::Task: return !w.awaited || (w.awaited->done && w.awaited->readyPass <= m_pass);
        case Kind::Routine: return w.routine.IsDone();
        default: break;
    }
    if (loop::Time::FrameCount() <= e.frame) return false;
    switch (w.kind) {
        case Kind::Delay: return loop::Time::TimeSinceStart() - e.time >= w.seconds - kTimeEpsilon;
        case Kind::DelayRealtime: return loop::Time::UnscaledTime() - e.realtime >= w.seconds - kTimeEpsilon;
        default: return true;
    }
}

void TaskRunner::RunContinuations() {
    ++m_pass;
    auto completions = std::move(m_completions);
    m_completions.clear();
    for (auto& c : completions) {
        if (c->done) continue;  // cancelled meanwhile
        c->done = true;
        // Completions come before the waits and carry the current pass: queued before pass 12, one
        // can release its waiters in pass 12. A body that finishes during pass 12 gets 13 from
        // FinishBody.
        c->readyPass = m_pass;
    }
    completions.clear();

    // Waits added while this pass runs land in m_waits and are kept for a later pass.
    auto current = std::move(m_waits);
    m_waits.clear();
    std::vector<Entry> keep;
    for (auto& e : current) {
        detail::TaskCoreBase& task = *e.task;
        // A task cancelled while parked leaves its entry behind; it is dropped here.
        if (task.done || !task.frame) continue;
        // Checked before Ready, so a task whose owner is gone is cancelled even when its wait has
        // been met.
        if (task.cancelPending || task.OwnerLost()) {
            task.CancelNow();
            continue;
        }
        if (!Ready(e)) {
            keep.push_back(std::move(e));
            continue;
        }
        // Copied out: the resumed body may cancel, create or finish other tasks.
        auto resumed = std::move(e.task);
        resumed->Resume();
    }
    // Older waits stay ahead of those added in this pass, which keeps the resume order stable.
    for (auto& e : m_waits) keep.push_back(std::move(e));
    m_waits = std::move(keep);

    // The list holds weak pointers, so registering an owner does not keep a task alive.
    std::erase_if(m_owned, [](const std::weak_ptr<detail::TaskCoreBase>& w) {
        auto c = w.lock();
        return !c || c->done;
    });
}

void TaskRunner::CancelOwnedBy(scene::Behaviour& owner) {
    // Looped by index because a cancel runs destructors, which may append to m_owned and
    // reallocate it.
    for (std::size_t i = 0; i < m_owned.size(); ++i) {
        auto core = m_owned[i].lock();
        if (core && !core->done && core->owner.Get() == &owner) core->Cancel();
    }
}

// Cancelled tasks stay in m_waits until the next pass, so done ones are left out of the count.
int TaskRunner::SuspendedCount() const {
    int n = 0;
    for (const auto& e : m_waits)
        if (!e.task->done) ++n;
    return n;
}

}  // namespace platform::routine
