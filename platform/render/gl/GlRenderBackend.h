// GlRenderBackend: the window's backend. It executes a frame's DrawList with OpenGL 3.3
// core (through libepoxy) on the SDL window: one framebuffer per render target and per
// camera layer, image-effect passes ping-ponged through them, the named GLSL 330 shaders of
// resources/shaders/, texture uploads by instance id and Version() (compressed formats as
// they are when the device takes them, else decoded), text as glyph-run textures from
// FontFace cached by (font, size, style, run). The frame is composed offscreen and copied
// to the window on Present, so ReadScreen and Screenshot read exactly what was shown.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/render/IRenderBackend.h"

struct SDL_Window;

namespace platform::render::gl {

struct GlFrameStats {
    int Commands = 0;        // draw commands executed
    int DrawCalls = 0;       // glDrawElements calls for them (fewer when batched)
    int Blits = 0;           // effect passes drawn
    int TextureUploads = 0;
    int TextRasterized = 0;  // glyph runs rasterised this frame (cache misses)
};

class GlRenderBackend final : public IRenderBackend {
public:
    // Makes an OpenGL 3.3 core context on the window and loads every shader of the registry
    // that has files in `shaderFolder`. Fails when the context cannot be made or the default
    // sprite shader does not build; other shaders that fail are logged and drawn with it.
    static Result<std::unique_ptr<GlRenderBackend>> Create(SDL_Window* window, const std::filesystem::path& shaderFolder);
    ~GlRenderBackend() override;

    const char* Name() const override { return "gl"; }
    void Render(const DrawList& list) override;
    void Present() override;
    bool SupportsTextureFormat(TextureFormat format) const override;
    // The last rendered frame, alpha forced opaque as the window shows it.
    Result<ScreenImage> ReadScreen() override;
    // ReadScreen as a PNG file.
    Status Screenshot(const std::filesystem::path& path);

    // A program was built for this shader name.
    bool HasProgram(std::string_view shader) const;
    std::vector<std::string> ProgramNames() const;
    const GlFrameStats& LastFrameStats() const;
    // GL_RENDERER and GL_VERSION, for the log.
    std::string Describe() const;

    struct Impl;

private:
    explicit GlRenderBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m;
};

}  // namespace platform::render::gl
