// Instantiate: builds objects from a template. The whole tree is built inactive, every field
// is bound through the component's TypeInfo, references are resolved once the tree exists,
// and then the tree is activated as authored: Awake and OnEnable run in hierarchy order
// inside the call, and the call returns before any Start. A field that does not take its
// value, or a reference that finds nothing, fails the call with the template's path in the
// message (logged once); no instance is left behind.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/templates/TemplateAsset.h"

namespace platform::scene {
class GameObject;
class Scene;
class Transform;
}  // namespace platform::scene

namespace platform::templates {

// Under parent, or as a root of the active scene. worldPositionStays: the authored
// placement is taken as world placement.
Result<Ref<scene::GameObject>> Instantiate(const TemplateAsset& asset, scene::Transform* parent = nullptr,
                                           bool worldPositionStays = false);
// Loads the template by path (cached), then instantiates it.
Result<Ref<scene::GameObject>> Instantiate(const std::string& path, scene::Transform* parent = nullptr,
                                           bool worldPositionStays = false);
// Builds a scene file's roots into `scene` (the scene manager's loads). On failure the
// roots built so far are destroyed.
Status InstantiateScene(const TemplateAsset& asset, scene::Scene& scene);

}  // namespace platform::templates
