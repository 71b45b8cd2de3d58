// ServerLogContext: the figures that server-log records carry, set by the runner and the
// story pages as a chapter plays.
#pragma once

#include "platform/core/StaticRegistry.h"

namespace game {

class ServerLogContext {
public:
    // True while automatic advance is suspended.
    static inline bool PausedAutoMode = false;

    static void Reset() { PausedAutoMode = false; }
};

}  // namespace game
