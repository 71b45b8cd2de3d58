// TestCanvas: the desktop app's built-in check of the stage (--test-canvas). It loads the game
// scene (the camera manager with its three stage cameras) and builds a 720 x 1280 canvas of
// three layers, each with one coloured sprite: "bg" (a full-canvas teal backdrop) on the
// background camera with influence 0.5, "chara" (a red square) on the character camera with
// influence 1, and "fg" (a yellow square, drawn grey by the foreground camera's grey-scale
// effect) on the foreground camera with influence 1.5. The canvas camera then moves 40 canvas
// units right, so each layer shifts left by its own share. The end-to-end run probes a
// screenshot at the points below.
//
// With a packed drama folder (--test-canvas-pack) it shows that drama's canvas instead: the
// folder's manifest is loaded into a command engine under a game manager, its stored files
// are installed into the cache's asset folder as a download would leave them (each checked
// against its hash), and the first chapter's canvas is read through the drama asset provider.
// Each canvas layer is made on its stage camera with its influence, and each image node is
// drawn from its texture (through a texture cache) at its x, y, w and h, taken from the
// canvas centre, at the canvas size of the canvas root. The canvas camera stays at rest.
#pragma once

#include <filesystem>

#include <glm/glm.hpp>

#include "platform/core/Result.h"

namespace platform::boot {
class Engine;
}

namespace desktop {

struct TestCanvas {
    // Built for a 540 x 960 window (0.75 screen pixels to a canvas unit); probe points are
    // screenshot pixels (origin top-left).
    static constexpr int Width = 540;
    static constexpr int Height = 960;
    static constexpr glm::ivec2 BackdropProbe{60, 480};   // the backdrop
    static constexpr glm::ivec2 ClearProbe{534, 480};     // the strip the backdrop left (15 px wide)
    static constexpr glm::ivec2 CharaProbe{240, 360};     // centre of the red square
    static constexpr glm::ivec2 ForeProbe{225, 735};      // centre of the grey square
    static constexpr glm::ivec2 ForeEdgeProbe{155, 735};  // inside the grey square only at influence 1.5

    // The demo drama (content/demo) shown by BuildFromPack in the same window (0.5 screen
    // pixels to a canvas unit): a wall texel row of the room, the figure's red body, the
    // teal left border of the frame.
    static constexpr glm::ivec2 DemoBackgroundProbe{100, 330};
    static constexpr glm::ivec2 DemoCharaProbe{270, 684};
    static constexpr glm::ivec2 DemoFrameProbe{30, 480};

    // Requests the game scene; the canvas is built in the frame the scene has loaded.
    static void Build(platform::boot::Engine& engine);
    // Opens the packed drama in `folder` (its manifest.xml and assets/), installs it, reads
    // its canvas and loads every image, then requests the game scene as Build does. An error
    // names what is missing or bad (folder, manifest, stored file, canvas, image); nothing is
    // shown then.
    static platform::Status BuildFromPack(platform::boot::Engine& engine,
                                          const std::filesystem::path& folder);
};

}  // namespace desktop
