/*
 * Lays out root canvases, finds the camera and sorting order a canvas draws with, and maps between
 * screen and world points. Enabled canvases sit in one registry; Roots picks the root ones from
 * it, and UpdateAllRootLayouts places them. Mode and camera are read from the root, found by
 * climbing ParentCanvas, so nested canvases follow it. The parent and the contents below are
 * cached: one is looked up again when parents change, the other when the subtree version moves.
 * Layout must run before overlay points are converted, as that conversion takes world units to be
 * pixels.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GraphicRaycaster.h"

namespace platform::ui {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}
// Does nothing when the canvas is not listed, so disable, destroy and the destructor can each call
// it.
void Unregister(Canvas* c) {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), c), all.end());
}
}  // namespace

Canvas::~Canvas() { Unregister(this); }

void Canvas::Describe(scene::Schema<Canvas>& s) {
    s.Field("RenderMode", &Canvas::GetRenderMode, &Canvas::SetRenderMode)
        .Ref("WorldCamera", &Canvas::m_worldCamera)
        .Field("PlaneDistance", &Canvas::PlaneDistance, &Canvas::SetPlaneDistance)
        .Field("OverrideSorting", &Canvas::OverrideSorting, &Canvas::SetOverrideSorting)
        .Field("SortingOrder", &Canvas::SortingOrder, &Canvas::SetSortingOrder);
}

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

void Canvas::OnEnable() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}
void Canvas::OnDisable() { Unregister(this); }
void Canvas::OnDestroy() { Unregister(this); }

void Canvas::OnAttached() { GetTransform().NotifyParentsChanged(); }

void Canvas::OnEnabledChanged() {
    if (m_gameObject) GetTransform().NotifyParentsChanged();
    Behaviour::OnEnabledChanged();
}

// Null is a valid kept answer, for a root; m_parentKnown tells it from "not looked up yet".
Canvas* Canvas::ParentCanvas() const {
    // A kept parent that has been destroyed since is looked up again.
    if (m_parentKnown && !(m_parentCanvas.TokenPtr() && !m_parentCanvas)) return m_parentCanvas.Get();
    // OnParentsChanged clears only the flag, so the old parent may still be held; without the
    // reset the loop below would stop at once and keep it.
    m_parentCanvas.Reset();
    for (const scene::Transform* t = GetTransform().Parent(); t && !m_parentCanvas; t = t->Parent())
        for (Canvas* p : t->GetGameObject().GetComponents<Canvas>())
            if (p->Enabled()) {
                m_parentCanvas = Ref<Canvas>(p);
                break;
            }
    m_parentKnown = true;
    return m_parentCanvas.Get();
}

bool Canvas::IsRootCanvas() const { return ParentCanvas() == nullptr; }

Canvas& Canvas::RootCanvas() {
    Canvas* c = this;
    while (Canvas* p = c->ParentCanvas()) c = p;
    return *c;
}

int Canvas::EffectiveSortingOrder() const {
    const Canvas* c = this;
    // With a root at order 5 and a child at 9, the child yields 5, or 9 once it overrides.
    while (!c->m_overrideSorting) {
        const Canvas* p = c->ParentCanvas();
        if (!p) break;
        c = p;
    }
    return c->m_sortingOrder;
}

bool Canvas::DrawsAsOverlay() const {
    const Canvas& root = const_cast<Canvas*>(this)->RootCanvas();
    return root.m_renderMode == RenderMode::ScreenSpaceOverlay || !root.m_worldCamera;
}

render::Camera* Canvas::EventCamera() const {
    if (DrawsAsOverlay()) return nullptr;
    return const_cast<Canvas*>(this)->RootCanvas().m_worldCamera.Get();
}

void Canvas::UpdateRootLayout() {
    if (!IsRootCanvas()) return;
    scene::RectTransform* rt = GetTransform().AsRect();
    if (!rt) return;
    if (DrawsAsOverlay()) {
        const glm::vec2 screen{static_cast<float>(loop::Screen::Width()), static_cast<float>(loop::Screen::Height())};
        // On a 1920x1080 screen with scale 2 the rect is 960x540 units, and the local scale of 2
        // brings it back to full size. A pivot of 0.5 puts it at (960, 540), so its lower-left
        // corner is at (0, 0).
        rt->ForceRootSize(screen / m_scaleFactor);
        rt->SetAnchoredPosition(rt->Pivot() * screen);
        rt->SetLocalRotation(glm::quat(1, 0, 0, 0));
        rt->SetLocalScale(glm::vec3(m_scaleFactor));
        return;
    }
    // Set at this point: DrawsAsOverlay returns true for a root without a camera.
    render::Camera& cam = *m_worldCamera;
    const scene::Rect px = cam.PixelRect();
    const float pxH = px.height > 0 ? px.height : 1.0f;
    const float halfH = cam.Orthographic()
                            ? cam.OrthographicSize()
                            : m_planeDistance * std::tan(glm::radians(cam.FieldOfView()) * 0.5f);
    // With orthographic size 5, 1080 pixels and scale 1 this is 10 / 1080, so 1080 canvas units
    // span the view's 10 world units. At scale 2 the unit doubles and the height halves to 540,
    // which covers the same view.
    const float unit = 2.0f * halfH / pxH * m_scaleFactor;  // world units per canvas unit
    const glm::vec2 size = glm::vec2(px.width, px.height) / m_scaleFactor;
    const glm::quat rot = cam.GetTransform().Rotation();
    const glm::vec3 centre = cam.GetTransform().Position() + rot * glm::vec3(0, 0, m_planeDistance);
    // The position is that of the pivot, not the middle: pivot (0.5, 0.5) needs no offset, while
    // (0, 0) moves half the size left and down.
    const glm::vec2 pivotOffset = (rt->Pivot() - glm::vec2(0.5f)) * size * unit;
    rt->ForceRootSize(size);
    rt->SetLocalRotation(rot);
    rt->SetLocalScale(glm::vec3(unit));
    // Root canvases have no parent, so local placement is world placement.
    const glm::vec3 pos = centre + rot * glm::vec3(pivotOffset, 0.0f);
    rt->SetAnchoredPosition(glm::vec2(pos));
    // Comes second because only this call carries z.
    rt->SetLocalPosition(pos);
}

glm::vec2 Canvas::TargetSize() const {
    if (render::Camera* cam = EventCamera()) {
        const scene::Rect px = cam->PixelRect();
        return {px.width, px.height};
    }
    return {static_cast<float>(loop::Screen::Width()), static_cast<float>(loop::Screen::Height())};
}

// Without a current world, or with a root outside the loaded scenes, the order stays that of
// enabling.
std::vector<Canvas*> Canvas::Roots() {
    std::vector<Canvas*> roots;
    for (Canvas* c : All())
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) roots.push_back(c);
    if (roots.size() < 2 || !scene::World::HasCurrent()) return roots;
    // Hierarchy order: pre-order index of each root's object in the loaded scenes.
    std::vector<std::pair<int, Canvas*>> keyed;
    int index = 0;
    std::vector<const scene::Transform*> stack;
    auto keyOf = [&](const scene::Transform& t) {
        for (Canvas* c : roots)
            if (&c->GetTransform() == &t) keyed.emplace_back(index, c);
    };
    for (const auto& s : scene::World::Current().Scenes()) {
        if (!s->IsLoaded()) continue;
        // Pushed last to first so the stack pops them first to last, as with the children below:
        // root A with children B and C, then root D, get 0, 1, 2, 3.
        for (int r = s->RootCount() - 1; r >= 0; --r) stack.push_back(&s->GetRoot(r).GetTransform());
        while (!stack.empty()) {
            const scene::Transform* t = stack.back();
            stack.pop_back();
            keyOf(*t);
            ++index;
            for (int i = t->ChildCount() - 1; i >= 0; --i) stack.push_back(&t->GetChild(i));
        }
    }
    if (keyed.size() != roots.size()) return roots;  // some root outside the loaded scenes
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) roots[i] = keyed[i].second;
    return roots;
}

void Canvas::UpdateAllRootLayouts() {
    for (Canvas* c : Roots()) {
        // The scaler goes first because UpdateRootLayout reads the scale factor.
        if (CanvasScaler* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->Enabled())
            scaler->Apply(c->TargetSize());
        c->UpdateRootLayout();
    }
}

std::vector<Graphic*> Canvas::CollectGraphics() const {
    std::vector<Graphic*> out;
    const std::shared_ptr<const CanvasContents>& contents = Contents();
    out.reserve(contents->Graphics.size());
    for (const Ref<Graphic>& g : contents->Graphics) out.push_back(g.Get());
    return out;
}

const std::shared_ptr<const CanvasContents>& Canvas::Contents() const {
    static const std::shared_ptr<const CanvasContents> none = std::make_shared<const CanvasContents>();
    const scene::GameObject& object = GetGameObject();
    if (!object.ActiveInHierarchy()) return none;
    // The kept graphics are already filtered by Enabled, so they stay right only if this version
    // also moves when a graphic is switched on or off.
    const std::uint64_t version = GetTransform().SubtreeVersion();
    if (m_contents && m_contentsVersion == version) return m_contents;
    auto contents = std::make_shared<CanvasContents>();
    for (Graphic* g : object.GetComponentsInChildren<Graphic>(false))
        if (g->Enabled()) contents->Graphics.emplace_back(g);
    contents->Raycasters = object.GetComponentsInChildren<GraphicRaycaster>(false);
    m_contents = std::move(contents);
    m_contentsVersion = version;
    return m_contents;
}

glm::vec2 Canvas::WorldToScreen(const glm::vec3& world) const {
    if (render::Camera* cam = EventCamera()) return glm::vec2(cam->WorldToScreenPoint(world));
    return glm::vec2(world);
}

bool Canvas::ScreenToWorldOnPlane(glm::vec2 screen, const scene::RectTransform& rect, glm::vec3& world) const {
    glm::vec3 origin, dir;
    ScreenRay(screen, origin, dir);
    return RayOnPlane(origin, dir, rect.Position(), rect.TransformDirection(glm::vec3(0, 0, 1)), world);
}

void Canvas::ScreenRay(glm::vec2 screen, glm::vec3& origin, glm::vec3& dir) const {
    if (render::Camera* cam = EventCamera()) {
        origin = cam->ScreenToWorldPoint(glm::vec3(screen, cam->NearClipPlane()));
        // Left at full length, so in RayOnPlane t is 0 at the near plane and 1 at the far plane.
        dir = cam->ScreenToWorldPoint(glm::vec3(screen, cam->FarClipPlane())) - origin;
    } else {
        // Starts far back so that rects with z above -1e6 lie ahead of the ray; RayOnPlane rejects
        // planes behind it.
        origin = glm::vec3(screen, -1.0e6f);
        dir = glm::vec3(0, 0, 1);
    }
}

bool Canvas::RayOnPlane(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& planePoint,
                        const glm::vec3& normal, glm::vec3& world) {
    const float denom = glm::dot(normal, dir);
    // The ray runs along the plane, and dividing would blow up. The sign is not tested, so a rect
    // is also hit from its back.
    if (std::abs(denom) < 1e-8f) return false;
    // For an overlay rect facing z at depth 0, denom is 1 and t is 1e6, so world is the screen
    // point at z 0.
    const float t = glm::dot(planePoint - origin, normal) / denom;
    if (t < 0) return false;
    world = origin + dir * t;
    return true;
}

}  // namespace platform::ui
