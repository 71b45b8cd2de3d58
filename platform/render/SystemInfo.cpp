/*
 * Answers texture format queries from the current render system's backend, or else from a
 * process-wide bit set with one bit per format. The setters change that bit set alone, so they do
 * not alter what a running backend is asked for.
 */
#include "platform/render/SystemInfo.h"

#include <bitset>
#include <string>

#include "platform/core/StaticRegistry.h"
#include "platform/core/Text.h"
#include "platform/render/IRenderBackend.h"
#include "platform/render/RenderSystem.h"

namespace platform::render {

namespace {

// Starts with the uncompressed formats, then adds the four ETC entries; other compressed formats
// stay off.
std::bitset<TextureFormatCount> DefaultSupport() {
    std::bitset<TextureFormatCount> s;
    for (int i = 0; i < TextureFormatCount; ++i) s[static_cast<std::size_t>(i)] = !IsCompressed(static_cast<TextureFormat>(i));
    for (auto f : {TextureFormat::ETC_RGB4, TextureFormat::ETC2_RGB, TextureFormat::ETC2_RGBA1, TextureFormat::ETC2_RGBA8})
        s[static_cast<std::size_t>(f)] = true;
    return s;
}

// Built on first use, so it is ready even when called during static initialisation.
std::bitset<TextureFormatCount>& Setting() {
    static std::bitset<TextureFormatCount> s = DefaultSupport();
    return s;
}

PF_STATIC_RESET(RenderSystemInfo, [] { SystemInfo::Reset(); });

}  // namespace

bool SystemInfo::SupportsTextureFormat(TextureFormat format) {
    if (RenderSystem::HasCurrent()) return RenderSystem::Current().Backend().SupportsTextureFormat(format);
    return SettingSupports(format);
}

bool SystemInfo::SettingSupports(TextureFormat format) {
    auto i = static_cast<std::size_t>(format);
    // The range test must come first, because operator[] on a bitset does not check its index.
    return i < Setting().size() && Setting()[i];
}

void SystemInfo::SetSupported(TextureFormat format, bool supported) {
    auto i = static_cast<std::size_t>(format);
    if (i < Setting().size()) Setting()[i] = supported;
}

Status SystemInfo::SetSupportedFromList(std::string_view list) {
    // Collected in a local set and stored after the last name parses, so an early return changes
    // nothing.
    std::bitset<TextureFormatCount> s;
    while (!list.empty()) {
        auto comma = list.find(',');
        std::string_view item = Text::Trim(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        // Blank items are skipped, so "RGBA32,,DXT5," means two formats; an empty list turns every
        // format off.
        if (item.empty()) continue;
        auto f = ParseTextureFormat(item);
        if (!f) return MakeError(ErrorCode::InvalidArgument, "unknown texture format '" + std::string(item) + "'");
        s[static_cast<std::size_t>(*f)] = true;
    }
    Setting() = s;
    return {};
}

void SystemInfo::Reset() { Setting() = DefaultSupport(); }

}  // namespace platform::render
