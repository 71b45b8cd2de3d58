// TextureCache: engine textures by resource name, read as bytes through the current resource
// provider and decoded by content: KTX, DDS, BMP, TGA, then PNG/JPEG. Limits are a count and
// an estimated byte budget. The download manager keeps one of 8 entries and 1,048,576 bytes;
// the canvas keeps one whose limits come from its description.
//
// maxCount 0 keeps nothing strongly but the texture loaded last; -1 means no count limit.
// maxMemory 0 means no byte budget. Both are checked before a new texture is added, so the
// budget may be passed by the last one added.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "data/ResourceCache.h"
#include "data/TextureLoaders.h"
#include "platform/render/Texture.h"

namespace game {

class TextureCache : public ResourceCache<platform::render::Texture> {
public:
    // BMP bytes to a texture; readAlpha takes alpha from the bits the colour masks leave free
    // and from the palette entries' fourth byte.
    using BmpDecoder = std::function<TextureResult(std::span<const std::uint8_t> bytes, bool readAlpha)>;
    // PNG or JPEG bytes into the given texture, replacing its size and format and releasing
    // its readable copy.
    using ImageDecoder =
        std::function<platform::Status(std::span<const std::uint8_t> bytes, platform::render::Texture& into)>;
    // Null restores the engine's decoder.
    static void SetBmpDecoder(BmpDecoder decoder);
    static void SetImageDecoder(ImageDecoder decoder);

    // The texture cache's decoding by content, without the cache: a null texture when no
    // decoder took the bytes, an error when the one that did failed.
    static TextureResult Decode(std::span<const std::uint8_t> bytes);

    void SetMaxCount(std::int32_t count);
    void SetMaxMemory(std::int32_t bytes);
    std::int32_t MaxCount() const { return m_maxCount; }
    std::int32_t MaxMemory() const { return m_maxMemory; }

    // Bytes of the top level by format, counted as the device would store it (a format the
    // device does not take counts as its decoded RGB24 or RGBA32 size).
    static std::int64_t EstimateBaseSize(const platform::render::Texture& texture);
    // The base estimate, times 1.4142135 (truncated) with a mipmap chain.
    static std::int64_t EstimateSize(const platform::render::Texture& texture);
    // The estimates of the strong entries summed.
    std::int64_t TotalSize() const;

protected:
    bool IsOverLimit() override;
    bool LoadResource(const std::string& name, std::shared_ptr<platform::render::Texture>& out) override;

private:
    std::int32_t m_maxCount = 0;
    std::int32_t m_maxMemory = 0;
};

}  // namespace game
