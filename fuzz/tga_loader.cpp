// Fuzz target: any bytes as a TGA file; IsTga must agree with what Load recognises.
#include "fuzz/texture_loaders.h"

SORVANE_FUZZ_TARGET(tga_loader) {
    game::fuzz::QuietLog();
    const std::span<const std::uint8_t> bytes(data, size);
    auto result = game::TgaTextureLoader::Load(bytes, -1);
    if (result && *result) SORVANE_FUZZ_CHECK(game::TgaTextureLoader::IsTga(bytes));
    game::fuzz::CheckTexture(result);
}
