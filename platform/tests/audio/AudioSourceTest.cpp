// Sources, one-shots and video tracks on the silent backend, frame by frame on the test
// clock (1/60 s): gains from volume, group decibels and mute; the frame a clip played once
// ends; loops that never end; pause and stop; time on the unscaled clock; the SDL backend's
// channels on the dummy driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/audio/VideoPlayer.h"
#include "platform/loop/Time.h"
#include "platform/scene/World.h"
#include "platform/testing/TestEngine.h"
#include "platform/testing/AudioTestWav.h"

using platform::audio::AudioClip;
using platform::audio::AudioMixer;
using platform::audio::AudioSource;
using platform::audio::AudioSystem;
using platform::audio::SdlMixerBackend;
using platform::audio::VideoClip;
using platform::audio::VideoPlayer;
using platform::log::LogType;
using platform::loop::Time;

namespace {

// Makes a clip with a name and a length but no samples. That is enough here, since voices end by
// time and not by reaching the end of any data.
std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds) {
    return std::make_shared<AudioClip>(AudioClip::Create(name, seconds));
}

// Plays its source once, in its first Update.
class PlayInUpdate : public platform::scene::Behaviour {
    PF_COMPONENT(PlayInUpdate, platform::scene::Behaviour)
public:
    // Must be set before the first Update. With a null source that Update still marks the work as
    // done, and setting the source later would play nothing.
    AudioSource* Source = nullptr;
    void Update() override {
        if (Source && !m_done) Source->Play();
        m_done = true;
    }

private:
    bool m_done = false;
};

// In Awake, plays its object's video and deactivates the object: the player plays without
// ever getting OnEnable, so no OnDisable stops it later.
class PlayVideoThenHide : public platform::scene::Behaviour {
    PF_COMPONENT(PlayVideoThenHide, platform::scene::Behaviour)
public:
    void Awake() override {
        if (auto* player = GetGameObject().GetComponent<VideoPlayer>()) player->Play();
        // Comes after Play, because the player has to be running already when its object goes
        // inactive.
        GetGameObject().SetActive(false);
    }
};

class AudioSourceTest : public platform::testing::TestEngine {
protected:
    AudioSource& NewSource(const std::string& name = "Speaker") {
        return CreateObject(name).AddComponent<AudioSource>();
    }
    std::shared_ptr<AudioMixer> Mixer() {
        auto mixer = AudioMixer::Load("Audio/MainMixer");
        // EXPECT is used because ASSERT can only return from a void function.
        EXPECT_TRUE(mixer) << mixer.Message();
        return *mixer;
    }
    // Finds the first voice whose clip has this name, or null. The pointer refers into the live
    // voice list, which changes as voices start and end, so tests look the voice up again after
    // stepping.
    const platform::audio::TimedAudioBackend::Voice* VoiceOf(const std::string& clip) {
        for (const auto& v : Audio().Voices())
            if (v.Clip->Name() == clip) return &v;
        return nullptr;
    }
};

}  // namespace

