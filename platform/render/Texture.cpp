/*
 * Holds a texture's raw bytes per mip level, plus a decoded RGBA copy of level 0 that Sample reads
 * on the CPU. LoadRawData and SetPixels32 write the raw bytes; Apply then refreshes the copy,
 * picks the base level and raises the version. Until Apply runs, Sample does not see the new data.
 * Reinitialize drops both kinds of storage and starts again with zeroed levels. Once Apply has
 * made a texture unreadable, writing, reading back and further Apply calls are refused until
 * Reinitialize.
 */
#include "platform/render/Texture.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/render/Quality.h"
#include "platform/render/codecs/BlockCodecs.h"

namespace platform::render {

namespace {

// Widens four bits to eight so that both ends are exact: 0 gives 0, 8 gives 136, 15 gives 255. The
// mask lets callers pass a shifted word with higher bits still set.
std::uint8_t Nibble(int v) { return static_cast<std::uint8_t>((v & 15) * 17); }

// Maps a texture coordinate to a texel index in 0..size-1; size must be at least 1.
int WrapIndex(float t, int size, WrapMode mode) {
    float f = t * static_cast<float>(size);
    // Keep the cast to int defined for NaN and huge coordinates.
    if (std::isnan(f)) f = 0;
    // The limit of 1e9 fits a 32-bit int and also brings infinities into range.
    f = std::clamp(f, -1.0e9f, 1.0e9f);
    // floor, not truncation: t = -0.1 at size 4 gives -0.4 and index -1, which Repeat turns into
    // 3. Truncating would give 0 and double the first texel.
    int i = static_cast<int>(std::floor(f));
    switch (mode) {
        case WrapMode::Clamp: return std::clamp(i, 0, size - 1);
        case WrapMode::Repeat: {
            // In C++ the remainder takes the dividend's sign, so -1 % 4 is -1 and needs size
            // added.
            int m = i % size;
            return m < 0 ? m + size : m;
        }
        case WrapMode::Mirror: {
            // One period runs forward and then back. At size 4, index 4 gives 8 - 1 - 4 = 3, index
            // 7 gives 0, and index -1 becomes 7 and so 0 too; edge texels therefore appear twice
            // in a row.
            int period = 2 * size;
            int m = i % period;
            if (m < 0) m += period;
            return m < size ? m : period - 1 - m;
        }
    }
    return 0;
}

}  // namespace

// Decodes a single level to RGBA. Surplus input bytes are ignored. On false, out may be untouched,
// resized or partly written, so callers must not use it.
bool DecodeToRgba8(TextureFormat format, std::span<const std::uint8_t> data, int width, int height,
                   std::vector<Color32>& out) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Guards every read below; count means nothing for a negative size, but it is not used before
    // this test.
    if (width <= 0 || height <= 0 || data.size() < LevelByteSize(format, width, height)) return false;
    if (IsCompressed(format)) {
        if (!codecs::CanDecode(format)) return false;
        out.assign(count, Color32{});
        return codecs::DecodeBlocks(format, data, width, height, out);
    }
    out.resize(count);
    const std::uint8_t* p = data.data();
    for (std::size_t i = 0; i < count; ++i) {
        Color32& c = out[i];
        switch (format) {
            case TextureFormat::Alpha8: c = {255, 255, 255, p[i]}; break;
            case TextureFormat::RGB24: c = {p[3 * i], p[3 * i + 1], p[3 * i + 2], 255}; break;
            case TextureFormat::RGBA32: c = {p[4 * i], p[4 * i + 1], p[4 * i + 2], p[4 * i + 3]}; break;
            case TextureFormat::ARGB32: c = {p[4 * i + 1], p[4 * i + 2], p[4 * i + 3], p[4 * i]}; break;
            case TextureFormat::BGRA32: c = {p[4 * i + 2], p[4 * i + 1], p[4 * i], p[4 * i + 3]}; break;
            case TextureFormat::RGB565: {
                int w = p[2 * i] | (p[2 * i + 1] << 8);
                // Copying the top bits into the low ones stretches the range fully: red 31 becomes
                // 248 | 7 = 255, and 16 becomes 128 | 4 = 132. The word is little-endian, so bytes
                // 00 F8 make 0xF800, pure red.
                int r = (w >> 11) & 31, g = (w >> 5) & 63, b = w & 31;
                c = {static_cast<std::uint8_t>((r << 3) | (r >> 2)), static_cast<std::uint8_t>((g << 2) | (g >> 4)),
                     static_cast<std::uint8_t>((b << 3) | (b >> 2)), 255};
                break;
            }
            case TextureFormat::ARGB4444: {
                int w = p[2 * i] | (p[2 * i + 1] << 8);
                // Alpha sits in the top four bits: 0xF80C gives red 136, green 0, blue 204, alpha
                // 255.
                c = {Nibble(w >> 8), Nibble(w >> 4), Nibble(w), Nibble(w >> 12)};
                break;
            }
            case TextureFormat::RGBA4444: {
                int w = p[2 * i] | (p[2 * i + 1] << 8);
                // Alpha sits in the low four bits: the same 0xF80C gives red 255, green 136, blue
                // 0, alpha 204.
                c = {Nibble(w >> 12), Nibble(w >> 8), Nibble(w >> 4), Nibble(w)};
                break;
            }
            default: return false;
        }
    }
    return true;
}

