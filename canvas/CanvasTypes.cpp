/*
 * Registers the canvas component classes one by one with the type registry; a class has to be
 * registered here before a scene or template can name it.
 */
#include "canvas/CanvasTypes.h"

#include "canvas/CameraManager.h"
#include "canvas/CanvasManager.h"
#include "canvas/MMDModel.h"
#include "canvas/MultiOutline.h"
#include "canvas/RuleFader.h"
#include "canvas/ScreenFit.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterCanvasTypes() {
    using platform::scene::TypeRegistry;
    TypeRegistry::Register<CameraManager>();
    TypeRegistry::Register<CanvasManager>();
    TypeRegistry::Register<RuleFader>();
    TypeRegistry::Register<MMDModel>();
    TypeRegistry::Register<MultiOutline>();
    TypeRegistry::Register<ScreenFit>();
}

}  // namespace game
