/*
 * Wraps a routine in another that forwards its waits and records the latest one in a shared slot,
 * which is empty when the last wait carried nothing.
 */
#include "data/CoroutineWithData.h"

#include <any>

namespace game {

using platform::routine::Routine;
using platform::routine::Wait;

namespace {

bool IsEmptyWait(const Wait& wait) {
    return wait.kind == Wait::Kind::NextFrame || (wait.kind == Wait::Kind::Value && !wait.value.has_value());
}

}  // namespace

CoroutineWithData::CoroutineWithData(platform::scene::Behaviour& owner, Routine target)
    : CoroutineWithData(owner, std::move(target), std::make_shared<std::optional<Wait>>()) {}

// The handle is declared before m_result and so initialised first; result must therefore be copied
// into Run and moved only afterwards.
CoroutineWithData::CoroutineWithData(platform::scene::Behaviour& owner, Routine target,
                                     std::shared_ptr<std::optional<Wait>> result)
    : RoutineHandle(owner.StartRoutine(Run(std::move(target), result))), m_result(std::move(result)) {}

Routine CoroutineWithData::Run(Routine target, std::shared_ptr<std::optional<Wait>> result) {
    while (true) {
        // Ending leaves the slot as the last step set it, which is the outcome callers read.
        if (target.MoveNext() != Routine::StepResult::Suspended) co_return;
        const Wait& current = target.Current();
        if (IsEmptyWait(current)) {
            // An empty wait wipes an earlier recorded one.
            result->reset();
        } else {
            *result = current;
        }
        co_yield current;
    }
}

}  // namespace game
