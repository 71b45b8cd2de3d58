/*
 * Owns the scenes and drives the hooks of the behaviours on their objects. Attaching a behaviour
 * to an active object, or activating the object later, runs Awake and OnEnable at once; Start
 * waits for RunStartPoint, and the update passes skip a behaviour until it has started. Destroy
 * only marks and queues, and DrainDestroyQueue does the teardown. The flags m_awoken,
 * m_enableCalled and m_started on each behaviour record which hooks it has had, and are set before
 * the hook runs, so nested calls and throwing hooks cause no repeat.
 */
#include "platform/scene/World.h"

#include <exception>

#include "platform/core/Fatal.h"
#include "platform/log/Log.h"
#include "platform/scene/TypeInfo.h"

namespace platform::scene {

namespace {

World* g_current = nullptr;

// Game code that throws inside a hook ends that one call; the frame goes on.
template <class F>
void Guard(Behaviour& b, const char* hook, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log::Log::Exception("Exception in {}.{}: {}", b.GetType().Name, hook, e.what());
    } catch (...) {
        log::Log::Exception("unknown exception in {}.{}", b.GetType().Name, hook);
    }
}

}  // namespace

World::World() {
    if (g_current) Fatal("a second World in one process");
    g_current = this;
    Transform::NoteSceneStructureChange();
}

// Scenes go from the newest to the oldest. g_current is cleared only afterwards, because hooks run
// by the teardown may still call World::Current().
World::~World() {
    while (!m_scenes.empty()) UnloadScene(*m_scenes.back());
    g_current = nullptr;
    Transform::NoteSceneStructureChange();
}

World& World::Current() {
    if (!g_current) Fatal("no World (create the engine first)");
    return *g_current;
}

bool World::HasCurrent() { return g_current != nullptr; }

Scene& World::CreateScene(const std::string& name) {
    Transform::NoteSceneStructureChange();
    // Handles start at 1 and are not reused after an unload, since the counter only rises.
    m_scenes.push_back(std::make_unique<Scene>(name, ++m_nextSceneHandle));
    if (!m_active) m_active = m_scenes.back().get();
    return *m_scenes.back();
}

// Names need not be unique: the earliest created match wins, and null means no match.
Scene* World::GetSceneByName(const std::string& name) const {
    for (const auto& s : m_scenes)
        if (s->Name() == name) return s.get();
    return nullptr;
}

void World::UnloadScene(Scene& scene) {
    // Hooks that run here may make objects: they go to another loaded scene, or (for the
    // last one) into this one and are torn down in the next round. A root a hook destroyed
    // already is not torn down twice.
    if (m_active == &scene)
        for (const auto& s : m_scenes)
            if (s.get() != &scene) {
                m_active = s.get();
                break;
            }
    while (!scene.m_roots.empty()) {
        // The round's roots are held by this local list until the round ends, so an object torn
        // down early stays in memory while the hooks of its siblings run.
        auto roots = std::move(scene.m_roots);
        scene.m_roots.clear();
        for (auto& root : roots)
            if (root->IsAlive()) TearDown(*root);
    }
    scene.m_loaded = false;
    Transform::NoteSceneStructureChange();
    // This deletes the scene, so the reference must not be used below except for its address.
    std::erase_if(m_scenes, [&](const std::unique_ptr<Scene>& s) {
        if (s.get() != &scene) return false;
        if (m_active == s.get()) m_active = nullptr;
        return true;
    });
    // Reached with a scene left when a hook created one while the last was being unloaded. With no
    // scene left m_active stays null, and ActiveScene() may not be called until CreateScene has
    // run.
    if (!m_active && !m_scenes.empty()) m_active = m_scenes.front().get();
    Compact();
}

// A behaviour on an inactive object is listed too, but its Awake is left to Activate. Awake does
// not depend on Enabled(); OnEnable does.
void World::OnComponentAttached(Component& component) {
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (!b) return;
    m_behaviours.emplace_back(b);
    m_pendingStart.emplace_back(b);
    if (!b->GetGameObject().ActiveInHierarchy()) return;
    b->m_awoken = true;
    Guard(*b, "Awake", [&] { b->Awake(); });
    // Everything is tested again because Awake may have disabled the behaviour, or switched its
    // object off and on, in which case Activate has already run OnEnable.
    if (Ref<Behaviour>(b) && b->Enabled() && !b->m_enableCalled && b->GetGameObject().ActiveInHierarchy()) {
        b->m_enableCalled = true;
        Guard(*b, "OnEnable", [&] { b->OnEnable(); });
    }
}

