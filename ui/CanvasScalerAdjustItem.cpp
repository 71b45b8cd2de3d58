#include "ui/CanvasScalerAdjustItem.h"

#include "data/DeviceInfoUtil.h"
#include "engine/RunningStory.h"
#include "platform/scene/GameObject.h"
#include "ui/UILayerStack.h"

namespace game {

void CanvasScalerAdjustItem::Start() {
    // Without a running game the managers' own fallback: the reference layout.
    RunningStory* story = RunningStory::Current();
    const glm::vec2 resolution =
        story ? story->individualConfig().defaultResolution : DeviceInfoUtil::REFERENCE_RESOLUTION;
    UILayerStack::FitScalers(GetGameObject(), resolution, DeviceInfoUtil::GetCanvasMatchRatio());
}

}  // namespace game
