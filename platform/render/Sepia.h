// Sepia: the camera image in sepia tones ("Hidden/Sepia"), one of the stage cameras'
// colour effects.
#pragma once

#include "platform/render/ImageEffect.h"
#include "platform/render/Material.h"

namespace platform::render {

class Sepia : public ImageEffect {
    PF_COMPONENT(Sepia, ImageEffect)
public:
    void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                       const std::shared_ptr<RenderTexture>& destination) override;
    const std::shared_ptr<render::Material>& EffectMaterial();

private:
    std::shared_ptr<render::Material> m_material;
};

}  // namespace platform::render
