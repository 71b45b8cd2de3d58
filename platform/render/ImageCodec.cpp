/*
 * Identifies image bytes by their leading signature, decodes them to bottom-up RGBA pixels and
 * encodes such pixels as PNG. Decode sends BMP data to BmpReader and the other two kinds to
 * DecodeWithSdl, which compares SDL_image's result with the size parsed from the header. SDL
 * surfaces start with the top row, so both directions flip the rows while copying. Encoding runs
 * through an SDL stream whose callbacks write into a vector, and WritePng hands that vector to
 * AtomicFile.
 */
#include "platform/render/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <system_error>

#include "platform/log/Log.h"
#include "platform/storage/AtomicFile.h"

namespace platform::render {

namespace {

// Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more cannot shift
// into a sign bit.
std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
int Be16(const std::uint8_t* p) { return (p[0] << 8) | p[1]; }

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The signature takes 8 bytes and the chunk length 4, which puts the type at 12, the width at 16
// and the height at 20; hence the minimum of 24 bytes. Both sizes stay unsigned until they pass
// the limit, so the casts to int cannot turn negative.
Result<std::pair<int, int>> PngSize(std::span<const std::uint8_t> b) {
    if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
        return MakeError(ErrorCode::Format, "PNG: no IHDR chunk after the signature");
    const std::uint32_t w = Be32(b.data() + 16), h = Be32(b.data() + 20);
    if (w == 0 || h == 0) return MakeError(ErrorCode::Format, fmt::format("PNG: size {} x {}", w, h));
    if (w > static_cast<std::uint32_t>(Texture::MaxSize) || h > static_cast<std::uint32_t>(Texture::MaxSize))
        return MakeError(ErrorCode::Limit, fmt::format("PNG: {} x {} is larger than {} x {}", w, h, Texture::MaxSize,
                                                       Texture::MaxSize));
    return std::pair<int, int>{static_cast<int>(w), static_cast<int>(h)};
}

// Walks the segments from byte 2, just after the start-of-image marker, until a frame header gives
// the size. The loop condition keeps the marker and its two length bytes inside the data.
Result<std::pair<int, int>> JpegSize(std::span<const std::uint8_t> b) {
    std::size_t pos = 2;
    while (pos + 3 < b.size()) {
        if (b[pos] != 0xFF) return MakeError(ErrorCode::Format, fmt::format("JPEG: no marker at byte {}", pos));
        const std::uint8_t m = b[pos + 1];
        if (m == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {  // markers without a length
            pos += 2;
            continue;
        }
        if (m == 0xD9 || m == 0xDA) break;  // end of image, or scan data before any frame header
        const int length = Be16(b.data() + pos + 2);
        if (length < 2) return MakeError(ErrorCode::Format, fmt::format("JPEG: segment length {}", length));
        // 0xC4, 0xC8 and 0xCC fall inside the frame range but do not start a frame, so they are
        // skipped like any other segment.
        const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame) {
            // Height sits at pos + 5 and width at pos + 7, so the last byte read is pos + 8.
            if (length < 7 || pos + 9 > b.size()) return MakeError(ErrorCode::Format, "JPEG: short frame header");
            const int h = Be16(b.data() + pos + 5), w = Be16(b.data() + pos + 7);
            if (w == 0 || h == 0) return MakeError(ErrorCode::Format, fmt::format("JPEG: size {} x {}", w, h));
            if (w > Texture::MaxSize || h > Texture::MaxSize)
                return MakeError(ErrorCode::Limit, fmt::format("JPEG: {} x {} is larger than {} x {}", w, h,
                                                               Texture::MaxSize, Texture::MaxSize));
            return std::pair<int, int>{w, h};
        }
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // puts the next marker at 20. Lengths below 2 were refused above, so the walk always moves
        // forward.
        pos += 2 + static_cast<std::size_t>(length);
    }
    return MakeError(ErrorCode::Format, "JPEG: no frame header");
}

// Growing in-memory SDL stream for the PNG writer.
struct VectorStream {
    std::vector<std::uint8_t>* out;
    // A seek may put this past the end of the vector; the next write then grows the vector and
    // leaves zeros in the gap.
    std::size_t pos = 0;
};

Sint64 StreamSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<VectorStream*>(rw->hidden.unknown.data1)->out->size()); }
Sint64 StreamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->pos) : StreamSize(rw);
    const Sint64 to = base + offset;
    if (to < 0) return SDL_SetError("seek before the start");
    s->pos = static_cast<std::size_t>(to);
    return to;
}
// The stream is only written to, so a read reports zero objects.
size_t StreamRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
// Overwrites bytes already there and grows the vector only for the part beyond its end: with 10
// bytes stored, writing 5 at position 8 replaces two and leaves 13. It returns the object count,
// not the byte count, as SDL expects.
size_t StreamWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
    const std::size_t n = size * count;
    if (s->pos + n > s->out->size()) s->out->resize(s->pos + n);
    std::memcpy(s->out->data() + s->pos, data, n);
    s->pos += n;
    return count;
}
// Frees only the SDL_RWops; the stream record and its vector are locals of EncodePng.
int StreamClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

