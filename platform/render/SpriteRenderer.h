// SpriteRenderer: draws a sprite as a tinted quad at its object's transform. Canvas images
// and stage sprites use it.
#pragma once

#include <memory>

#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace platform::render {

class SpriteRenderer : public Renderer {
    PF_COMPONENT(SpriteRenderer, Renderer)
public:
    // Template fields "Sprite", "Color", "FlipX", "FlipY".
    static void Describe(scene::Schema<SpriteRenderer>& s);
    const std::shared_ptr<render::Sprite>& GetSprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<render::Sprite> sprite) { m_sprite = std::move(sprite); }
    render::Color GetColor() const { return m_color; }
    void SetColor(const render::Color& color) { m_color = color; }
    // Mirrors the quad about the pivot.
    bool FlipX() const { return m_flipX; }
    void SetFlipX(bool flip) { m_flipX = flip; }
    bool FlipY() const { return m_flipY; }
    void SetFlipY(bool flip) { m_flipY = flip; }

    // World box; empty (at the object's position) without a sprite.
    render::Bounds Bounds() const override;
    void Collect(RendererOutput& out) override;

private:
    std::shared_ptr<render::Sprite> m_sprite;
    render::Color m_color = render::Color::White();
    bool m_flipX = false;
    bool m_flipY = false;
};

}  // namespace platform::render
