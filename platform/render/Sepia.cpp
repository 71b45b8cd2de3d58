/*
 * Blits the source to the destination through a sepia material that each component makes on first
 * use and keeps, having no settings to update.
 */
#include "platform/render/Sepia.h"

namespace platform::render {

const std::shared_ptr<render::Material>& Sepia::EffectMaterial() {
    if (!m_material) m_material = std::make_shared<render::Material>("Hidden/Sepia", "Sepia");
    return m_material;
}

void Sepia::OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                          const std::shared_ptr<RenderTexture>& destination) {
    Graphics::Blit(source, destination, EffectMaterial());
}

}  // namespace platform::render
