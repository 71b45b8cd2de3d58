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

int GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results, int baseDepth) {
    Canvas* canvas = GetCanvas();
    if (!canvas || !canvas->IsActiveAndEnabled()) return 0;
    const bool overlay = canvas->DrawsAsOverlay();
    render::Camera* cam = canvas->EventCamera();
    Canvas& root = canvas->RootCanvas();
    // One distance for every hit of this canvas tree: the distance its root is drawn at, so
    // hits order as the canvases are drawn and float noise across one plane cannot reorder them.
    const float distance = cam ? cam->DistanceAlongView(root.GetTransform().Position()) : 0.0f;
    int depth = baseDepth;
    // Depth counts over the root canvas's whole draw order, so the graphics of a nested
    // canvas with a raycaster of its own rank among their root's as they are drawn.
    for (Graphic* g : root.CollectGraphics()) {
        ++depth;
        // The raycaster that owns a graphic: the nearest enabled one on a canvas object above it.
        ParentLinks& links = g->Parents();
        if (!g->RaycastTarget() || links.Raycaster() != this) continue;
        scene::RectTransform* rt = g->GetRectTransform();
        if (!rt) continue;
        glm::vec3 world;
        if (!canvas->ScreenToWorldOnPlane(eventData.Position, *rt, world)) continue;
        const glm::vec2 local = glm::vec2(rt->InverseTransformPoint(world));
        if (!rt->GetRect().Contains(local)) continue;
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
        r.Depth = depth;
        r.ScreenPosition = eventData.Position;
        r.WorldPosition = world;
        results.push_back(r);
    }
    return depth - baseDepth;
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
