/*
 * Records frames, passes format questions on and refuses screen reads.
 */
#include "platform/render/NullRenderBackend.h"

#include "platform/render/SystemInfo.h"

namespace platform::render {

void NullRenderBackend::Render(const DrawList& list) {
    // Copied, because RenderSystem clears and refills its one list for the next frame.
    m_last = list;
    ++m_rendered;
}

bool NullRenderBackend::SupportsTextureFormat(TextureFormat format) const { return SystemInfo::SettingSupports(format); }

Result<ScreenImage> NullRenderBackend::ReadScreen() {
    return MakeError(ErrorCode::Unsupported, "the null render backend draws no pixels");
}

}  // namespace platform::render
