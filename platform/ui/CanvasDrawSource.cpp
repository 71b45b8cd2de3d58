#include "platform/ui/CanvasDrawSource.h"

#include <array>

#include "platform/loop/FrameHost.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"

namespace platform::ui {

namespace {
bool Overlaps(const scene::Rect& clip, const std::array<glm::vec3, 4>& corners) {
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const auto& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return x1 >= clip.xMin() && x0 <= clip.xMax() && y1 >= clip.yMin() && y0 <= clip.yMax();
}
}  // namespace

void CanvasDrawSource::PrepareFrame() {
    Canvas::UpdateAllRootLayouts();
    m_roots.clear();
    int base = 0;
    for (Canvas* root : Canvas::Roots()) {
        RootDraws& r = m_roots.emplace_back();
        r.Root = Ref<Canvas>(root);
        r.HierarchyBase = base;
        for (Graphic* g : root->CollectGraphics()) {
            g->Rebuild();
            r.Graphics.emplace_back(g);
        }
        base += static_cast<int>(r.Graphics.size()) + 1;
    }
}

void CanvasDrawSource::CollectOverlay(render::DrawSink& sink) {
    for (const RootDraws& r : m_roots)
        if (r.Root && r.Root->DrawsAsOverlay()) Emit(r, nullptr, sink);
}

void CanvasDrawSource::CollectCamera(const render::Camera& camera, render::DrawSink& sink) {
    for (const RootDraws& r : m_roots)
        if (r.Root && r.Root->EventCamera() == &camera && camera.DrawsLayer(r.Root->GetGameObject().Layer()))
            Emit(r, &camera, sink);
}

void CanvasDrawSource::Emit(const RootDraws& r, const render::Camera* camera, render::DrawSink& sink) {
    Canvas& root = *r.Root;
    int index = r.HierarchyBase;
    for (const Ref<Graphic>& ref : r.Graphics) {
        ++index;
        Graphic* g = ref.Get();
        if (!g) continue;
        const VertexHelper& mesh = g->Mesh();
        if (mesh.CurrentIndexCount() == 0) continue;
        scene::RectTransform* rt = g->GetRectTransform();
        if (!rt) continue;
        std::optional<scene::Rect> clip = RectMask::ClipFor(g->GetTransform());
        if (clip && !Overlaps(*clip, rt->GetWorldCorners())) continue;

        render::Color tint = g->StateTint();
        tint.a *= CanvasGroup::CombinedAlpha(g->GetTransform());
        mesh.FillDrawVertices(rt->LocalToWorldMatrix(), tint, m_vertices);

        render::DrawCmd cmd;
        Canvas* own = g->GetCanvas();
        cmd.Key.SortingOrder = own ? own->EffectiveSortingOrder() : root.EffectiveSortingOrder();
        cmd.Key.Distance = camera ? camera->DistanceAlongView(root.GetTransform().Position()) : 0.0f;
        cmd.Key.Hierarchy = index;
        cmd.Material = g->GetMaterial()->Snapshot();
        cmd.MainTexture = g->MainTexture();
        cmd.ClipRect = clip;
        cmd.RendererId = g->InstanceId();
        cmd.Name = g->GetGameObject().Name();
        if (!g->DrawsPerQuad()) {
            g->DecorateDraw(cmd);
            sink.Add(std::move(cmd), m_vertices, mesh.Indices());
            continue;
        }
        const auto& indices = mesh.Indices();
        for (std::size_t q = 0; q * 6 + 6 <= indices.size(); ++q) {
            // The quad's own vertices, in first-use order, and its indices remapped to them.
            m_quadVertices.clear();
            std::array<std::uint32_t, 6> local{};
            std::array<std::uint32_t, 6> used{};
            std::size_t usedCount = 0;
            for (std::size_t k = 0; k < 6; ++k) {
                const std::uint32_t v = indices[q * 6 + k];
                std::size_t at = 0;
                while (at < usedCount && used[at] != v) ++at;
                if (at == usedCount) {
                    used[usedCount++] = v;
                    m_quadVertices.push_back(m_vertices[v]);
                }
                local[k] = static_cast<std::uint32_t>(at);
            }
            render::DrawCmd qc = cmd;
            g->DecorateQuadDraw(qc, static_cast<int>(q));
            sink.Add(std::move(qc), m_quadVertices, local);
        }
    }
}

void InstallUi(loop::FrameHost& engine) {
    EventSystem::Install(engine);
    if (!render::RenderSystem::HasCurrent()) return;
    static std::weak_ptr<CanvasDrawSource> installed;
    if (auto existing = installed.lock()) return;
    auto source = std::make_shared<CanvasDrawSource>();
    installed = source;
    render::RenderSystem::Current().AddSource(source);
    engine.Own(source);
}

}  // namespace platform::ui
