// The scene manager's source of scene content: Scenes/<Name>.scene.json, loaded through
// TemplateLoader and built with InstantiateScene.
#pragma once

#include "platform/scene/SceneManager.h"

namespace platform::templates {

scene::SceneManager::SceneSource SceneFileSource();

}  // namespace platform::templates
