#include "canvas/CanvasTypes.h"

#include "canvas/CameraManager.h"
#include "canvas/CanvasManager.h"
#include "canvas/RuleFader.h"
#include "platform/scene/TypeInfo.h"
// Skinned models.
#include "canvas/MMDModel.h"

namespace game {

void RegisterCanvasTypes() {
    using platform::scene::TypeRegistry;
    TypeRegistry::Register<CameraManager>();
    TypeRegistry::Register<CanvasManager>();
    TypeRegistry::Register<RuleFader>();
    // Skinned models.
    TypeRegistry::Register<MMDModel>();
}

}  // namespace game
