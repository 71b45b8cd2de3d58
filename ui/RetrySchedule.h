// RetrySchedule: how a server request whose failure the player need not see is sent again. A
// failed send is resent on a later frame after 1, 2 and then 4 s; when the last of those fails
// too, the localised network error ("NETWORK_DEFAULT_ERROR" under "TITLE_ERROR") asks the
// player, and its OK starts the sends over with the same delays. The chapter-clear screen's
// status refresh and the chapter end's server steps go through it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Object.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace game {

class RetrySchedule {
public:
    // Seconds before each resend that follows a failure, in turn.
    static constexpr std::array<double, 3> Delays{1.0, 2.0, 4.0};

    // One send of the request: it reports its answer through exactly one of the two
    // callbacks (a second report of the same send is ignored).
    using Attempt = std::function<void(std::function<void()> succeeded, std::function<void()> failed)>;

    // Sends at once and goes on until a send succeeds; then onSuccess runs, once. The waits
    // run as routines of `host`: once the host is destroyed (or its object inactive when a
    // wait starts, which the scheduler logs) nothing more is sent and onSuccess does not run.
    // `what` names the request in the log.
    static void Run(platform::scene::Behaviour& host, std::string what, Attempt attempt,
                    std::function<void()> onSuccess);

    // The wait before the resend after `failures` failures in a row (1 for the first), or none
    // when the player is asked instead.
    static std::optional<double> DelayAfter(int failures);

private:
    struct State;
    static void Send(const std::shared_ptr<State>& state);
    static void Failed(const std::shared_ptr<State>& state);
    static platform::routine::Routine ResendAfter(std::shared_ptr<State> state, double seconds);
};

}  // namespace game
