/*
 * Writes the component's current fields into its own material on every call, so changes show in
 * the next image, then blits with it.
 */
#include "platform/render/ScreenOverlay.h"

namespace platform::render {

void ScreenOverlay::Describe(scene::Schema<ScreenOverlay>& s) {
    s.Field("BlendMode", &ScreenOverlay::BlendMode)
        .Field("Intensity", &ScreenOverlay::Intensity)
        .Asset("Texture", &ScreenOverlay::Texture);
}

const std::shared_ptr<render::Material>& ScreenOverlay::EffectMaterial() {
    if (!m_material) m_material = std::make_shared<render::Material>("Hidden/ScreenOverlay", "ScreenOverlay");
    return m_material;
}

void ScreenOverlay::OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                                  const std::shared_ptr<RenderTexture>& destination) {
    auto& m = EffectMaterial();
    m->SetVector("_UV_Transform", {1, 0, 0, 1});
    m->SetFloat("_Intensity", Intensity);
    m->SetTexture("_Overlay", Texture);
    // The enum value is the pass index: Multiply has value 2 and runs pass 2 of the five
    // registered for this shader.
    Graphics::Blit(source, destination, m, static_cast<int>(BlendMode));
}

}  // namespace platform::render
