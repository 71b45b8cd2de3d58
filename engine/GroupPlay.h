// What the runner asks of group play. GroupRoomState: the room connection (connected, the local
// player the room's master, automatic advance kept on), answered by the group manager through
// the finder group play installs with its types. GroupChoicePlayback: the shared choice of a
// choice block on this device's connection, answered by the playback controller, which the
// running story or the runner's own device gives.
#pragma once

#include <functional>

#include "base/ChoiceAnswerType.h"

namespace game {

class GroupRoomState {
public:
    virtual ~GroupRoomState() = default;

    // The group manager; null before group play installs the finder and while there is none.
    static GroupRoomState* Current() { return s_find ? s_find() : nullptr; }
    static void SetFinder(GroupRoomState* (*find)()) { s_find = find; }

    // A realtime client exists and is not idle.
    virtual bool IsConnected() const = 0;
    // The local player is the room's master client.
    virtual bool IsHost() const = 0;
    // Group play keeps automatic advance on.
    virtual bool KeepsAutoMode() const = 0;

private:
    static inline GroupRoomState* (*s_find)() = nullptr;
};

class GroupChoicePlayback {
public:
    virtual ~GroupChoicePlayback() = default;

    // This device's room connection exists and is not disconnected.
    virtual bool IsClientConnected() const = 0;
    // This device's room connection exists and its local player is the room's master client.
    virtual bool IsClientHost() const = 0;
    // Enters the shared choice of this choice block; only while playing.
    virtual bool StartSelectChoices(int choiceStartCommandId, ChoiceAnswerType answerType) = 0;
    // Only while selecting choices. The partner's pick (its option command id) for a viewer.
    virtual bool SetOnChoiceByPartner(std::function<void(int)> callback) = 0;
    // Only while selecting choices. Run on both devices when the choice is aborted.
    virtual bool SetOnAbortSelectChoice(std::function<void()> callback) = 0;
};

}  // namespace game
