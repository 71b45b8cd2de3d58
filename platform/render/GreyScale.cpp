/*
 * Passes the camera image through one material, created on first use, and writes RampOffset into
 * it before every blit.
 */
#include "platform/render/GreyScale.h"

namespace platform::render {

void GreyScale::Describe(scene::Schema<GreyScale>& s) {
    s.Field("RampOffset", &GreyScale::RampOffset);
}

const std::shared_ptr<render::Material>& GreyScale::EffectMaterial() {
    if (!m_material) m_material = std::make_shared<render::Material>("Hidden/GrayScale", "GreyScale");
    return m_material;
}

void GreyScale::OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                              const std::shared_ptr<RenderTexture>& destination) {
    // EffectMaterial also fills m_material, so this must come before the Blit that uses it.
    EffectMaterial()->SetFloat("_RampOffset", RampOffset);
    Graphics::Blit(source, destination, m_material);
}

}  // namespace platform::render
