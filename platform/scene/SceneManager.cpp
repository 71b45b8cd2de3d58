/*
 * Queues scene loads and unloads and carries them out when their frame comes. The static request
 * calls check a name or scene first, then queue the work or return an operation that has already
 * failed. RunDue takes the due requests out of the queue and passes each to Load or Unload, which
 * look at the world's scenes afresh because earlier requests may have changed them. The build list
 * and the bundle scene names are process-wide statics, so CanLoad needs no manager instance.
 */
#include "platform/scene/SceneManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "platform/core/Fatal.h"
#include "platform/core/StaticRegistry.h"
#include "platform/formats/Json.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"
#include "platform/storage/Resources.h"

namespace platform::scene {

namespace {

SceneManager* g_current = nullptr;

struct BuildList {
    // Set once a read was tried, even if it failed.
    bool loaded = false;
    std::vector<std::string> scenes;
    std::string first;
};

BuildList& Build() {
    static BuildList b;
    return b;
}

PF_STATIC_RESET(SceneManager_BuildList, [] { SceneManager::ReloadBuildList(); });

std::vector<std::string>& BundleScenes() {
    static std::vector<std::string> scenes;
    return scenes;
}

PF_STATIC_RESET(SceneManager_BundleScenes, [] { BundleScenes().clear(); });

void ReadBuildList(BuildList& b) {
    // Starts from an empty list marked as loaded, so a missing or broken file is logged once and
    // not read again until ReloadBuildList.
    b = BuildList{};
    b.loaded = true;
    auto text = storage::Resources::LoadText("Scenes/build", {".json"});
    if (!text) {
        log::Log::Error("Scenes/build.json: {}", text.Message());
        return;
    }
    auto doc = formats::Json::Parse(*text);
    if (!doc) {
        log::Log::Error("Scenes/build.json: {}", doc.Message());
        return;
    }
    const auto& j = *doc;
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        log::Log::Error("Scenes/build.json: expected {{\"scenes\": [...], \"first\": \"...\"}}");
        return;
    }
    // Names are collected in a local and stored only after every check has passed: [\"A\", \"\"]
    // leaves the list empty instead of holding just A.
    std::vector<std::string> scenes;
    for (const auto& s : j["scenes"]) {
        if (!s.is_string() || s.get<std::string>().empty()) {
            log::Log::Error("Scenes/build.json: every scene must be a non-empty name");
            return;
        }
        scenes.push_back(s.get<std::string>());
    }
    std::string first;
    if (j.contains("first")) {
        if (!j["first"].is_string() ||
            std::find(scenes.begin(), scenes.end(), j["first"].get<std::string>()) == scenes.end()) {
            log::Log::Error("Scenes/build.json: \"first\" must name one of the scenes");
            return;
        }
        first = j["first"].get<std::string>();
    }
    b.scenes = std::move(scenes);
    b.first = std::move(first);
}

const BuildList& Builds() {
    BuildList& b = Build();
    if (!b.loaded) ReadBuildList(b);
    return b;
}

// The operation is finished before the caller gets it and never enters the queue.
AsyncOperationPtr Failed(const std::string& error) {
    log::Log::Error("{}", error);
    auto op = std::make_shared<AsyncOperation>();
    op->Finish(error);
    return op;
}

}  // namespace

SceneManager::SceneManager(World& world) : m_world(world) {
    if (g_current) Fatal("a second SceneManager in one process");
    g_current = this;
}

SceneManager::~SceneManager() {
    // Operations still waiting end with an error, so nobody waits for ever.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& p : pending) p.op->Finish("the engine stopped before the operation finished");
    // Cleared last, so code reached from Finish above can still call Current().
    g_current = nullptr;
}

SceneManager& SceneManager::Current() {
    if (!g_current) Fatal("no SceneManager (create the engine first)");
    return *g_current;
}

bool SceneManager::HasCurrent() { return g_current != nullptr; }

// Without a frame source the count of RunDue calls serves as the frame number.
int SceneManager::Frame() const { return m_frames ? m_frames() : m_runs; }

AsyncOperationPtr SceneManager::Queue(Pending p) {
    // With the default of 1 and no frame source, a request made before the first RunDue gets due =
    // 0 + 1, and that first run, which raises the count to 1, handles it.
    p.due = Frame() + m_loadFrames;
    p.op = std::make_shared<AsyncOperation>();
    // The caller and the queue share one operation; the pointer is copied before p is moved away.
    AsyncOperationPtr op = p.op;
    m_pending.push_back(std::move(p));
    return op;
}

