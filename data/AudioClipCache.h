// AudioClipCache: audio clips by resource name, read as bytes through the current resource
// provider and decoded by the platform's AudioDecoder with the container their first bytes
// name. The sound module keeps three (3, 5 and 1 entries).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "data/ResourceCache.h"
#include "data/ResourceProvider.h"
#include "platform/audio/AudioClip.h"

namespace game {

using AudioContainer = platform::audio::AudioContainer;

class AudioClipCache : public ResourceCache<platform::audio::AudioClip> {
public:
    // Data longer than this is streamed: the clip keeps the file's bytes, not its samples, and
    // is decoded while it plays (platform::audio::AudioClip::Streamed).
    static constexpr std::size_t StreamThreshold = 65536;

    // "OggS" Ogg Vorbis, "RIFF" WAV, "FORM" AIFF, anything else MP3.
    static AudioContainer ContainerOf(std::span<const std::uint8_t> bytes);

    // 0 (the start value) means no count limit.
    void SetMaxCount(std::int32_t count);
    std::int32_t MaxCount() const { return m_maxCount; }

protected:
    bool IsOverLimit() override;
    // A decoder argument failure (no data) fails quietly; decode errors are logged by the
    // decoder with the clip's name. Either way the load fails.
    bool LoadResource(const std::string& name, std::shared_ptr<platform::audio::AudioClip>& out) override;

private:
    std::int32_t m_maxCount = 0;
};

}  // namespace game
