/*
 * Steps the routines of behaviours and decides when a suspended one may go on. StartRoutine adds
 * an entry and runs its first step; Step stores the clocks and counters at the yield, and RunPass
 * compares them in Ready before stepping again. Stopping a routine only marks its shared state as
 * done. Sweep removes done entries at the end of a pass, once no step is on the call stack.
 */
#include "platform/routine/Scheduler.h"

#include "platform/core/Fatal.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace platform::routine {

namespace {
Scheduler* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Scheduler::Scheduler() { g_current = this; }
Scheduler::~Scheduler() {
    if (g_current == this) g_current = nullptr;
}

Scheduler& Scheduler::Current() {
    if (!g_current) Fatal("no routine scheduler (create the engine first)");
    return *g_current;
}

// The first step runs before this returns, so a routine that never yields comes back with a handle
// that is already done.
RoutineHandle Scheduler::StartRoutine(scene::Behaviour& owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    if (!owner.GetGameObject().ActiveInHierarchy()) {
        log::Log::Error("Routine couldn't be started because the game object '{}' is inactive!", owner.Name());
        state->done = true;
        state->stopped = true;
        return RoutineHandle(state);
    }
    auto entry = std::make_unique<Entry>();
    entry->owner = Ref<scene::Behaviour>(&owner);
    entry->routine = std::make_shared<Routine>(std::move(routine));
    entry->state = state;
    // Entries live on the heap, so this reference survives when the step starts more routines and
    // m_entries reallocates.
    Entry& e = *entry;
    m_entries.push_back(std::move(entry));
    Step(e);
    return RoutineHandle(state);
}

// finishPass is stamped for routines that wait on this one: finished in pass 5, it lets them go on
// from pass 6, whichever entry comes first in the list.
void Scheduler::Finish(Entry& e, bool failed, const std::string& error) {
    e.state->done = true;
    e.state->failed = failed;
    e.state->error = error;
    e.state->finishPass = m_pass;
}

void Scheduler::Step(Entry& e) {
    if (e.state->done) return;
    // While set, RunPass will not step the entry again and Sweep will not free the coroutine that
    // is executing.
    e.running = true;
    ++m_depth;
    Routine::StepResult r = e.routine->MoveNext();
    --m_depth;
    e.running = false;
    // Returning here keeps the stopped state; Finish would otherwise stamp the routine as finished
    // or failed.
    if (e.state->done) return;  // stopped from inside its own step
    switch (r) {
        case Routine::StepResult::Finished:
            Finish(e, false, {});
            return;
        case Routine::StepResult::Failed: {
            std::string owner = e.owner ? e.owner->GetType().Name : std::string("?");
            log::Log::Exception("Exception in a routine of {}: {}", owner, e.routine->Error());
            Finish(e, true, e.routine->Error());
            return;
        }
        case Routine::StepResult::Suspended: break;
    }
    const Wait& w = e.routine->Current();
    // All clocks and counters are taken whatever the kind of wait; Ready picks the one it needs.
    e.yieldFrame = loop::Time::FrameCount();
    e.yieldTime = loop::Time::TimeSinceStart();
    e.yieldRealtime = loop::Time::UnscaledTime();
    e.yieldFixed = m_fixedCount;
    e.yieldEndPass = m_endPass;
    if (w.kind == Wait::Kind::Value) e.state->lastValue = w.value;
    if (w.kind == Wait::Kind::Nested && w.nested && e.owner) {
        // The child starts at once, as its own routine of the same owner.
        Wait& mutableWait = const_cast<Wait&>(w);
        // The child moves into an entry of its own and the wait keeps just its handle, so Ready
        // can treat Nested like Handle. The handle is set before the child's step, which may
        // already finish it.
        std::shared_ptr<Routine> child = std::move(mutableWait.nested);
        auto childState = std::make_shared<RoutineState>();
        auto entry = std::make_unique<Entry>();
        entry->owner = e.owner;
        entry->routine = std::move(child);
        entry->state = childState;
        mutableWait.handle = RoutineHandle(childState);
        Entry& ce = *entry;
        m_entries.push_back(std::move(entry));
        Step(ce);
    }
}

// Fixed and end-of-frame waits compare pass counters, not frames, so a routine waiting for fixed
// steps can resume several times in one frame. The other kinds need the update pass of a later
// frame.
bool Scheduler::Ready(const Entry& e, Pass pass) const {
    const Wait& w = e.routine->Current();
    int frame = loop::Time::FrameCount();
    switch (w.kind) {
        case Wait::Kind::FixedUpdate: return pass == Pass::Fixed && m_fixedCount > e.yieldFixed;
        case Wait::Kind::EndOfFrame: return pass == Pass::EndOfFrame && m_endPass > e.yieldEndPass;
        default: break;
    }
    if (pass != Pass::Update || frame <= e.yieldFrame) return false;
    switch (w.kind) {
        case Wait::Kind::NextFrame:
        case Wait::Kind::Value: return true;
        // Seconds(0.5) yielded at 10.0 is ready from 10.499999 on; Seconds(0) still waits for the
        // next frame.
        case Wait::Kind::Seconds: return loop::Time::TimeSinceStart() - e.yieldTime >= w.seconds - kTimeEpsilon;
        case Wait::Kind::SecondsRealtime: return loop::Time::UnscaledTime() - e.yieldRealtime >= w.seconds - kTimeEpsilon;
        // An empty predicate counts as met, for Until and While alike.
        case Wait::Kind::Until: return !w.predicate || w.predicate();
        case Wait::Kind::While: return !w.predicate || !w.predicate();
        case Wait::Kind::Nested:
        case Wait::Kind::Handle: {
            const auto& s = w.handle.State();
            return !s || (s->done && s->finishPass < m_pass);
        }
        default: return false;
    }
}

void Scheduler::RunPass(Pass pass) {
    // The count is taken up front, so routines started during this pass are not visited by it.
    std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count && i < m_entries.size(); ++i) {
        Entry& e = *m_entries[i];
        if (e.state->done || e.running) continue;
        // Losing the owner or deactivating its object ends the routine for good; activating the
        // object again does not resume it.
        if (!e.owner || !e.owner->GetGameObject().ActiveInHierarchy()) {
            e.state->done = e.state->stopped = true;
            continue;
        }
        // Until and While predicates run inside Ready, outside MoveNext's own handling, so their
        // exceptions are caught here and fail just this routine.
        try {
            if (!Ready(e, pass)) continue;
        } catch (const std::exception& ex) {
            log::Log::Exception("Exception in a routine wait: {}", ex.what());
            Finish(e, true, ex.what());
            continue;
        }
        Step(e);
    }
    Sweep();
}