AsyncOperationPtr SceneManager::LoadSceneAsync(const std::string& name, bool additive) {
    if (!CanLoad(name))
        return Failed(fmt::format("Scene '{}' cannot be loaded: it is not listed in Scenes/build.json", name));
    Pending p;
    p.name = name;
    p.additive = additive;
    return Current().Queue(std::move(p));
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(const std::string& name) {
    Scene* s = GetSceneByName(name);
    if (!s) return Failed(fmt::format("Scene '{}' cannot be unloaded: it is not loaded", name));
    return UnloadSceneAsync(*s);
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(const Scene& scene) {
    SceneManager& m = Current();
    // Must come before any read of scene, since IsValid only compares the address.
    if (!IsValid(&scene)) return Failed("A scene that is not loaded cannot be unloaded");
    // Two requests made while two scenes are loaded both pass this test, so Unload counts again
    // when it runs.
    if (m.m_world.Scenes().size() <= 1)
        return Failed(fmt::format("Scene '{}' cannot be unloaded: it is the last loaded scene", scene.Name()));
    Pending p;
    p.unload = true;
    p.name = scene.Name();
    p.handle = scene.Handle();
    return m.Queue(std::move(p));
}

Scene* SceneManager::GetSceneByName(const std::string& name) { return Current().m_world.GetSceneByName(name); }

Scene* SceneManager::GetActiveScene() {
    World& w = Current().m_world;
    // ActiveScene returns a reference, so the empty world is handled first.
    return w.Scenes().empty() ? nullptr : &w.ActiveScene();
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!IsValid(scene)) {
        log::Log::Error("SetActiveScene: the scene is not loaded");
        return false;
    }
    Current().m_world.SetActiveScene(*scene);
    return true;
}

bool SceneManager::IsValid(const Scene* scene) {
    if (!scene || !g_current) return false;
    for (const auto& s : g_current->m_world.Scenes())
        if (s.get() == scene) return s->IsLoaded();
    return false;
}

int SceneManager::SceneCount() { return static_cast<int>(Current().m_world.Scenes().size()); }

bool SceneManager::CanLoad(const std::string& name) {
    const auto& scenes = Builds().scenes;
    if (std::find(scenes.begin(), scenes.end(), name) != scenes.end()) return true;
    const auto& bundled = BundleScenes();
    return std::find(bundled.begin(), bundled.end(), name) != bundled.end();
}

void SceneManager::AddBundleScene(const std::string& name) {
    // A name is kept once, so one RemoveBundleScene drops it however often it was added.
    if (std::find(BundleScenes().begin(), BundleScenes().end(), name) == BundleScenes().end())
        BundleScenes().push_back(name);
}

void SceneManager::RemoveBundleScene(const std::string& name) { std::erase(BundleScenes(), name); }

const std::vector<std::string>& SceneManager::BuildScenes() { return Builds().scenes; }

const std::string& SceneManager::FirstScene() { return Builds().first; }

// Empties the list in place: references from BuildScenes and FirstScene stay valid but see empty
// values until the next query reads the file.
void SceneManager::ReloadBuildList() { Build() = BuildList{}; }

void SceneManager::RunDue() {
    ++m_runs;
    const int now = Frame();
    // Requests made while these run (from Awake) are due in a later frame.
    std::vector<Pending> due;
    // erase returns the following element, so the iterator advances by hand only when nothing was
    // removed. Due requests keep the order in which they were made.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) {
        if (p.unload) Unload(p);
        else Load(p);
    }
}

void SceneManager::Load(Pending& p) {
    // The source logs its own faults (naming the file); the manager logs the rest.
    auto fail = [&](const std::string& why, bool logged = false) {
        std::string error = fmt::format("Scene '{}' failed to load: {}", p.name, why);
        if (!logged) log::Log::Error("{}", error);
        p.op->Finish(error);
    };
    if (!m_source.Load || !m_source.Build) return fail("no scene source is set");
    // Runs before a scene is created or unloaded, so a bad file leaves the world as it was.
    auto loaded = m_source.Load(p.name);
    if (!loaded) return fail(loaded.Message(), true);
    Scene& scene = m_world.CreateScene(p.name);
    // The handle outlives the reference: unloading the others may run code that unloads this scene
    // too, and the lookup by handle below notices that.
    const int handle = scene.Handle();
    if (!p.additive) {
        // The new scene replaces every other one and becomes the active scene.
        m_world.SetActiveScene(scene);
        // Collected first, because unloading while walking Scenes() would change the list under
        // the loop.
        std::vector<Scene*> others;
        for (const auto& s : m_world.Scenes())
            if (s.get() != &scene) others.push_back(s.get());
        for (Scene* s : others)
            if (IsValid(s)) m_world.UnloadScene(*s);
    }
    Scene* target = nullptr;
    for (const auto& s : m_world.Scenes())
        if (s->Handle() == handle) target = s.get();
    if (!target) return fail("the scene was unloaded while it loaded");
    if (auto st = m_source.Build(*loaded, *target); !st) {
        // An additive scene that failed goes away; a replacing one stays (empty) so the
        // world keeps an active scene.
        if (p.additive && IsValid(target)) m_world.UnloadScene(*target);
        return fail(st.Message(), true);
    }
    // Reached only after Build succeeded, so a waiter that sees success finds the scene's content
    // in place.
    p.op->Finish();
}

void SceneManager::Unload(Pending& p) {
    // Looked up by handle because the scene may have gone since the request was queued; a new
    // scene of the same name is not taken for it.
    Scene* target = nullptr;
    for (const auto& s : m_world.Scenes())
        if (s->Handle() == p.handle) target = s.get();
    if (!target) {
        std::string error = fmt::format("Scene '{}' cannot be unloaded: it is no longer loaded", p.name);
        log::Log::Error("{}", error);
        p.op->Finish(error);
        return;
    }
    if (m_world.Scenes().size() <= 1) {
        std::string error = fmt::format("Scene '{}' cannot be unloaded: it is the last loaded scene", p.name);
        log::Log::Error("{}", error);
        p.op->Finish(error);
        return;
    }
    m_world.UnloadScene(*target);
    p.op->Finish();
}

}  // namespace platform::scene
