/*
 * Turns the bytes of DDS, KTX and TGA files into textures. Each loader recognises its format,
 * checks the header, passes width and height through Dimensions, gathers the raw pixel bytes and
 * ends in MakeTexture, which does the upload. Three results must be kept apart: a null pointer
 * without an error for bytes the loader does not take, an error for a damaged file, and a texture.
 * Sizes and offsets come from the file, so they are compared with the bytes at hand before
 * reading. The DDS path may also change the global texture limit during its upload.
 */
#include "data/TextureLoaders.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/render/Quality.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::render::Quality;
using platform::render::Texture;
using platform::render::TextureFormat;

namespace {

// Reads a little-endian word on a host of any byte order: 7C 00 00 00 gives 124. There is no
// bounds check, so callers first make sure that the four bytes exist.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

platform::Error Damaged(const char* kind, std::string what) {
    return MakeError(ErrorCode::Format, fmt::format("{} texture: {}", kind, what));
}

// Width and height from the file as texture dimensions; an error outside 1..MaxSize.
platform::Result<std::pair<int, int>> Dimensions(const char* kind, std::int64_t width, std::int64_t height) {
    // The 64-bit parameters keep the file's value whole until this test: 0xFFFFFFFF arrives as
    // 4294967295 from the unsigned DDS fields and as -1 from the signed KTX ones, and both are
    // refused.
    if (width < 1 || height < 1 || width > Texture::MaxSize || height > Texture::MaxSize)
        return Damaged(kind, fmt::format("size {} x {} is outside 1..{}", width, height, Texture::MaxSize));
    return std::pair<int, int>(static_cast<int>(width), static_cast<int>(height));
}

// The shared last step: one upload of the raw levels, clamp, applied without recomputing
// mipmaps, no longer readable.
TextureResult MakeTexture(const char* kind, int width, int height, TextureFormat format, bool mipChain,
                          std::span<const std::uint8_t> data) {
    // Checked before the texture allocates its levels, so a small file cannot make it
    // reserve a large image.
    const int levels = mipChain ? platform::render::FullMipCount(width, height) : 1;
    // A 4 x 4 RGBA32 chain needs 64 + 16 + 4 = 84 bytes. A chain must be complete down to 1 x 1,
    // so a file with just the first two levels (80 bytes) is refused; surplus bytes are let
    // through.
    std::size_t need = 0;
    for (int l = 0; l < levels; ++l)
        need += platform::render::LevelByteSize(format, std::max(1, width >> l), std::max(1, height >> l));
    if (data.size() < need)
        return Damaged(kind, fmt::format("{} bytes of pixel data, {} x {} {} with {} level(s) needs {}", data.size(),
                                         width, height, platform::render::TextureFormatName(format), levels, need));
    auto texture = Texture::Create(width, height, format, mipChain);
    if (!texture) return Damaged(kind, texture.Message());
    if (auto s = (*texture)->LoadRawData(data); !s) return Damaged(kind, s.Message());
    (*texture)->SetWrapMode(platform::render::WrapMode::Clamp);
    (*texture)->Apply(false, true);
    return std::move(*texture);
}

void SwapRedBlue(std::vector<std::uint8_t>& pixels, std::size_t pixelSize) {
    if (pixelSize < 3) return;
    // i never passes pixels.size(), so the subtraction cannot wrap. A partial pixel at the end
    // stays as it is: 7 bytes with a pixel size of 3 swap at 0 and 3 and leave the last byte.
    for (std::size_t i = 0; pixelSize <= pixels.size() - i; i += pixelSize) std::swap(pixels[i], pixels[i + 2]);
}

// ---- DDS ----

constexpr std::uint32_t DdsMipCountFlag = 0x20000;
constexpr std::uint32_t PfAlphaPixels = 0x1;
constexpr std::uint32_t PfAlphaOnly = 0x2;
constexpr std::uint32_t PfFourCC = 0x4;
constexpr std::uint32_t PfRgb = 0x40;
constexpr std::uint32_t PfLuminance = 0x20000;

// BlockBytes counts only when Block is set; other formats take their pixel size from the file's
// bits per pixel.
struct DdsFormat {
    TextureFormat Format;
    bool Block = false;
    std::uint32_t BlockBytes = 0;
    bool BgrOrder = false;
};

// No value means that the layout has no matching texture format, which Load reports as a null
// texture, not as an error. A four-character code outranks the masks, which are then not looked
// at.
std::optional<DdsFormat> DecideDdsFormat(std::uint32_t pf, std::span<const std::uint8_t> fourCC, std::uint32_t r,
                                         std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    if (pf & PfFourCC) {
        if (std::memcmp(fourCC.data(), "DXT1", 4) == 0) return DdsFormat{TextureFormat::DXT1, true, 8};
        if (std::memcmp(fourCC.data(), "DXT5", 4) == 0) return DdsFormat{TextureFormat::DXT5, true, 16};
        return DdsFormat{TextureFormat::ARGB32, true, 16};
    }
    const bool alpha = (pf & PfAlphaPixels) != 0;
    if (pf & PfRgb) {
        // Masks apply to a little-endian word, so a red mask of 0xFF0000 puts red in the third
        // byte and blue in the first. That order needs the swap; a red mask of 0xFF does not.
        const bool bgr = r == 0xFF0000 && g == 0xFF00 && b == 0xFF;
        const bool rgb = r == 0xFF && g == 0xFF00 && b == 0xFF0000;
        if (bgr || rgb) return DdsFormat{alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24, false, 0, bgr};
        if (r == 0xF800 && g == 0x7E0 && b == 0x1F) return DdsFormat{TextureFormat::RGB565};
        if (alpha && r == 0xF00 && g == 0xF0 && b == 0xF && a == 0xF000) return DdsFormat{TextureFormat::ARGB4444};
        if (alpha && r == 0xF000 && g == 0xF0 && b == 0xF00 && a == 0xF) return DdsFormat{TextureFormat::RGBA4444};
        return std::nullopt;
    }
    if (((pf & PfAlphaOnly) != 0) != ((pf & PfLuminance) != 0)) return DdsFormat{TextureFormat::Alpha8};
    return std::nullopt;
}

// ---- KTX ----

constexpr std::uint8_t KtxIdentifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
// What Le32 yields for the file bytes 01 02 03 04. A big-endian file reads as 0x01020304 and gets
// a null texture from Load.
constexpr std::uint32_t KtxLittleEndian = 0x04030201;
constexpr std::uint32_t GlRgb = 0x1907;

std::optional<TextureFormat> KtxFormat(std::uint32_t internalFormat) {
    switch (internalFormat) {
        case 0x1907: return TextureFormat::RGB24;
        case 0x1908: return TextureFormat::RGBA32;
        case 0x8056: return TextureFormat::RGBA4444;
        case 0x83F1: return TextureFormat::DXT1;
        case 0x83F3: return TextureFormat::DXT5;
        case 0x8C00: return TextureFormat::PVRTC_RGB4;
        case 0x8C01: return TextureFormat::PVRTC_RGB2;
        case 0x8C02: return TextureFormat::PVRTC_RGBA4;
        case 0x8C03: return TextureFormat::PVRTC_RGBA2;
        case 0x8D62: return TextureFormat::RGB565;
        case 0x8D64: return TextureFormat::ETC_RGB4;
        case 0x9274: return TextureFormat::ETC2_RGB;
        case 0x9276: return TextureFormat::ETC2_RGBA1;
        case 0x9278: return TextureFormat::ETC2_RGBA8;
        default: return std::nullopt;
    }
}

}  // namespace

