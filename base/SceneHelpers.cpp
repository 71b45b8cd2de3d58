#include "base/SceneHelpers.h"

#include "platform/core/Text.h"
#include "platform/routine/Invoker.h"
#include "platform/scene/World.h"

namespace game {

namespace {

// Owns delayed calls to components that cannot run routines themselves. It sits on the
// component's own object, so the call ends when that object is deactivated or destroyed,
// as it would for a behaviour.
class DelayedInvokeRunner : public platform::scene::Behaviour {
    PF_COMPONENT(DelayedInvokeRunner, platform::scene::Behaviour)
};

}  // namespace

using platform::routine::Routine;
using platform::routine::Wait;
using platform::scene::GameObject;
using platform::scene::RectTransform;
using platform::scene::Transform;

Transform* SceneHelpers::Child(Transform* root, const std::string& name, bool includeInactive) {
    return scene_helpers_detail::FirstUnder(root, includeInactive, [&](GameObject& o) -> Transform* {
        return o.Name() == name ? &o.GetTransform() : nullptr;
    });
}

GameObject& SceneHelpers::AttachChild(Transform& parent, GameObject& child, glm::vec3 localPosition,
                                      glm::vec3 localScale) {
    Transform& t = child.GetTransform();
    // The local placement is set below, so the world placement need not be kept.
    t.SetParent(&parent, false);
    t.SetLocalScale(localScale);
    if (auto* rect = dynamic_cast<RectTransform*>(&t))
        rect->SetAnchoredPosition(glm::vec2(localPosition.x, localPosition.y));
    else
        t.SetLocalPosition(localPosition);
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    SetLayerRecursively(child, parent.GetGameObject().Layer());
    return child;
}

GameObject& SceneHelpers::CreateChild(Transform& parent, const std::string& name, glm::vec3 localPosition,
                                      glm::vec3 localScale) {
    bool rect = dynamic_cast<RectTransform*>(&parent) != nullptr;
    GameObject& child = GameObject::Create(name, rect, &parent);
    return AttachChild(parent, child, localPosition, localScale);
}

void SceneHelpers::SetLayerRecursively(GameObject& object, int layer) {
    object.SetLayer(layer);
    Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) SetLayerRecursively(t.GetChild(i).GetGameObject(), layer);
}

void SceneHelpers::DestroyChildren(Transform& transform) {
    // Handles, not pointers: OnDisable of one child may destroy or move another.
    std::vector<platform::Ref<GameObject>> children;
    children.reserve(static_cast<std::size_t>(transform.ChildCount()));
    for (int i = 0; i < transform.ChildCount(); ++i)
        children.emplace_back(&transform.GetChild(i).GetGameObject());
    for (auto& c : children)
        if (c) c->SetActive(false);
    transform.DetachChildren();
    for (auto& c : children)
        if (c) platform::scene::Destroy(*c);
}

platform::routine::RoutineHandle SceneHelpers::InvokeDelayed(Component& component, const std::string& name,
                                                             float delaySeconds,
                                                             platform::scene::ArgList args) {
    auto* owner = dynamic_cast<platform::scene::Behaviour*>(&component);
    if (!owner) owner = &GetOrAddComponent<DelayedInvokeRunner>(component.GetGameObject());
    return owner->StartRoutine(
        _invoke(platform::Ref<Component>(&component), name, delaySeconds, std::move(args)));
}

Routine SceneHelpers::_invoke(platform::Ref<Component> component, std::string name, float delaySeconds,
                              platform::scene::ArgList args) {
    if (delaySeconds > 0) co_yield Wait::Seconds(delaySeconds);
    // A component destroyed on its own while the runner waited is skipped.
    if (component) platform::routine::Invoker::CallByName(*component, name, args);
    co_yield Wait::NextFrame();
}

std::string SceneHelpers::FormatThousands(std::int64_t value) {
    return platform::Text::FormatThousands(value);
}

}  // namespace game