// Does not check the size; Create does so beforehand. The members must be set before
// AllocateLevels, which reads them.
Texture::Texture(int width, int height, TextureFormat format, int levels, std::string name)
    : m_width(width), m_height(height), m_format(format), m_name(std::move(name)) {
    AllocateLevels(levels);
}

Texture::~Texture() = default;

// Replaces the storage with zeroed levels sized for the current format and dimensions. Spans
// handed out by LevelData are invalid afterwards.
void Texture::AllocateLevels(int levels) {
    m_levels.clear();
    m_levels.reserve(static_cast<std::size_t>(levels));
    for (int l = 0; l < levels; ++l) m_levels.emplace_back(LevelByteSize(m_format, LevelWidth(l), LevelHeight(l)), 0);
}

Result<std::shared_ptr<Texture>> Texture::Create(int width, int height, TextureFormat format, bool mipChain,
                                                 std::string name) {
    if (width < 1 || height < 1 || width > MaxSize || height > MaxSize)
        return MakeError(ErrorCode::Limit, fmt::format("texture size {} x {} is outside 1..{}", width, height, MaxSize));
    std::shared_ptr<Texture> t(
        new Texture(width, height, format, mipChain ? FullMipCount(width, height) : 1, std::move(name)));
    // Decodes the zeroed bytes at once, so a new RGBA32 texture samples as transparent black
    // rather than the white used when there is no copy.
    t->Apply(false, false);
    return t;
}

// Built once, on the first call, and shared by every caller, so a change to its pixels or state
// shows everywhere it is used.
const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        std::shared_ptr<Texture> t(new Texture(4, 4, TextureFormat::RGBA32, 1, "White"));
        // Sixteen pixels is the exact count SetPixels32 asks for at 4 x 4.
        std::vector<Color32> px(16, Color32{255, 255, 255, 255});
        (void)t->SetPixels32(px);
        t->Apply(false, false);
        return t;
    }();
    return white;
}

// Changes the texture in place, so existing holders of the pointer get the new size and format.
// The size is checked before anything is touched, so a failure keeps the old contents. The version
// stays as it was until the next Apply.
Status Texture::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
    if (width < 1 || height < 1 || width > MaxSize || height > MaxSize)
        return MakeError(ErrorCode::Limit, fmt::format("texture size {} x {} is outside 1..{}", width, height, MaxSize));
    m_width = width;
    m_height = height;
    m_format = format;
    // Set again because the new storage has to be filled, even if an earlier Apply locked the
    // texture.
    m_readable = true;
    AllocateLevels(mipChain ? FullMipCount(width, height) : 1);
    // The old sampling copy has the old size; until the next Apply there is none.
    m_sampling.clear();
    m_baseLevel = 0;
    return {};
}

// Expects the levels packed one after another, level 0 first, and ignores bytes beyond them. The
// total is checked before copying, so short input leaves the levels unchanged.
Status Texture::LoadRawData(std::span<const std::uint8_t> bytes) {
    if (!m_readable) return MakeError(ErrorCode::State, fmt::format("texture '{}' is not readable", m_name));
    std::size_t need = 0;
    // For RGBA32 with levels of 4 x 4, 2 x 2 and 1 x 1 this is 64 + 16 + 4 = 84 bytes.
    for (const auto& l : m_levels) need += l.size();
    if (bytes.size() < need)
        return MakeError(ErrorCode::Format, fmt::format("texture '{}': {} bytes of raw data, {} x {} {} with {} "
                                                        "level(s) needs {}",
                                                        m_name, bytes.size(), m_width, m_height,
                                                        TextureFormatName(m_format), m_levels.size(), need));
    std::size_t at = 0;
    for (auto& l : m_levels) {
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                  bytes.begin() + static_cast<std::ptrdiff_t>(at + l.size()), l.begin());
        at += l.size();
    }
    return {};
}

