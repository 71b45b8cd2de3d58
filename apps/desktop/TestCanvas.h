// TestCanvas: the desktop app's built-in check of the live canvas (--test-canvas and
// --test-canvas-pack). It shows the demo drama's stage, "canvas/stage.xml": the canvas is read
// through the current resource provider and adopted by CanvasManager::Load once the game scene
// (the camera manager with its three stage cameras) has loaded; every node but the stage
// positions becomes an object of the same id (AddObject), Mia gets her outfit and expression
// (SetObjectVar) and stands at the "stage_center" position (SetPos), and the canvas manager's
// frame step builds and animates them: the room on the background camera, Mia idling on the
// character camera, the lamp, sparks and caption on the foreground camera. The canvas camera
// stays at rest.
//
// Build reads the demo drama's folder (content/demo of the source tree unless another is
// given) through a folder provider. BuildFromPack opens a packed drama folder instead: its
// manifest is loaded into a command engine under a game manager, its stored files are
// installed into the cache's asset folder as a download would leave them (each checked
// against its hash), and the stage is read through the drama asset provider. Both check,
// before the scene is requested, that the stage loads and every resource its nodes name
// reads, and every image decodes.
#pragma once

#include <filesystem>

#include <glm/glm.hpp>

#include "platform/core/Result.h"

namespace platform::boot {
class Engine;
}

namespace desktop {

struct TestCanvas {
    static constexpr const char* StagePath = "canvas/stage.xml";
    // The canvas position Mia is placed at.
    static constexpr const char* MiaPosition = "stage_center";

    // Built for a 540 x 960 window (0.5 screen pixels to a canvas unit); probe points are
    // screenshot pixels (origin top-left).
    static constexpr int Width = 540;
    static constexpr int Height = 960;
    // A wall texel of the room, clear of every other node.
    static constexpr glm::ivec2 BackgroundProbe{100, 330};
    // Mia's shirt (her casual outfit), beside her swaying arm.
    static constexpr glm::ivec2 CharaProbe{250, 420};
    // The lamp's glow beside the sparks, inside it however it bobs.
    static constexpr glm::ivec2 ForeProbe{426, 210};
    // Mia's head, shoulders and arm (x, y, width, height): her idle animation moves pixels here.
    static constexpr glm::ivec4 MiaRegion{200, 220, 140, 140};

    // Shows the stage of the demo folder. An error names what is missing or bad (folder,
    // canvas, resource, image); nothing is shown then.
    static platform::Status Build(platform::boot::Engine& engine, const std::filesystem::path& demoFolder);
    static platform::Status Build(platform::boot::Engine& engine);
    // Opens the packed drama in `folder` (its manifest.xml and assets/), installs it, and
    // shows its stage as Build does. An error names what is missing or bad (folder, manifest,
    // stored file, canvas, resource, image); nothing is shown then.
    static platform::Status BuildFromPack(platform::boot::Engine& engine,
                                          const std::filesystem::path& folder);
};

}  // namespace desktop
