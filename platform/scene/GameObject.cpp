/*
 * Builds and tears down the nodes of the object tree and keeps each node's cached active state in
 * step with its ancestors. Create gives a node its transform and hands ownership to the parent
 * transform or the active scene; AttachComponent adds further components. Changes to the tree or a
 * node's components are noted on the transform, and a changed active flag is also passed to the
 * World.
 */
#include "platform/scene/GameObject.h"

#include "platform/scene/World.h"

namespace platform::scene {

GameObject::GameObject(std::string name) : m_name(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then components in reverse order; the transform goes last.
    if (m_transform) m_transform->m_children.clear();
    while (!m_components.empty()) m_components.pop_back();
}

GameObject& GameObject::Create(const std::string& name, bool rect, Transform* parent) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(name));
    GameObject& ref = *obj;
    std::unique_ptr<Transform> t = rect ? std::unique_ptr<Transform>(new RectTransform())
                                        : std::unique_ptr<Transform>(new Transform());
    t->m_gameObject = &ref;
    t->Component::m_transform = t.get();
    ref.m_transform = t.get();
    // The transform goes in first, which makes it m_components[0] and so the last one the
    // destructor pops.
    ref.m_components.push_back(std::move(t));
    if (parent) {
        obj->m_transform->m_parent = parent;
        // obj is null after this move, so the rest of the method works through ref.
        parent->m_children.push_back(std::move(obj));
        // The layer is copied once; a later SetLayer on the parent does not reach this object.
        ref.m_layer = parent->GetGameObject().Layer();
        ref.m_activeInHierarchy = parent->GetGameObject().m_activeInHierarchy;
    } else {
        World::Current().ActiveScene().m_roots.push_back(std::move(obj));
    }
    // The transform did not pass through AttachComponent, so its active flag is copied by hand,
    // after the parent's state is known.
    ref.m_transform->Component::m_objectActive = ref.m_activeInHierarchy;
    ref.m_transform->NoteStructureChange();
    return ref;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.m_gameObject = this;
    c.m_transform = m_transform;
    c.m_objectActive = m_activeInHierarchy;
    m_components.push_back(std::move(component));
    m_transform->NoteStructureChange();
    // Runs once the pointers are set and the component is in the list, so OnAttached can already
    // use its object and siblings.
    c.RunHook("OnAttached", &Component::OnAttached);
    World::Current().OnComponentAttached(c);
}

void GameObject::RemoveComponent(Component& component) {
    // This destroys the component, so the caller's reference dangles afterwards. It must not be
    // the transform, which the next line still uses.
    std::erase_if(m_components, [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    m_transform->NoteStructureChange();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = m_transform->Parent();
    const bool now = m_activeSelf && (!parent || parent->GetGameObject().m_activeInHierarchy);
    if (now == m_activeInHierarchy) return;  // the descendants' values follow from this one
    m_activeInHierarchy = now;
    for (const auto& c : m_components) c->m_objectActive = now;
    for (const auto& child : m_transform->m_children)
        if (child) child->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    // Read before the refresh overwrites it, because the World needs the old state to compare
    // with.
    bool was = ActiveInHierarchy();
    m_activeSelf = active;
    RefreshActiveInHierarchy();
    m_transform->NoteStructureChange();
    World::Current().OnActiveChanged(*this, was);
}

Scene* GameObject::GetScene() const {
    // Scenes list only their roots, so climb to the topmost object first. A root that no scene
    // holds gives null.
    const Transform* t = m_transform;
    while (t->Parent()) t = t->Parent();
    const GameObject* root = &t->GetGameObject();
    for (const auto& s : World::Current().Scenes())
        for (const auto& r : s->m_roots)
            if (r.get() == root) return s.get();
    return nullptr;
}

GameObject* GameObject::Find(const std::string& name) {
    GameObject* found = nullptr;
    World::Current().ForEachActiveObject([&](GameObject& o) {
        if (o.Name() == name) found = &o;
        return found == nullptr;
    });
    return found;
}

}  // namespace platform::scene
