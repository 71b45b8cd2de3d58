// Values the server client's tests write out and compare: a Value from JSON text, the keys of
// packed request maps in the order they go out, and a group-play identity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "api/ApiRecordBase.h"
#include "data/GroupRoomState.h"
#include "platform/core/Value.h"
#include "tools/standin/StandinHandlers.h"

namespace game::testing {

// The Value the JSON text reads as; text that does not read fails the test.
inline platform::Value Json(const std::string& text) {
    bool ok = false;
    platform::Value v = standin::StandinHandlers::FromJson(text, ok);
    EXPECT_TRUE(ok) << text;
    return v;
}

// "id" and every other key of each map, in order: "050031:drama_id,episode_id,...".
inline std::vector<std::string> KeyShape(const platform::ValueArray& maps) {
    std::vector<std::string> out;
    for (const platform::Value& map : maps) {
        std::string line = map["id"].AsString() + ":";
        bool first = true;
        for (const auto& [key, value] : *map.GetMap()) {
            if (key.ToString() == "id") continue;
            line += (first ? "" : ",") + key.ToString();
            first = false;
        }
        out.push_back(line);
    }
    return out;
}

// The identity of a player with these partners; std::nullopt for an identity with no partner
// list at all (outside group play).
inline GroupScenarioIdentity Identity(std::int32_t player, std::optional<std::vector<std::string>> partners) {
    GroupScenarioIdentity identity;
    identity.PlayerId = player;
    identity.PartnerMatchingIdentifiers = std::move(partners);
    return identity;
}

// A connected room the records see as joined: its name, whether this device is the host and
// whether auto play is kept, as a test sets them.
class JoinedRoom : public GroupRoomState {
public:
    bool IsConnected() const override { return true; }
    bool IsHost() const override { return Host; }
    bool KeepsAutoMode() const override { return KeepsAuto; }
    std::string JoinedRoomName() const override { return Name; }
    std::vector<PlayerChapterFlags> RoomPlayersChapterFlags() const override { return Players; }

    std::string Name = "room_abc";
    std::vector<PlayerChapterFlags> Players;
    bool Host = true;
    bool KeepsAuto = false;
};

}  // namespace game::testing
