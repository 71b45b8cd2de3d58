/*
 * Reads the screen size afresh on each call and turns it into a ratio or a layout class.
 * AspectModeFor does the classing from plain numbers, so it needs no screen.
 */
#include "base/AspectRatioUtil.h"

#include <cmath>

#include "platform/loop/Screen.h"

namespace game {

int AspectRatioUtil::GetScreenWidth() { return platform::loop::Screen::Width(); }
int AspectRatioUtil::GetScreenHeight() { return platform::loop::Screen::Height(); }

float AspectRatioUtil::GetScreenAspect() {
    int h = GetScreenHeight();
    if (h < 1) return 1.0f;
    return static_cast<float>(GetScreenWidth()) / static_cast<float>(h);
}

AspectMode AspectRatioUtil::AspectModeFor(int width, int height) {
    // Height over width, the inverse of GetScreenAspect: 1080 by 1920 gives 1.778 and picks
    // NineToSixteen. A zero width gives 0, which lies nearest to 4/3, so FourToThree.
    const float ratio = width == 0 ? 0.0f : static_cast<float>(height) / static_cast<float>(width);
    AspectMode best = s_aspectRatios[0].first;
    float bestDiff = std::fabs(ratio - s_aspectRatios[0].second);
    for (std::size_t i = 1; i < s_aspectRatios.size(); ++i) {
        const float diff = std::fabs(ratio - s_aspectRatios[i].second);
        if (diff < bestDiff) {
            bestDiff = diff;
            best = s_aspectRatios[i].first;
        }
    }
    return best;
}

AspectMode AspectRatioUtil::GetAspectMode() { return AspectModeFor(GetScreenWidth(), GetScreenHeight()); }

}  // namespace game
