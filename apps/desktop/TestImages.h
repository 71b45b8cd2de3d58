// TestImages: `sorvane --test-images` opens the image download test scene ("ImagesTest") with
// the desktop content-bundle package on the object store (--store-base, the stand-in's
// "/store" in a local run; its bundles under "/bundles"). With --test-images-road PREFIX it
// takes the scene's road as a player would: once the buttons are on it screenshots them and
// taps "Load HD", screenshots the download's percentage, then in the second scene holds the up
// arrow for a second and presses Space, with a screenshot of the scene, of the player moved and
// of its jump (PREFIX1-buttons.png ... PREFIX5-jump.png), printing each step; then it quits.
// The road lives beside the scenes (engine phase handlers), since each scene replaces the last.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "apps/desktop/InputScript.h"
#include "platform/core/Result.h"

namespace platform::boot {
class Engine;
}

namespace desktop {

class TestImages {
public:
    // Frames the road waits for each step at most, and the frames it holds the up arrow.
    static constexpr int StepFrames = 3600;
    static constexpr int HoldFrames = 60;

    // Installs the package on storeBase + "/bundles" and loads the scene; with road, the road
    // too (its screenshots named from prefix; windowSize in window points, for its taps).
    static platform::Status Build(platform::boot::Engine& engine, const std::string& storeBase, bool road,
                                  std::string prefix, glm::ivec2 windowSize);

    // The tap the road wants played from the next frame on, once; the program attaches it.
    static std::optional<InputScript::Action> TakeInput();
    // A screenshot the program takes now: the file and what it shows; empty once taken.
    static std::pair<std::string, std::string> TakeShot();
    // The road ran to its end.
    static bool RoadCompleted();
};

}  // namespace desktop
