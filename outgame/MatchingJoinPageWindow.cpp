#include "outgame/MatchingJoinPageWindow.h"

#include "platform/core/StaticRegistry.h"
#include "platform/scene/Schema.h"

namespace game {

PF_STATIC_RESET(MatchingJoinPageWindow_Reset, [] { MatchingJoinPageWindow::isRoomCreater = false; });

void MatchingJoinPageWindow::Describe(platform::scene::Schema<MatchingJoinPageWindow>&) {}

}  // namespace game
