#include "engine/CommandThreadV1.h"

#include <algorithm>

#include "platform/core/StaticRegistry.h"

namespace game {

PF_STATIC_RESET(CommandThreadV1, [] { CommandThreadV1::ResetStatics(); });

void CommandThreadV1::ResetStatics() { m_responders.reset(); }

void CommandThreadV1::RegisterResponder(CommandResponder& responder) {
    if (!m_responders) m_responders = std::make_unique<std::vector<CommandResponder*>>();
    if (std::find(m_responders->begin(), m_responders->end(), &responder) != m_responders->end()) return;
    m_responders->push_back(&responder);
    std::stable_sort(m_responders->begin(), m_responders->end(),
                     [](CommandResponder* a, CommandResponder* b) { return a->GetOrder() - b->GetOrder() < 0; });
}

void CommandThreadV1::UnregisterResponder(CommandResponder& responder) {
    if (!m_responders) return;
    std::erase(*m_responders, &responder);
}

const std::vector<CommandResponder*>& CommandThreadV1::Responders() {
    static const std::vector<CommandResponder*> none;
    return m_responders ? *m_responders : none;
}

}  // namespace game
