/*
 * Loads clips by resource path through a cache that does not keep them alive, and registers that
 * loader and the audio components with the template and scene systems.
 */
#include "platform/audio/AudioTypes.h"

#include <map>
#include <string>

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/VideoPlayer.h"
#include "platform/core/StaticRegistry.h"
#include "platform/scene/TypeInfo.h"
#include "platform/storage/Resources.h"
#include "platform/templates/AssetResolvers.h"

namespace platform::audio {

namespace {

// Weak entries let a clip go with its last user; an expired entry stays in the map until the path
// is loaded again.
std::map<std::string, std::weak_ptr<AudioClip>, std::less<>>& Loaded() {
    static std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> loaded;
    return loaded;
}
PF_STATIC_RESET(AudioClipResources, [] { Loaded().clear(); });

// Encoded size in bytes: a 65536-byte file is decoded whole, one byte more asks for streaming.
constexpr std::size_t kStreamAbove = 65536;

}  // namespace

Result<std::shared_ptr<AudioClip>> LoadClipResource(std::string_view path) {
    if (auto it = Loaded().find(path); it != Loaded().end())
        if (auto alive = it->second.lock()) return alive;
    auto bytes = storage::Resources::LoadBytes(path, {".ogg", ".wav", ".aif", ".aiff", ".mp3"});
    if (!bytes) return bytes.Err();
    const AudioContainer container = AudioDecoder::ContainerOf(*bytes);
    auto clip = AudioDecoder::Decode(*bytes, container, std::string(path), bytes->size() > kStreamAbove);
    if (!clip) return clip.Err();
    auto shared = std::make_shared<AudioClip>(std::move(*clip));
    // Assigned, not emplaced, so an expired entry is replaced.
    Loaded()[std::string(path)] = shared;
    return shared;
}

void RegisterTypes() {
    scene::TypeRegistry::Register<AudioSource>();
    scene::TypeRegistry::Register<VideoPlayer>();
    templates::AssetResolvers::Register<AudioClip>(
        [](const templates::AssetLink& link) { return LoadClipResource(link.Path); });
}

}  // namespace platform::audio
