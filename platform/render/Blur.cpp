/*
 * Sends a camera image through a chain of temporary textures: a shrinking copy, two passes per
 * round, then a copy to the destination. The passes share one material, made on first use, whose
 * "_Parameter" is set before the Blits that read it.
 */
#include "platform/render/Blur.h"

#include <algorithm>

namespace platform::render {

void Blur::Describe(scene::Schema<Blur>& s) {
    s.Field("Downsample", &Blur::Downsample)
        .Field("BlurSize", &Blur::BlurSize)
        .Field("BlurIterations", &Blur::BlurIterations);
}

const std::shared_ptr<render::Material>& Blur::EffectMaterial() {
    if (!m_material) m_material = std::make_shared<render::Material>("Hidden/Blur", "Blur");
    return m_material;
}

void Blur::OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                         const std::shared_ptr<RenderTexture>& destination) {
    const int down = std::clamp(Downsample, 0, 2);
    const int iterations = std::clamp(BlurIterations, 1, 4);
    const float size = std::clamp(BlurSize, 0.0f, 10.0f);
    // Converts the spread to pixels of the reduced image: with Downsample 1 the factor is 1/2, so
    // a BlurSize of 3 becomes 1.5, and the second round widens it to 2.5.
    const float widthMod = 1.0f / static_cast<float>(1 << down);
    auto& m = EffectMaterial();
    m->SetVector("_Parameter", {size * widthMod, -size * widthMod, 0, 0});

    const int w = std::max(1, source->Width() >> down), h = std::max(1, source->Height() >> down);
    auto rt = RenderTexture::GetTemporary(w, h);
    Graphics::Blit(source, rt, m, DownsamplePass);
    for (int i = 0; i < iterations; ++i) {
        const float offset = static_cast<float>(i);
        m->SetVector("_Parameter", {size * widthMod + offset, -size * widthMod - offset, 0, 0});
        auto vertical = RenderTexture::GetTemporary(w, h);
        Graphics::Blit(rt, vertical, m, VerticalPass);
        RenderTexture::ReleaseTemporary(rt);
        auto horizontal = RenderTexture::GetTemporary(w, h);
        Graphics::Blit(vertical, horizontal, m, HorizontalPass);
        RenderTexture::ReleaseTemporary(vertical);
        // The round's result is the next round's input; the release after the loop frees the last
        // one.
        rt = horizontal;
    }
    Graphics::Blit(rt, destination);
    RenderTexture::ReleaseTemporary(rt);
}

}  // namespace platform::render
