/*
 * Turns the bytes of a bitmap file into RGBA pixels, or into an error that says which check
 * failed. Decode works front to back: header fields, colour masks, palette, then pixel data, which
 * is either expanded by DecodeRle into palette indices or read row by row. The read helpers of
 * Bytes do no range checks, so a Has call must cover a range before it is read. Sizes are limited
 * before the image is allocated.
 */
#include "platform/render/BmpReader.h"

#include <bit>
#include <fmt/format.h>

#include "platform/render/Texture.h"

namespace platform::render {

namespace {

enum Compression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, Jpeg = 4, Png = 5, AlphaBitFields = 6 };

class Bytes {
public:
    explicit Bytes(std::span<const std::uint8_t> b) : m_b(b) {}
    std::size_t Size() const { return m_b.size(); }
    // Compares n with the room left instead of adding at + n, which could wrap. The first test
    // keeps the subtraction from going below zero: with 100 bytes, at 90 and n 20, it compares 20
    // with 10 and refuses.
    bool Has(std::uint64_t at, std::uint64_t n) const { return at <= m_b.size() && n <= m_b.size() - at; }
    std::uint8_t U8(std::size_t at) const { return m_b[at]; }
    std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(m_b[at] | (m_b[at + 1] << 8)); }
    std::uint32_t U32(std::size_t at) const {
        // Little-endian. Each byte is widened to unsigned before its shift, since a top byte of
        // 128 or more shifted by 24 would not fit a signed int.
        return static_cast<std::uint32_t>(m_b[at]) | (static_cast<std::uint32_t>(m_b[at + 1]) << 8) |
               (static_cast<std::uint32_t>(m_b[at + 2]) << 16) | (static_cast<std::uint32_t>(m_b[at + 3]) << 24);
    }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    const std::uint8_t* At(std::size_t at) const { return m_b.data() + at; }

private:
    std::span<const std::uint8_t> m_b;
};

Error Bad(std::string message) { return MakeError(ErrorCode::Format, "BMP: " + std::move(message)); }

// One channel of a masked pixel, scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t max = 0;

    // The mask 0x7C00 gives shift 10 and max 31. An empty mask leaves max at 0, which Read tests
    // before it divides.
    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (mask) {
            shift = std::countr_zero(mask);
            max = mask >> shift;
        }
    }
    std::uint8_t Read(std::uint32_t pixel) const {
        if (!max) return 0;
        const std::uint64_t v = (pixel & mask) >> shift;
        // Adding max / 2 rounds to nearest: 16 of 31 becomes (4080 + 15) / 31 = 132, and 31
        // becomes 255. The 64-bit type is needed because a mask of all 32 bits times 255 overflows
        // 32 bits.
        return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
    }
};

