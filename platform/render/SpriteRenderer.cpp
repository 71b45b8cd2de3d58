#include "platform/render/SpriteRenderer.h"

#include <array>

#include "platform/scene/GameObject.h"

namespace platform::render {

render::Bounds SpriteRenderer::Bounds() const {
    const scene::Transform& t = GetTransform();
    if (!m_sprite) return render::Bounds(t.Position(), glm::vec3(0.0f));
    return m_sprite->Bounds().Transformed(t.LocalToWorldMatrix());
}

void SpriteRenderer::Collect(RendererOutput& out) {
    if (!m_sprite) return;
    const render::Bounds local = m_sprite->Bounds();
    glm::vec3 mn = local.min(), mx = local.max();
    // A flip mirrors positions about the pivot; each corner keeps its texture coordinate.
    if (m_flipX) {
        mn.x = -mn.x;
        mx.x = -mx.x;
    }
    if (m_flipY) {
        mn.y = -mn.y;
        mx.y = -mx.y;
    }
    const glm::vec4 uv = m_sprite->UvRect();
    const glm::mat4 m = GetTransform().LocalToWorldMatrix();
    const Color32 c = m_color.ToColor32();
    auto world = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    std::array<Vertex, 4> v = {{
        {world(mn.x, mn.y), {uv.x, uv.y}, c},
        {world(mn.x, mx.y), {uv.x, uv.w}, c},
        {world(mx.x, mx.y), {uv.z, uv.w}, c},
        {world(mx.x, mn.y), {uv.z, uv.y}, c},
    }};
    static constexpr std::array<std::uint32_t, 6> kQuad = {0, 1, 2, 2, 3, 0};
    out.Add(DrawMaterial(), m_sprite->GetTexture(), v, kQuad);
}

}  // namespace platform::render
