// GroupScenarioPlaybackController: the synchronised playback of a group chapter. What other
// subsystems use of it so far: ending a game switches its per-frame error checks off.
#pragma once

#include "groupplay/GroupScenarioManager.h"
#include "platform/scene/Component.h"

namespace game {

class GroupScenarioPlaybackController : public platform::scene::Behaviour {
    PF_COMPONENT(GroupScenarioPlaybackController, platform::scene::Behaviour)
public:
    // Switches off the per-frame checks for partner and connection errors.
    void EndGame() { m_checksErrors = false; }
    // True until EndGame.
    bool ChecksErrors() const { return m_checksErrors; }
    // The realtime connection whose room the shared countdown reads; null when not connected.
    RealtimeSession* Client() const {
        const GroupScenarioManager* group = GroupScenarioManager::Instance();
        return group ? group->Client() : nullptr;
    }

private:
    bool m_checksErrors = true;
};

}  // namespace game
