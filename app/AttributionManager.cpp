/*
 * Keeps one manager alive on demand and writes its events to the log as a single line of text.
 */
#include "app/AttributionManager.h"

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace game {

AttributionManager* AttributionManager::Instantiate() {
    // Makes repeated calls harmless: a second one returns the live manager and creates no object.
    if (AttributionManager* live = Instance()) return live;
    platform::scene::Transform* parent = nullptr;
    if (platform::scene::GameObject* managers = platform::scene::GameObject::Find("Managers"))
        parent = &managers->GetTransform();
    auto& object = platform::scene::GameObject::Create(StaticTypeName(), false, parent);
    object.AddComponent<AttributionManager>();
    return Instance();
}

void AttributionManager::SendEvent(const std::string& name,
                                   const std::map<std::string, std::string>& parameters) {
    std::string text;
    // Each pair brings its own leading space, so a=1 and b=2 give " a=1 b=2", and an event without
    // parameters ends after its name.
    for (const auto& [key, value] : parameters) text += fmt::format(" {}={}", key, value);
    platform::log::Log::Info("Attribution event {}{}", name, text);
}

}  // namespace game
