/*
 * Turns a sprite, a tint and two flip flags into one world-space quad for the draw output. Bounds
 * and Collect share the same corner calculation, so the box matches what is drawn. Without a
 * sprite, Collect adds nothing and Bounds shrinks to a point.
 */
#include "platform/render/SpriteRenderer.h"

#include <array>

#include "platform/scene/GameObject.h"

namespace platform::render {

void SpriteRenderer::Describe(scene::Schema<SpriteRenderer>& s) {
    s.Asset("Sprite", &SpriteRenderer::GetSprite, &SpriteRenderer::SetSprite)
        .Field("Color", &SpriteRenderer::GetColor, &SpriteRenderer::SetColor)
        .Field("FlipX", &SpriteRenderer::FlipX, &SpriteRenderer::SetFlipX)
        .Field("FlipY", &SpriteRenderer::FlipY, &SpriteRenderer::SetFlipY);
}

namespace {

// The quad's corners in local units; a flip mirrors them about the pivot, and each corner
// keeps its texture coordinate.
void QuadCorners(const Sprite& sprite, bool flipX, bool flipY, glm::vec3& mn, glm::vec3& mx) {
    const render::Bounds local = sprite.Bounds();
    mn = local.min();
    mx = local.max();
    // Negating without swapping leaves mn.x above mx.x: a quad from -1 to 3 becomes 1 to -3.
    // Collect needs that order, since it is what mirrors the image.
    if (flipX) {
        mn.x = -mn.x;
        mx.x = -mx.x;
    }
    if (flipY) {
        mn.y = -mn.y;
        mx.y = -mx.y;
    }
}

}  // namespace

render::Bounds SpriteRenderer::Bounds() const {
    const scene::Transform& t = GetTransform();
    if (!m_sprite) return render::Bounds(t.Position(), glm::vec3(0.0f));
    glm::vec3 mn, mx;
    QuadCorners(*m_sprite, m_flipX, m_flipY, mn, mx);
    // A flip may have reversed the corners, so sort them before building the box.
    return render::Bounds::FromMinMax(glm::min(mn, mx), glm::max(mn, mx)).Transformed(t.LocalToWorldMatrix());
}

void SpriteRenderer::Collect(RendererOutput& out) {
    if (!m_sprite) return;
    glm::vec3 mn, mx;
    QuadCorners(*m_sprite, m_flipX, m_flipY, mn, mx);
    const glm::vec4 uv = m_sprite->UvRect();
    const glm::mat4 m = GetTransform().LocalToWorldMatrix();
    const Color32 c = m_color.ToColor32();
    auto world = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    // Bottom-left, top-left, top-right, bottom-right; uv holds (uMin, vMin, uMax, vMax) in x, y,
    // z, w.
    std::array<Vertex, 4> v = {{
        {world(mn.x, mn.y), {uv.x, uv.y}, c},
        {world(mn.x, mx.y), {uv.x, uv.w}, c},
        {world(mx.x, mx.y), {uv.z, uv.w}, c},
        {world(mx.x, mn.y), {uv.z, uv.y}, c},
    }};
    // Two triangles sharing the 0-2 diagonal; flipping a single axis reverses their winding.
    static constexpr std::array<std::uint32_t, 6> kQuad = {0, 1, 2, 2, 3, 0};
    out.Add(DrawMaterial(), m_sprite->GetTexture(), v, kQuad);
}

}  // namespace platform::render
