/*
 * Sizes a sprite to the orthographic view and aligns it to the chosen edges. Fit measures sprite
 * and view, derives one scale per axis, lets the fit type combine them, then turns the space left
 * over into an offset. It can be run again after the sprite or a setting changes, since it starts
 * from scale 1 each time.
 */
#include "canvas/ScreenFit.h"

#include <algorithm>

#include "base/AspectRatioUtil.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"

namespace game {

void ScreenFit::Describe(platform::scene::Schema<ScreenFit>& s) {
    s.Field("Type", &ScreenFit::Type);
    s.Field("yPivot", &ScreenFit::yPivot);
    s.Field("xPivot", &ScreenFit::xPivot);
}

platform::render::SpriteRenderer* ScreenFit::Renderer() {
    if (!m_renderer) m_renderer = GetGameObject().GetComponent<platform::render::SpriteRenderer>();
    return m_renderer.Get();
}

void ScreenFit::Clear() {
    if (auto* renderer = Renderer()) renderer->SetSprite(nullptr);
}

void ScreenFit::Fit() {
    platform::scene::Transform& t = GetTransform();
    t.SetLocalScale({1, 1, 1});
    auto* renderer = Renderer();
    const auto* sprite = renderer ? renderer->GetSprite().get() : nullptr;
    if (!sprite) return;
    const glm::vec3 size = sprite->Bounds().size();
    const float sw = size.x, sh = size.y;
    // Both sizes are divisors below.
    if (sw == 0 || sh == 0) return;
    const auto* camera = platform::render::Camera::Main();
    if (!camera) {
        platform::log::Log::Warning("ScreenFit '{}': no main camera to fit to", GetGameObject().Name());
        return;
    }
    const float vh = 2 * camera->OrthographicSize();
    const float vw = vh * AspectRatioUtil::GetScreenAspect();
    float sx = vw / sw, sy = vh / sh;
    // For a 10 x 5 sprite in an 8 x 10 view, sx is 0.8 and sy is 2: NOBORDER and HEIGHTFIT take 2
    // for both, SHOWALL and WIDTHFIT take 0.8, EXACTFIT keeps the two apart.
    switch (Type) {
        case FitType::NOBORDER: sx = sy = std::max(sx, sy); break;
        case FitType::SHOWALL: sx = sy = std::min(sx, sy); break;
        case FitType::WIDTHFIT: sy = sx; break;
        case FitType::HEIGHTFIT: sx = sy; break;
        case FitType::EXACTFIT:
        default: break;
    }
    // Half the room left beside (or cut from) the sprite on each axis: moving by it brings
    // the chosen edge of a centred sprite onto the same edge of the view.
    float dx = 0, dy = 0;
    if (Type != FitType::EXACTFIT) {
        // The room is negative where the sprite overhangs. In that example NOBORDER makes it 20
        // wide, so roomX is -6; RIGHT centres it at -6 and its right edge lands on 4, the view's
        // own.
        const float roomX = (vw - sw * sx) / 2, roomY = (vh - sh * sy) / 2;
        if (xPivot == HorizontalPivot::RIGHT) dx = roomX;
        if (xPivot == HorizontalPivot::LEFT) dx = -roomX;
        if (yPivot == VerticalPivot::TOP) dy = roomY;
        if (yPivot == VerticalPivot::BOTTOM) dy = -roomY;
    }
    t.SetLocalPosition({dx, dy, t.LocalPosition().z});
    t.SetLocalScale({sx, sy, 1});
}

}  // namespace game
