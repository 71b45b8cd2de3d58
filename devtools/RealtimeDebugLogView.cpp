/*
 * Registers the one template reference that SetLogText and LogText work through.
 */
#include "devtools/RealtimeDebugLogView.h"

#include "platform/scene/Schema.h"

namespace game {

void RealtimeDebugLogView::Describe(platform::scene::Schema<RealtimeDebugLogView>& s) {
    s.Ref("logText", &RealtimeDebugLogView::logText);
}

}  // namespace game