// ---- DdsTextureLoader ----

bool DdsTextureLoader::IsDds(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "DDS ", 4) == 0;
}

TextureResult DdsTextureLoader::Load(std::span<const std::uint8_t> bytes, int skipLevels) {
    if (!IsDds(bytes)) return std::shared_ptr<Texture>();
    if (bytes.size() < 8) return Damaged("DDS", fmt::format("{} bytes, shorter than the header", bytes.size()));
    // A header size other than 124 means some other kind of file, hence a null texture; this is
    // settled before a short header counts as damage.
    if (Le32(bytes, 4) != 124) return std::shared_ptr<Texture>();
    if (bytes.size() < HeaderSize)
        return Damaged("DDS", fmt::format("{} bytes, shorter than the {}-byte header", bytes.size(), HeaderSize));

    const std::uint32_t flags = Le32(bytes, 8);
    const std::uint32_t height = Le32(bytes, 12);
    const std::uint32_t width = Le32(bytes, 16);
    const std::uint32_t mipCount = Le32(bytes, 28);
    const std::uint32_t pfFlags = Le32(bytes, 80);
    const std::uint32_t bitsPerPixel = Le32(bytes, 88);
    const auto format = DecideDdsFormat(pfFlags, bytes.subspan(84, 4), Le32(bytes, 92), Le32(bytes, 96),
                                        Le32(bytes, 100), Le32(bytes, 104));
    if (!format) return std::shared_ptr<Texture>();

    auto size = Dimensions("DDS", width, height);
    if (!size) return size.Err();
    auto [w, h] = *size;
    // At least 1 even when the flag is set with a count of 0, so that levels - 1 below is never
    // negative.
    const std::int64_t levels = (flags & DdsMipCountFlag) ? std::max<std::uint32_t>(mipCount, 1) : 1;
    // A negative skipLevels drops nothing, and one level is always kept: asking for 10 out of 4
    // skips 3.
    const std::int64_t skip = std::min<std::int64_t>(std::max(skipLevels, 0), levels - 1);
    const std::uint64_t pixelSize = bitsPerPixel / 8;

    std::uint64_t offset = HeaderSize;
    // Walks past the dropped levels, halving w and h so that they end as the size of the first
    // level kept. For a 16 x 16 DXT1 file one skip adds 8 * 4 * 4 = 128 bytes and leaves 8 x 8.
    for (std::int64_t level = 0; level < skip; ++level) {
        const std::uint64_t uw = static_cast<std::uint64_t>(w), uh = static_cast<std::uint64_t>(h);
        const std::uint64_t levelSize =
            format->Block ? format->BlockBytes * ((uw + 3) / 4) * ((uh + 3) / 4) : pixelSize * uw * uh;
        // Past 1 x 1, empty levels change nothing: a huge mipmap count must not spin here.
        if (levelSize == 0 && w == 1 && h == 1) break;
        offset += levelSize;
        // Testing on each pass keeps offset within the file, which subspan below requires. An
        // offset equal to the file size passes and leaves no data, which MakeTexture refuses.
        if (offset > bytes.size())
            return Damaged("DDS", fmt::format("level {} starts at {}, past the end of {} bytes", level + 1, offset,
                                              bytes.size()));
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }

    // The upload copies the pixels anyway, so only BGR data gets a copy of its own to swap.
    std::span<const std::uint8_t> data = bytes.subspan(static_cast<std::size_t>(offset));
    // Declared outside the if because data may point into it until MakeTexture returns.
    std::vector<std::uint8_t> swapped;
    if (format->BgrOrder) {
        swapped.assign(data.begin(), data.end());
        SwapRedBlue(swapped, static_cast<std::size_t>(pixelSize));
        data = swapped;
    }

    // A block texture whose top levels the quality setting drops must stay whole blocks at
    // the reduced size; otherwise it is made at full resolution.
    const int limit = Quality::MasterTextureLimit();
    const bool lift = format->Block && limit > 0 && (w >> limit) % 4 != 0 && (h >> limit) % 4 != 0;
    if (lift) Quality::SetMasterTextureLimit(0);
    auto texture = MakeTexture("DDS", w, h, format->Format, levels > 1, data);
    // The limit is global, so it has to go back whether MakeTexture gave a texture or an error; a
    // return placed between the two calls would leave it at 0.
    if (lift) Quality::SetMasterTextureLimit(limit);
    return texture;
}

