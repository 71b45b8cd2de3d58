// World: the loaded scenes, the behaviours in creation order, the start queue and the
// destroy queue. One per engine; the engine's frame loop calls the passes in order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform::scene {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the running engine. Aborts when there is none.
    static World& Current();
    static bool HasCurrent();

    Scene& CreateScene(const std::string& name);
    Scene* GetSceneByName(const std::string& name) const;
    Scene& ActiveScene() const { return *m_active; }
    void SetActiveScene(Scene& scene) { m_active = &scene; }
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return m_scenes; }
    // Destroys every object of the scene at once (OnDisable, OnDestroy) and removes it.
    void UnloadScene(Scene& scene);

    // Queues the object (or component) for removal at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void DestroyImmediate(GameObject& object);
    void DrainDestroyQueue();

    // First component of type T on an active object of the loaded scenes.
    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        ForEachActiveObject([&](GameObject& o) {
            if (!found) found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    // Walks active objects depth-first; stop by returning false.
    void ForEachActiveObject(const std::function<bool(GameObject&)>& visit) const;

    // Frame passes, called by the engine.
    void RunStartPoint();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    // Called by GameObject and Component as their state changes.
    void OnComponentAttached(Component& component);
    void OnActiveChanged(GameObject& object, bool wasActive);
    void OnEnabledChanged(Behaviour& behaviour);

private:
    void Activate(GameObject& object);
    void Deactivate(GameObject& object);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void TearDown(GameObject& object);
    void ForEachBehaviour(const char* hook, void (Behaviour::*fn)());
    void Compact();

    std::vector<std::unique_ptr<Scene>> m_scenes;
    Scene* m_active = nullptr;
    int m_nextSceneHandle = 0;
    std::vector<Ref<Behaviour>> m_behaviours;  // creation order; dead entries are skipped
    std::vector<Ref<Behaviour>> m_pendingStart;
    bool m_compactDue = false;  // something was torn down since the lists were last compacted
    std::vector<Ref<GameObject>> m_destroyObjects;
    std::vector<Ref<Component>> m_destroyComponents;

public:
    // Called when a behaviour is disabled, deactivated or destroyed (the scheduler stops
    // its routines).
    std::function<void(Behaviour&)> OnBehaviourStopped;
};

// Shorthands used by game code.
inline void Destroy(GameObject& object) { World::Current().Destroy(object); }
inline void Destroy(Component& component) { World::Current().Destroy(component); }

}  // namespace platform::scene
