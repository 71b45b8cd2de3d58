// CommandThreadV1: the version-1 runner. Holds the static, sorted list of command responders
// (the scene modules) shared by all runners: ascending GetOrder, registration order among
// equals, no duplicates.
#pragma once

#include <memory>
#include <vector>

#include "engine/CommandThread.h"
#include "engine/SceneModule.h"

namespace game {

class CommandThreadV1 : public CommandThread {
    PF_COMPONENT(CommandThreadV1, CommandThread)
public:
    static void RegisterResponder(CommandResponder& responder);
    static void UnregisterResponder(CommandResponder& responder);
    static const std::vector<CommandResponder*>& Responders();
    static void ResetStatics();

private:
    static inline std::unique_ptr<std::vector<CommandResponder*>> m_responders;
};

}  // namespace game
