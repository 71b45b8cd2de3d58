// CanvasScalerAdjustItem: for UI that lives outside the UI managers' canvases. When it starts,
// every canvas scaler of its subtree (its own and inactive ones included) gets the build
// configuration's default resolution and the device's width-or-height match, as the managers'
// own canvases have.
#pragma once

#include "platform/scene/Component.h"

namespace game {

class CanvasScalerAdjustItem : public platform::scene::Behaviour {
    PF_COMPONENT(CanvasScalerAdjustItem, platform::scene::Behaviour)
protected:
    void Start() override;
};

}  // namespace game