void World::Activate(GameObject& object) {
    // Ends the descent at a child that is switched off itself; its subtree gets its hooks when
    // that child is switched on.
    if (!object.ActiveInHierarchy()) return;
    for (auto* b : object.GetComponents<Behaviour>()) {
        // Taken before Awake runs, so that the test after it can tell whether the behaviour
        // survived.
        Ref<Behaviour> ref(*b);  // GetComponents lists no nulls
        if (!b->m_awoken) {
            b->m_awoken = true;
            Guard(*b, "Awake", [&] { b->Awake(); });
        }
        if (ref && b->Enabled() && !b->m_enableCalled && object.ActiveInHierarchy()) {
            b->m_enableCalled = true;
            Guard(*b, "OnEnable", [&] { b->OnEnable(); });
        }
    }
    Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) Activate(t.GetChild(i).GetGameObject());
}

// Walks the whole subtree, including parts that were inactive already; m_enableCalled keeps those
// from a second OnDisable. m_awoken and m_started stay set, so a later activation brings OnEnable
// but not Awake or Start.
void World::Deactivate(GameObject& object) {
    for (auto* b : object.GetComponents<Behaviour>()) {
        if (!b->m_enableCalled) continue;
        b->m_enableCalled = false;
        Guard(*b, "OnDisable", [&] { b->OnDisable(); });
        if (OnBehaviourStopped) OnBehaviourStopped(*b);
    }
    Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) Deactivate(t.GetChild(i).GetGameObject());
}

// Compares the state in the hierarchy, not the object's own switch: turning on a child under an
// inactive parent gives false before and after, so no hook runs.
void World::OnActiveChanged(GameObject& object, bool wasActive) {
    bool now = object.ActiveInHierarchy();
    if (now == wasActive) return;
    if (now) Activate(object);
    else Deactivate(object);
}

// On an inactive object nothing happens yet, as Activate reads Enabled() when the object comes on.
void World::OnEnabledChanged(Behaviour& b) {
    if (!b.GetGameObject().ActiveInHierarchy()) return;
    if (b.Enabled() && !b.m_enableCalled) {
        b.m_enableCalled = true;
        Guard(b, "OnEnable", [&] { b.OnEnable(); });
    } else if (!b.Enabled() && b.m_enableCalled) {
        b.m_enableCalled = false;
        Guard(b, "OnDisable", [&] { b.OnDisable(); });
        if (OnBehaviourStopped) OnBehaviourStopped(b);
    }
}

void World::Destroy(GameObject& object) {
    if (object.IsPendingDestroy()) return;
    object.MarkPendingDestroy();
    m_destroyObjects.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (component.IsPendingDestroy()) return;
    // The walks and DestroyNow find parents and children through the Transform, so it goes only
    // with its object.
    if (dynamic_cast<Transform*>(&component)) {
        log::Log::Error("Destroying a Transform is not allowed; destroy its GameObject \"{}\"", component.Name());
        return;
    }
    component.MarkPendingDestroy();
    m_destroyComponents.emplace_back(&component);
}

void World::DestroyImmediate(GameObject& object) { DestroyNow(object); }

// Children go before their parent. The hooks of an object's behaviours all run before any of its
// components is marked dead, so OnDestroy can still use its siblings. Memory is released by the
// caller, not here.
void World::TearDown(GameObject& object) {
    m_compactDue = true;
    Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) TearDown(t.GetChild(i).GetGameObject());
    for (auto* b : object.GetComponents<Behaviour>()) {
        if (b->m_enableCalled) {
            b->m_enableCalled = false;
            Guard(*b, "OnDisable", [&] { b->OnDisable(); });
        }
        // Told even when OnEnable was not in force, so the handler can hear twice of a behaviour
        // that was disabled earlier and must accept that.
        if (OnBehaviourStopped) OnBehaviourStopped(*b);
        if (b->m_awoken) Guard(*b, "OnDestroy", [&] { b->OnDestroy(); });
    }
    for (const auto& c : object.Components()) c->MarkDead();
    object.MarkDead();
}

void World::DestroyNow(GameObject& object) {
    if (!object.IsAlive()) return;
    TearDown(object);
    if (Transform* parent = object.GetTransform().Parent()) {
        parent->NoteStructureChange();
        auto owned = parent->TakeChild(object);
        owned.reset();
        return;
    }
    Transform::NoteSceneStructureChange();
    // A root whose scene is being unloaded is not found here: UnloadScene has moved it to its own
    // list, which frees it.
    for (auto& s : m_scenes) {
        auto& roots = s->m_roots;
        for (auto it = roots.begin(); it != roots.end(); ++it)
            if (it->get() == &object) {
                auto owned = std::move(*it);
                roots.erase(it);
                return;
            }
    }
}

