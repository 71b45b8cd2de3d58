// GroupRoomState: what the runner, the records and the user data ask of group play's room
// connection (connected, the local player the room's master, automatic advance kept on, the
// room joined), answered by the group manager through the finder group play installs with its
// types.
#pragma once

#include <string>
#include <vector>

namespace game {

class ScenarioFlagSet;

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
    // The name of the room joined; empty outside a room.
    virtual std::string JoinedRoomName() const = 0;

    // One player of the joined room as the runner's flag tests see it: whether it is this
    // device's player, and the chapter flags its device published.
    struct PlayerChapterFlags {
        bool IsLocal = false;
        const ScenarioFlagSet* Flags = nullptr;
    };
    // Every player of the joined room, this device's included, in the room's order; empty
    // without a realtime client or a room. The pointers live until the room changes.
    virtual std::vector<PlayerChapterFlags> RoomPlayersChapterFlags() const = 0;

    // The room id of a room's name: the part after its first "_"; empty without one.
    static std::string RoomIdOf(const std::string& roomName) {
        const auto underscore = roomName.find('_');
        return underscore == std::string::npos ? std::string() : roomName.substr(underscore + 1);
    }

private:
    static inline GroupRoomState* (*s_find)() = nullptr;
};

}  // namespace game
