// TestStage: the desktop app's built-in check scene (--test-stage). Two cameras over a dark
// blue backdrop: "StageCamera" draws a red sprite and a white text; "GreyCamera", drawn
// after it, sees only a second, blue sprite and runs it through the grey-scale effect. The
// end-to-end test probes a screenshot at the points below.
#pragma once

#include <glm/glm.hpp>

namespace platform::boot {
class Engine;
}

namespace desktop {

struct TestStage {
    // Built for a 540 x 960 screen; probe points are in screenshot pixels (origin top-left).
    static constexpr int Width = 540;
    static constexpr int Height = 960;
    static constexpr glm::ivec2 ColourProbe{150, 330};  // centre of the red sprite
    static constexpr glm::ivec2 GreyProbe{390, 330};    // centre of the blue sprite, drawn grey
    static constexpr glm::ivec2 TextCentre{270, 630};   // centre of the text
    static constexpr glm::ivec2 BackdropProbe{270, 860};
    static constexpr int SpriteSide = 128;               // screen pixels
    static constexpr int TextPixels = 64;                // font size in screen pixels

    // Adds the cameras, sprites and text to the engine's active scene.
    static void Build(platform::boot::Engine& engine);
};

}  // namespace desktop
