// AudioDecoder: bytes of an Ogg Vorbis, WAV, AIFF or MP3 file to an AudioClip, decoded whole
// from memory by SDL_mixer into the mixer's output format, or, when asked to stream, checked
// and kept encoded, to be decoded while it plays. Works on SDL's dummy audio driver, so
// headless runs decode too. The audio clip cache is its caller.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Result.h"

namespace platform::audio {

class AudioDecoder {
public:
    // Decoded samples past this many bytes fail the decode (a cap on outside data).
    static constexpr std::size_t MaxDecodedBytes = 256u << 20;

    // With `stream` the clip keeps a copy of the bytes and no samples (AudioClip::Streamed),
    // once SDL_mixer's music decoder opened them and told their length; bytes it cannot
    // stream that way are decoded whole, as without `stream`. Empty bytes, or bytes that are plainly not
    // `container` (WAV, AIFF and Ogg files open with "RIFF", "FORM" and "OggS"), are an InvalidArgument
    // error. Data the decoder cannot read is a Format error, logged once with the clip's name.
    static Result<AudioClip> Decode(std::span<const std::uint8_t> bytes, AudioContainer container,
                                    const std::string& name, bool stream);

    // The container a file's first bytes name: "OggS" Ogg Vorbis, "RIFF" WAV, "FORM" AIFF,
    // anything else MP3 (which has no fixed opening).
    static AudioContainer ContainerOf(std::span<const std::uint8_t> bytes);

    // The sample rate and channel count a file's header declares; false when the header
    // cannot be read. Reads only within `bytes`.
    static bool ProbeFormat(std::span<const std::uint8_t> bytes, AudioContainer container, int& frequency,
                            int& channels);
};

}  // namespace platform::audio
