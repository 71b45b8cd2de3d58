// Clone: a copy of a live object tree, as list rows and page dots are made from an inactive
// row under their list. Every component is copied with the fields its Describe table lists
// (plain values, assets, templates and references); a reference to an object or component
// inside the copied tree points to its copy, one outside the tree stays as it is. Names,
// placement, layers, tags, active and enabled flags are copied; listeners added at run time
// and state no field describes are not. The copy is built inactive and then takes the
// source's own active flag, so Awake and OnEnable run inside the call only when the source
// is active.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Result.h"

namespace platform::scene {

class GameObject;
class Transform;

// Under parent (or as a root of the active scene), keeping the source's local placement. A
// component that cannot be created, or a field that does not take the copied value, fails
// the call (logged) and leaves nothing behind.
Result<Ref<GameObject>> CloneTree(const GameObject& source, Transform* parent);

}  // namespace platform::scene