// The gain is volume × 10^((master dB + group dB) / 20), or 0 when muted. With -6.0206 dB as a
// factor of 0.5, volume 0.5 under two such groups gives 0.5 × 0.5 × 0.5 = 0.125. The +20 dB row
// expects 10, so gains above 1 are not cut off.
TEST_F(AudioSourceTest, GainIsVolumeTimesGroupPathDecibelsUnlessMuted) {
    struct Case {
        float volume, masterDb, groupDb;
        bool mute, routed;
        float gain;
    };
    const Case cases[] = {
        {1, 0, 0, false, true, 1},
        {0.5f, 0, 0, false, true, 0.5f},
        {1, -6.0206f, 0, false, true, 0.5f},
        {1, 0, -6.0206f, false, true, 0.5f},
        {0.5f, -6.0206f, -6.0206f, false, true, 0.125f},
        {1, 0, 20, false, true, 10},
        {1, 0, -144, false, true, 6.3096e-8f},
        {0.8f, -20, 0, true, true, 0},
        {0.8f, -20, -20, false, false, 0.8f},  // no group: the mixer does not apply
    };
    auto mixer = Mixer();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.volume << " " << c.masterDb << " " << c.groupDb << " " << c.mute);
        AudioSource& source = NewSource();
        source.SetClip(Clip("bgm", 10));
        // Looping keeps the voice alive however many steps the case takes.
        source.SetLoop(true);
        if (c.routed) source.SetOutputGroup(mixer->FindMatchingGroups("BGM").front());
        source.Play();
        Step();
        // The mixer is shared between cases and keeps its values, so both parameters are written
        // every time. They change after Play, which shows that a voice already sounding follows
        // them.
        ASSERT_TRUE(mixer->SetFloat("Master_V", c.masterDb));
        ASSERT_TRUE(mixer->SetFloat("BGM_V", c.groupDb));
        source.SetVolume(c.volume);
        source.SetMute(c.mute);
        Step();  // applied in the audio step
        ASSERT_EQ(Audio().Voices().size(), 1u);
        // The tolerance scales with the expected gain. At 6.3e-8 it is about 7e-12, where a fixed
        // 1e-6 would accept silence; the added 1e-12 leaves some room when the expected gain is 0.
        EXPECT_NEAR(Audio().Voices()[0].Gain, c.gain, c.gain * 1e-4f + 1e-12f);
        EXPECT_NEAR(source.EffectiveGain(), c.gain, c.gain * 1e-4f + 1e-12f);
        EXPECT_TRUE(source.IsPlaying()) << "muted sources go on playing";
        source.Stop();
        // Stop removes the voice without waiting for a step, which the next case relies on when it
        // expects exactly one voice.
        EXPECT_TRUE(Audio().Voices().empty());
    }
    AudioSource& fresh = NewSource();
    fresh.SetClip(Clip("sfx", 1));
    fresh.SetMute(true);
    fresh.Play();
    // No Step runs between Play and this check, so the gain must be worked out when the voice
    // starts.
    EXPECT_EQ(VoiceOf("sfx")->Gain, 0.0f) << "a muted source starts silent, not a frame late";
}

TEST_F(AudioSourceTest, AClipPlayedOnceEndsInTheAudioStepItsLengthPasses) {
    // Played from an Update, as game code does: the voice has not advanced by that frame's
    // audio step, so 0.5 s ends exactly 30 frames later.
    AudioSource& source = NewSource();
    source.SetClip(Clip("se_ok", 0.5));
    // Starting inside Update matters for the count. A Play made between frames, as in the loop
    // test, is already advanced by the next step, so its 30th frame comes one Step earlier.
    source.GetGameObject().AddComponent<PlayInUpdate>().Source = &source;
    Step();
    const int started = Time::FrameCount();
    ASSERT_NE(VoiceOf("se_ok"), nullptr);
    EXPECT_EQ(VoiceOf("se_ok")->StartFrame, started);
    EXPECT_FALSE(VoiceOf("se_ok")->Loop);
    // The frame that started the voice has finished, yet its time is still 0. The 30 frames are
    // counted from here.
    EXPECT_EQ(source.Time(), 0.0f);
    Frames(15);
    EXPECT_NEAR(source.Time(), 0.25f, 1e-5f);
    Frames(14);
    EXPECT_TRUE(source.IsPlaying()) << "29 frames: 0.483 s";
    Step();
    EXPECT_FALSE(source.IsPlaying()) << "30 frames: 0.5 s";
    // Time falls back to 0 at the end instead of staying at 0.5, so it cannot be used to tell that
    // a clip has finished.
    EXPECT_EQ(source.Time(), 0.0f);
    EXPECT_TRUE(Audio().Voices().empty());
    EXPECT_EQ(source.Clip()->Name(), "se_ok") << "the clip stays for the game's end-of-playback check";
}

