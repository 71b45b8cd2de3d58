#include "platform/ui/RectMask.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace platform::ui {

scene::Rect RectMask::WorldRect() const {
    auto* rt = dynamic_cast<scene::RectTransform*>(&GetTransform());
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

std::optional<scene::Rect> RectMask::ClipFor(const scene::Transform& t, bool includeSelf) {
    std::optional<scene::Rect> clip;
    for (const scene::Transform* p = includeSelf ? &t : t.Parent(); p; p = p->Parent())
        for (RectMask* m : p->GetGameObject().GetComponents<RectMask>()) {
            if (!m->Enabled()) continue;
            scene::Rect r = m->WorldRect();
            if (!clip) {
                clip = r;
                continue;
            }
            float x0 = std::max(clip->xMin(), r.xMin()), y0 = std::max(clip->yMin(), r.yMin());
            float x1 = std::min(clip->xMax(), r.xMax()), y1 = std::min(clip->yMax(), r.yMax());
            clip = scene::Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
    return clip;
}

bool RectMask::PassesClip(const scene::Transform& t, const glm::vec3& world) {
    for (const scene::Transform* p = &t; p; p = p->Parent())
        for (RectMask* m : p->GetGameObject().GetComponents<RectMask>()) {
            if (!m->Enabled()) continue;
            auto* rt = dynamic_cast<scene::RectTransform*>(&m->GetTransform());
            if (rt && !rt->GetRect().Contains(glm::vec2(rt->InverseTransformPoint(world)))) return false;
        }
    return true;
}

}  // namespace platform::ui
