// AudioClipCache: audio clips by resource name, read as bytes through the current resource
// provider and handed to an audio decoder with the container their first bytes name. The
// sound module keeps three (3, 5 and 1 entries). Until the platform's audio clip takes
// over, clips are IAudioClip objects and the default decoder keeps the encoded bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/ResourceCache.h"
#include "data/ResourceProvider.h"
#include "platform/core/Result.h"

namespace game {

enum class AudioContainer { OggVorbis, Wav, Aiff, Mp3 };

class IAudioClip {
public:
    virtual ~IAudioClip() = default;
    virtual const std::string& Name() const = 0;
    virtual AudioContainer Container() const = 0;
    // Asked to stream (and load in the background) rather than decode at once.
    virtual bool Streamed() const = 0;
};

// The default decoder's clip: the resource's bytes as found, with what the decoder was told.
class EncodedAudioClip final : public IAudioClip {
public:
    EncodedAudioClip(std::string name, AudioContainer container, bool streamed, ResourceBytes bytes)
        : m_name(std::move(name)), m_container(container), m_streamed(streamed), m_bytes(std::move(bytes)) {}
    const std::string& Name() const override { return m_name; }
    AudioContainer Container() const override { return m_container; }
    bool Streamed() const override { return m_streamed; }
    const ResourceBytes& Bytes() const { return m_bytes; }

private:
    std::string m_name;
    AudioContainer m_container;
    bool m_streamed;
    ResourceBytes m_bytes;
};

class AudioClipCache : public ResourceCache<IAudioClip> {
public:
    // Data longer than this is streamed instead of decoded at once.
    static constexpr std::size_t StreamThreshold = 65536;

    // (bytes, container, clip name, stream) to a clip. An InvalidArgument error fails the
    // load quietly; other errors are logged; a null clip fails the load.
    using Decoder = std::function<platform::Result<std::shared_ptr<IAudioClip>>(
        ResourceBytes bytes, AudioContainer container, const std::string& name, bool stream)>;
    // Null restores the default decoder.
    static void SetDecoder(Decoder decoder);

    // "OggS" Ogg Vorbis, "RIFF" WAV, "FORM" AIFF, anything else MP3.
    static AudioContainer ContainerOf(std::span<const std::uint8_t> bytes);

    // 0 (the start value) means no count limit.
    void SetMaxCount(std::int32_t count);
    std::int32_t MaxCount() const { return m_maxCount; }

protected:
    bool IsOverLimit() override;
    bool LoadResource(const std::string& name, std::shared_ptr<IAudioClip>& out) override;

private:
    std::int32_t m_maxCount = 0;
};

}  // namespace game
