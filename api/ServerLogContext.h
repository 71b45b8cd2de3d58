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

    // Why the shop was last opened, for the purchase records.
    static constexpr int PurchaseSituationShort = 11;   // the balance did not cover a price
    static constexpr int PurchaseSituationOpened = 12;  // the player opened it
    static inline int PurchaseSituation = 0;

    static void Reset() {
        PausedAutoMode = false;
        SelectId.clear();
        PurchaseSituation = 0;
    }
};

}  // namespace game
