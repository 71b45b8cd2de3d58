#include "data/AudioClipCache.h"

#include <utility>

#include "platform/audio/AudioDecoder.h"

namespace game {

AudioContainer AudioClipCache::ContainerOf(std::span<const std::uint8_t> bytes) {
    return platform::audio::AudioDecoder::ContainerOf(bytes);
}

void AudioClipCache::SetMaxCount(std::int32_t count) {
    m_maxCount = count;
    Trim();
}

bool AudioClipCache::IsOverLimit() {
    return m_maxCount >= 1 && Count() >= static_cast<std::size_t>(m_maxCount);
}

bool AudioClipCache::LoadResource(const std::string& name, std::shared_ptr<platform::audio::AudioClip>& out) {
    auto bytes = ResourceProvider::LoadBytes(name);
    if (!bytes) return false;
    const AudioContainer container = ContainerOf(*bytes);
    const bool stream = bytes->size() > StreamThreshold;
    auto clip = platform::audio::AudioDecoder::Decode(*bytes, container, name, stream);
    // The bytes go when this returns: the decoder keeps its own decoded samples, or its own
    // copy of a streamed clip's bytes.
    if (!clip) return false;
    out = std::make_shared<platform::audio::AudioClip>(std::move(*clip));
    return true;
}

}  // namespace game
