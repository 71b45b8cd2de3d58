// AspectRatioUtil: the screen size in pixels and its aspect, for layout decisions.
#pragma once

namespace game {

class AspectRatioUtil {
public:
    static int GetScreenWidth();
    static int GetScreenHeight();
    // Width divided by height; 1 when the height is below 1.
    static float GetScreenAspect();
};

}  // namespace game
