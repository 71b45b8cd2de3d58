/*
 * Asks the platform for the screen size on each call, so no stale size is kept here.
 */
#include "app/AspectRatioUtil.h"

#include "platform/loop/Screen.h"

namespace game {

int AspectRatioUtil::GetScreenWidth() { return platform::loop::Screen::Width(); }
int AspectRatioUtil::GetScreenHeight() { return platform::loop::Screen::Height(); }

float AspectRatioUtil::GetScreenAspect() {
    int h = GetScreenHeight();
    // Avoids dividing by zero.
    if (h < 1) return 1.0f;
    return static_cast<float>(GetScreenWidth()) / static_cast<float>(h);
}

}  // namespace game
