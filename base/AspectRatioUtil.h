// AspectRatioUtil: the screen size in pixels and its aspect, for layout decisions.
#pragma once

#include <array>
#include <utility>

namespace game {

enum class AspectMode { TwoToThree, FourToThree, NineToSixteen, NineToNineteenPointFive };

class AspectRatioUtil {
public:
    // Height over width of each class, in the order ties are decided.
    static constexpr std::array<std::pair<AspectMode, float>, 4> s_aspectRatios{{
        {AspectMode::TwoToThree, 1.5f},
        {AspectMode::FourToThree, 4.0f / 3.0f},
        {AspectMode::NineToSixteen, 16.0f / 9.0f},
        {AspectMode::NineToNineteenPointFive, 19.5f / 9.0f},
    }};
    // The class nearest to the screen's height / width; the earlier one on a tie.
    static AspectMode GetAspectMode();
    static AspectMode AspectModeFor(int width, int height);

    static int GetScreenWidth();
    static int GetScreenHeight();
    // Width divided by height; 1 when the height is below 1.
    static float GetScreenAspect();
};

}  // namespace game