// Returns a view, not a copy, and an empty one for a level out of range. It does not test
// m_readable, so the bytes can still be fetched for upload after the texture is locked.
std::span<const std::uint8_t> Texture::LevelData(int level) const {
    if (level < 0 || level >= MipmapCount()) return {};
    return m_levels[static_cast<std::size_t>(level)];
}

// Writes level 0 and leaves smaller levels as they are. An unsupported format fails on the first
// pixel, before a byte is written.
Status Texture::SetPixels32(std::span<const Color32> pixels) {
    if (m_levels.empty()) return MakeError(ErrorCode::Unsupported, fmt::format("texture '{}' has no pixels", m_name));
    if (!m_readable) return MakeError(ErrorCode::State, fmt::format("texture '{}' is not readable", m_name));
    const std::size_t count = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    if (pixels.size() != count)
        return MakeError(ErrorCode::InvalidArgument,
                         fmt::format("texture '{}': {} pixels given, {} needed", m_name, pixels.size(), count));
    auto& out = m_levels[0];
    for (std::size_t i = 0; i < count; ++i) {
        const Color32& c = pixels[i];
        switch (m_format) {
            case TextureFormat::RGBA32:
                out[4 * i] = c.r, out[4 * i + 1] = c.g, out[4 * i + 2] = c.b, out[4 * i + 3] = c.a;
                break;
            case TextureFormat::ARGB32:
                out[4 * i] = c.a, out[4 * i + 1] = c.r, out[4 * i + 2] = c.g, out[4 * i + 3] = c.b;
                break;
            case TextureFormat::BGRA32:
                out[4 * i] = c.b, out[4 * i + 1] = c.g, out[4 * i + 2] = c.r, out[4 * i + 3] = c.a;
                break;
            case TextureFormat::RGB24: out[3 * i] = c.r, out[3 * i + 1] = c.g, out[3 * i + 2] = c.b; break;
            default:
                return MakeError(ErrorCode::Unsupported, fmt::format("texture '{}': SetPixels32 does not write {}",
                                                                     m_name, TextureFormatName(m_format)));
        }
    }
    return {};
}

Result<std::vector<Color32>> Texture::GetPixels32() const {
    if (m_levels.empty()) return MakeError(ErrorCode::Unsupported, fmt::format("texture '{}' has no pixels", m_name));
    if (!m_readable) return MakeError(ErrorCode::State, fmt::format("texture '{}' is not readable", m_name));
    std::vector<Color32> out;
    // Decodes the raw bytes instead of returning the sampling copy, so pixels written since the
    // last Apply are included.
    if (!DecodeToRgba8(m_format, m_levels[0], m_width, m_height, out))
        return MakeError(ErrorCode::Unsupported,
                         fmt::format("texture '{}': {} cannot be read back", m_name, TextureFormatName(m_format)));
    return out;
}

// Publishes the current level bytes. On a locked texture it logs and changes nothing, the version
// included.
void Texture::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
    if (!m_readable) {
        log::Log::Error("Texture '{}' is not readable; Apply ignored", m_name);
        return;
    }
    if (m_levels.empty()) {
        m_sampling.clear();
    } else if (!DecodeToRgba8(m_format, m_levels[0], m_width, m_height, m_sampling)) {
        // A failed decode may leave a sized but meaningless buffer; clearing it makes Sample fall
        // back to white.
        m_sampling.clear();
        log::Log::Warning("Texture '{}': no CPU copy of {}; sampling reads it as opaque", m_name,
                          TextureFormatName(m_format));
    }
    // Records the request without computing smaller levels here; a texture with a single level has
    // none to rebuild.
    m_mipsFromLevel0 = updateMipmaps && m_levels.size() > 1;
    // Capped at the last level, so a limit of 3 on a three-level chain selects level 2.
    m_baseLevel = MipmapCount() > 1 ? std::min(Quality::MasterTextureLimit(), MipmapCount() - 1) : 0;
    // Raised even when the decode failed, because the raw bytes may still have changed.
    ++m_version;
    // Backends upload in the frame's render step, after this call, so the level bytes stay.
    if (makeNoLongerReadable) m_readable = false;
}

// Returns the nearest texel of level 0, without filtering and regardless of m_baseLevel. At width
// 4, u = 0.6 gives column 2; u = 1 gives column 3 with Clamp or Mirror and 0 with Repeat.
Color32 Texture::Sample(float u, float v) const {
    // Catches a missing copy, whose size of 0 cannot match, and so guards the index below.
    if (m_sampling.size() != static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height))
        return {255, 255, 255, 255};
    int x = WrapIndex(u, m_width, m_wrap);
    int y = WrapIndex(v, m_height, m_wrap);
    return m_sampling[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
}

}  // namespace platform::render
