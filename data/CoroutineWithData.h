// CoroutineWithData: runs a routine on a component and keeps the last wait it handed out, so
// that the code that waits for it can tell how it ended. A routine reports failure by ending
// on a wait that carries something (a time, another routine, a value); one that ends having
// handed out nothing, a bare next-frame wait or an empty value counts as a success.
#pragma once

#include <optional>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace game {

class CoroutineWithData {
public:
    // Starts the wrapper on the owner at once (its first step runs inside the call).
    CoroutineWithData(platform::scene::Behaviour& owner, platform::routine::Routine target);
    CoroutineWithData(const CoroutineWithData&) = delete;
    CoroutineWithData& operator=(const CoroutineWithData&) = delete;

    // The wait of the routine's last step; none until a step handed out something.
    const std::optional<platform::routine::Wait>& result() const { return *m_result; }
    bool IsSuccess() const { return !m_result->has_value(); }
    // What the caller waits on.
    const platform::routine::RoutineHandle RoutineHandle;

private:
    static platform::routine::Routine Run(platform::routine::Routine target,
                                          std::shared_ptr<std::optional<platform::routine::Wait>> result);
    // Shared with the running wrapper, which may outlive this object.
    std::shared_ptr<std::optional<platform::routine::Wait>> m_result;

    CoroutineWithData(platform::scene::Behaviour& owner, platform::routine::Routine target,
                      std::shared_ptr<std::optional<platform::routine::Wait>> result);
};

}  // namespace game