// ---- KtxTextureLoader ----

bool KtxTextureLoader::IsKtx(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof KtxIdentifier && std::memcmp(bytes.data(), KtxIdentifier, sizeof KtxIdentifier) == 0;
}

TextureResult KtxTextureLoader::Load(std::span<const std::uint8_t> bytes) {
    if (!IsKtx(bytes)) return std::shared_ptr<Texture>();
    if (bytes.size() < 16) return Damaged("KTX", fmt::format("{} bytes, shorter than the header", bytes.size()));
    if (Le32(bytes, 12) != KtxLittleEndian) return std::shared_ptr<Texture>();
    if (bytes.size() < HeaderSize)
        return Damaged("KTX", fmt::format("{} bytes, shorter than the {}-byte header", bytes.size(), HeaderSize));

    const std::uint32_t internalFormat = Le32(bytes, 28);
    const auto width = static_cast<std::int32_t>(Le32(bytes, 36));
    const auto height = static_cast<std::int32_t>(Le32(bytes, 40));
    const std::uint32_t levels = Le32(bytes, 56);
    const auto keyValueBytes = static_cast<std::int32_t>(Le32(bytes, 60));
    const auto format = KtxFormat(internalFormat);
    if (!format) return std::shared_ptr<Texture>();
    auto size = Dimensions("KTX", width, height);
    if (!size) return size.Err();
    const auto [w, h] = *size;

    std::size_t at = HeaderSize;
    if (keyValueBytes > 0) {
        if (static_cast<std::size_t>(keyValueBytes) > bytes.size() - at)
            return Damaged("KTX", fmt::format("{} bytes of key-value data, more than the file holds", keyValueBytes));
        at += static_cast<std::size_t>(keyValueBytes);
    }
    // Each level needs at least its 4-byte size word; checked before the buffer is sized, so
    // the remaining size minus the size words cannot wrap.
    const std::size_t remaining = bytes.size() - at;
    // The product is taken in 64 bits: 0x40000000 levels times 4 would be 0 in 32 bits and pass.
    if (std::uint64_t{levels} * 4 > remaining)
        return Damaged("KTX", fmt::format("{} mipmap levels do not fit into the {} bytes left", levels, remaining));

    std::vector<std::uint8_t> data;
    data.reserve(remaining - std::size_t{levels} * 4);
    for (std::uint32_t level = 0; level < levels; ++level) {
        // The earlier test only counted size words; the pixel bytes of the levels before may have
        // used up the room.
        if (bytes.size() - at < 4) return Damaged("KTX", fmt::format("level {} has no size word", level));
        const std::uint32_t imageSize = Le32(bytes, at);
        at += 4;
        if (imageSize > bytes.size() - at)
            return Damaged("KTX", fmt::format("level {} of {} bytes runs past the end of the file", level, imageSize));
        const auto image = bytes.subspan(at, imageSize);
        at += imageSize;

        // GL_RGB rows are padded to 4 bytes in the file; the texture takes them packed.
        // A file may list more levels than a chain has; past 1 x 1 they stay 1 x 1.
        const int shift = static_cast<int>(std::min<std::uint32_t>(level, 31));
        const std::size_t lw = static_cast<std::size_t>(std::max(1, w >> shift));
        const std::size_t lh = static_cast<std::size_t>(std::max(1, h >> shift));
        const std::size_t row = 3 * lw;
        const std::size_t padded = (row + 3) & ~std::size_t{3};
        // A width of 5 gives rows of 15 bytes stored as 16. The last row may come without its
        // padding, so 5 x 2 needs 16 + 15 = 31 bytes; less than that is taken as already packed
        // and copied whole.
        if (internalFormat == GlRgb && row != padded && image.size() >= (lh - 1) * padded + row) {
            for (std::size_t y = 0; y < lh; ++y) {
                const auto src = image.subspan(y * padded, row);
                data.insert(data.end(), src.begin(), src.end());
            }
        } else {
            data.insert(data.end(), image.begin(), image.end());
        }
    }
    return MakeTexture("KTX", w, h, *format, levels > 1, data);
}

