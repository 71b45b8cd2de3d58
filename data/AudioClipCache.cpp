#include "data/AudioClipCache.h"

#include <utility>

#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"

namespace game {

namespace {

platform::Result<std::shared_ptr<IAudioClip>> KeepEncoded(ResourceBytes bytes, AudioContainer container,
                                                          const std::string& name, bool stream) {
    if (bytes.empty()) return platform::MakeError(platform::ErrorCode::InvalidArgument, "no audio data");
    return std::shared_ptr<IAudioClip>(std::make_shared<EncodedAudioClip>(name, container, stream, std::move(bytes)));
}

AudioClipCache::Decoder g_decoder;
PF_STATIC_RESET(AudioClipCacheDecoder, [] { g_decoder = nullptr; });

}  // namespace

void AudioClipCache::SetDecoder(Decoder decoder) { g_decoder = std::move(decoder); }

AudioContainer AudioClipCache::ContainerOf(std::span<const std::uint8_t> bytes) {
    if (HasMagic(bytes, "OggS")) return AudioContainer::OggVorbis;
    if (HasMagic(bytes, "RIFF")) return AudioContainer::Wav;
    if (HasMagic(bytes, "FORM")) return AudioContainer::Aiff;
    return AudioContainer::Mp3;
}

void AudioClipCache::SetMaxCount(std::int32_t count) {
    m_maxCount = count;
    Trim();
}

bool AudioClipCache::IsOverLimit() { return m_maxCount >= 1 && Count() >= static_cast<std::size_t>(m_maxCount); }

bool AudioClipCache::LoadResource(const std::string& name, std::shared_ptr<IAudioClip>& out) {
    auto bytes = ResourceProvider::LoadBytes(name);
    if (!bytes) return false;
    const AudioContainer container = ContainerOf(*bytes);
    const bool stream = bytes->size() > StreamThreshold;
    auto clip = g_decoder ? g_decoder(std::move(*bytes), container, name, stream)
                          : KeepEncoded(std::move(*bytes), container, name, stream);
    if (!clip) {
        if (clip.Err().Code != platform::ErrorCode::InvalidArgument)
            platform::log::Log::Error("audio clip {}: {}", name, clip.Message());
        return false;
    }
    out = std::move(*clip);
    return out != nullptr;
}

}  // namespace game
