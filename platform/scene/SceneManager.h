// SceneManager: loads scenes by name, additively or replacing the others, and unloads them.
// A request is finished at step 3 of the next frame (or later when the load takes more
// frames, as tests may set): the scene's objects are built and woken (Awake/OnEnable), then
// the AsyncOperation turns done. Scenes/build.json lists the scenes in the build and the
// first one to open: {"scenes": ["GlobalScene", ...], "first": "GlobalScene"}; only those
// can be loaded. One per engine; the static calls act on the engine's instance.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/scene/AsyncOperation.h"

namespace platform::scene {

class Scene;
class World;

class SceneManager {
public:
    // Where scene content comes from (the template module's scene files). Both calls log
    // their own faults.
    struct SceneSource {
        // Loads and checks a scene's file before anything is unloaded.
        std::function<Result<std::shared_ptr<const void>>(const std::string& name)> Load;
        // Builds the loaded content into the (empty) scene.
        std::function<Status(const std::shared_ptr<const void>& loaded, Scene& scene)> Build;
    };

    explicit SceneManager(World& world);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    static SceneManager& Current();
    static bool HasCurrent();

    void SetSource(SceneSource source) { m_source = std::move(source); }
    // The frame number requests are counted in (the engine's frame count).
    void SetFrameSource(std::function<int()> frames) { m_frames = std::move(frames); }
    // Frames from a request to its completion; at least 1 (the next frame).
    void SetLoadFrames(int frames) { m_loadFrames = frames < 1 ? 1 : frames; }
    int LoadFrames() const { return m_loadFrames; }

    // A load of a scene in the build. additive: beside the loaded scenes; otherwise the new
    // scene replaces them all and becomes the active scene. A scene outside the build gives
    // an operation that is already done with an error (logged).
    static AsyncOperationPtr LoadSceneAsync(const std::string& name, bool additive);
    // Unloads the first loaded scene of that name. The last loaded scene cannot be unloaded.
    static AsyncOperationPtr UnloadSceneAsync(const std::string& name);
    static AsyncOperationPtr UnloadSceneAsync(const Scene& scene);

    // The first loaded scene of that name, or null.
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetActiveScene();
    // False (and no change) for a scene that is not loaded.
    static bool SetActiveScene(Scene* scene);
    // The scene is loaded (the pointer is only compared, never read, so a stale one is safe).
    static bool IsValid(const Scene* scene);
    static int SceneCount();

    // In Scenes/build.json, or brought by a loaded content bundle.
    static bool CanLoad(const std::string& name);
    // A scene whose file came with a content bundle: loadable like a build scene until removed
    // (the bundle's owner removes it when it unloads the bundle).
    static void AddBundleScene(const std::string& name);
    static void RemoveBundleScene(const std::string& name);
    static const std::vector<std::string>& BuildScenes();
    // The scene the build opens first; empty when build.json names none.
    static const std::string& FirstScene();
    // Reads build.json again on the next question.
    static void ReloadBuildList();

    // Step 3: finishes the requests that are due.
    void RunDue();
    // Requests not finished yet.
    int PendingCount() const { return static_cast<int>(m_pending.size()); }

private:
    struct Pending {
        bool unload = false;
        std::string name;
        bool additive = true;
        int handle = 0;  // unload: the scene's handle
        int due = 0;
        AsyncOperationPtr op;
    };
    AsyncOperationPtr Queue(Pending p);
    void Load(Pending& p);
    void Unload(Pending& p);
    int Frame() const;

    World& m_world;
    SceneSource m_source;
    std::function<int()> m_frames;
    int m_runs = 0;
    int m_loadFrames = 1;
    std::vector<Pending> m_pending;
};

}  // namespace platform::scene
