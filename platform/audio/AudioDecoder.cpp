/*
 * Turns encoded audio bytes into an AudioClip, either keeping a copy of the bytes for streaming or
 * decoding them whole through SDL_mixer. Decode checks the input, opens the mixer device, tries
 * streaming if asked and falls back to whole decoding when that gives no length. The small probe
 * functions read the source's sample rate and channel count straight from the file headers, since
 * decoded data is in the mixer's format. A failed probe doesn't fail the decode; the clip then
 * reports the mixer's own format.
 */
#include "platform/audio/AudioDecoder.h"

#include <SDL.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/MixerDevice.h"
#include "platform/log/Log.h"

namespace platform::audio {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Testing `at` first keeps the subtraction from wrapping below zero. With 10 bytes, "WAVE" at 8
// has only 2 left and gives false.
bool Has(Bytes b, std::size_t at, std::string_view text) {
    if (at > b.size() || b.size() - at < text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (b[at + i] != static_cast<std::uint8_t>(text[i])) return false;
    return true;
}

// Readers for offsets already checked against the size.
std::uint32_t Le16(Bytes b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
// The top byte is widened to unsigned before the shift, as a byte of 0x80 or more would otherwise
// reach an int's sign bit.
std::uint32_t Le32(Bytes b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint32_t Be16(Bytes b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }
std::uint32_t Be32(Bytes b, std::size_t at) {
    return (static_cast<std::uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// Filters out damaged headers and also keeps both values well within int for the casts that
// follow.
bool Plausible(double frequency, std::uint32_t channels) {
    return frequency >= 1000 && frequency <= 384000 && channels >= 1 && channels <= 32;
}

// Walks the RIFF chunks until "fmt ". The offset is 64-bit so that a huge chunk size ends the loop
// instead of wrapping round.
bool ProbeWav(Bytes b, int& frequency, int& channels) {
    if (!Has(b, 0, "RIFF") || !Has(b, 8, "WAVE")) return false;
    std::uint64_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint64_t size = Le32(b, at);
        if (Has(b, at, "fmt ")) {
            if (size < 16 || at + 8 + 16 > b.size()) return false;
            // A chunk's data starts 8 bytes in, after its id and size: format tag at 8, channels
            // at 10, rate at 12.
            const std::uint32_t ch = Le16(b, at + 10), rate = Le32(b, at + 12);
            if (!Plausible(rate, ch)) return false;
            frequency = static_cast<int>(rate);
            channels = static_cast<int>(ch);
            return true;
        }
        // Chunks are padded to an even length, so one of size 5 at offset 12 is followed by the
        // next at 12 + 8 + 5 + 1 = 26.
        at += 8 + size + (size & 1);
    }
    return false;
}

// 80-bit IEEE extended, big-endian: the AIFF sample rate.
double Extended(Bytes b, std::size_t at) {
    const int exponent = static_cast<int>(((b[at] & 0x7f) << 8) | b[at + 1]);
    std::uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i) mantissa = (mantissa << 8) | b[at + 2 + i];
    if (exponent == 0 && mantissa == 0) return 0;
    // The mantissa has its integer bit on top, hence the extra 63. For 44100 the exponent is 16398
    // and the mantissa 44100 * 2^48; the scale is 2^(16398 - 16383 - 63) = 2^-48, which gives
    // 44100 back.
    const double value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return (b[at] & 0x80) ? -value : value;
}

// Same walk as ProbeWav, but with big-endian sizes and the format in "COMM". Its 18 bytes end with
// the 10-byte rate, which starts at offset 16 from the chunk.
bool ProbeAiff(Bytes b, int& frequency, int& channels) {
    if (!Has(b, 0, "FORM") || !(Has(b, 8, "AIFF") || Has(b, 8, "AIFC"))) return false;
    std::uint64_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint64_t size = Be32(b, at);
        if (Has(b, at, "COMM")) {
            if (size < 18 || at + 8 + 18 > b.size()) return false;
            const std::uint32_t ch = Be16(b, at + 8);
            const double rate = Extended(b, at + 16);
            if (!Plausible(rate, ch)) return false;
            frequency = static_cast<int>(std::lround(rate));
            channels = static_cast<int>(ch);
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

// The identification header is the first packet of the first page.
bool ProbeOgg(Bytes b, int& frequency, int& channels) {
    if (!Has(b, 0, "OggS") || b.size() < 27) return false;
    // Byte 26 counts the entries of the segment table that follows the 27-byte page header; with
    // one entry the packet starts at 28.
    const std::size_t packet = 27 + static_cast<std::size_t>(b[26]);
    if (packet + 16 > b.size() || b[packet] != 1 || !Has(b, packet + 1, "vorbis")) return false;
    const std::uint32_t ch = b[packet + 11], rate = Le32(b, packet + 12);
    if (!Plausible(rate, ch)) return false;
    frequency = static_cast<int>(rate);
    channels = static_cast<int>(ch);
    return true;
}

// The first frame header after an ID3v2 tag, looked for in the next 64 KiB.
bool ProbeMp3(Bytes b, int& frequency, int& channels) {
    std::uint64_t at = 0;
    if (Has(b, 0, "ID3") && b.size() >= 10) {
        std::uint64_t size = 0;
        // The tag size stores 7 bits per byte: 0, 0, 2, 1 means 2 * 128 + 1 = 257, so frames are
        // sought from 267, or 277 when the footer flag adds 10 more.
        for (int i = 6; i < 10; ++i) size = (size << 7) | (b[i] & 0x7f);
        at = 10 + size + ((b[5] & 0x10) ? 10 : 0);
    }
    static constexpr int kRates[3] = {44100, 48000, 32000};
    const std::uint64_t end = std::min<std::uint64_t>(b.size(), at + 65536);
    // If the tag claims to reach past the data, `end` lies before `at` and the loop doesn't run.
    for (; at + 4 <= end; ++at) {
        const std::uint8_t b1 = b[at + 1], b2 = b[at + 2], b3 = b[at + 3];
        if (b[at] != 0xff || (b1 & 0xe0) != 0xe0) continue;
        const int version = (b1 >> 3) & 3, layer = (b1 >> 1) & 3, bitrate = b2 >> 4, rate = (b2 >> 2) & 3;
        // Skips reserved or invalid field values, which weeds out many byte pairs that only look
        // like a frame sync.
        if (version == 1 || layer == 0 || bitrate == 15 || rate == 3) continue;
        // The table holds MPEG-1 rates; MPEG-2 (version 2) has half and MPEG-2.5 (version 0) a
        // quarter, so rate index 0 gives 44100, 22050 or 11025.
        frequency = kRates[rate] / (version == 3 ? 1 : version == 2 ? 2 : 4);
        channels = (b3 >> 6) == 3 ? 1 : 2;
        return true;
    }
    return false;
}

// Null means the container has no fixed opening bytes to check, as with MP3, which may begin with
// a tag or a frame.
const char* MagicOf(AudioContainer container) {
    switch (container) {
        case AudioContainer::OggVorbis: return "OggS";
        case AudioContainer::Wav: return "RIFF";
        case AudioContainer::Aiff: return "FORM";
        case AudioContainer::Mp3: return nullptr;
    }
    return nullptr;
}

// InvalidArgument is returned without logging; other codes are logged here as well.
Error Fail(ErrorCode code, const std::string& name, const std::string& what) {
    std::string message = "audio clip '" + name + "': " + what;
    if (code != ErrorCode::InvalidArgument) log::Log::Error("{}", message);
    return MakeError(code, std::move(message));
}

}  // namespace

// MP3 is the answer when no magic matches, not a positive finding: empty or unknown bytes give it
// too.
AudioContainer AudioDecoder::ContainerOf(Bytes bytes) {
    for (AudioContainer c : {AudioContainer::OggVorbis, AudioContainer::Wav, AudioContainer::Aiff})
        if (Has(bytes, 0, MagicOf(c))) return c;
    return AudioContainer::Mp3;
}

// The probes write to `frequency` and `channels` only when they succeed, so callers can put
// fallback values there first.
bool AudioDecoder::ProbeFormat(Bytes bytes, AudioContainer container, int& frequency, int& channels) {
    switch (container) {
        case AudioContainer::OggVorbis: return ProbeOgg(bytes, frequency, channels);
        case AudioContainer::Wav: return ProbeWav(bytes, frequency, channels);
        case AudioContainer::Aiff: return ProbeAiff(bytes, frequency, channels);
        case AudioContainer::Mp3: return ProbeMp3(bytes, frequency, channels);
    }
    return false;
}

Result<AudioClip> AudioDecoder::Decode(Bytes bytes, AudioContainer container, const std::string& name,
                                       bool stream) {
    if (bytes.empty()) return Fail(ErrorCode::InvalidArgument, name, "no data");
    if (const char* magic = MagicOf(container); magic && !Has(bytes, 0, magic))
        return Fail(ErrorCode::InvalidArgument, name,
                    std::string("the data is not ") + ContainerName(container));
    // SDL takes the size of the memory stream as an int.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return Fail(ErrorCode::Limit, name, fmt::format("{} bytes is too large", bytes.size()));
    if (Status device = MixerDevice::EnsureOpen(); !device)
        return Fail(device.Err().Code, name, device.Message());

    if (stream) {
        auto opened = MusicStream::Open(bytes, container);
        // A stream that fails to open and one without a known length both count as 0 and lead to
        // whole decoding.
        const double length = opened ? (*opened)->Length() : 0.0;
        if (length > 0) {
            AudioClip clip;
            clip.m_name = name;
            clip.m_container = container;
            clip.m_streamed = true;
            clip.m_length = length;
            // Fallback values, which the probe replaces if it can read the header.
            clip.m_frequency = MixerDevice::Frequency;
            clip.m_channels = MixerDevice::Channels;
            (void)ProbeFormat(bytes, container, clip.m_frequency, clip.m_channels);
            clip.m_samples = static_cast<std::int64_t>(std::llround(clip.m_length * clip.m_frequency));
            // Copied because `bytes` is only a view of the caller's memory, while the clip is
            // decoded later, as it plays.
            clip.m_encoded = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
            return clip;
        }
        log::Log::Info("audio clip '{}' does not stream ({}); it is decoded whole", name,
                       opened ? std::string("no length") : opened.Message());
    }

    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!memory) return Fail(ErrorCode::Unknown, name, SDL_GetError());
    // The decoder owns the in-memory stream and closes it, whatever the outcome. It does so
    // itself: SDL_mixer leaks the stream on some early failures when asked to close it.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(memory, 0);
    SDL_RWclose(memory);
    if (!chunk)
        return Fail(ErrorCode::Format, name,
                    fmt::format("cannot decode {} data: {}", ContainerName(container), Mix_GetError()));
    // The chunk is handed to PcmData before the size check; nothing in this function frees it
    // directly.
    auto data = std::make_shared<const PcmData>(chunk);
    if (chunk->alen > MaxDecodedBytes)
        return Fail(ErrorCode::Limit, name, fmt::format("decodes to more than {} bytes", MaxDecodedBytes));

    AudioClip clip;
    clip.m_name = name;
    clip.m_container = container;
    clip.m_streamed = false;
    // Length comes from the decoded bytes, which are in the mixer's format, so it must use the
    // mixer's frame size and rate and not the source's.
    clip.m_length = static_cast<double>(chunk->alen / MixerDevice::BytesPerFrame) / MixerDevice::Frequency;
    clip.m_frequency = MixerDevice::Frequency;
    clip.m_channels = MixerDevice::Channels;
    (void)ProbeFormat(bytes, container, clip.m_frequency, clip.m_channels);
    // Counts frames at the source's rate: a 2-second clip whose header says 22050 Hz has 44100,
    // whatever the mixer runs at.
    clip.m_samples = static_cast<std::int64_t>(std::llround(clip.m_length * clip.m_frequency));
    clip.m_data = std::move(data);
    return clip;
}

}  // namespace platform::audio
