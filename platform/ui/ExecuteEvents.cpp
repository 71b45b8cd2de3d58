/*
 * Writes one log entry naming the target of a failed handler call, so Execute can carry on.
 */
#include "platform/ui/ExecuteEvents.h"

#include "platform/log/Log.h"

namespace platform::ui::ExecuteEvents {

void LogHandlerException(const scene::GameObject& target, const char* what) {
    log::Log::Exception("Exception in an event handler on '{}': {}\n{}", target.Name(), what, log::Log::StackTrace());
}

}  // namespace platform::ui::ExecuteEvents
