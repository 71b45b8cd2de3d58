// Blur: a soft camera image ("Hidden/Blur"): the image is downsampled, blurred by a
// separable Gaussian (a vertical and a horizontal pass per iteration) and drawn back. The
// UI camera's backdrop behind modals.
#pragma once

#include "platform/render/ImageEffect.h"
#include "platform/render/Material.h"

namespace platform::render {

class Blur : public ImageEffect {
    PF_COMPONENT(Blur, ImageEffect)
public:
    // Template fields "Downsample", "BlurSize", "BlurIterations".
    static void Describe(scene::Schema<Blur>& s);
    // Halvings of the image size before blurring, 0..2.
    int Downsample = 1;
    // Spread of the Gaussian in source pixels, 0..10.
    float BlurSize = 3.0f;
    // Vertical-plus-horizontal rounds, 1..4.
    int BlurIterations = 2;

    // Shader passes.
    static constexpr int DownsamplePass = 0;
    static constexpr int VerticalPass = 1;
    static constexpr int HorizontalPass = 2;

    void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                       const std::shared_ptr<RenderTexture>& destination) override;
    const std::shared_ptr<render::Material>& EffectMaterial();

private:
    std::shared_ptr<render::Material> m_material;
};

}  // namespace platform::render
