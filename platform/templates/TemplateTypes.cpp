#include "platform/templates/TemplateTypes.h"

#include <fmt/format.h>

#include <map>
#include <string>

#include "platform/render/ImageCodec.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/storage/Resources.h"
#include "platform/templates/AssetResolvers.h"

namespace platform::templates {

namespace {

// Weak entries: a texture nobody holds is decoded again on the next request.
std::map<std::string, std::weak_ptr<render::Texture>, std::less<>>& TextureCache() {
    static std::map<std::string, std::weak_ptr<render::Texture>, std::less<>> cache;
    return cache;
}

}  // namespace

Result<std::shared_ptr<render::Texture>> LoadTextureResource(std::string_view path) {
    auto& cache = TextureCache();
    if (auto it = cache.find(path); it != cache.end())
        if (auto live = it->second.lock()) return live;
    auto bytes = storage::Resources::LoadBytes(path, {".png", ".jpg", ".jpeg"});
    if (!bytes) return bytes.Err();
    auto texture = render::Texture::Create(1, 1, render::TextureFormat::RGBA32, false, std::string(path));
    if (!texture) return texture.Err();
    if (auto st = render::ImageCodec::LoadImage(**texture, *bytes); !st) return st.Err();
    cache[std::string(path)] = *texture;
    return *texture;
}

void RegisterTypes() {
    AssetResolvers::Register<render::Texture>(
        [](const AssetLink& link) -> Result<std::shared_ptr<render::Texture>> {
            if (!link.Sprite.empty())
                return MakeError(ErrorCode::InvalidArgument, "a texture link names no sprite");
            return LoadTextureResource(link.Path);
        });
    // The whole image as one sprite. Sprite sheets have no file format here yet, so a link
    // naming a sprite inside the image fails rather than showing the wrong picture.
    AssetResolvers::Register<render::Sprite>([](const AssetLink& link) -> Result<std::shared_ptr<render::Sprite>> {
        if (!link.Sprite.empty())
            return MakeError(ErrorCode::Unsupported,
                             fmt::format("sprite \"{}\": sprites inside an image are not supported", link.Sprite));
        auto texture = LoadTextureResource(link.Path);
        if (!texture) return texture.Err();
        std::string name = link.Path.substr(link.Path.rfind('/') + 1);
        return render::Sprite::Create(*texture, {0.5f, 0.5f}, 100.0f, name);
    });
}

}  // namespace platform::templates
