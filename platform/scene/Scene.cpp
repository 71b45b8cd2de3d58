/*
 * Defines Scene's destructor where GameObject is complete, so the root list can delete its
 * objects.
 */
#include "platform/scene/Scene.h"

#include "platform/scene/GameObject.h"

namespace platform::scene {

Scene::~Scene() = default;

}  // namespace platform::scene
