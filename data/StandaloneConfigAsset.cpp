/*
 * Reads the build configuration in two steps, first the resource text and then its JSON fields;
 * whichever step fails is logged with the resource path and its error is passed on to the caller.
 */
#include "data/StandaloneConfigAsset.h"

#include "platform/log/Log.h"
#include "platform/storage/Resources.h"

namespace game {

platform::Result<StandaloneConfigAsset> StandaloneConfigAsset::Load() {
    auto text = platform::storage::Resources::LoadText(ResourcePath, {".json"});
    if (!text) {
        platform::log::Log::Error("Build configuration {} is missing: {}", ResourcePath, text.Message());
        return text.Err();
    }
    auto asset = platform::formats::Json::FromJson<StandaloneConfigAsset>(*text);
    if (!asset) {
        platform::log::Log::Error("Build configuration {} does not read: {}", ResourcePath, asset.Message());
        return asset.Err();
    }
    return asset;
}

}  // namespace game
