// The realtime room as a group-play device sees it: its shared properties (RealtimeRoomProperties)
// and who the master client is. Owned by the RealtimeSession that joined it.
#pragma once

#include <string>

#include "groupplay/SyncProperty.h"

namespace game {

struct RealtimeRoomProperties {
    // "et": seconds the host's event countdown has run.
    SyncProperty<float> EventTimerSec{"et", 0.0f};
};

struct RealtimeRoom {
    std::string Name;  // "<kind>_<room id>"
    RealtimeRoomProperties Properties;
    int LocalActorId = 0;
    int MasterActorId = 0;
};

}  // namespace game