void Scheduler::RunFixedStep() {
    // Counted before the pass: a wait stored at count 7 needs 8 to be ready, and one yielded
    // during this pass needs the next fixed step.
    ++m_fixedCount;
    RunPass(Pass::Fixed);
}

void Scheduler::RunUpdatePass() {
    ++m_pass;
    RunPass(Pass::Update);
}

void Scheduler::RunEndOfFrame() {
    ++m_endPass;
    RunPass(Pass::EndOfFrame);
}

// Only the state is marked, which makes this callable from inside the routine's own step. The
// coroutine's locals live on until a Sweep drops the entry. An empty or done handle is ignored.
void Scheduler::StopRoutine(const RoutineHandle& handle) {
    if (handle.State() && !handle.State()->done) {
        handle.State()->done = handle.State()->stopped = true;
        handle.State()->finishPass = m_pass;
    }
}

void Scheduler::StopAllRoutines(scene::Behaviour& owner) {
    for (auto& e : m_entries)
        if (e->owner.Get() == &owner && !e->state->done) {
            e->state->done = e->state->stopped = true;
            e->state->finishPass = m_pass;
        }
}

// Done entries can linger until the next Sweep, so they are skipped rather than counted by size.
int Scheduler::RunningCount() const {
    int n = 0;
    for (const auto& e : m_entries)
        if (!e->state->done) ++n;
    return n;
}

void Scheduler::Sweep() {
    // Inside a step, callers further up still hold Entry references and indices into m_entries, so
    // nothing may be erased.
    if (m_depth > 0) return;
    std::erase_if(m_entries, [](const std::unique_ptr<Entry>& e) { return e->state->done && !e->running; });
}

}  // namespace platform::routine

namespace platform::scene {

// These forward to the current scheduler, so one must exist before a behaviour calls them;
// Current() is fatal otherwise.
routine::RoutineHandle Behaviour::StartRoutine(routine::Routine routine) {
    return routine::Scheduler::Current().StartRoutine(*this, std::move(routine));
}
void Behaviour::StopRoutine(const routine::RoutineHandle& handle) { routine::Scheduler::Current().StopRoutine(handle); }
void Behaviour::StopAllRoutines() { routine::Scheduler::Current().StopAllRoutines(*this); }

}  // namespace platform::scene
