#include "canvas/CanvasTypes.h"

#include "canvas/CameraManager.h"
#include "canvas/CanvasManager.h"
#include "canvas/RuleFader.h"
#include "platform/scene/TypeInfo.h"
// View effects.
#include "canvas/MultiOutline.h"
#include "canvas/ScreenFit.h"

namespace game {

void RegisterCanvasTypes() {
    using platform::scene::TypeRegistry;
    TypeRegistry::Register<CameraManager>();
    TypeRegistry::Register<CanvasManager>();
    TypeRegistry::Register<RuleFader>();
    // View effects.
    TypeRegistry::Register<MultiOutline>();
    TypeRegistry::Register<ScreenFit>();
}

}  // namespace game
