/*
 * Builds sprites from checked input and derives their quad and texture coordinates. The
 * whole-texture Create makes a full-size rect and hands over to the other overload, so both go
 * through the same checks. Bounds and UvRect test nothing themselves: they rely on Create having
 * refused a null texture and a scale that is zero or infinite.
 */
#include "platform/render/Sprite.h"

#include <cmath>

#include <fmt/format.h>

namespace platform::render {

Result<std::shared_ptr<Sprite>> Sprite::Create(std::shared_ptr<Texture> texture, const scene::Rect& rect,
                                               glm::vec2 pivot, float pixelsPerUnit, std::string name) {
    if (!texture) return MakeError(ErrorCode::InvalidArgument, "sprite without a texture");
    // The negated comparison catches NaN as well as zero and negatives; isfinite then refuses
    // infinity, which would shrink the quad to nothing.
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit))
        return MakeError(ErrorCode::InvalidArgument, fmt::format("sprite pixels per unit {} is not positive", pixelsPerUnit));
    // A pivot outside 0..1 is accepted and puts the origin outside the quad.
    if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y))
        return MakeError(ErrorCode::InvalidArgument, fmt::format("sprite pivot ({}, {}) is not a number", pivot.x, pivot.y));
    // Written so that NaN values (atlas files are outside bytes) fail too.
    if (!(rect.x >= 0 && rect.y >= 0 && rect.width >= 0 && rect.height >= 0 &&
          rect.xMax() <= static_cast<float>(texture->Width()) && rect.yMax() <= static_cast<float>(texture->Height())))
        return MakeError(ErrorCode::InvalidArgument,
                         fmt::format("sprite rect ({}, {}, {}, {}) is outside the {} x {} texture '{}'", rect.x,
                                     rect.y, rect.width, rect.height, texture->Width(), texture->Height(),
                                     texture->Name()));
    std::shared_ptr<Sprite> s(new Sprite());
    s->m_texture = std::move(texture);
    s->m_rect = rect;
    s->m_pivot = pivot;
    s->m_pixelsPerUnit = pixelsPerUnit;
    s->m_name = std::move(name);
    return s;
}

Result<std::shared_ptr<Sprite>> Sprite::Create(std::shared_ptr<Texture> texture, glm::vec2 pivot, float pixelsPerUnit,
                                               std::string name) {
    if (!texture) return MakeError(ErrorCode::InvalidArgument, "sprite without a texture");
    // Read the size here, before the texture is moved into the call below.
    scene::Rect r{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return Create(std::move(texture), r, pivot, pixelsPerUnit, std::move(name));
}

render::Bounds Sprite::Bounds() const {
    glm::vec2 size = glm::vec2(m_rect.width, m_rect.height) / m_pixelsPerUnit;
    // The pivot lands on the local origin: 200 x 100 pixels at 100 per unit with pivot (0.5, 0)
    // spans (-1, 0) to (1, 1).
    glm::vec2 mn = -m_pivot * size;
    return render::Bounds::FromMinMax(glm::vec3(mn, 0.0f), glm::vec3(mn + size, 0.0f));
}

glm::vec4 Sprite::UvRect() const {
    float w = static_cast<float>(m_texture->Width()), h = static_cast<float>(m_texture->Height());
    // Rect (64, 0, 64, 32) in a 128 x 64 texture gives (0.5, 0, 1, 0.5).
    return {m_rect.xMin() / w, m_rect.yMin() / h, m_rect.xMax() / w, m_rect.yMax() / h};
}

}  // namespace platform::render
