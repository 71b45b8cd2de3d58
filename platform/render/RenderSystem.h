// RenderSystem: the frame's render step. Each frame it lets outside sources prepare (UI
// layout and mesh rebuilds), collects the active cameras and renderers of the loaded scenes,
// culls per camera by layer mask and view, builds one sorted DrawList with each camera's
// image-effect passes and the overlays, hands it to the backend and presents. It also
// advances particle systems in the animation step. One per engine, owned by it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Bounds.h"
#include "platform/render/DrawList.h"
#include "platform/render/IRenderBackend.h"
#include "platform/render/Renderer.h"

namespace platform::loop {
class FrameHost;
}

namespace platform::render {

class Camera;
class ParticleSystem;

// Something besides the scene's renderers that draws: the UI's canvases.
class IDrawSource {
public:
    virtual ~IDrawSource() = default;
    // First in the render step.
    virtual void PrepareFrame() {}
    // What `camera` draws besides its renderers (canvases in camera space). The commands'
    // sort keys place them among the renderers.
    virtual void CollectCamera(const Camera& /*camera*/, DrawSink& /*sink*/) {}
    // What is drawn over every camera (overlay canvases); ordered by sorting order, then
    // hierarchy, then the order added.
    virtual void CollectOverlay(DrawSink& /*sink*/) {}
};

class RenderSystem {
public:
    // Creates the engine's render system with this backend, gives it to the engine to own
    // and hooks it into the render and animation steps. When one exists, its backend is
    // replaced instead.
    static RenderSystem& Install(loop::FrameHost& engine, std::unique_ptr<IRenderBackend> backend);
    static bool HasCurrent();
    // Aborts when none is installed.
    static RenderSystem& Current();

    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;
    ~RenderSystem();

    IRenderBackend& Backend() { return *m_backend; }
    void SetBackend(std::unique_ptr<IRenderBackend> backend);

    // Sources are held weakly; one that is gone is dropped.
    void AddSource(const std::shared_ptr<IDrawSource>& source);
    void RemoveSource(const IDrawSource* source);

    // Step 13: BuildDrawList, the backend's Render and Present.
    void RenderFrame();
    // Builds this frame's list without rendering it (benchmarks and tools).
    const DrawList& BuildDrawList();
    // The list built last.
    const DrawList& LastDrawList() const { return m_list; }

    // Step 10: every particle system of the loaded scenes, by `dt` seconds.
    void AdvanceParticles(float dt);

private:
    RenderSystem() = default;
    struct RendererEntry {
        Renderer* renderer;
        int hierarchy;
        int layer;
        Bounds bounds;
        bool cullable = true;  // false for a skinned mesh, whose rest bounds say nothing of its pose
        bool collected = false;
        std::size_t firstItem = 0, itemCount = 0;
    };
    struct CameraEntry {
        Camera* camera;
        int hierarchy;
    };
    // An enabled renderer of an active object and its object's pre-order index.
    struct SceneRenderer {
        Renderer* renderer;
        int hierarchy;
    };
    // The renderers and cameras of the loaded scenes in hierarchy order, and every particle
    // system (inactive objects included): walked again only after a change of make-up
    // (Transform::StructureVersion), read for their placement every frame.
    void RefreshSceneLists();
    void RefreshParticleList();
    void CollectScene();
    void BuildCamera(const CameraEntry& entry);

    std::unique_ptr<IRenderBackend> m_backend;
    std::vector<std::weak_ptr<IDrawSource>> m_sources;
    DrawList m_list;
    std::vector<RendererEntry> m_renderers;
    std::vector<CameraEntry> m_cameras;
    std::vector<RendererItem> m_items;
    std::uint64_t m_sceneListsVersion = 0;  // 0: never walked
    std::vector<SceneRenderer> m_sceneRenderers;
    std::vector<CameraEntry> m_sceneCameras;
    std::uint64_t m_particleListVersion = 0;
    std::vector<ParticleSystem*> m_particleSystems;
};

}  // namespace platform::render
