/*
 * Loads the template named by the UiTemplate field under this object's transform on waking; an
 * empty name or a failed load is logged and leaves the scene root without that UI.
 */
#include "ui/SceneUIRoot.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "ui/PrefabManager.h"

namespace game {

void SceneUIRoot::Describe(platform::scene::Schema<SceneUIRoot>& s) {
    s.Field("UiTemplate", &SceneUIRoot::UiTemplate);
}

void SceneUIRoot::Awake() {
    if (UiTemplate.empty()) {
        platform::log::Log::Error("The scene root {} names no UI template", GetGameObject().Name());
        return;
    }
    if (!PrefabManager::LoadPrefab(UiTemplate, &GetTransform()))
        platform::log::Log::Error("The scene's UI '{}' did not load", UiTemplate);
}

}  // namespace game
