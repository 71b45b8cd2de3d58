// GreyScale: the camera image in grey ("Hidden/GrayScale"), one of the stage cameras'
// colour effects.
#pragma once

#include "platform/render/ImageEffect.h"
#include "platform/render/Material.h"

namespace platform::render {

class GreyScale : public ImageEffect {
    PF_COMPONENT(GreyScale, ImageEffect)
public:
    // Template fields "RampOffset".
    static void Describe(scene::Schema<GreyScale>& s);
    // Shifts the grey ramp ("_RampOffset"), -1..1.
    float RampOffset = 0.0f;

    void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                       const std::shared_ptr<RenderTexture>& destination) override;
    const std::shared_ptr<render::Material>& EffectMaterial();

private:
    std::shared_ptr<render::Material> m_material;
};

}  // namespace platform::render
