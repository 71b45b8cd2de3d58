// Shared checks of the texture-loader fuzz targets: a texture that loads has a size inside
// the engine's limits and level data the size of its format, and was uploaded as stored.
#pragma once

#include <memory>

#include "data/TextureLoaders.h"
#include "fuzz/FuzzTarget.h"
#include "platform/log/Log.h"

namespace game::fuzz {

inline void QuietLog() {
    static const bool quiet = (platform::log::Log::SetLevel(platform::log::Level::Off), true);
    (void)quiet;
}

inline void CheckTexture(const TextureResult& result) {
    if (!result) {
        SORVANE_FUZZ_CHECK(!result.Message().empty());
        return;
    }
    const auto& texture = *result;
    if (!texture) return;
    using platform::render::Texture;
    SORVANE_FUZZ_CHECK(texture->Width() >= 1 && texture->Width() <= Texture::MaxSize);
    SORVANE_FUZZ_CHECK(texture->Height() >= 1 && texture->Height() <= Texture::MaxSize);
    SORVANE_FUZZ_CHECK(!texture->IsReadable());
    for (int l = 0; l < texture->MipmapCount(); ++l)
        SORVANE_FUZZ_CHECK(texture->LevelData(l).size() ==
                           platform::render::LevelByteSize(texture->Format(), texture->LevelWidth(l),
                                                           texture->LevelHeight(l)));
}

}  // namespace game::fuzz