Result<RgbaImage> DecodeWithSdl(std::span<const std::uint8_t> bytes, ImageKind kind) {
    auto size = kind == ImageKind::Png ? PngSize(bytes) : JpegSize(bytes);
    if (!size) return size.Err();
    // The narrowing to int relies on Decode having refused anything above INT32_MAX bytes.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return MakeError(ErrorCode::Unknown, fmt::format("SDL_RWFromConstMem: {}", SDL_GetError()));
    // The 1 makes SDL_image close the stream on success and on failure alike, so no path here
    // closes it.
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, kind == ImageKind::Png ? "PNG" : "JPG");
    if (!loaded) return MakeError(ErrorCode::Format, fmt::format("{}: {}", kind == ImageKind::Png ? "PNG" : "JPEG", IMG_GetError()));
    // RGBA32 means the byte order R, G, B, A in memory on any endianness, which lets whole rows be
    // copied into the pixels below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return MakeError(ErrorCode::Unknown, fmt::format("converting the image to RGBA: {}", SDL_GetError()));
    RgbaImage image;
    image.Width = rgba->w;
    image.Height = rgba->h;
    if (image.Width != size->first || image.Height != size->second || image.Width > Texture::MaxSize ||
        image.Height > Texture::MaxSize) {
        SDL_FreeSurface(rgba);
        return MakeError(ErrorCode::Format, "decoded size differs from the header");
    }
    image.Pixels.resize(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height));
    SDL_LockSurface(rgba);
    for (int y = 0; y < image.Height; ++y) {
        // Rows are copied one at a time because the pitch may be larger than Width * 4. Source row
        // 0 lands in the last image row: with height 3, rows 0, 1, 2 go to 2, 1, 0.
        const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::memcpy(&image.Pixels[static_cast<std::size_t>(image.Height - 1 - y) * static_cast<std::size_t>(image.Width)],
                    src, static_cast<std::size_t>(image.Width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

const char* KindName(ImageKind kind) {
    switch (kind) {
        case ImageKind::Png: return "PNG";
        case ImageKind::Jpeg: return "JPEG";
        case ImageKind::Bmp: return "BMP";
        case ImageKind::Unknown: break;
    }
    return "unknown";
}

}  // namespace

ImageKind ImageCodec::Sniff(std::span<const std::uint8_t> b) {
    if (b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0) return ImageKind::Png;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageKind::Jpeg;
    if (BmpReader::IsBmp(b)) return ImageKind::Bmp;
    return ImageKind::Unknown;
}

Result<std::pair<int, int>> ImageCodec::PeekSize(std::span<const std::uint8_t> bytes) {
    switch (Sniff(bytes)) {
        case ImageKind::Png: return PngSize(bytes);
        case ImageKind::Jpeg: return JpegSize(bytes);
        default: return MakeError(ErrorCode::Format, "neither PNG nor JPEG");
    }
}

Result<RgbaImage> ImageCodec::Decode(std::span<const std::uint8_t> bytes, std::string_view source, BmpOptions bmp) {
    const ImageKind kind = Sniff(bytes);
    // Unknown data matches none of the branches below and keeps this error.
    Result<RgbaImage> result = MakeError(ErrorCode::Format, "not a PNG, JPEG or BMP image");
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
        result = MakeError(ErrorCode::Limit, fmt::format("{} bytes is too large", bytes.size()));
    else if (kind == ImageKind::Bmp)
        result = BmpReader::Decode(bytes, bmp);
    else if (kind != ImageKind::Unknown)
        result = DecodeWithSdl(bytes, kind);
    if (!result) log::Log::Error("Cannot decode {} ({}, {} bytes): {}", source, KindName(kind), bytes.size(), result.Message());
    return result;
}

// Refuses BMP even though Decode accepts it. Decoding finishes before the texture is touched, so
// undecodable bytes leave it unchanged.
Status ImageCodec::LoadImage(Texture& texture, std::span<const std::uint8_t> bytes, bool markNonReadable) {
    const ImageKind kind = Sniff(bytes);
    if (kind != ImageKind::Png && kind != ImageKind::Jpeg) {
        log::Log::Error("Cannot load image into texture '{}': not PNG or JPEG data ({} bytes)", texture.Name(), bytes.size());
        return MakeError(ErrorCode::Format, "not PNG or JPEG data");
    }
    auto image = Decode(bytes, texture.Name().empty() ? std::string_view("texture image") : texture.Name());
    if (!image) return image.Err();
    TextureFormat format = texture.Format();
    if (format != TextureFormat::RGBA32 && format != TextureFormat::ARGB32 && format != TextureFormat::BGRA32 &&
        format != TextureFormat::RGB24)
        format = TextureFormat::RGBA32;
    // Must come before SetPixels32, since the new pixels fit the decoded size and not the old one.
    // The mip count is read while the texture still has its old chain.
    if (auto s = texture.Reinitialize(image->Width, image->Height, format, texture.MipmapCount() > 1); !s) return s;
    if (auto s = texture.SetPixels32(image->Pixels); !s) return s;
    texture.Apply(true, markNonReadable);
    return {};
}

Result<std::vector<std::uint8_t>> ImageCodec::EncodePng(const RgbaImage& image) {
    // The exact pixel count matters: the row copies below index by Width and Height and would read
    // past a shorter vector.
    if (image.Width < 1 || image.Height < 1 || image.Width > Texture::MaxSize || image.Height > Texture::MaxSize ||
        image.Pixels.size() != static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height))
        return MakeError(ErrorCode::InvalidArgument,
                         fmt::format("cannot encode a {} x {} image of {} pixels", image.Width, image.Height, image.Pixels.size()));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, image.Width, image.Height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return MakeError(ErrorCode::Unknown, fmt::format("SDL_CreateRGBSurface: {}", SDL_GetError()));
    SDL_LockSurface(surface);
    // Undoes the bottom-up layout, since PNG rows run from the top: surface row 0 is taken from
    // the last image row.
    for (int y = 0; y < image.Height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    &image.Pixels[static_cast<std::size_t>(image.Height - 1 - y) * static_cast<std::size_t>(image.Width)],
                    static_cast<std::size_t>(image.Width) * 4);
    SDL_UnlockSurface(surface);

    std::vector<std::uint8_t> out;
    VectorStream stream{&out};
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(surface);
        return MakeError(ErrorCode::Unknown, "SDL_AllocRW failed");
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = StreamSize;
    rw->seek = StreamSeek;
    rw->read = StreamRead;
    rw->write = StreamWrite;
    rw->close = StreamClose;
    rw->hidden.unknown.data1 = &stream;
    // The 1 closes rw through StreamClose before the call returns, while stream and out are still
    // alive. The surface is not covered by that and is freed separately.
    const int rc = IMG_SavePNG_RW(surface, rw, 1);
    SDL_FreeSurface(surface);
    if (rc != 0 || out.empty()) return MakeError(ErrorCode::Unknown, fmt::format("PNG encoding: {}", IMG_GetError()));
    return out;
}

Status ImageCodec::WritePng(const std::filesystem::path& path, const RgbaImage& image) {
    auto bytes = EncodePng(image);
    if (!bytes) {
        log::Log::Error("Cannot write {}: {}", path.string(), bytes.Message());
        return bytes.Err();
    }
    // Stays clear when the path has no parent or the folder already exists, so both cases go on to
    // the write.
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        log::Log::Error("Cannot create the folder of {}: {}", path.string(), ec.message());
        return MakeError(ErrorCode::Io, ec.message());
    }
    auto s = storage::AtomicFile::Write(path, std::span<const std::uint8_t>(*bytes));
    if (!s) log::Log::Error("Cannot write {}: {}", path.string(), s.Message());
    return s;
}

}  // namespace platform::render
