// Fuzz target: any bytes as a DDS file, loaded with no levels skipped and with a skip count
// taken from the last byte.
#include "fuzz/texture_loaders.h"

SORVANE_FUZZ_TARGET(dds_loader) {
    game::fuzz::QuietLog();
    const std::span<const std::uint8_t> bytes(data, size);
    game::fuzz::CheckTexture(game::DdsTextureLoader::Load(bytes, -1));
    if (size > 0) game::fuzz::CheckTexture(game::DdsTextureLoader::Load(bytes, data[size - 1] % 16));
}
