/*
 * Fills the type registries by calling each listed module's own RegisterTypes in turn, with the
 * two physics modules last; it keeps no state itself, so repeat calls rely on those functions
 * accepting them.
 */
#include "platform/boot/AllTypes.h"

#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/RenderTypes.h"
#include "platform/skeleton/SkeletonTypes.h"
#include "platform/templates/TemplateTypes.h"
#include "platform/ui/UiTypes.h"

namespace platform::boot {

void RegisterAllTypes() {
    render::RegisterTypes();
    ui::RegisterTypes();
    audio::RegisterTypes();
    anim::RegisterTypes();
    skeleton::RegisterTypes();
    templates::RegisterTypes();
    physics::Physics2D::RegisterTypes();
    physics::Physics::RegisterTypes();
}

}  // namespace platform::boot
