#include "base/ServerLogContext.h"

namespace game {

PF_STATIC_RESET(ServerLogContext, [] { ServerLogContext::Reset(); });

}  // namespace game
