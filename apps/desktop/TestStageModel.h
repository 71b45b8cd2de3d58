// TestStageModel: the skinned model of the test stage (--test-stage): an amber bar of three
// skinned bones whose IK chain reaches for a target moving up and down, with a vertex morph that
// swells its tip, posed on the GPU by "Custom/MMDSkin". TestStage::Build adds it; the probes
// below are where the e2e screenshots and the desktop tests look for it.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/Color.h"

namespace desktop {

struct TestStageModel {
    // Screenshot pixels (origin top-left) of the 540 x 960 stage. The model stays within the
    // band x 170..370, y 410..590.
    static constexpr glm::ivec2 Origin{270, 500};  // the model object; the bar's middle at rest
    static constexpr int HalfLength = 90;          // the bar runs 180..360 at rest
    static constexpr int HalfThickness = 10;
    static constexpr int BandTop = 410, BandBottom = 590, BandLeft = 170, BandRight = 370;
    // The target goes round once in Period frames: highest at UpFrame, lowest at DownFrame,
    // where the chain's effector (on the bar's middle line, 15 px before its end) reaches TipUp
    // and TipDown.
    static constexpr int Period = 40;
    static constexpr int UpFrame = 10;
    static constexpr int DownFrame = 30;
    static constexpr glm::ivec2 TipUp{320, 440};
    static constexpr glm::ivec2 TipDown{320, 560};
    // The bar's fixed first third, horizontal in every frame.
    static constexpr glm::ivec2 BaseProbe{205, 500};
    static constexpr platform::render::Color32 Colour{240, 170, 40, 255};
};

// Adds the model (bones, IK target, morph, mesh and its motion) to the active scene.
void BuildTestStageModel();

}  // namespace desktop
