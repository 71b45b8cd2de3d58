#include "platform/ui/GraphicRaycaster.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"

namespace platform::ui {

Canvas* GraphicRaycaster::GetCanvas() const { return GetComponent<Canvas>(); }

void GraphicRaycaster::OnAttached() { GetTransform().NotifyParentsChanged(); }

void GraphicRaycaster::OnEnabledChanged() {
    if (m_gameObject) GetTransform().NotifyParentsChanged();
    Behaviour::OnEnabledChanged();
}

void GraphicRaycaster::RefreshTargets(const std::shared_ptr<const CanvasContents>& contents) {
    m_targets.clear();
    m_targetsOf = contents;
    int depth = 0;
    for (const Ref<Graphic>& ref : contents->Graphics) {
        ++depth;
        Graphic* g = ref.Get();
        // The raycaster that owns a graphic: the nearest enabled one on a canvas object above it.
        if (!g || !g->RaycastTarget() || g->Parents().Raycaster() != this) continue;
        if (scene::RectTransform* rt = g->GetRectTransform())
            m_targets.push_back({{}, {}, {}, {}, g, rt, depth});
    }
    m_placedAt = 0;
}

void GraphicRaycaster::PlaceTargets() {
    for (Target& t : m_targets) {
        t.WorldToLocal = t.Rect->WorldToLocalMatrix();
        t.Position = t.Rect->Position();
        t.Normal = t.Rect->TransformDirection(glm::vec3(0, 0, 1));
        t.Local = t.Rect->GetRect();
    }
    // Read after: placing works out dropped placements, which counts nothing.
    m_placedAt = scene::Transform::WorldVersion();
}

int GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results, int baseDepth) {
    Canvas* canvas = GetCanvas();
    if (!canvas || !canvas->IsActiveAndEnabled()) return 0;
    const bool overlay = canvas->DrawsAsOverlay();
    render::Camera* cam = canvas->EventCamera();
    Canvas& root = canvas->RootCanvas();
    // One distance for every hit of this canvas tree: the distance its root is drawn at, so
    // hits order as the canvases are drawn and float noise across one plane cannot reorder them.
    const float distance = cam ? cam->DistanceAlongView(root.GetTransform().Position()) : 0.0f;
    // Depth counts over the root canvas's whole draw order, so the graphics of a nested
    // canvas with a raycaster of its own rank among their root's as they are drawn. What
    // decides the targets (the graphics, their raycast flag and owner) is part of the root's
    // make-up, so they are kept with its contents.
    const std::shared_ptr<const CanvasContents> contents = root.Contents();
    if (contents != m_targetsOf) RefreshTargets(contents);
    if (m_placedAt != scene::Transform::WorldVersion()) PlaceTargets();
    glm::vec3 origin, dir;
    canvas->ScreenRay(eventData.Position, origin, dir);
    for (const Target& target : m_targets) {
        Graphic* g = target.Hit;
        glm::vec3 world;
        if (!Canvas::RayOnPlane(origin, dir, target.Position, target.Normal, world)) continue;
        const glm::vec2 local = glm::vec2(target.WorldToLocal * glm::vec4(world, 1.0f));
        if (!target.Local.Contains(local)) continue;
        ParentLinks& links = g->Parents();
        if (!RectMask::Passes(links.Masks(), world)) continue;
        if (!CanvasGroup::AllowsRaycasts(links.Groups())) continue;
        if (!g->IsRaycastLocationValid(local)) continue;
        RaycastResult r;
        r.GameObject = Ref<scene::GameObject>(&g->GetGameObject());
        r.HitGraphic = g;
        r.Module = this;
        r.Overlay = overlay;
        r.CameraDepth = cam ? cam->Depth() : 0.0f;
        r.Distance = distance;
        Canvas* own = links.GetCanvas();
        r.SortingOrder = own ? own->EffectiveSortingOrder() : canvas->EffectiveSortingOrder();
        r.Depth = baseDepth + target.Depth;
        r.ScreenPosition = eventData.Position;
        r.WorldPosition = world;
        results.push_back(r);
    }
    return static_cast<int>(contents->Graphics.size());
}

bool GraphicRaycaster::InFront(const RaycastResult& a, const RaycastResult& b) {
    if (a.Overlay != b.Overlay) return a.Overlay;
    if (!a.Overlay && a.CameraDepth != b.CameraDepth) return a.CameraDepth > b.CameraDepth;
    if (a.SortingOrder != b.SortingOrder) return a.SortingOrder > b.SortingOrder;
    // Nearer canvas trees first; within one tree, draw order.
    if (!a.Overlay && a.Distance != b.Distance) return a.Distance < b.Distance;
    return a.Depth > b.Depth;
}

}  // namespace platform::ui
