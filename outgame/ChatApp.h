// ChatApp: the chat apps the invite page offers, which the chat launcher of the game shell opens.
#pragma once

#include <cstdint>

#include "platform/core/FieldTraits.h"

namespace game {

enum class ChatApp : std::int32_t { NONE = 0, FBMessenger = 1, Whatsapp = 2, Discord = 3 };
PF_ENUM_NAMES(ChatApp, NONE, FBMessenger, Whatsapp, Discord)

}  // namespace game
