// ManagerSingleton<T>: the base of every manager and scene module. Instance() returns the
// cached live instance, else finds the first live T in the loaded scenes; it never creates
// one. SingletonComponent is the same base under the name the scenario engine uses.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/StaticRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/World.h"

namespace game {

template <class T>
class ManagerSingleton : public platform::scene::Behaviour {
public:
    static T* Instance() {
        (void)s_resetRegistered;
        if (!s_instance) {
            s_instance = platform::scene::World::HasCurrent()
                             ? platform::Ref<T>(platform::scene::World::Current().FindObjectOfType<T>())
                             : platform::Ref<T>();
        }
        return s_instance.Get();
    }
    // True while a live instance is cached; it does not search.
    static bool IsInstantiated() { return static_cast<bool>(s_instance); }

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
    static inline platform::Ref<T> s_instance;
    static inline const bool s_resetRegistered =
        (platform::StaticRegistry::Add([] { s_instance.Reset(); }), true);
};

template <class T>
using SingletonComponent = ManagerSingleton<T>;

}  // namespace game
