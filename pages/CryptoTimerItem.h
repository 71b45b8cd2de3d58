// CryptoTimerItem: the event countdown inside the game screen's GameEventTimer, the one the
// choice, cipher-puzzle and timed QTE pages start, listen to and read. It is the EventTimerItem
// under the name the game screen uses: whole seconds left, the warning colour, the room "et"
// shared in group play, elapsed time on the 64-bit monotonic clock.
#pragma once

#include "pages/EventTimerItem.h"

namespace game {

class CryptoTimerItem : public EventTimerItem {
    PF_COMPONENT(CryptoTimerItem, EventTimerItem)
};

}  // namespace game
