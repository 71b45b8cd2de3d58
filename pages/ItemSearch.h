// The child lookup of the story pages' items: the first descendant with a given name, inactive
// ones included, searched depth first in child order.
#pragma once

#include <string_view>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace game {

inline platform::scene::GameObject* FindDescendant(const platform::scene::Transform& root,
                                                   std::string_view name) {
    for (int i = 0; i < root.ChildCount(); ++i) {
        platform::scene::Transform& child = root.GetChild(i);
        if (child.GetGameObject().Name() == name) return &child.GetGameObject();
        if (auto* found = FindDescendant(child, name)) return found;
    }
    return nullptr;
}

// The component T on the named descendant, or null.
template <class T>
T* FindDescendantComponent(const platform::scene::Transform& root, std::string_view name) {
    platform::scene::GameObject* o = FindDescendant(root, name);
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace game