// Expands RLE8 / RLE4 data into palette indices, bottom row first. Pixels the data skips or
// never reaches keep index 0.
Status DecodeRle(std::span<const std::uint8_t> data, bool four, int width, int height,
                 std::vector<std::uint8_t>& indices) {
    indices.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    std::size_t pos = 0;
    std::int64_t x = 0, y = 0;
    // Pixels outside the image are dropped, but x still advances, so a run that is too long is cut
    // at the row's edge and does not wrap into the next row.
    auto put = [&](std::uint8_t index) {
        if (x >= 0 && x < width && y >= 0 && y < height)
            indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = index;
        ++x;
    };
    // Each command takes two bytes. Data that stops without an end marker is accepted, and
    // whatever has been drawn by then stands.
    while (pos + 1 < data.size() && y < height) {
        const std::uint8_t n = data[pos], c = data[pos + 1];
        pos += 2;
        if (n > 0) {
            // In RLE4 the byte holds two indices used in turn, high half first: n = 5 with c =
            // 0x12 draws 1, 2, 1, 2, 1.
            for (int i = 0; i < n; ++i) put(four ? static_cast<std::uint8_t>(i % 2 == 0 ? c >> 4 : c & 15) : c);
            continue;
        }
        // A zero count makes the second byte a command: 0 ends the row, 1 ends the image, 2 moves
        // the position, and 3 or more is the length of a literal run.
        if (c == 0) {
            x = 0;
            ++y;
        } else if (c == 1) {
            break;
        } else if (c == 2) {
            if (pos + 1 >= data.size()) return Bad("RLE delta runs past the end of the data");
            // Both offsets are unsigned bytes, so a delta can only move right and towards later
            // rows.
            x += data[pos];
            y += data[pos + 1];
            pos += 2;
        } else {
            std::size_t bytes = four ? (c + 1u) / 2u : c;
            // Literal runs are padded to an even number of bytes: 5 RLE4 pixels fill 3 bytes and
            // take up 4. The padding must be present too, or the run is refused.
            const std::size_t padded = bytes + (bytes & 1u);
            if (padded > data.size() - pos) return Bad("RLE literal run past the end of the data");
            for (int i = 0; i < c; ++i) {
                const std::uint8_t b = data[pos + static_cast<std::size_t>(four ? i / 2 : i)];
                put(four ? static_cast<std::uint8_t>(i % 2 == 0 ? b >> 4 : b & 15) : b);
            }
            pos += padded;
        }
    }
    return {};
}

}  // namespace

