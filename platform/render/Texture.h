// Texture: a 2D image in one of the TextureFormats, with its mip levels as raw bytes (what a
// backend uploads) and an RGBA8 copy of level 0 for sampling on the CPU (the canvas hit
// test, headless). Rows run bottom to top, as the backends upload them. Textures are shared
// (std::shared_ptr) by sprites, materials and caches.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Result.h"
#include "platform/render/Color.h"
#include "platform/render/TextureFormat.h"

namespace platform::render {

enum class WrapMode { Repeat, Clamp, Mirror };
enum class FilterMode { Point, Bilinear, Trilinear };

class Texture : public Object {
public:
    // The largest width or height a texture (or a decoded image) may have.
    static constexpr int MaxSize = 8192;

    // A texture whose levels are zero bytes. Fails for a size outside 1..MaxSize.
    static Result<std::shared_ptr<Texture>> Create(int width, int height, TextureFormat format, bool mipChain,
                                                   std::string name = {});
    // A shared 4 x 4 opaque white RGBA32 texture (sprites without an image).
    static const std::shared_ptr<Texture>& White();

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture() override;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    TextureFormat Format() const { return m_format; }
    int MipmapCount() const { return static_cast<int>(m_levels.size()); }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    WrapMode GetWrapMode() const { return m_wrap; }
    void SetWrapMode(WrapMode mode) { m_wrap = mode; }
    FilterMode GetFilterMode() const { return m_filter; }
    void SetFilterMode(FilterMode mode) { m_filter = mode; }
    virtual bool IsRenderTexture() const { return false; }

    // Raw data of every level, largest first, in the texture's format. Fails (and changes
    // nothing) when there are fewer bytes than the levels need; extra bytes are ignored.
    Status LoadRawData(std::span<const std::uint8_t> bytes);
    // Level bytes as last loaded (what a backend uploads).
    std::span<const std::uint8_t> LevelData(int level) const;
    int LevelWidth(int level) const { return std::max(1, m_width >> level); }
    int LevelHeight(int level) const { return std::max(1, m_height >> level); }

    // Level-0 pixels as RGBA8 (readable textures in RGBA32, ARGB32, BGRA32 or RGB24).
    Status SetPixels32(std::span<const Color32> pixels);
    // Level-0 pixels of a readable texture, decoded from its raw data.
    Result<std::vector<Color32>> GetPixels32() const;

    // Makes the loaded data current for the backends (Version() changes) and rebuilds the
    // sampling copy. updateMipmaps: the backend computes the lower levels from level 0.
    // makeNoLongerReadable: later reads and writes through this API fail; the level bytes
    // stay for the backends and the sampling copy stays, as the device's copy would.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    bool IsReadable() const { return m_readable; }
    bool MipmapsFromLevel0() const { return m_mipsFromLevel0; }
    // The largest level a backend uploads: Quality::MasterTextureLimit as it was at the
    // last Apply, for textures with a mip chain (at most the last level); else 0.
    int BaseLevel() const { return m_baseLevel; }
    // Changes with every Apply; a backend re-uploads when it differs from what it has.
    std::uint64_t Version() const { return m_version; }

    // Replaces size, format and levels (zeroed); the image decoder fills a texture this way.
    Status Reinitialize(int width, int height, TextureFormat format, bool mipChain);

    // Point sample of the sampling copy at (u, v) in 0..1 (v = 0 is the bottom row), with
    // the wrap mode applied. A texture without a sampling copy (PVRTC) reads as opaque white.
    Color32 Sample(float u, float v) const;
    float SampleAlpha(float u, float v) const { return Sample(u, v).a / 255.0f; }

protected:
    Texture(int width, int height, TextureFormat format, int levels, std::string name);

private:
    void AllocateLevels(int levels);

    int m_width;
    int m_height;
    TextureFormat m_format;
    std::string m_name;
    WrapMode m_wrap = WrapMode::Repeat;
    FilterMode m_filter = FilterMode::Bilinear;
    std::vector<std::vector<std::uint8_t>> m_levels;
    std::vector<Color32> m_sampling;
    bool m_readable = true;
    bool m_mipsFromLevel0 = false;
    int m_baseLevel = 0;
    std::uint64_t m_version = 0;
};

// Level-0 bytes of an uncompressed or block-compressed format as RGBA8; false when the
// format has no decoder here (PVRTC) or the bytes are short.
bool DecodeToRgba8(TextureFormat format, std::span<const std::uint8_t> data, int width, int height,
                   std::vector<Color32>& out);

}  // namespace platform::render
