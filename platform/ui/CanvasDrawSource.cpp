/*
 * Turns the root canvases into draw commands in two steps. PrepareFrame settles layout, takes each
 * root's list of graphics, rebuilds them and reserves a range of hierarchy numbers for them. The
 * collect calls then pass matching roots to Emit, which reads the prepared meshes, so PrepareFrame
 * has to run first in the frame. Emit works through scratch buffers and a remembered mask list
 * held as members, so one Emit must finish before the next starts.
 */
#include "platform/ui/CanvasDrawSource.h"

#include <array>
#include <span>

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
// Corners of a local rect through a local-to-world matrix, as RectTransform::GetWorldCorners.
std::array<glm::vec3, 4> WorldCorners(const scene::Rect& r, const glm::mat4& m) {
    auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.yMin())};
}

// Tests the upright box around the corners in x and y, not the shape itself. A rotated rect may
// therefore pass although it lies just outside, which costs a draw but never drops a visible
// graphic. Touching edges count as overlap.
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

// Compares pointers in list order while skipping own masks. With A and B remembered, a graphic
// under A alone matches at first but ends with n = 1 against a size of 2, so the list is replaced
// and false returned.
bool CanvasDrawSource::SameClipMasks(std::span<const RectMask::Link> masks) {
    std::size_t n = 0;
    bool same = true;
    for (const RectMask::Link& link : masks) {
        if (link.Own) continue;  // a graphic is not clipped by a mask on its own object
        const RectMask* m = link.Mask.Get();
        same = same && n < m_clipMasks.size() && m_clipMasks[n] == m;
        ++n;
    }
    if (same && n == m_clipMasks.size()) return true;
    m_clipMasks.clear();
    for (const RectMask::Link& link : masks)
        if (!link.Own) m_clipMasks.push_back(link.Mask.Get());
    return false;
}

void CanvasDrawSource::PrepareFrame() {
    // Layout comes first because the meshes rebuilt below depend on the rects it settles.
    Canvas::UpdateAllRootLayouts();
    m_roots.clear();
    int base = 0;
    for (Canvas* root : Canvas::Roots()) {
        RootDraws& r = m_roots.emplace_back();
        r.Root = Ref<Canvas>(root);
        r.HierarchyBase = base;
        // Held, not the canvas's current list: a rebuild that changed the tree would replace that.
        r.Contents = root->Contents();
        for (const Ref<Graphic>& g : r.Contents->Graphics)
            if (Graphic* graphic = g.Get()) graphic->Rebuild();
        // The extra 1 keeps the ranges apart: with three graphics in the first root, Emit numbers
        // them 1 to 3, the next base is 4 and that root's graphics start at 5.
        base += static_cast<int>(r.Contents->Graphics.size()) + 1;
    }
}

void CanvasDrawSource::CollectOverlay(render::DrawSink& sink) {
    for (const RootDraws& r : m_roots)
        if (r.Root && r.Root->DrawsAsOverlay()) Emit(r, nullptr, sink);
}

void CanvasDrawSource::CollectCamera(const render::Camera& camera, render::DrawSink& sink) {
    // The layer tested is that of the root's object; the layers of the graphics' own objects play
    // no part here.
    for (const RootDraws& r : m_roots)
        if (r.Root && r.Root->EventCamera() == &camera && camera.DrawsLayer(r.Root->GetGameObject().Layer()))
            Emit(r, &camera, sink);
}

void CanvasDrawSource::Emit(const RootDraws& r, const render::Camera* camera, render::DrawSink& sink) {
    Canvas& root = *r.Root;
    const int rootSortingOrder = root.EffectiveSortingOrder();
    // Measured once at the root's position, so all graphics of a canvas carry the same distance,
    // however they are placed in it.
    const float distance = camera ? camera->DistanceAlongView(root.GetTransform().Position()) : 0.0f;
    // Neighbouring graphics mostly sit under the same masks: their clip is worked out once.
    m_clipMasks.clear();
    // An empty clip matches the emptied mask list: leading graphics without masks compare as the
    // same and stay unclipped.
    std::optional<scene::Rect> clip;
    int index = r.HierarchyBase;
    for (const Ref<Graphic>& ref : r.Contents->Graphics) {
        // Counted before any skip, so a graphic's number depends on its place in the list and not
        // on which others are empty or culled.
        ++index;
        Graphic* g = ref.Get();
        if (!g) continue;
        const VertexHelper& mesh = g->Mesh();
        if (mesh.CurrentIndexCount() == 0) continue;
        scene::RectTransform* rt = g->GetRectTransform();
        if (!rt) continue;
        const ParentLinks::All links = g->Parents().Read();
        if (!SameClipMasks(links.Masks)) clip = RectMask::ClipOf(links.Masks);
        const glm::mat4 toWorld = rt->LocalToWorldMatrix();
        if (clip && !Overlaps(*clip, WorldCorners(rt->GetRect(), toWorld))) continue;

        render::Color tint = g->StateTint();
        tint.a *= CanvasGroup::CombinedAlpha(links.Groups);
        // The buffer is refilled for the next graphic, so a sink cannot rely on its contents after
        // Add returns.
        mesh.FillDrawVertices(toWorld, tint, m_vertices);

        render::DrawCmd cmd;
        Canvas* own = links.OwnCanvas;
        // A graphic under a nested canvas sorts by that canvas's order, though it is emitted with
        // the root.
        cmd.Key.SortingOrder = own ? own->EffectiveSortingOrder() : rootSortingOrder;
        cmd.Key.Distance = distance;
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
        // Six indices make a quad and an incomplete tail is left out: 14 indices give two quads.
        for (std::size_t q = 0; q * 6 + 6 <= indices.size(); ++q) {
            // The quad's own vertices, in first-use order, and its indices remapped to them.
            m_quadVertices.clear();
            std::array<std::uint32_t, 6> local{};
            std::array<std::uint32_t, 6> used{};
            std::size_t usedCount = 0;
            // Indices 4, 5, 6, 6, 7, 4 become 0, 1, 2, 2, 3, 0 with four vertices copied, so
            // shared corners stay shared.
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
            // Each quad decorates its own copy, so changes made for one do not leak into the next.
            // All quads of a graphic start from the same sort key.
            render::DrawCmd qc = cmd;
            g->DecorateQuadDraw(qc, static_cast<int>(q));
            sink.Add(std::move(qc), m_quadVertices, local);
        }
    }
}

void InstallUi(loop::FrameHost& engine) {
    EventSystem::Install(engine);
    if (!render::RenderSystem::HasCurrent()) return;
    // A weak pointer, so this static does not keep the source alive; once its owners let go, a
    // later call can install a new one.
    static std::weak_ptr<CanvasDrawSource> installed;
    if (auto existing = installed.lock()) return;
    auto source = std::make_shared<CanvasDrawSource>();
    installed = source;
    render::RenderSystem::Current().AddSource(source);
    engine.Own(source);
}

}  // namespace platform::ui