TEST_F(AudioSourceTest, LoopsNeverEndAndWrapTheirTime) {
    AudioSource& source = NewSource();
    source.SetClip(Clip("amb_rain", 0.5));
    source.SetLoop(true);
    source.Play();
    Frames(200);  // 3.333 s
    EXPECT_TRUE(source.IsPlaying());
    // 200 frames are 3.333 s; six full passes take 3.0 s, which leaves 0.333 s into the seventh.
    EXPECT_NEAR(source.Time(), std::fmod(200.0 / 60.0, 0.5), 1e-4);
    ASSERT_EQ(Audio().Voices().size(), 1u);
    EXPECT_TRUE(Audio().Voices()[0].Loop);

    // Turned off, the loop ends at the end of the pass it is in.
    source.SetLoop(false);
    Frames(9);  // 3.483 s
    EXPECT_TRUE(source.IsPlaying());
    Step();
    EXPECT_FALSE(source.IsPlaying());
}

// One-shots are voices of their own beside the source's clip: they neither replace it nor each
// other, and the same sound may run twice. Stopping the source ends them as well.
TEST_F(AudioSourceTest, OneShotsOverlapAndEndOnTheirOwn) {
    AudioSource& source = NewSource();
    source.SetClip(Clip("bgm", 5));
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(Clip("se_a", 0.25));
    Step();
    source.PlayOneShot(Clip("se_b", 0.25), 0.5f);
    source.PlayOneShot(Clip("se_b", 0.25), 0.5f);
    // The looping bgm, se_a and two separate se_b voices. The newest is at the back of the list,
    // which is why its gain is read there.
    EXPECT_EQ(Audio().Voices().size(), 4u);
    EXPECT_NEAR(Audio().Voices().back().Gain, 0.5f, 1e-6f);
    // se_a has already had the Step above, so 14 more frames complete its 15. Both se_b started
    // after that Step and need one more.
    Frames(14);  // se_a: 15 frames = 0.25 s
    EXPECT_EQ(VoiceOf("se_a"), nullptr);
    EXPECT_EQ(Audio().Voices().size(), 3u);
    Step();
    EXPECT_EQ(Audio().Voices().size(), 1u) << "both se_b end together";
    EXPECT_TRUE(source.IsPlaying());

    AudioSource& quiet = NewSource("Quiet");
    quiet.PlayOneShot(Clip("se_c", 1));
    EXPECT_FALSE(quiet.IsPlaying()) << "one-shots are not the source's clip";
    // The source has no clip and is not playing, but Stop still has to reach the one-shot it
    // started.
    quiet.Stop();
    EXPECT_EQ(VoiceOf("se_c"), nullptr);
}

TEST_F(AudioSourceTest, PauseHoldsTimeAndStopEndsEverything) {
    AudioSource& source = NewSource();
    source.SetClip(Clip("voice_01", 1));
    source.Play();
    source.PlayOneShot(Clip("se", 1));
    // 12 frames are 0.2 s. The 120 paused frames must add nothing, and the 6 after UnPause bring
    // the time to 18 / 60 = 0.3 s.
    Frames(12);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    Frames(120);  // longer than either clip
    EXPECT_NEAR(source.Time(), 0.2f, 1e-5f);
    // Pause covers the one-shot too. Had it gone on running, its 1 s would have ended during the 2
    // s wait and one voice would be left.
    EXPECT_EQ(Audio().Voices().size(), 2u);
    for (const auto& v : Audio().Voices()) EXPECT_TRUE(v.Paused);
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    Frames(6);
    EXPECT_NEAR(source.Time(), 0.3f, 1e-5f);

    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);
    EXPECT_TRUE(Audio().Voices().empty());

    source.Play();
    Frames(3);
    EXPECT_NEAR(source.Time(), 0.05f, 1e-5f) << "Play starts over";

    // Play on a paused source lets its paused one-shots go on; they still end.
    source.PlayOneShot(Clip("se_late", 0.1));
    source.Pause();
    source.Play();
    Frames(6);
    EXPECT_EQ(VoiceOf("se_late"), nullptr);
}

