/*
 * Works out the clip rectangle and the point test for a list of masks gathered up the parent
 * chain. ClipFor and PassesClip gather the list on each call, while ClipOf and Passes take one the
 * caller has kept. Attaching a mask or switching it on or off notifies the transform, so that kept
 * lists can be dropped.
 */
#include "platform/ui/RectMask.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace platform::ui {

void RectMask::OnAttached() { GetTransform().NotifyParentsChanged(); }

void RectMask::OnEnabledChanged() {
    // The enabled flag can change before the mask has an object, when there is no transform to
    // notify.
    if (m_gameObject) GetTransform().NotifyParentsChanged();
    Behaviour::OnEnabledChanged();
}

// Axis-aligned, so a rotated mask yields a larger box: a 100 by 100 square turned by 45 degrees
// gives about 141 by 141.
scene::Rect RectMask::WorldRect() const {
    const scene::RectTransform* rt = GetTransform().AsRect();
    if (!rt) return {};
    auto c = rt->GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void RectMask::CollectAbove(const scene::Transform& t, std::vector<Link>& out) {
    for (const scene::Transform* p = &t; p; p = p->Parent())
        for (RectMask* m : p->GetGameObject().GetComponents<RectMask>())
            if (m->Enabled()) out.push_back({Ref<RectMask>(m), p == &t});
}

std::optional<scene::Rect> RectMask::ClipOf(std::span<const Link> masks, bool includeOwn) {
    std::optional<scene::Rect> clip;
    for (const Link& link : masks) {
        const RectMask* m = link.Mask.Get();
        if (!m || (link.Own && !includeOwn)) continue;
        scene::Rect r = m->WorldRect();
        if (!clip) {
            clip = r;
            continue;
        }
        float x0 = std::max(clip->xMin(), r.xMin()), y0 = std::max(clip->yMin(), r.yMin());
        float x1 = std::min(clip->xMax(), r.xMax()), y1 = std::min(clip->yMax(), r.yMax());
        // Masks that do not overlap give an empty rect, not an absent clip. For x ranges 0..100
        // and 150..200, x0 is 150 and x1 is 100, so the width of -50 becomes 0 and nothing shows.
        clip = scene::Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return clip;
}

// Tests the point in each mask's local space, so a rotated mask is matched exactly here, unlike
// the bounding box of ClipOf. Destroyed masks are skipped.
bool RectMask::Passes(std::span<const Link> masks, const glm::vec3& world) {
    for (const Link& link : masks) {
        const RectMask* m = link.Mask.Get();
        if (!m) continue;
        const scene::RectTransform* rt = m->GetTransform().AsRect();
        if (rt && !rt->GetRect().Contains(glm::vec2(rt->InverseTransformPoint(world)))) return false;
    }
    return true;
}

std::optional<scene::Rect> RectMask::ClipFor(const scene::Transform& t, bool includeSelf) {
    std::vector<Link> masks;
    CollectAbove(t, masks);
    return ClipOf(masks, includeSelf);
}

bool RectMask::PassesClip(const scene::Transform& t, const glm::vec3& world) {
    std::vector<Link> masks;
    CollectAbove(t, masks);
    return Passes(masks, world);
}

}  // namespace platform::ui
