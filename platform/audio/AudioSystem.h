// AudioSystem: the engine's audio step (step 12). It owns the backend, advances it by the
// frame's unscaled time, advances playing videos, then lets every sounding source drop its
// ended voices and apply its current gain. One per engine, owned by it.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/IAudioBackend.h"

namespace platform::loop {
class FrameHost;
}

namespace platform::audio {

class AudioSource;
class VideoPlayer;

class AudioSystem {
public:
    // Creates the engine's audio system with this backend, gives it to the engine to own and
    // hooks it into the audio step. When one exists, its backend is replaced instead.
    static AudioSystem& Install(loop::FrameHost& engine, std::unique_ptr<IAudioBackend> backend);
    static bool HasCurrent();
    // Aborts when none is installed.
    static AudioSystem& Current();

    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;
    ~AudioSystem();

    IAudioBackend& Backend() { return *m_backend; }
    // Every voice of the old backend ends with it.
    void SetBackend(std::unique_ptr<IAudioBackend> backend);

    // Step 12.
    void Update();

    // Sources and players with something playing; they add and remove themselves.
    void Track(AudioSource& source);
    void Untrack(AudioSource& source);
    void Track(VideoPlayer& player);
    void Untrack(VideoPlayer& player);

private:
    AudioSystem() = default;
    std::unique_ptr<IAudioBackend> m_backend;
    std::vector<AudioSource*> m_sources;
    std::vector<VideoPlayer*> m_videos;
};

}  // namespace platform::audio
