// ServerLogContext: the figures that server-log records carry, set by the runner and the
// story pages as a chapter plays.
#pragma once

#include <string>

#include "platform/core/StaticRegistry.h"

namespace game {

class ServerLogContext {
public:
    // True while automatic advance is suspended.
    static inline bool PausedAutoMode = false;
    // The option id the last "choice" metric named; choice-result records carry it.
    static inline std::string SelectId;

    static void Reset() {
        PausedAutoMode = false;
        SelectId.clear();
    }
};

}  // namespace game
