// ScreenOverlay: blends a texture (or flat grey) over the camera image with a blend mode
// ("Hidden/ScreenOverlay", one pass per mode). The UI camera's grey backdrop uses Multiply.
#pragma once

#include <memory>

#include "platform/render/ImageEffect.h"
#include "platform/render/Material.h"

namespace platform::render {

class ScreenOverlay : public ImageEffect {
    PF_COMPONENT(ScreenOverlay, ImageEffect)
public:
    // Template fields "BlendMode", "Intensity", "Texture".
    static void Describe(scene::Schema<ScreenOverlay>& s);
    // The shader pass of each mode is its value.
    enum class OverlayBlendMode { Additive = 0, ScreenBlend = 1, Multiply = 2, Overlay = 3, AlphaBlend = 4 };

    OverlayBlendMode BlendMode = OverlayBlendMode::Overlay;
    float Intensity = 1.0f;
    // Null: the shader's flat grey.
    std::shared_ptr<render::Texture> Texture;

    void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                       const std::shared_ptr<RenderTexture>& destination) override;
    const std::shared_ptr<render::Material>& EffectMaterial();

private:
    std::shared_ptr<render::Material> m_material;
};

PF_ENUM_NAMES(ScreenOverlay::OverlayBlendMode, Additive, ScreenBlend, Multiply, Overlay, AlphaBlend)

}  // namespace platform::render
