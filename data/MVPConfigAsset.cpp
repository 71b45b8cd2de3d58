/*
 * Loads the build configuration from a JSON resource once and shares it through the static
 * current.
 */
#include "data/MVPConfigAsset.h"

#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/storage/Resources.h"

namespace game {

std::optional<MVPConfigAsset> MVPConfigAsset::current;

namespace {
// The registered reset empties current, so the next Load reads the resource again.
PF_STATIC_RESET(MVPConfigAsset_Reset, [] { MVPConfigAsset::current.reset(); });
}

bool MVPConfigAsset::Load() {
    // Only success is remembered; after a failure current stays empty and a later call tries
    // again.
    if (current) return true;
    auto text = platform::storage::Resources::LoadText(ResourcePath, {".json"});
    if (!text) {
        platform::log::Log::Error("Build configuration {} is missing: {}", ResourcePath, text.Message());
        return false;
    }
    auto asset = platform::formats::Json::FromJson<MVPConfigAsset>(*text);
    if (!asset) {
        platform::log::Log::Error("Build configuration {} does not read: {}", ResourcePath, asset.Message());
        return false;
    }
    current = std::move(asset).Value();
    return true;
}

}  // namespace game
