// TimedAudioBackend: the voice bookkeeping both backends share. Positions follow the
// unscaled clock frame by frame, so a clip played once ends on the first step 12 where its
// length has passed, whether or not a device is behind it. Derived backends mirror each
// change on their device through the hooks.
#pragma once

#include <vector>

#include "platform/audio/IAudioBackend.h"

namespace platform::audio {

class TimedAudioBackend : public IAudioBackend {
public:
    struct Voice {
        VoiceId Id = 0;
        std::shared_ptr<const AudioClip> Clip;
        float Gain = 1;
        bool Loop = false;
        bool Paused = false;
        double Position = 0;  // seconds into the clip
        int StartFrame = 0;   // Time::FrameCount() when started
        int Channel = -1;     // the device's channel, for backends that have one
    };

    VoiceId StartVoice(std::shared_ptr<const AudioClip> clip, float gain, bool loop) override;
    void StopVoice(VoiceId id) override;
    void SetVoicePaused(VoiceId id, bool paused) override;
    void SetVoiceGain(VoiceId id, float gain) override;
    void SetVoiceLoop(VoiceId id, bool loop) override;
    bool IsVoiceLive(VoiceId id) const override;
    double VoicePosition(VoiceId id) const override;
    void Update(double unscaledSeconds) override;

    // The live voices, in the order they started.
    const std::vector<Voice>& Voices() const { return m_voices; }

protected:
    virtual void OnStarted(Voice& /*voice*/) {}
    // Stopped, or ended at its clip's end.
    virtual void OnEnded(Voice& /*voice*/) {}
    virtual void OnPaused(Voice& /*voice*/) {}
    virtual void OnGain(Voice& /*voice*/) {}
    // A looping voice began another pass.
    virtual void OnWrapped(Voice& /*voice*/) {}
    // Stops every voice (backend teardown), calling OnEnded for each.
    void StopAll();

private:
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    std::vector<Voice> m_voices;
    VoiceId m_nextId = 1;
};

}  // namespace platform::audio
