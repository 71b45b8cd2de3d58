// RenderTexture: an image a camera or an image-effect pass draws into. It has no pixels on
// the CPU; backends keep its contents. Also the pool of temporary targets that effects take
// for their intermediate passes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace platform::render {

class RenderTexture : public Texture {
public:
    // Sizes are clamped to 1..MaxSize.
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 0, std::string name = {});
    bool IsRenderTexture() const override { return true; }
    int DepthBits() const { return m_depthBits; }

    // A pooled target of exactly that size, not handed to anyone else until released.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // A mark in the order temporaries are handed out; ReleaseTemporariesSince(mark) releases
    // the ones handed out after it and still held (what a failed image effect took).
    static std::uint64_t TemporaryMark();
    static void ReleaseTemporariesSince(std::uint64_t mark);
    // Drops pooled targets that were free for the last `idleFrames` calls (once per frame).
    static void CollectTemporaries(int idleFrames = 3);
    static int PooledCount();
    static void ClearPool();

private:
    RenderTexture(int width, int height, int depthBits, std::string name);
    int m_depthBits;
};

}  // namespace platform::render
