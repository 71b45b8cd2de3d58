/*
 * Builds one DrawList per frame from the scene's renderers, cameras and outside draw sources, then
 * hands it to the backend. Install hooks two frame phases: Animation advances the particle
 * systems, Render builds, renders and presents. A build lets the sources prepare, collects the
 * scene, fills passes for the cameras in depth order, then gathers and orders the overlays. Scene
 * objects come from cached lists of raw pointers that are rebuilt when Transform::StructureVersion
 * changes, so these lists must be refreshed before they are read.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/Fatal.h"
#include "platform/log/Log.h"
#include "platform/loop/FrameHost.h"
#include "platform/loop/Screen.h"
#include "platform/loop/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform::render {

namespace {

RenderSystem* g_current = nullptr;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Pre-order walk of every object of the loaded scenes. visit(object, activeInHierarchy);
// with activeOnly, inactive subtrees are skipped.
template <class F>
void WalkScenes(scene::World& world, bool activeOnly, F&& visit) {
    struct Item {
        scene::GameObject* object;
        bool parentActive;
    };
    // An explicit stack, filled in reverse, gives pre-order: for children A and B, B is pushed
    // first, so A and its whole subtree are visited before B.
    std::vector<Item> stack;
    for (const auto& s : world.Scenes()) {
        if (!s->IsLoaded()) continue;
        for (int r = s->RootCount() - 1; r >= 0; --r) stack.push_back({&s->GetRoot(r), true});
        while (!stack.empty()) {
            Item it = stack.back();
            stack.pop_back();
            scene::GameObject& o = *it.object;
            // Skipping here leaves the children unpushed, so a dead object hides its subtree too.
            if (!o.IsAlive()) continue;
            bool active = it.parentActive && o.ActiveSelf();
            if (activeOnly && !active) continue;
            visit(o, active);
            scene::Transform& t = o.GetTransform();
            for (int i = t.ChildCount() - 1; i >= 0; --i) stack.push_back({&t.GetChild(i).GetGameObject(), active});
        }
    }
}

}  // namespace

RenderSystem& RenderSystem::Install(loop::FrameHost& engine, std::unique_ptr<IRenderBackend> backend) {
    // A second call swaps the backend alone; registering the handlers again would advance and draw
    // twice a frame.
    if (g_current) {
        g_current->SetBackend(std::move(backend));
        return *g_current;
    }
    std::shared_ptr<RenderSystem> system(new RenderSystem());
    system->SetBackend(std::move(backend));
    g_current = system.get();
    // Taken before the move below empties the pointer; the handlers capture it without owning the
    // system.
    RenderSystem* raw = system.get();
    // The engine owns the system and drops it before its world; the handlers die with it.
    engine.Own(std::move(system));
    engine.AddPhaseHandler(loop::FrameHost::Phase::Animation,
                           [raw] { raw->AdvanceParticles(loop::Time::DeltaTime()); });
    engine.AddPhaseHandler(loop::FrameHost::Phase::Render, [raw] { raw->RenderFrame(); });
    return *raw;
}

bool RenderSystem::HasCurrent() { return g_current != nullptr; }

RenderSystem& RenderSystem::Current() {
    if (!g_current) Fatal("no RenderSystem installed");
    return *g_current;
}

RenderSystem::~RenderSystem() {
    if (g_current == this) g_current = nullptr;
    m_list.Clear();
    RenderTexture::ClearPool();
}

void RenderSystem::SetBackend(std::unique_ptr<IRenderBackend> backend) {
    // RenderFrame calls the backend without a test, so null must not replace a working one.
    if (!backend) {
        log::Log::Error("RenderSystem::SetBackend without a backend; keeping '{}'", m_backend ? m_backend->Name() : "none");
        return;
    }
    m_backend = std::move(backend);
}

void RenderSystem::AddSource(const std::shared_ptr<IDrawSource>& source) {
    if (source) m_sources.push_back(source);
}

void RenderSystem::RemoveSource(const IDrawSource* source) {
    // Sources are held weakly, so entries whose source has died go in the same pass.
    std::erase_if(m_sources, [&](const std::weak_ptr<IDrawSource>& w) {
        auto s = w.lock();
        return !s || s.get() == source;
    });
}

void RenderSystem::RenderFrame() {
    const DrawList& list = BuildDrawList();
    m_backend->Render(list);
    m_backend->Present();
}

void RenderSystem::RefreshSceneLists() {
    const std::uint64_t version = scene::Transform::StructureVersion();
    // Between version changes the lists are reused as they are, so Enabled and active states are
    // looked at again here at the next rebuild.
    if (m_sceneListsVersion == version) return;
    m_sceneRenderers.clear();
    m_sceneCameras.clear();
    int hierarchy = 0;
    WalkScenes(scene::World::Current(), true, [&](scene::GameObject& o, bool) {
        // One number per active object in walk order, shared by all its components; it goes into
        // the sort keys.
        const int h = hierarchy++;
        for (const auto& c : o.Components()) {
            if (!c->Enabled()) continue;
            if (auto* r = dynamic_cast<Renderer*>(c.get()))
                m_sceneRenderers.push_back({r, h});
            else if (auto* cam = dynamic_cast<Camera*>(c.get()))
                m_sceneCameras.push_back({cam, h});
        }
    });
    m_sceneListsVersion = version;
}

void RenderSystem::CollectScene() {
    m_renderers.clear();
    m_cameras.clear();
    m_items.clear();
    // The lists are cleared first, so without a world the frame has no scene draws instead of last
    // frame's.
    if (!scene::World::HasCurrent()) return;
    RefreshSceneLists();
    for (const SceneRenderer& s : m_sceneRenderers) {
        // Layer and bounds are read each frame; the cache holds just the pointer and the hierarchy
        // number.
        RendererEntry e{s.renderer, s.hierarchy, s.renderer->GetGameObject().Layer(), s.renderer->Bounds()};
        // A renderer placed at NaN or infinity (a bad value from a file) has no place to
        // draw and would break the sort.
        if (!Finite(e.bounds.center) || !Finite(e.bounds.extents)) continue;
        if (const auto* mesh = dynamic_cast<const MeshRenderer*>(s.renderer)) e.cullable = !mesh->Skinned();
        m_renderers.push_back(e);
    }
    // Sorting a copy leaves the cached cameras in hierarchy order, which the stable sort keeps for
    // cameras of equal depth.
    m_cameras = m_sceneCameras;
    std::stable_sort(m_cameras.begin(), m_cameras.end(),
                     [](const CameraEntry& a, const CameraEntry& b) { return a.camera->Depth() < b.camera->Depth(); });
}

void RenderSystem::BuildCamera(const CameraEntry& entry) {
    Camera& cam = *entry.camera;
    const scene::Rect pixels = cam.PixelRect();
    // A rect under one pixel gets no pass, so the index below counts drawn cameras, not entries.
    if (pixels.width < 1 || pixels.height < 1) return;

    const int index = static_cast<int>(m_list.Cameras.size());
    m_list.Cameras.emplace_back();
    {
        CameraPass& pass = m_list.Cameras.back();
        pass.CameraId = cam.InstanceId();
        pass.Name = cam.GetGameObject().Name();
        pass.Depth = cam.Depth();
        pass.ClearFlags = cam.ClearFlags();
        pass.Background = cam.BackgroundColor();
        pass.CullingMask = cam.CullingMask();
        pass.View = cam.WorldToCameraMatrix();
        pass.Projection = cam.ProjectionMatrix();
        pass.PixelRect = pixels;
        pass.Target = cam.TargetTexture();
    }
    std::vector<ImageEffect*> effects;
    for (ImageEffect* e : cam.GetGameObject().GetComponents<ImageEffect>())
        if (e->Enabled()) effects.push_back(e);
    const int w = static_cast<int>(pixels.width), h = static_cast<int>(pixels.height);
    if (!effects.empty()) m_list.Cameras.back().Image = RenderTexture::GetTemporary(w, h, 24);

    const glm::mat4 view = m_list.Cameras.back().View;
    // With effects the draws go to the temporary image, and the last effect writes the camera's
    // own target.
    const std::shared_ptr<RenderTexture> drawTarget =
        m_list.Cameras.back().Image ? m_list.Cameras.back().Image : m_list.Cameras.back().Target;
    const bool ortho = cam.Orthographic();
    const float halfH = cam.OrthographicSize(), halfW = halfH * cam.Aspect();
    const float nearClip = cam.NearClipPlane(), farClip = cam.FarClipPlane();

    for (auto& r : m_renderers) {
        if (!cam.DrawsLayer(r.layer)) continue;
        const Bounds vb = r.bounds.Transformed(view);
        const glm::vec3 mn = vb.min(), mx = vb.max();
        if (r.cullable) {
            // In view space the camera looks along -z, so -mn.z is the far side and -mx.z the near
            // side. A box from z -12 to -8 spans distances 8 to 12 and is kept when near is at
            // most 12 and far at least 8.
            if (-mn.z < nearClip || -mx.z > farClip) continue;
            // The side planes are tested for orthographic cameras alone; with size 5 and aspect
            // 1.6 the view reaches 8 units left and right.
            if (ortho && (mx.x < -halfW || mn.x > halfW || mx.y < -halfH || mn.y > halfH)) continue;
        }
        // The first camera that keeps a renderer collects it; later cameras reuse the same range
        // of m_items. With firstItem 7 and itemCount 2 that is items 7 and 8. Indices stay good
        // when m_items grows, which pointers would not.
        if (!r.collected) {
            r.collected = true;
            r.firstItem = m_items.size();
            RendererOutput out(m_list, m_items);
            r.renderer->Collect(out);
            r.itemCount = m_items.size() - r.firstItem;
        }
        // Depth is measured at the centre of what it draws (a world-space line's points may
        // lie away from its object).
        const float distance = -(view * glm::vec4(r.bounds.center, 1.0f)).z;
        CameraPass& pass = m_list.Cameras.back();
        for (std::size_t i = r.firstItem; i < r.firstItem + r.itemCount; ++i) {
            const RendererItem& item = m_items[i];
            DrawCmd cmd;
            cmd.Camera = index;
            cmd.Target = drawTarget;
            // The last part counts the pass's draws so far, giving the items of one renderer
            // distinct keys in the order it added them.
            cmd.Key = {r.renderer->SortingOrder(), distance, r.hierarchy, static_cast<int>(pass.Draws.size())};
            cmd.Material = item.Material;
            cmd.MainTexture = item.MainTexture;
            cmd.FirstVertex = item.FirstVertex;
            cmd.VertexCount = item.VertexCount;
            cmd.FirstIndex = item.FirstIndex;
            cmd.IndexCount = item.IndexCount;
            cmd.Blend = item.Blend;
            cmd.Text = item.Text;
            cmd.Skin = item.Skin;
            cmd.RendererId = r.renderer->InstanceId();
            cmd.Name = r.renderer->GetGameObject().Name();
            pass.Draws.push_back(std::move(cmd));
        }
    }

    for (const auto& weak : m_sources)
        if (auto source = weak.lock()) {
            DrawSink sink(m_list, index);
            // A throwing source is logged and the frame goes on with the other sources.
            try {
                source->CollectCamera(cam, sink);
            } catch (const std::exception& e) {
                log::Log::Exception("Exception in a draw source for camera '{}': {}", cam.GetGameObject().Name(), e.what());
            }
        }
    // Comes after the sources so that what they added to the pass is ordered with the renderers'
    // draws.
    SortDraws(m_list.Cameras.back().Draws);

    if (effects.empty()) return;
    // The camera's image runs through the effects in component order; each writes a fresh
    // temporary, the last one the camera's own destination.
    CameraPass& pass = m_list.Cameras.back();
    Graphics::Recording recording(pass.Blits);
    std::shared_ptr<RenderTexture> source = pass.Image;
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const bool last = i + 1 == effects.size();
        // With effects A and B, A reads pass.Image and writes a temporary, then B reads that and
        // writes pass.Target.
        std::shared_ptr<RenderTexture> dest = last ? pass.Target : RenderTexture::GetTemporary(w, h);
        ImageEffect* effect = effects[i];
        recording.SetEffect(effect->GetType().Name, effect->InstanceId(), dest);
        // Both marks are taken after dest was obtained, so undoing a failed effect removes its own
        // blits and temporaries but leaves dest usable.
        const std::size_t before = pass.Blits.size();
        const std::uint64_t mark = RenderTexture::TemporaryMark();
        try {
            effect->OnRenderImage(source, dest);
        } catch (const std::exception& e) {
            log::Log::Exception("Exception in image effect {} of camera '{}': {}", effect->GetType().Name,
                                cam.GetGameObject().Name(), e.what());
            // What it took from the pool would otherwise stay taken for good.
            RenderTexture::ReleaseTemporariesSince(mark);
            pass.Blits.resize(before);
            // A plain copy stands in for the failed effect, so the chain still has an image to
            // pass on.
            Graphics::Blit(source, dest);
        }
        // A temporary goes back once the effect reading it is done; pass.Image is left for the
        // release after the loop, so it is not released twice.
        if (source != pass.Image) RenderTexture::ReleaseTemporary(source);
        source = dest;
    }
    RenderTexture::ReleaseTemporary(pass.Image);
}

const DrawList& RenderSystem::BuildDrawList() {
    m_list.Clear();
    m_list.Frame = loop::Time::FrameCount();
    m_list.ScreenWidth = loop::Screen::Width();
    m_list.ScreenHeight = loop::Screen::Height();

    std::erase_if(m_sources, [](const std::weak_ptr<IDrawSource>& w) { return w.expired(); });
    // Preparing precedes CollectScene, so scene changes a source makes here count in this frame.
    for (const auto& weak : m_sources)
        if (auto source = weak.lock()) {
            try {
                source->PrepareFrame();
            } catch (const std::exception& e) {
                log::Log::Exception("Exception while a draw source prepared the frame: {}", e.what());
            }
        }

    CollectScene();
    for (const auto& c : m_cameras) BuildCamera(c);

    for (const auto& weak : m_sources)
        if (auto source = weak.lock()) {
            DrawSink sink(m_list, -1);
            try {
                source->CollectOverlay(sink);
            } catch (const std::exception& e) {
                log::Log::Exception("Exception in a draw source's overlay: {}", e.what());
            }
        }
    // The stable sort keeps commands equal in both keys in the order they arrived.
    const auto overlayBefore = [](const DrawCmd& a, const DrawCmd& b) {
        if (a.Key.SortingOrder != b.Key.SortingOrder) return a.Key.SortingOrder < b.Key.SortingOrder;
        return a.Key.Hierarchy < b.Key.Hierarchy;
    };
    // Overlays mostly arrive in order (one canvas's draws come in hierarchy order); moving
    // the commands is what a sort costs.
    if (!std::is_sorted(m_list.Overlays.begin(), m_list.Overlays.end(), overlayBefore))
        std::stable_sort(m_list.Overlays.begin(), m_list.Overlays.end(), overlayBefore);
    RenderTexture::CollectTemporaries();
    return m_list;
}

void RenderSystem::RefreshParticleList() {
    const std::uint64_t version = scene::Transform::StructureVersion();
    if (m_particleListVersion == version) return;
    m_particleSystems.clear();
    // Inactive objects are included because Advance has to see active go false to notice the next
    // activation for PlayOnAwake.
    WalkScenes(scene::World::Current(), false, [&](scene::GameObject& o, bool) {
        for (ParticleSystem* p : o.GetComponents<ParticleSystem>()) m_particleSystems.push_back(p);
    });
    m_particleListVersion = version;
}

void RenderSystem::AdvanceParticles(float dt) {
    if (!scene::World::HasCurrent()) return;
    RefreshParticleList();
    // By index, and stopping when the tree changes: advancing leaves it as it is, but a kept
    // pointer must not outlive its system.
    const std::uint64_t version = m_particleListVersion;
    for (std::size_t i = 0; i < m_particleSystems.size() && scene::Transform::StructureVersion() == version;
         ++i) {
        ParticleSystem* p = m_particleSystems[i];
        p->Advance(dt, p->GetGameObject().ActiveInHierarchy() && p->Enabled());
    }
}

}  // namespace platform::render