void World::DestroyComponentNow(Component& component) {
    if (!component.IsAlive()) return;
    m_compactDue = true;
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        if (b->m_enableCalled) {
            b->m_enableCalled = false;
            Guard(*b, "OnDisable", [&] { b->OnDisable(); });
        }
        if (OnBehaviourStopped) OnBehaviourStopped(*b);
        if (b->m_awoken) Guard(*b, "OnDestroy", [&] { b->OnDestroy(); });
    }
    component.MarkDead();
    component.GetGameObject().RemoveComponent(component);
}

void World::DrainDestroyQueue() {
    // Destroys requested while draining (from OnDestroy) are drained in the same pass.
    while (!m_destroyObjects.empty() || !m_destroyComponents.empty()) {
        // Each queue is moved out before it is walked, so a request from a hook goes into a fresh
        // vector instead of growing the one in use.
        auto components = std::move(m_destroyComponents);
        m_destroyComponents.clear();
        for (auto& c : components)
            if (c) DestroyComponentNow(*c);
        // An entry may have died meanwhile: if a parent and its child are both queued, the
        // parent's teardown takes the child along and the child's Ref then tests false.
        auto objects = std::move(m_destroyObjects);
        m_destroyObjects.clear();
        for (auto& o : objects)
            if (o) DestroyNow(*o);
    }
    Compact();
}

void World::Compact() {
    // Only teardowns make dead entries; the lists are long and most frames destroy nothing.
    if (!m_compactDue) return;
    m_compactDue = false;
    std::erase_if(m_behaviours, [](const Ref<Behaviour>& b) { return !b; });
    std::erase_if(m_pendingStart, [](const Ref<Behaviour>& b) { return !b; });
}

// The count is fixed on entry: if three are queued and the first Start attaches a fourth, the
// fourth waits for the next call. Disabled or inactive entries stay queued until a later call
// finds them ready.
void World::RunStartPoint() {
    std::size_t count = m_pendingStart.size();
    bool any = false;
    for (std::size_t i = 0; i < count && i < m_pendingStart.size(); ++i) {
        Ref<Behaviour> b = m_pendingStart[i];
        if (!b || b->m_started || !b->IsActiveAndEnabled()) continue;
        b->m_started = true;
        any = true;
        Guard(*b, "Start", [&] { b->Start(); });
    }
    if (any || count)
        std::erase_if(m_pendingStart, [](const Ref<Behaviour>& b) { return !b || b->m_started; });
}

void World::ForEachBehaviour(const char* hook, void (Behaviour::*fn)()) {
    // The size is tested again on each turn as well, because a hook that unloads a scene compacts
    // this list during the pass.
    std::size_t count = m_behaviours.size();
    for (std::size_t i = 0; i < count && i < m_behaviours.size(); ++i) {
        // A raw pointer: a hook that adds behaviours may move the list, and a copy of the
        // Ref would keep nothing alive.
        Behaviour* b = m_behaviours[i].Get();
        if (!b || !b->m_started || !b->IsActiveAndEnabled()) continue;
        Guard(*b, hook, [&] { (b->*fn)(); });
    }
}

void World::RunFixedUpdate() { ForEachBehaviour("FixedUpdate", &Behaviour::FixedUpdate); }
void World::RunUpdate() { ForEachBehaviour("Update", &Behaviour::Update); }
void World::RunLateUpdate() { ForEachBehaviour("LateUpdate", &Behaviour::LateUpdate); }

// Unlike the update passes, this and SendApplicationQuit do not ask for m_started, so a behaviour
// still waiting for Start is told too.
void World::SendApplicationPause(bool paused) {
    std::size_t count = m_behaviours.size();
    for (std::size_t i = 0; i < count && i < m_behaviours.size(); ++i) {
        Ref<Behaviour> b = m_behaviours[i];
        if (b && b->IsActiveAndEnabled()) Guard(*b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
    }
}

void World::SendApplicationQuit() {
    std::size_t count = m_behaviours.size();
    for (std::size_t i = 0; i < count && i < m_behaviours.size(); ++i) {
        Ref<Behaviour> b = m_behaviours[i];
        if (b && b->IsActiveAndEnabled()) Guard(*b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
    }
}

// In walk, true means go on and false ends everything, so an inactive object skips just its own
// subtree. ActiveSelf() is enough because only children of active objects are reached. The lists
// are walked in place: visit must not add or remove roots or scenes.
void World::ForEachActiveObject(const std::function<bool(GameObject&)>& visit) const {
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        if (!o.ActiveSelf() || !o.IsAlive()) return true;
        if (!visit(o)) return false;
        Transform& t = o.GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i)
            if (!walk(t.GetChild(i).GetGameObject())) return false;
        return true;
    };
    for (const auto& s : m_scenes) {
        if (!s->IsLoaded()) continue;
        for (const auto& r : s->m_roots)
            if (!walk(*r)) return;
    }
}

}  // namespace platform::scene