TEST_F(AudioSourceTest, TimeFollowsTheUnscaledClock) {
    AudioSource& source = NewSource();
    source.SetClip(Clip("se", 0.5));
    source.Play();
    Time::SetTimeScale(0);
    Frames(15);
    // The scaled clock stands still here, so a voice that followed it would still be at 0. This is
    // the check that tells the two clocks apart.
    EXPECT_NEAR(source.Time(), 0.25f, 1e-5f);
    Time::SetTimeScale(4);
    Frames(15);
    EXPECT_FALSE(source.IsPlaying()) << "0.5 s of unscaled time";
}

TEST_F(AudioSourceTest, DisabledDestroyedOrClipLessSourcesDoNotSound) {
    auto& object = CreateObject("Speaker");
    AudioSource& source = object.AddComponent<AudioSource>();
    // Playing without a clip, or while disabled, is a warning and starts nothing, so game code may
    // call Play without checking first.
    source.Play();
    EXPECT_TRUE(Log().Contains("no clip", LogType::Warning));
    source.SetClip(Clip("bgm", 5));
    source.SetEnabled(false);
    source.Play();
    EXPECT_TRUE(Log().Contains("disabled", LogType::Warning));
    EXPECT_TRUE(Audio().Voices().empty());

    source.SetEnabled(true);
    source.Play();
    source.PlayOneShot(Clip("se", 5));
    object.SetActive(false);
    // Checked without a Step: deactivation ends the clip and the one-shot immediately.
    EXPECT_TRUE(Audio().Voices().empty()) << "deactivation stops the source";
    EXPECT_FALSE(source.IsPlaying());

    object.SetActive(true);
    source.Play();
    platform::scene::Destroy(object);
    Step();
    EXPECT_TRUE(Audio().Voices().empty()) << "a destroyed source leaves no voice behind";
}

TEST_F(AudioSourceTest, VideoTrackZeroSoundsThroughItsSource) {
    auto mixer = Mixer();
    auto& object = CreateObject("Movie");
    AudioSource& source = object.AddComponent<AudioSource>();
    source.SetOutputGroup(mixer->FindMatchingGroups("MOVIE").front());
    VideoPlayer& player = object.AddComponent<VideoPlayer>();
    player.SetClip(std::make_shared<VideoClip>("op_movie", 1.0));
    player.SetTargetAudioSource(0, &source);
    // A second track is refused with a warning and its slot stays empty; the routing of track 0 is
    // not touched, as the playback below shows.
    player.SetTargetAudioSource(1, &source);
    EXPECT_TRUE(Log().Contains("only track 0", LogType::Warning));
    EXPECT_EQ(player.GetTargetAudioSource(1), nullptr);

    player.Play();
    ASSERT_NE(VoiceOf("op_movie"), nullptr);
    // The voice's clip is a stand-alone one with the video's name and length and no samples. It
    // goes through the source's group and gain without becoming the source's clip.
    EXPECT_NEAR(VoiceOf("op_movie")->Clip->Length(), 1.0, 1e-9);
    EXPECT_FALSE(VoiceOf("op_movie")->Clip->Data()) << "nothing is decoded";
    EXPECT_FALSE(source.IsPlaying()) << "the source's own clip is not involved";
    ASSERT_TRUE(mixer->SetFloat("MOVIE_V", -6.0206f));
    source.SetMute(false);
    // Half of the 1 s video passes. The 60 paused frames must not count, so 30 frames remain: 29
    // leave it playing and the next Step ends it.
    Frames(30);
    EXPECT_NEAR(player.Time(), 0.5, 1e-5);
    EXPECT_NEAR(VoiceOf("op_movie")->Gain, 0.5f, 1e-4f);
    player.Pause();
    Frames(60);
    EXPECT_TRUE(player.IsPaused());
    player.Play();
    Frames(29);
    EXPECT_TRUE(player.IsPlaying());
    Step();
    EXPECT_FALSE(player.IsPlaying()) << "over after its length";
    EXPECT_TRUE(Audio().Voices().empty());
}

