// Fuzz target: any bytes as a BMP file, with and without alpha reading. Nothing may crash; a
// decoded image has a size within the cap and exactly one pixel per position, and the
// alpha options change alpha only.
#include <cstdint>
#include <span>

#include "fuzz/FuzzTarget.h"
#include "platform/render/BmpReader.h"
#include "platform/render/Texture.h"

SORVANE_FUZZ_TARGET(bmp) {
    using namespace platform::render;
    const std::span<const std::uint8_t> bytes(data, size);
    auto withAlpha = BmpReader::Decode(bytes, {});
    auto opaque = BmpReader::Decode(bytes, {.ReadPaletteAlpha = false, .ReadAlphaBits = false});
    SORVANE_FUZZ_CHECK(withAlpha.Ok() == opaque.Ok());
    if (!withAlpha) return;
    const ScreenImage& a = *withAlpha;
    const ScreenImage& b = *opaque;
    SORVANE_FUZZ_CHECK(a.Width >= 1 && a.Width <= Texture::MaxSize && a.Height >= 1 && a.Height <= Texture::MaxSize);
    SORVANE_FUZZ_CHECK(a.Pixels.size() == static_cast<std::size_t>(a.Width) * static_cast<std::size_t>(a.Height));
    SORVANE_FUZZ_CHECK(b.Width == a.Width && b.Height == a.Height && b.Pixels.size() == a.Pixels.size());
    for (std::size_t i = 0; i < a.Pixels.size(); ++i) {
        SORVANE_FUZZ_CHECK(b.Pixels[i].a == 255);
        SORVANE_FUZZ_CHECK(a.Pixels[i].r == b.Pixels[i].r && a.Pixels[i].g == b.Pixels[i].g && a.Pixels[i].b == b.Pixels[i].b);
    }
}
