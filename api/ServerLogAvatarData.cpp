/*
 * Builds the avatar-choice log record from the joined room's id and the caller's avatar, and
 * prints it as JSON.
 */
#include "api/ServerLogAvatarData.h"

#include <nlohmann/json.hpp>

#include "base/ServerLogContext.h"

namespace game {

std::optional<ServerLogAvatarSelectData> ServerLogAvatarSelectData::Make(
    const ServerLogAvatarInfo& avatarInfo) {
    // With no record, AvatarChoiceRequest leaves "analytics_datas" out of its call.
    if (!ServerLogContext::IsJoinedRoom()) return std::nullopt;
    ServerLogAvatarSelectData data;
    data.room_id = ServerLogContext::GetRoomId();
    data.avatar_info = avatarInfo;
    return data;
}

std::string ServerLogAvatarSelectData::ToJson() const {
    auto text = [](const std::optional<std::string>& v) { return v ? *v : std::string(); };
    // The ordered JSON type prints keys in the order they are inserted, so the text has a fixed
    // layout; the plain type would sort them.
    nlohmann::ordered_json info = {{"character", text(avatar_info.character)},
                                   {"look", text(avatar_info.look)},
                                   {"name", text(avatar_info.name)}};
    nlohmann::ordered_json object = {{"room_id", text(room_id)}, {"avatar_info", std::move(info)}};
    return object.dump();
}

}  // namespace game
