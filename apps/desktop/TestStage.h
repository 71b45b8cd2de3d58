// TestStage: the desktop app's built-in check scene (--test-stage). Two cameras over a dark
// blue backdrop: "StageCamera" draws a red sprite and a white text; "GreyCamera", drawn
// after it, sees only a second, blue sprite and runs it through the grey-scale effect. The
// backdrop is a framed picture fitted to the main camera's view (cover, left edge on the
// view's left edge, so its right frame is cut off), and a UI text in front carries an
// outline. The end-to-end test probes a screenshot at the points below.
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

    // The fitted backdrop: a picture of BackdropTexels (a frame of FrameTexels round the
    // backdrop colour) covering the 540 x 960 view, 10 screen pixels a texel.
    static constexpr glm::ivec2 BackdropTexels{64, 96};
    static constexpr int FrameTexels = 2;
    static constexpr int FramePixels = 20;
    static constexpr glm::ivec3 BackdropColour{20, 26, 77};
    static constexpr glm::ivec3 FrameColour{230, 170, 40};
    // The outlined UI text: white, with OutlineAmount copies OutlineOffset pixels round it.
    static constexpr glm::ivec2 OutlineCentre{270, 750};
    static constexpr int OutlineTextPixels = 56;
    static constexpr int OutlineAmount = 8;
    static constexpr int OutlineOffset = 3;
    static constexpr glm::ivec3 OutlineColour{240, 40, 200};

    // Adds the cameras, backdrop, sprites and texts to the engine's active scene.
    static void Build(platform::boot::Engine& engine);
};

}  // namespace desktop
