// The server-log record of an avatar choice, ServerLogAvatarSelectData: sent with the
// avatar-choice call while a group room is joined. Its JSON keeps every field, an absent text
// written as "".
#pragma once

#include <optional>
#include <string>

#include "base/ServerLogContext.h"

namespace game {

struct ServerLogAvatarSelectData {
    std::optional<std::string> room_id;
    ServerLogAvatarInfo avatar_info;

    // None unless a group room is joined; then the room's id and the given avatar.
    static std::optional<ServerLogAvatarSelectData> Make(const ServerLogAvatarInfo& avatarInfo);
    // {"room_id": "...", "avatar_info": {"character": "...", "look": "...", "name": "..."}}
    std::string ToJson() const;
};

}  // namespace game
