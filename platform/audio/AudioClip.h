// AudioClip: a named piece of sound. Decoded clips (AudioDecoder) hold their samples in the
// mixer's output format, shared by every copy of the clip; streamed clips hold their encoded
// bytes instead and are decoded while they play; clips made with Create hold neither and are
// heard as silence for their length. Sources, one-shots and video tracks play them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

enum class AudioContainer { OggVorbis, Wav, Aiff, Mp3 };

const char* ContainerName(AudioContainer container);

// Decoded samples; what a backend plays. Defined by the decoder.
struct PcmData;

class AudioClip {
public:
    AudioClip() = default;

    // A clip without samples, `lengthSeconds` long (negative counts as 0).
    static AudioClip Create(std::string name, double lengthSeconds, int frequency = 48000, int channels = 1);

    const std::string& Name() const { return m_name; }
    AudioContainer Container() const { return m_container; }
    // Played from its encoded bytes (Encoded), decoded as it plays: it holds no samples.
    bool Streamed() const { return m_streamed; }
    // Seconds.
    double Length() const { return m_length; }
    // Of the source data: sample frames per second, channel count, frames per channel.
    int Frequency() const { return m_frequency; }
    int Channels() const { return m_channels; }
    std::int64_t Samples() const { return m_samples; }

    // Null for a clip without samples (a streamed one among them).
    const std::shared_ptr<const PcmData>& Data() const { return m_data; }
    // The file's bytes of a streamed clip, shared by every copy; null for the others.
    const std::shared_ptr<const std::vector<std::uint8_t>>& Encoded() const { return m_encoded; }

private:
    friend class AudioDecoder;
    std::string m_name;
    AudioContainer m_container = AudioContainer::Wav;
    bool m_streamed = false;
    double m_length = 0;
    int m_frequency = 0;
    int m_channels = 0;
    std::int64_t m_samples = 0;
    std::shared_ptr<const PcmData> m_data;
    std::shared_ptr<const std::vector<std::uint8_t>> m_encoded;
};

}  // namespace platform::audio
