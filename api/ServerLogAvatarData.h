// The server-log records of an avatar choice: ServerLogAvatarInfo (character, look and name of
// an avatar) and ServerLogAvatarSelectData, the record sent with the avatar-choice call while a
// group room is joined. Their JSON keeps every field, an absent text written as "".
#pragma once

#include <optional>
#include <string>

namespace game {

struct ServerLogAvatarInfo {
    std::optional<std::string> character;
    std::optional<std::string> look;
    std::optional<std::string> name;
};

struct ServerLogAvatarSelectData {
    std::optional<std::string> room_id;
    ServerLogAvatarInfo avatar_info;

    // None unless a group room is joined; then the room's id and the given avatar.
    static std::optional<ServerLogAvatarSelectData> Make(const ServerLogAvatarInfo& avatarInfo);
    // {"room_id": "...", "avatar_info": {"character": "...", "look": "...", "name": "..."}}
    std::string ToJson() const;
};

}  // namespace game
