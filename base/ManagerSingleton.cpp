// The walk-order test behind ManagerSingleton's look-up.
#include "base/ManagerSingleton.h"

#include <algorithm>

#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace game::manager_singleton_detail {

bool Reachable(const platform::scene::GameObject& object, std::vector<int>* position) {
    using platform::scene::Transform;
    if (position) position->clear();
    if (!object.IsAlive()) return false;
    const Transform* top = &object.GetTransform();
    for (const Transform* t = top; t; t = t->Parent()) {
        const auto& o = t->GetGameObject();
        if (!o.ActiveSelf() || !o.IsAlive()) return false;
        if (position && t->Parent()) position->push_back(t->GetSiblingIndex());
        top = t;
    }
    const auto* root = &top->GetGameObject();
    const auto& scenes = platform::scene::World::Current().Scenes();
    for (std::size_t s = 0; s < scenes.size(); ++s) {
        if (!scenes[s]->IsLoaded()) continue;
        for (int r = 0; r < scenes[s]->RootCount(); ++r) {
            if (&scenes[s]->GetRoot(r) != root) continue;
            if (position) {
                position->push_back(r);
                position->push_back(static_cast<int>(s));
                std::reverse(position->begin(), position->end());
            }
            return true;
        }
    }
    return false;
}

}  // namespace game::manager_singleton_detail
