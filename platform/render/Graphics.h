// Graphics: the drawing calls image effects make while a camera's image passes through
// them (Blit, SetRenderTarget, Clear). Each call becomes a BlitCmd of that camera's pass in
// the frame's draw list; outside an effect the calls are refused with a warning.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"

namespace platform::render {

class Graphics {
public:
    // Draws `source` over all of `dest` (null: the screen) through the material's shader
    // pass (-1: every pass), or copies it without a material. `dest` becomes the target.
    static void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest,
                     const Material* material = nullptr, int pass = -1);
    static void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest,
                     const std::shared_ptr<Material>& material, int pass = -1) {
        Blit(source, dest, material.get(), pass);
    }
    // Null: the screen.
    static void SetRenderTarget(const std::shared_ptr<RenderTexture>& target);
    // Clears the current target.
    static void Clear(bool clearDepth, bool clearColor, const Color& color);

    // Render-system use: the calls made while a Recording lives go to `out`, tagged with the
    // effect set by SetEffect. One at a time.
    class Recording {
    public:
        explicit Recording(std::vector<BlitCmd>& out);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;
        // The effect whose calls follow, and the target current when it starts.
        void SetEffect(std::string name, int id, std::shared_ptr<RenderTexture> target);
    };
};

}  // namespace platform::render
