// Component and Behaviour: what a GameObject is made of. Behaviours receive the frame
// hooks in the order the engine's frame loop defines.
#pragma once

#include <string>

#include "platform/core/Object.h"

namespace platform::routine {
class RoutineHandle;
class Routine;
}  // namespace platform::routine

namespace platform::scene {

class GameObject;
class Transform;
class TypeInfo;
class World;
template <class T>
const TypeInfo& TypeOf();

class Component : public Object {
public:
    ~Component() override;

    static const TypeInfo& StaticType();
    static const char* StaticTypeName() { return "Component"; }
    virtual const TypeInfo& GetType() const;

    GameObject& GetGameObject() const { return *m_gameObject; }
    Transform& GetTransform() const { return *m_transform; }
    const std::string& Name() const;

    // Each component has its own flag; only behaviours act on it.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

    template <class T>
    T* GetComponent() const;

protected:
    virtual void OnEnabledChanged() {}
    // Once, as the component joins its object, before Awake and whether or not the object is
    // active.
    virtual void OnAttached() {}
    // Something above this component that it may have read has changed: its object or an
    // ancestor moved to another parent (Transform::SetParent), or a component that the
    // descendants of its object read was added, enabled or disabled at or above it
    // (Transform::NotifyParentsChanged). Components that keep what they found above them
    // drop it here. Keep it cheap, and leave the tree as it is.
    virtual void OnParentsChanged() {}

protected:
    // Its object is active in the hierarchy (false while it has none).
    bool ObjectActive() const { return m_objectActive; }

    GameObject* m_gameObject = nullptr;

private:
    friend class GameObject;
    friend class Transform;
    friend class World;
    // Runs one of the hooks above for the scene; an exception from game code is logged and
    // ends that call only.
    void RunHook(const char* name, void (Component::*hook)());
    bool m_enabled = true;
    // Its object's ActiveInHierarchy, kept by GameObject: the frame's hooks read it for every
    // behaviour, and the object need not be read for it.
    bool m_objectActive = false;
    Transform* m_transform = nullptr;  // its object's, set with m_gameObject; read every frame
};

class Behaviour : public Component {
public:
    static const TypeInfo& StaticType();
    static const char* StaticTypeName() { return "Behaviour"; }
    const TypeInfo& GetType() const override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const { return Enabled() && ObjectActive(); }
    bool HasStarted() const { return m_started; }

    // Starts a routine owned by this behaviour; its first step runs inside the call.
    routine::RoutineHandle StartRoutine(routine::Routine routine);
    void StopRoutine(const routine::RoutineHandle& handle);
    void StopAllRoutines();

protected:
    void OnEnabledChanged() override;

private:
    friend class World;
    friend class GameObject;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enableCalled = false;  // OnEnable ran and OnDisable has not
    bool m_registered = false;
};

}  // namespace platform::scene

// The name, base and type entry of a component class. Put it first in the class body.
#define PF_COMPONENT(T, BaseT)                                                               \
public:                                                                                      \
    using Super = BaseT;                                                                     \
    static const char* StaticTypeName() { return #T; }                                      \
    static const ::platform::scene::TypeInfo& StaticType() {                                 \
        return ::platform::scene::TypeOf<T>();                                               \
    }                                                                                        \
    const ::platform::scene::TypeInfo& GetType() const override { return StaticType(); }    \
                                                                                             \
private:

#include "platform/scene/TypeInfo.h"
