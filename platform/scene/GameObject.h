// GameObject: a named node of the scene tree with a transform and components it owns.
// New objects go into the active scene, or under a parent transform.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace platform::scene {

class Scene;
class Transform;

class GameObject : public Object {
public:
    // Creates an object in the active scene (or under parent). rect: a RectTransform.
    static GameObject& Create(const std::string& name, bool rect = false, Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    void SetActive(bool active);
    bool ActiveSelf() const { return m_activeSelf; }
    // Active itself and every parent active; kept up to date by SetActive and SetParent.
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }

    Transform& GetTransform() const { return *m_transform; }
    Scene* GetScene() const;

    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }
    void AttachComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    // First active object by name in the loaded scenes, or null.
    static GameObject* Find(const std::string& name);

private:
    friend class World;
    friend class Transform;
    explicit GameObject(std::string name);
    void RemoveComponent(Component& component);
    // Works out ActiveInHierarchy again from the parent's, and for the descendants whose
    // value follows.
    void RefreshActiveInHierarchy();
    template <class T>
    T* FirstInChildren(bool includeInactive) const;
    template <class T>
    void AppendInChildren(bool includeInactive, std::vector<T*>& out) const;

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    Transform* m_transform = nullptr;  // owned as m_components[0]
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace platform::scene

#include "platform/scene/Transform.h"

namespace platform::scene {

template <class T>
T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}

// Below the first object only the children's own flags decide: a child of an active object is
// active in the hierarchy exactly when it is active itself.
template <class T>
T* GameObject::FirstInChildren(bool includeInactive) const {
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : m_transform->m_children)
        if (includeInactive || child->m_activeSelf)
            if (T* t = child->FirstInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::AppendInChildren(bool includeInactive, std::vector<T*>& out) const {
    for (const auto& c : m_components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& child : m_transform->m_children)
        if (includeInactive || child->m_activeSelf) child->AppendInChildren<T>(includeInactive, out);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    return FirstInChildren<T>(includeInactive);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !ActiveInHierarchy()) return out;
    AppendInChildren<T>(includeInactive, out);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = m_transform; t; t = t->Parent())
        if (T* c = t->GetGameObject().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace platform::scene