TEST_F(AudioSourceTest, ATrackRoutedDuringAPauseWaitsForTheVideo) {
    auto& object = CreateObject("Movie");
    AudioSource& first = object.AddComponent<AudioSource>();
    AudioSource& second = object.AddComponent<AudioSource>();
    VideoPlayer& player = object.AddComponent<VideoPlayer>();
    player.SetClip(std::make_shared<VideoClip>("op_movie", 1.0));
    player.SetTargetAudioSource(0, &first);
    player.Play();
    Frames(30);
    player.Pause();
    // Rerouting during the pause has to move the track: one voice, not two, and still paused. An
    // unpaused one would run out during the 60 frames below.
    player.SetTargetAudioSource(0, &second);
    Frames(60);
    ASSERT_EQ(Audio().Voices().size(), 1u) << "the paused track is still there";
    EXPECT_TRUE(Audio().Voices()[0].Paused);
    player.Play();
    // 0.5 s of the video is left, which is 30 frames. A track restarted at its full 1 s would
    // outlast the picture and fail the last check.
    Frames(29);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(Audio().Voices().size(), 1u) << "the track lasts as long as the rest of the video";
    Step();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(Audio().Voices().empty());
}

TEST_F(AudioSourceTest, AVideoPlayerDestroyedWhilePlayingLeavesTheAudioStep) {
    auto& object = CreateObject("Movie");
    // The object is inactive while it is put together, so Awake waits for SetActive(true) below,
    // when the player exists and has its clip.
    object.SetActive(false);
    object.AddComponent<PlayVideoThenHide>();
    VideoPlayer& player = object.AddComponent<VideoPlayer>();
    player.SetClip(std::make_shared<VideoClip>("op_movie", 5.0));
    object.SetActive(true);
    ASSERT_TRUE(player.IsPlaying());
    ASSERT_FALSE(object.ActiveSelf());
    // The player never got OnEnable, so OnDisable cannot take it out of the audio step.
    // Destruction must do that, or a later step would use a dead object.
    platform::scene::Destroy(object);
    Frames(3);  // the audio steps after the destroy must not reach the player
    EXPECT_TRUE(Audio().Voices().empty());
}

TEST_F(AudioSourceTest, SdlBackendGivesEachDecodedVoiceItsOwnChannel) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The driver variable has to be set before this call, because SDL reads it when the audio
    // device is opened.
    auto backend = SdlMixerBackend::Create();
    ASSERT_TRUE(backend) << backend.Message();
    SdlMixerBackend& b = **backend;
    // 2 s of 8 kHz mono (long enough to be sounding when checked: the dummy driver mixes in
    // real time), and a clip without samples.
    const auto wav = audio_test::Wav(16000, 8000, 1);
    auto decoded =
        platform::audio::AudioDecoder::Decode(wav, platform::audio::AudioContainer::Wav, "beep", false);
    ASSERT_TRUE(decoded) << decoded.Message();
    auto beep = std::make_shared<const AudioClip>(*decoded);

    std::vector<platform::audio::VoiceId> ids;
    for (int i = 0; i < 20; ++i) ids.push_back(b.StartVoice(beep, 0.5f, false));
    // This clip has no samples, so it becomes a voice with a timeline but takes no channel: 21
    // voices, 20 channels.
    b.StartVoice(std::make_shared<const AudioClip>(AudioClip::Create("silence", 0.25)), 1, false);
    EXPECT_GE(b.ChannelCount(), 20) << "channels grow past the first 16";
    EXPECT_EQ(b.SoundingChannels(), 20) << "one channel per decoded voice";
    b.SetVoicePaused(ids[0], true);
    b.StopVoice(ids[1]);
    // Only the stopped voice gave its channel back. A paused voice keeps its channel and still
    // counts as sounding.
    EXPECT_EQ(b.SoundingChannels(), 19);
    for (int i = 0; i < 2; ++i) {
        // The voices began in the current frame, and a voice is not advanced in its starting
        // frame. Step moves the frame count on, and two updates of 1 s then use up the 2 s clip.
        Step();
        b.Update(1.0);  // the timeline, not the device, ends voices
    }
    ASSERT_EQ(b.Voices().size(), 1u) << "only the paused voice is left";
    EXPECT_EQ(b.Voices()[0].Id, ids[0]);
    EXPECT_EQ(b.SoundingChannels(), 1);
    b.StopVoice(ids[0]);
    EXPECT_EQ(b.SoundingChannels(), 0);
}