// ---- TGA ----

bool TgaHeader::Read(std::span<const std::uint8_t> bytes, TgaHeader& out) {
    if (bytes.size() < Size) return false;
    out.IdLength = bytes[0];
    out.ColorMapType = bytes[1];
    out.ImageType = bytes[2];
    out.ColorMapFirstIndex = Le16(bytes, 3);
    out.ColorMapLength = Le16(bytes, 5);
    out.ColorMapEntrySize = bytes[7];
    out.XOrigin = Le16(bytes, 8);
    out.YOrigin = Le16(bytes, 10);
    out.Width = Le16(bytes, 12);
    out.Height = Le16(bytes, 14);
    out.PixelDepth = bytes[16];
    out.ImageDescriptor = bytes[17];
    return true;
}

// The nearest thing to a signature test, since a TGA file begins with none: the colour map fields
// must be 0 and the depth one of three. A depth of 8 passes here, yet Load turns it away later.
bool TgaHeader::IsSupported() const {
    return ColorMapType == 0 && ColorMapFirstIndex == 0 && ColorMapLength == 0 && ColorMapEntrySize == 0 &&
           (PixelDepth == 8 || PixelDepth == 24 || PixelDepth == 32);
}

// Returns the pixels in file order, with rows and channels as stored; Load does the reordering.
// Size, depth and data length are checked here, while IsSupported is left to the caller.
platform::Result<std::vector<std::uint8_t>> TgaHeader::DecodePixels(std::span<const std::uint8_t> bytes) const {
    auto size = Dimensions("TGA", Width, Height);
    if (!size) return size.Err();
    const std::size_t pixelSize = PixelDepth / 8u;
    if (pixelSize == 0) return Damaged("TGA", fmt::format("pixel depth {}", PixelDepth));
    const std::size_t start = Size + IdLength;
    if (bytes.size() < start) return Damaged("TGA", "the image ID runs past the end of the file");
    const auto in = bytes.subspan(start);
    const std::size_t pixels = std::size_t{Width} * Height;
    const std::size_t total = pixels * pixelSize;

    if (!IsRunLength()) {
        if (in.size() < total)
            return Damaged("TGA", fmt::format("{} bytes of pixel data, {} x {} x {} bits needs {}", in.size(), Width,
                                              Height, PixelDepth, total));
        return std::vector<std::uint8_t>(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(total));
    }

    // A packet gives at most 128 pixels, so data too short to fill the image is refused before
    // the image is allocated.
    if (in.size() / (1 + pixelSize) < (pixels + 127) / 128)
        return Damaged("TGA", fmt::format("{} bytes of run-length data cannot fill {} x {} pixels", in.size(),
                                          Width, Height));
    std::vector<std::uint8_t> out(total);
    std::size_t at = 0, filled = 0;
    while (filled < total) {
        if (at >= in.size()) return Damaged("TGA", "run-length data ends before the image is full");
        const std::uint8_t packet = in[at++];
        // The low seven bits hold the count less one: 0x83 is a run of 4 pixels, 0x03 is 4 pixels
        // stored in full.
        const std::size_t count = (packet & 0x7Fu) + 1u;
        // Packets may cross from one row to the next but not past the image. filled therefore
        // never exceeds total, the subtraction cannot wrap, and the loop ends exactly at total.
        if (count * pixelSize > total - filled)
            return Damaged("TGA", fmt::format("a run-length packet of {} pixels runs past the image", count));
        // A run stores one pixel and repeats it, so at 24 bits 0x83 consumes 3 bytes and writes
        // 12, while 0x03 consumes and writes 12.
        const std::size_t need = (packet & 0x80u) ? pixelSize : count * pixelSize;
        if (need > in.size() - at) return Damaged("TGA", "a run-length packet runs past the end of the file");
        if (packet & 0x80u) {
            for (std::size_t i = 0; i < count; ++i, filled += pixelSize)
                std::memcpy(out.data() + filled, in.data() + at, pixelSize);
        } else {
            std::memcpy(out.data() + filled, in.data() + at, need);
            filled += need;
        }
        at += need;
    }
    return out;
}

