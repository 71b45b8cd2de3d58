/*
 * Registers the module's components with the scene type registry, one call per type.
 */
#include "platform/render/RenderTypes.h"

#include "platform/render/Blur.h"
#include "platform/render/Camera.h"
#include "platform/render/GreyScale.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/Sepia.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/TypeInfo.h"

namespace platform::render {

void RegisterTypes() {
    using scene::TypeRegistry;
    // Each type is passed as a template argument, so its header is included above; a new component
    // needs both the include and a line here. The bases Renderer and ImageEffect get entries of
    // their own beside the components built on them.
    TypeRegistry::Register<Camera>();
    TypeRegistry::Register<Renderer>();
    TypeRegistry::Register<SpriteRenderer>();
    TypeRegistry::Register<TextMesh>();
    TypeRegistry::Register<MeshFilter>();
    TypeRegistry::Register<MeshRenderer>();
    TypeRegistry::Register<LineRenderer>();
    TypeRegistry::Register<ParticleSystem>();
    TypeRegistry::Register<ImageEffect>();
    TypeRegistry::Register<GreyScale>();
    TypeRegistry::Register<Sepia>();
    TypeRegistry::Register<Blur>();
    TypeRegistry::Register<ScreenOverlay>();
}

}  // namespace platform::render
