// ManagerSingleton<T>: the base of every manager and scene module. Instance() returns the
// cached live instance, else the first live T in the loaded scenes; it never creates one.
// Every T enters a list of its kind as it is made and leaves it as it is destroyed, so a
// look-up reads only that list and answers at once when there is no T at all; the scene is
// never searched. SingletonComponent is the same base under the name the scenario engine uses.
#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/StaticRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace game {

namespace manager_singleton_detail {

// True when the object and every object above it are active and not destroyed and its root
// is in a loaded scene of the current world, that is, when a depth-first walk of the loaded
// scenes reaches it. position, when given, receives the walk-order key: the scene's index,
// then the sibling index of each object from the root down (a smaller key is walked first).
bool Reachable(const platform::scene::GameObject& object, std::vector<int>* position);

}  // namespace manager_singleton_detail

template <class T>
class ManagerSingleton : public platform::scene::Behaviour {
public:
    static T* Instance() {
        (void)s_resetRegistered;
        if (T* cached = s_instance.Get()) return cached;
        if (!s_firstLive || !platform::scene::World::HasCurrent()) return nullptr;
        T* found = FirstReachable();
        if (found) s_instance = platform::Ref<T>(found);
        return found;
    }
    // True while a live instance is cached; it does not search.
    static bool IsInstantiated() { return static_cast<bool>(s_instance); }
    // The live instance, else a new one on its own object named after the type, under
    // "Managers" when that object exists.
    static T* Instantiate() {
        if (T* live = Instance()) return live;
        platform::scene::Transform* parent = nullptr;
        if (platform::scene::GameObject* managers = platform::scene::GameObject::Find("Managers"))
            parent = &managers->GetTransform();
        platform::scene::GameObject::Create(T::StaticTypeName(), false, parent).template AddComponent<T>();
        return Instance();
    }

    ManagerSingleton() {
        m_nextLive = s_firstLive;
        if (s_firstLive) s_firstLive->m_prevLive = this;
        s_firstLive = this;
    }
    ~ManagerSingleton() override {
        if (m_prevLive)
            m_prevLive->m_nextLive = m_nextLive;
        else
            s_firstLive = m_nextLive;
        if (m_nextLive) m_nextLive->m_prevLive = m_prevLive;
    }

protected:
    // The long-lived managers begin their Awake with it: when another live instance is the
    // Instance, it destroys this component (at the end of the frame, as every destroy) and
    // gives true, and the caller returns at once, so a second copy brought in by a scene load
    // never runs. An object not yet reachable in the loaded scenes finds no Instance and is kept.
    bool DestroyIfNotInstance() {
        T* current = Instance();
        if (!current || current == static_cast<T*>(this)) return false;
        platform::scene::Destroy(*this);
        return true;
    }

private:
    // The first T of the first object, in the walk order of the loaded scenes, that holds a
    // live T: what a search of the scenes would find, read from the list of T's alone.
    static T* FirstReachable() {
        using platform::scene::GameObject;
        namespace detail = manager_singleton_detail;
        const GameObject* best = nullptr;
        std::vector<int> bestAt, at;  // filled only once a second object is reachable
        for (const ManagerSingleton* c = s_firstLive; c; c = c->m_nextLive) {
            const GameObject* object = c->m_gameObject;  // null until the component is attached
            if (!object || object == best) continue;
            if (!best) {
                if (detail::Reachable(*object, nullptr)) best = object;
                continue;
            }
            if (!detail::Reachable(*object, &at)) continue;
            if (bestAt.empty()) detail::Reachable(*best, &bestAt);
            if (at < bestAt) {
                best = object;
                bestAt.swap(at);
            }
        }
        return best ? best->template GetComponent<T>() : nullptr;
    }

    ManagerSingleton* m_prevLive = nullptr;
    ManagerSingleton* m_nextLive = nullptr;
    // The T's that exist, newest first; constant-initialised, so it outlives every component.
    static inline ManagerSingleton* s_firstLive = nullptr;
    static inline platform::Ref<T> s_instance;
    static inline const bool s_resetRegistered =
        (platform::StaticRegistry::Add([] { s_instance.Reset(); }), true);
};

template <class T>
using SingletonComponent = ManagerSingleton<T>;

}  // namespace game
