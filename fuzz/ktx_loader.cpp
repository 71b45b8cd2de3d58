// Fuzz target: any bytes as a KTX file.
#include "fuzz/texture_loaders.h"

SORVANE_FUZZ_TARGET(ktx_loader) {
    game::fuzz::QuietLog();
    game::fuzz::CheckTexture(game::KtxTextureLoader::Load(std::span<const std::uint8_t>(data, size)));
}
