// Test support for group play on several devices in one process: the game engine with a loopback
// room hub, and each device's group manager (the send tick) with its own realtime session on the
// hub, and its playback controller on that session.
#pragma once

#include <memory>
#include <string>

#include "app/testing/GameTestEngine.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"

namespace game::testing {

// The room's other player as the session sees it; null while alone.
inline RealtimePlayer* PartnerIn(RealtimeSession& session) {
    for (auto& [actor, player] : session.Room()->Players)
        if (!player.IsLocal) return &player;
    return nullptr;
}

class GroupDevicesTest : public GameTestEngine {
protected:
    explicit GroupDevicesTest(platform::testing::TestOptions options = {}) : GameTestEngine(options) {}

    void SetUp() override {
        GameTestEngine::SetUp();
        hub = std::make_shared<LoopbackRoomHub>();
    }

    // A device's group manager on "Group<name>", its session on the hub under `nickName`, in the
    // room "group_1" unless told not to join.
    GroupScenarioManager& AddGroupManager(const std::string& name, const std::string& nickName = {},
                                          bool join = true) {
        auto& group = CreateObject("Group" + name).AddComponent<GroupScenarioManager>();
        group.SetClient(std::make_unique<RealtimeSession>(hub, nickName));
        if (join) group.Client()->JoinRoom("group_1");
        return group;
    }
    // A device's playback controller on "Playback<name>", on the group manager's session.
    GroupScenarioPlaybackController& AddPlayback(const std::string& name, GroupScenarioManager& group) {
        auto& playback = CreateObject("Playback" + name).AddComponent<GroupScenarioPlaybackController>();
        playback.SetClient(group.Client());
        return playback;
    }

    // A device record (any with `Group` and `Playback`) with its group manager, in the room, and
    // its playback controller, both under `name`.
    template <class Device>
    Device MakePlaybackDevice(const std::string& name) {
        Device d;
        d.Group = &AddGroupManager(name);
        d.Playback = &AddPlayback(name, *d.Group);
        return d;
    }

    std::shared_ptr<LoopbackRoomHub> hub;
};

}  // namespace game::testing