// A streamed clip plays on the music stream, not on a channel, and gives the stream back when
// its voice ends; a second streamed voice meanwhile sounds decoded whole on a channel.
TEST_F(AudioSourceTest, SdlBackendStreamsOneClipAtATimeAndDecodesTheOthersWhole) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = SdlMixerBackend::Create();
    ASSERT_TRUE(backend) << backend.Message();
    SdlMixerBackend& b = **backend;
    const auto wav = audio_test::Wav(16000, 8000, 1);  // 2 s
    auto decoded =
        platform::audio::AudioDecoder::Decode(wav, platform::audio::AudioContainer::Wav, "bgm", true);
    ASSERT_TRUE(decoded) << decoded.Message();
    ASSERT_TRUE(decoded->Streamed());
    auto music = std::make_shared<const AudioClip>(*decoded);

    // Looping keeps this voice from ending by itself, so the stream stays taken until StopVoice
    // below.
    const auto first = b.StartVoice(music, 0.5f, true);
    EXPECT_EQ(b.StreamedVoice(), first);
    EXPECT_TRUE(b.StreamSounding());
    EXPECT_EQ(b.SoundingChannels(), 0) << "the streamed voice takes no channel";
    const auto second = b.StartVoice(music, 1, false);
    EXPECT_EQ(b.StreamedVoice(), first) << "the stream stays with its voice";
    EXPECT_EQ(b.SoundingChannels(), 1) << "the other voice sounds decoded whole";
    // Decoding the whole clip costs the memory that streaming was meant to save, so the fallback
    // is logged with the clip's name.
    EXPECT_TRUE(Log().Contains("'bgm' is decoded whole while it plays"));

    b.SetVoicePaused(first, true);
    // The gain changes while the stream is paused; this must neither lose the voice nor stop it
    // from sounding again afterwards.
    b.SetVoiceGain(first, 0.25f);
    b.SetVoicePaused(first, false);
    EXPECT_TRUE(b.StreamSounding());
    b.StopVoice(first);
    // 0 means that no voice holds the stream. The second voice is still playing on its channel and
    // is not moved over to the freed stream.
    EXPECT_EQ(b.StreamedVoice(), 0u);
    EXPECT_FALSE(b.StreamSounding());
    b.StopVoice(second);
    EXPECT_EQ(b.SoundingChannels(), 0);

    const auto once = b.StartVoice(music, 1, false);
    EXPECT_EQ(b.StreamedVoice(), once) << "a free stream is taken again";
    for (int i = 0; i < 3; ++i) {
        Step();
        b.Update(1.0);  // the timeline ends the voice at the clip's length
    }
    // Three updates of 1 s go beyond the 2 s clip. An end by the timeline must free the stream
    // just as StopVoice does, or the next streamed clip would find it taken.
    EXPECT_FALSE(b.IsVoiceLive(once));
    EXPECT_EQ(b.StreamedVoice(), 0u);
    EXPECT_FALSE(b.StreamSounding());
}
