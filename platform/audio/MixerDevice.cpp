#include "platform/audio/MixerDevice.h"

#include <SDL.h>

#include <climits>
#include <string>

#include "platform/log/Log.h"

namespace platform::audio {

namespace {

struct DeviceState {
    bool open = false;
    bool audible = false;
    int playbackUsers = 0;
};

DeviceState& S() {
    static DeviceState state;
    return state;
}

void CloseDevice() {
    DeviceState& s = S();
    if (!s.open) return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
    s.audible = false;
}

// Opens the subsystem and the mixer on `driver` (null: SDL's own choice, which the
// SDL_AUDIODRIVER variable still steers).
Status OpenDevice(const char* driver) {
    if (driver)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return MakeError(ErrorCode::Unsupported, std::string("audio init failed: ") + SDL_GetError());
    // Ogg and MP3 decoders load on demand; a missing one shows up as a decode error.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // No format changes allowed: SDL converts, so every clip's samples fit every device.
    if (Mix_OpenAudioDevice(MixerDevice::Frequency, AUDIO_S16SYS, MixerDevice::Channels, 1024, nullptr, 0) !=
        0) {
        std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return MakeError(ErrorCode::Unsupported, "audio device failed: " + why);
    }
    const char* current = SDL_GetCurrentAudioDriver();
    S().open = true;
    S().audible = current && std::string(current) != "dummy" && std::string(current) != "disk";
    return {};
}

}  // namespace

Result<std::unique_ptr<MusicStream>> MusicStream::Open(std::span<const std::uint8_t> bytes,
                                                       AudioContainer container) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return MakeError(ErrorCode::InvalidArgument, "no data of a size that streams");
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) return MakeError(ErrorCode::Unknown, SDL_GetError());
    Mix_MusicType type = MUS_MP3;
    switch (container) {
        case AudioContainer::OggVorbis: type = MUS_OGG; break;
        case AudioContainer::Wav:
        case AudioContainer::Aiff: type = MUS_WAV; break;
        case AudioContainer::Mp3: type = MUS_MP3; break;
    }
    // Not freed by the loader: the stream is closed here, after the music, whatever happens.
    Mix_Music* music = Mix_LoadMUSType_RW(stream, type, 0);
    if (!music) {
        std::string why = Mix_GetError();
        SDL_RWclose(stream);
        return MakeError(ErrorCode::Format, why);
    }
    return std::unique_ptr<MusicStream>(new MusicStream(music, stream));
}

MusicStream::~MusicStream() {
    Mix_FreeMusic(m_music);
    SDL_RWclose(m_stream);
}

double MusicStream::Length() const {
    const double seconds = Mix_MusicDuration(m_music);
    return seconds > 0 ? seconds : 0.0;
}

PcmData::~PcmData() {
    if (chunk) Mix_FreeChunk(chunk);
}

Status MixerDevice::EnsureOpen() {
    if (S().open) return {};
    return OpenDevice("dummy");
}

Status MixerDevice::OpenPlayback() {
    DeviceState& s = S();
    if (s.playbackUsers++ > 0) return {};
    if (s.open && s.audible) return {};
    CloseDevice();
    Status real = OpenDevice(nullptr);
    if (real) return {};
    log::Log::Warning("No sound output ({}); playing silently", real.Message());
    return OpenDevice("dummy");
}

void MixerDevice::ClosePlayback() {
    DeviceState& s = S();
    if (s.playbackUsers == 0 || --s.playbackUsers > 0) return;
    // The device stays open for decoding; only the real driver is let go.
    if (s.audible) {
        CloseDevice();
        (void)OpenDevice("dummy");
    }
}

bool MixerDevice::IsOpen() { return S().open; }
bool MixerDevice::IsAudible() { return S().audible; }

}  // namespace platform::audio
