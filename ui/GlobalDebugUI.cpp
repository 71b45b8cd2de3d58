/*
 * Queues its own object for destruction on waking, without calling the base Awake.
 */
#include "ui/GlobalDebugUI.h"

#include "platform/scene/World.h"

namespace game {

void GlobalDebugUI::Awake() { platform::scene::Destroy(GetGameObject()); }

}  // namespace game
