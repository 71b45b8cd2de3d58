// Sprite: a rectangle of a texture with a pivot and a pixels-per-unit scale, as sprite
// renderers and UI images draw it. Its geometry is a quad in local units.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Result.h"
#include "platform/render/Bounds.h"
#include "platform/render/Texture.h"
#include "platform/scene/Rect.h"

namespace platform::render {

class Sprite {
public:
    // rect: in texture pixels (x, y from the bottom-left); pivot: a fraction of the rect
    // ((0.5, 0.5) is the centre). Fails without a texture, for a rect outside the texture or
    // a pixels-per-unit that is not positive.
    static Result<std::shared_ptr<Sprite>> Create(std::shared_ptr<Texture> texture, const scene::Rect& rect,
                                                  glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                                  std::string name = {});
    // The whole texture.
    static Result<std::shared_ptr<Sprite>> Create(std::shared_ptr<Texture> texture, glm::vec2 pivot = {0.5f, 0.5f},
                                                  float pixelsPerUnit = 100.0f, std::string name = {});

    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
    const scene::Rect& GetRect() const { return m_rect; }
    // In pixels from the rect's bottom-left corner.
    glm::vec2 PivotPixels() const { return m_pivot * glm::vec2(m_rect.width, m_rect.height); }
    glm::vec2 Pivot() const { return m_pivot; }
    float PixelsPerUnit() const { return m_pixelsPerUnit; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // Local bounds of the quad, z extent 0.
    render::Bounds Bounds() const;
    // Texture coordinates of the rect: (uMin, vMin, uMax, vMax).
    glm::vec4 UvRect() const;

private:
    Sprite() = default;
    std::shared_ptr<Texture> m_texture;
    scene::Rect m_rect;
    glm::vec2 m_pivot{0.5f};
    float m_pixelsPerUnit = 100.0f;
    std::string m_name;
};

}  // namespace platform::render
