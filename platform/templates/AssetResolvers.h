// AssetResolvers: how a template's {"asset": "path"[, "sprite": "name"]} link becomes an
// object of the field's class (texture, sprite, audio clip, font, material, controller).
// Each module registers the loader of its classes once, at start-up; the field's declared
// class picks the loader. Loaders may cache; Resources::UnloadUnusedAssets asks them to drop
// what nobody holds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/core/Result.h"

namespace platform::templates {

struct AssetLink {
    std::string Path;    // resource path without extension
    std::string Sprite;  // a sprite inside the asset; empty for the whole asset
};

class AssetResolvers {
public:
    using Resolver = std::function<Result<std::shared_ptr<void>>(const AssetLink&)>;

    template <class A>
    static void Register(std::function<Result<std::shared_ptr<A>>(const AssetLink&)> load) {
        Register(typeid(A), [load = std::move(load)](const AssetLink& link) -> Result<std::shared_ptr<void>> {
            auto r = load(link);
            if (!r) return r.Err();
            if (!*r) return MakeError(ErrorCode::NotFound, "the loader returned nothing");
            return std::static_pointer_cast<void>(std::move(*r));
        });
    }
    // Replaces an earlier loader of the same class.
    static void Register(std::type_index type, Resolver resolver);
    static void Unregister(std::type_index type);
    static bool Has(std::type_index type);

    // The asset, or an error naming the class and the path.
    static Result<std::shared_ptr<void>> Resolve(std::type_index type, const std::string& typeName,
                                                 const AssetLink& link);
};

}  // namespace platform::templates
