// RawImage: a UI graphic that draws a texture (or white without one) over its rect, reading
// the part of it given by UvRect (x, y, width, height in texture coordinates; (0, 0, 1, 1)
// is the whole texture, and values past 0..1 repeat or clamp by the texture's wrap mode).
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/render/Texture.h"
#include "platform/scene/Rect.h"
#include "platform/ui/Graphic.h"

namespace platform::scene {
template <class T>
class Schema;
}

namespace platform::ui {

class RawImage : public Graphic {
    PF_COMPONENT(RawImage, Graphic)
public:
    RawImage() = default;
    static void Describe(scene::Schema<RawImage>& s);

    const std::shared_ptr<render::Texture>& Texture() const { return m_texture; }
    void SetTexture(std::shared_ptr<render::Texture> texture);
    const scene::Rect& UvRect() const { return m_uvRect; }
    void SetUvRect(const scene::Rect& uv);
    // UvRect as (x, y, width, height), for templates.
    glm::vec4 UvRectValue() const { return {m_uvRect.x, m_uvRect.y, m_uvRect.width, m_uvRect.height}; }
    void SetUvRectValue(glm::vec4 uv) { SetUvRect(scene::Rect{uv.x, uv.y, uv.z, uv.w}); }

    std::shared_ptr<render::Texture> MainTexture() const override { return m_texture; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<render::Texture> m_texture;
    scene::Rect m_uvRect{0, 0, 1, 1};
};

}  // namespace platform::ui