bool BmpReader::IsBmp(std::span<const std::uint8_t> bytes) {
    return bytes.size() > 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

Result<ScreenImage> BmpReader::Decode(std::span<const std::uint8_t> raw, BmpOptions options) {
    const Bytes b(raw);
    if (!IsBmp(raw)) return Bad("no \"BM\" signature");
    // 18 bytes are the 14-byte file header plus the 4-byte size field of the next header, enough
    // for the two reads below.
    if (!b.Has(0, 18)) return Bad(fmt::format("{} bytes is too short for the headers", b.Size()));
    const std::uint32_t dataOffset = b.U32(10);
    const std::uint32_t headerSize = b.U32(14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124) {
        if (headerSize == 16 || headerSize == 64)
            return MakeError(ErrorCode::Unsupported, fmt::format("BMP: OS/2 header of {} bytes", headerSize));
        return Bad(fmt::format("unknown header size {}", headerSize));
    }
    // Covers the fixed field reads that follow: a core header's last field ends at byte 26,
    // exactly 14 + 12, and the other headers' colour count ends at byte 50, inside even the
    // 40-byte header.
    if (!b.Has(14, headerSize)) return Bad(fmt::format("header of {} bytes runs past the end of the file", headerSize));

    const bool core = headerSize == 12;
    // 64 bits wide so that negating the lowest 32-bit height cannot overflow.
    std::int64_t width, height;
    std::uint16_t planes, bpp;
    std::uint32_t compression = Rgb, colorsUsed = 0;
    if (core) {
        width = b.U16(18);
        height = b.U16(20);
        planes = b.U16(22);
        bpp = b.U16(24);
    } else {
        width = b.I32(18);
        height = b.I32(22);
        planes = b.U16(26);
        bpp = b.U16(28);
        compression = b.U32(30);
        colorsUsed = b.U32(46);
    }
    // A negative height means the first stored row is the top one. The sign is kept here because
    // the row loop needs it after the height is made positive.
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width < 1 || height < 1) return Bad(fmt::format("size {} x {}", width, height));
    if (width > Texture::MaxSize || height > Texture::MaxSize)
        return MakeError(ErrorCode::Limit,
                         fmt::format("BMP: {} x {} is larger than {} x {}", width, height, Texture::MaxSize, Texture::MaxSize));
    if (planes != 1) return Bad(fmt::format("{} planes", planes));
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Bad(fmt::format("{} bits per pixel", bpp));
    if (core && bpp > 8 && bpp != 24) return Bad(fmt::format("{} bits per pixel in a core header", bpp));

    switch (compression) {
        case Rgb: break;
        case Rle8:
            if (bpp != 8) return Bad(fmt::format("RLE8 with {} bits per pixel", bpp));
            break;
        case Rle4:
            if (bpp != 4) return Bad(fmt::format("RLE4 with {} bits per pixel", bpp));
            break;
        case BitFields:
        case AlphaBitFields:
            if (bpp != 16 && bpp != 32) return Bad(fmt::format("colour masks with {} bits per pixel", bpp));
            break;
        case Jpeg:
        case Png:
            return MakeError(ErrorCode::Unsupported, "BMP: embedded JPEG or PNG data");
        default: return Bad(fmt::format("unknown compression {}", compression));
    }
    const bool rle = compression == Rle8 || compression == Rle4;
    if (rle && topDown) return Bad("a top-down image cannot be RLE-compressed");

    // Colour masks: in the header from V2 on, else right after the 40-byte header.
    std::size_t afterHeader = 14 + headerSize;
    std::uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
    bool explicitAlpha = false;
    if (compression == BitFields || compression == AlphaBitFields) {
        // Byte 54 serves both layouts: it is where the 40-byte header ends and the separate masks
        // begin, and where the longer headers hold their own masks.
        std::size_t at = 54;
        if (headerSize == 40) {
            const std::size_t n = compression == AlphaBitFields ? 16 : 12;
            if (!b.Has(at, n)) return Bad("colour masks run past the end of the file");
            afterHeader += n;
        }
        rMask = b.U32(at);
        gMask = b.U32(at + 4);
        bMask = b.U32(at + 8);
        if (compression == AlphaBitFields || headerSize >= 56) {
            // A 52-byte header ends before the alpha mask.
            if (!b.Has(at + 12, 4)) return Bad("the alpha mask runs past the end of the file");
            aMask = b.U32(at + 12);
            // An alpha mask of zero counts as absent, so the free bits are used below.
            explicitAlpha = aMask != 0;
        }
        if (bpp == 16 && ((rMask | gMask | bMask | aMask) & 0xFFFF0000u))
            return Bad("a colour mask wider than 16 bits");
    } else if (bpp == 16) {
        rMask = 0x7C00, gMask = 0x03E0, bMask = 0x001F;
    } else if (bpp == 32) {
        rMask = 0x00FF0000, gMask = 0x0000FF00, bMask = 0x000000FF;
    }
    if (!explicitAlpha && bpp >= 16 && bpp != 24) {
        const std::uint32_t used = bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu;
        // With the default 16-bit masks only 0x8000 is free, so alpha is 0 or 255. With 5-6-5
        // masks nothing is free, aMask is 0 and the pixels come out opaque.
        aMask = ~(rMask | gMask | bMask) & used;
    }
    if (!options.ReadAlphaBits) aMask = 0;

    std::vector<Color32> palette;
    if (bpp <= 8) {
        const std::uint32_t maxColors = 1u << bpp;
        // Example for 8 bits and a 40-byte header: a stored count of 0 first becomes 256, then
        // pixel data at offset 118 cuts it to (118 - 54) / 4 = 16 entries.
        std::uint32_t count = colorsUsed ? colorsUsed : maxColors;
        if (count > maxColors) return Bad(fmt::format("{} palette entries for {} bits per pixel", count, bpp));
        const std::size_t entry = core ? 3 : 4;
        // Without a count (always so in the core header) the palette is full unless the pixel
        // data starts sooner; writers shorten it that way.
        if (!colorsUsed && dataOffset > afterHeader && dataOffset < afterHeader + std::size_t{count} * entry)
            count = static_cast<std::uint32_t>((dataOffset - afterHeader) / entry);
        if (!b.Has(afterHeader, std::uint64_t{count} * entry)) return Bad("the palette runs past the end of the file");
        palette.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t at = afterHeader + i * entry;
            const std::uint8_t alpha = !core && options.ReadPaletteAlpha ? b.U8(at + 3) : 255;
            // Entries are stored blue, green, red, so the bytes are taken in reverse.
            palette[i] = {b.U8(at + 2), b.U8(at + 1), b.U8(at), alpha};
        }
        afterHeader += std::size_t{count} * entry;
    }

    // An offset at or past the end is refused, so the RLE branch can take its subspan from here
    // and has at least one byte.
    if (dataOffset < 14 + headerSize || dataOffset >= b.Size())
        return Bad(fmt::format("pixel data offset {} outside {}..{}", dataOffset, 14 + headerSize, b.Size()));

    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    ScreenImage image;
    image.Width = static_cast<int>(width);
    image.Height = static_cast<int>(height);
    image.Pixels.assign(w * h, Color32{});
    const Color32 black{0, 0, 0, 255};
    // A shortened palette can be smaller than the pixel values allow; an index past its end gives
    // opaque black.
    auto fromPalette = [&](std::uint32_t index) { return index < palette.size() ? palette[index] : black; };

    if (rle) {
        std::span<const std::uint8_t> data = raw.subspan(dataOffset);
        // This field exists here because a core header never reaches the RLE branch. A size of 0,
        // or one larger than the rest of the file, means all remaining bytes are used.
        const std::uint32_t imageSize = b.U32(34);
        if (imageSize && imageSize < data.size()) data = data.first(imageSize);
        std::vector<std::uint8_t> indices;
        if (auto s = DecodeRle(data, compression == Rle4, image.Width, image.Height, indices); !s) return s.Err();
        for (std::size_t i = 0; i < indices.size(); ++i) image.Pixels[i] = fromPalette(indices[i]);
        return image;
    }

    // Rows are padded to 4 bytes: 5 pixels of 24 bits use 15 bytes, and (120 + 31) / 32 * 4 gives
    // 16.
    const std::uint64_t stride = (std::uint64_t{w} * bpp + 31) / 32 * 4;
    // This one check covers all the unchecked src reads in the loop below.
    if (!b.Has(dataOffset, stride * h))
        return Bad(fmt::format("{} rows of {} bytes need {} bytes from offset {}, the file has {}", h, stride,
                               stride * h, dataOffset, b.Size()));
    const Channel r(rMask), g(gMask), bl(bMask), a(aMask);
    for (std::size_t row = 0; row < h; ++row) {
        const std::uint8_t* src = b.At(dataOffset + static_cast<std::size_t>(stride) * row);
        // The output starts with the bottom row, so stored row 0 of a top-down image goes to h -
        // 1.
        Color32* out = image.Pixels.data() + (topDown ? h - 1 - row : row) * w;
        for (std::size_t x = 0; x < w; ++x) {
            switch (bpp) {
                // The leftmost pixel sits in the highest bit, and for 4 bits in the high half of
                // the byte.
                case 1: out[x] = fromPalette((src[x / 8] >> (7 - x % 8)) & 1u); break;
                case 4: out[x] = fromPalette((src[x / 2] >> (x % 2 ? 0 : 4)) & 15u); break;
                case 8: out[x] = fromPalette(src[x]); break;
                case 24: out[x] = {src[3 * x + 2], src[3 * x + 1], src[3 * x], 255}; break;
                default: {
                    const std::uint32_t px = bpp == 16 ? static_cast<std::uint32_t>(src[2 * x] | (src[2 * x + 1] << 8))
                                                       : static_cast<std::uint32_t>(src[4 * x]) |
                                                             (static_cast<std::uint32_t>(src[4 * x + 1]) << 8) |
                                                             (static_cast<std::uint32_t>(src[4 * x + 2]) << 16) |
                                                             (static_cast<std::uint32_t>(src[4 * x + 3]) << 24);
                    // Without an alpha mask the value must be set to 255 here, because a.Read
                    // would return 0 and make the pixel transparent.
                    out[x] = {r.Read(px), g.Read(px), bl.Read(px), aMask ? a.Read(px) : std::uint8_t{255}};
                }
            }
        }
    }
    return image;
}

}  // namespace platform::render
