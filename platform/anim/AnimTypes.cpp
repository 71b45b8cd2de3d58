#include "platform/anim/AnimTypes.h"

#include "platform/anim/AnimJson.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/scene/TypeInfo.h"
#include "platform/templates/AssetResolvers.h"

namespace platform::anim {

void RegisterTypes() {
    scene::TypeRegistry::Register<Animator>();
    // Errors come back to the template loader, which logs them with the template's path.
    templates::AssetResolvers::Register<AnimatorController>(
        [](const templates::AssetLink& link) { return detail::ReadControllerFile(link.Path); });
    templates::AssetResolvers::Register<AnimationClip>(
        [](const templates::AssetLink& link) { return detail::ReadClipFile(link.Path); });
}

}  // namespace platform::anim
