// NullRenderBackend: the backend of tests and --headless. It draws no pixels; it keeps a copy
// of the last DrawList (and counts frames) so tests can assert what would be drawn, and
// answers texture-format support from the SystemInfo setting.
#pragma once

#include "platform/render/IRenderBackend.h"

namespace platform::render {

class NullRenderBackend final : public IRenderBackend {
public:
    const char* Name() const override { return "null"; }
    void Render(const DrawList& list) override;
    void Present() override { ++m_presented; }
    bool SupportsTextureFormat(TextureFormat format) const override;
    Result<ScreenImage> ReadScreen() override;

    const DrawList& LastDrawList() const { return m_last; }
    int RenderedFrames() const { return m_rendered; }
    int PresentedFrames() const { return m_presented; }

private:
    DrawList m_last;
    int m_rendered = 0;
    int m_presented = 0;
};

}  // namespace platform::render
