/*
 * Makes render targets with clamped sizes and lends pooled ones out for short use. A released
 * target stays in the pool, and a later request with the same size and depth gets it again, with
 * nothing here clearing its contents. A rising counter numbers each hand-out, so a caller can take
 * a mark and later free whatever was lent after it.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <vector>

#include "platform/core/StaticRegistry.h"

namespace platform::render {

namespace {

struct PoolEntry {
    std::shared_ptr<RenderTexture> texture;
    bool inUse = false;
    int idle = 0;
    std::uint64_t handedOut = 0;  // TemporaryMark() when it was last handed out
};

std::vector<PoolEntry>& Pool() {
    static std::vector<PoolEntry> pool;
    return pool;
}

std::uint64_t g_handedOut = 0;

PF_STATIC_RESET(RenderTexturePool, [] { RenderTexture::ClearPool(); });

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, std::string name)
    : Texture(width, height, TextureFormat::RGBA32, 0, std::move(name)), m_depthBits(depthBits) {
    SetWrapMode(WrapMode::Clamp);
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits, std::string name) {
    width = std::clamp(width, 1, MaxSize);
    height = std::clamp(height, 1, MaxSize);
    return std::shared_ptr<RenderTexture>(new RenderTexture(width, height, depthBits, std::move(name)));
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits) {
    // Clamped before the search because pooled textures hold clamped sizes: a request of 0 by 20
    // has to look for 1 by 20.
    width = std::clamp(width, 1, MaxSize);
    height = std::clamp(height, 1, MaxSize);
    for (auto& e : Pool())
        if (!e.inUse && e.texture->Width() == width && e.texture->Height() == height &&
            e.texture->DepthBits() == depthBits) {
            e.inUse = true;
            e.idle = 0;
            e.handedOut = ++g_handedOut;
            return e.texture;
        }
    PoolEntry e;
    e.texture = Create(width, height, depthBits, "TempBuffer");
    e.inUse = true;
    e.handedOut = ++g_handedOut;
    Pool().push_back(e);
    return e.texture;
}

// The pool keeps its reference, so the texture lives on for reuse; a texture that isn't in the
// pool changes nothing.
void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    for (auto& e : Pool())
        if (e.texture == texture) e.inUse = false;
}

std::uint64_t RenderTexture::TemporaryMark() { return g_handedOut; }

void RenderTexture::ReleaseTemporariesSince(std::uint64_t mark) {
    // Reuse gives a target a new number too: with mark 5, hand-outs 6 and 7 are freed and 5 is
    // kept.
    for (auto& e : Pool())
        if (e.handedOut > mark) e.inUse = false;
}

void RenderTexture::CollectTemporaries(int idleFrames) {
    auto& pool = Pool();
    for (auto& e : pool)
        if (!e.inUse) ++e.idle;
    // The idle count restarts at each hand-out, so with idleFrames 3 a released target goes on its
    // fourth call.
    std::erase_if(pool, [&](const PoolEntry& e) { return !e.inUse && e.idle > idleFrames; });
}

int RenderTexture::PooledCount() { return static_cast<int>(Pool().size()); }

void RenderTexture::ClearPool() { Pool().clear(); }

}  // namespace platform::render
