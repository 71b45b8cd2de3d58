/*
 * Keeps one loader per asset type and runs it for a link. A missing loader, a std::exception, a
 * failed result and a null asset each become an error naming the type and path.
 */
#include "platform/templates/AssetResolvers.h"

#include <fmt/format.h>

#include <exception>
#include <unordered_map>

namespace platform::templates {

namespace {
std::unordered_map<std::type_index, AssetResolvers::Resolver>& Table() {
    static std::unordered_map<std::type_index, AssetResolvers::Resolver> t;
    return t;
}
}  // namespace

// Registering a type again replaces its loader.
void AssetResolvers::Register(std::type_index type, Resolver resolver) { Table()[type] = std::move(resolver); }

void AssetResolvers::Unregister(std::type_index type) { Table().erase(type); }

bool AssetResolvers::Has(std::type_index type) { return Table().count(type) != 0; }

Result<std::shared_ptr<void>> AssetResolvers::Resolve(std::type_index type, const std::string& typeName,
                                                      const AssetLink& link) {
    auto it = Table().find(type);
    if (it == Table().end())
        return MakeError(ErrorCode::Unsupported, fmt::format("no loader for {} assets (\"{}\")", typeName, link.Path));
    Result<std::shared_ptr<void>> r = MakeError(ErrorCode::Unknown, "");
    try {
        // The loader runs in place from the table, so it must not unregister its own type.
        r = it->second(link);
    } catch (const std::exception& e) {
        return MakeError(ErrorCode::Unknown, fmt::format("{} \"{}\": loader failed: {}", typeName, link.Path, e.what()));
    }
    if (!r) {
        // The format below adds the outer quotes, so path a and sprite b read as "a" sprite "b".
        std::string where = link.Sprite.empty() ? link.Path : link.Path + "\" sprite \"" + link.Sprite;
        return MakeError(r.Err().Code, fmt::format("{} \"{}\": {}", typeName, where, r.Message()));
    }
    // Turns a null success into an error, so a successful result holds a real asset.
    if (!*r) return MakeError(ErrorCode::NotFound, fmt::format("{} \"{}\" not found", typeName, link.Path));
    return r;
}

}  // namespace platform::templates
