// SystemInfo (render part): which texture formats the device takes as they are. The null
// backend and code without a backend answer from a setting; the GL backend asks the driver.
// Texture loaders use it to estimate sizes and to pick a decode path.
#pragma once

#include <string_view>

#include "platform/core/Result.h"
#include "platform/render/TextureFormat.h"

namespace platform::render {

class SystemInfo {
public:
    // The installed backend's answer, or the setting when no render system runs.
    static bool SupportsTextureFormat(TextureFormat format);

    // The setting. Default: an OpenGL ES 3 phone: every uncompressed format, ETC1 and ETC2;
    // no DXT, no PVRTC.
    static bool SettingSupports(TextureFormat format);
    static void SetSupported(TextureFormat format, bool supported);
    // A comma-separated list of format names ("RGBA32,DXT5") replaces the setting; fails on
    // an unknown name and leaves the setting unchanged.
    static Status SetSupportedFromList(std::string_view list);
    static void Reset();
};

}  // namespace platform::render