bool TgaTextureLoader::IsTga(std::span<const std::uint8_t> bytes) {
    TgaHeader header;
    return TgaHeader::Read(bytes, header) && header.IsSupported();
}

TextureResult TgaTextureLoader::Load(std::span<const std::uint8_t> bytes, int /*levels*/) {
    TgaHeader header;
    if (!TgaHeader::Read(bytes, header) || !header.IsSupported()) return std::shared_ptr<Texture>();
    auto pixels = header.DecodePixels(bytes);
    if (!pixels) return pixels.Err();
    const std::size_t rowBytes = std::size_t{header.Width} * (header.PixelDepth / 8u);
    // Height is at least 1 here, since DecodePixels refused 0, so Height - 1 cannot wrap. With 3
    // rows the outer two trade places and the middle one stays.
    if (header.TopFirst()) {
        // Textures hold the bottom row first.
        for (std::size_t top = 0, bottom = header.Height - 1u; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels->begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                             pixels->begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                             pixels->begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
    }
    if (header.PixelDepth == 8) {
        platform::log::Log::Error("error: 8bit tga are not supported yet");
        return std::shared_ptr<Texture>();
    }
    // TGA stores blue first: 32-bit pixels go up unchanged under a format with that order, 24-bit
    // ones are swapped to RGB24.
    TextureFormat format = TextureFormat::BGRA32;
    if (header.PixelDepth == 24) {
        SwapRedBlue(*pixels, 3);
        format = TextureFormat::RGB24;
    }
    return MakeTexture("TGA", header.Width, header.Height, format, false, *pixels);
}

}  // namespace game
