// The audio manager on the silent backend: play modes, fades, the end-of-playback sweep, group
// levels in decibels and the global mute, checked through the voices that actually sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/testing/GameTestEngine.h"
#include "base/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/audio/VideoPlayer.h"
#include "platform/scene/GameObject.h"

using namespace game;
using platform::audio::AudioClip;
using platform::audio::AudioSource;

namespace {

// The tests look voices up by clip name through Sounding and GainOf, so clips that play together
// need different names.
std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds = 1.0) {
    return std::make_shared<AudioClip>(AudioClip::Create(name, seconds));
}

class AudioChannels : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        // The tests call AudioManager's static methods, which work through this instance; it is
        // added only once the base fixture is set up.
        manager = &CreateObject("AudioManager").AddComponent<AudioManager>();
    }

    // Counts the group's list, while Sources counts the AudioSource components on its object. The
    // two differ while a stopped source fades or waits to be destroyed. Both dereference the
    // group, so neither may be called once that group's object is gone.
    std::size_t Channels(AudioGroupType type) { return AudioManager::GetGroup(type)->channels.size(); }
    std::size_t Sources(AudioGroupType type) {
        return AudioManager::GetGroup(type)->GetGameObject().GetComponents<AudioSource>().size();
    }

    AudioManager* manager = nullptr;
};

}  // namespace

// The names stand in the order of the AudioGroupType values, because the loop casts its index to
// the type.
TEST_F(AudioChannels, GroupsAreChildObjectsRoutedToTheirMixerGroups) {
    ASSERT_EQ(manager->groups.size(), 5u);
    const char* names[] = {"Master", "BGM", "SFX", "VOICE", "MOVIE"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        const auto type = static_cast<AudioGroupType>(i);
        AudioGroup* group = AudioManager::GetGroup(type);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetGameObject().Name(), names[i]);
        EXPECT_EQ(group->GetGameObject().GetTransform().Parent(), &manager->GetGameObject().GetTransform());
        auto channel = group->createChannel("c", Clip("x"));
        ASSERT_TRUE(channel->source->OutputGroup());
        EXPECT_EQ(channel->source->OutputGroup()->Name(), names[i]);
    }

    // A second manager gives way to the first.
    auto& second = CreateObject("AudioManager2").AddComponent<AudioManager>();
    // The reference turns false once the component is destroyed, so it can be tested after the
    // step, when the plain C++ reference may no longer be used.
    platform::Ref<AudioManager> ref(second);
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(AudioManager::Instance(), manager);
}

// Each round plays two clips on "ch" and one on "keep". ONCE and REPEAT put the second clip in
// place of the first, while ADD lets both sound.
TEST_F(AudioChannels, PlayModesReplaceOrAddChannelsOfTheName) {
    const struct {
        AudioPlayMode mode;
        int channels;  // after two plays on one name
        bool loops;
    } cases[] = {
        {AudioPlayMode::ONCE, 1, false},
        {AudioPlayMode::REPEAT, 1, true},
        {AudioPlayMode::ADD, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(AudioPlayModeName(c.mode));
        // Empties the groups and lets some frames pass, so that channels of the previous mode do
        // not enter this round's counts.
        AudioManager::StopAll(0);
        Frames(10);
        AudioManager::Play(Clip("first"), "ch", c.mode, AudioGroupType::SFX, 0);
        AudioManager::Play(Clip("other"), "keep", AudioPlayMode::ADD, AudioGroupType::SFX, 0);
        AudioManager::Play(Clip("second"), "ch", c.mode, AudioGroupType::SFX, 0);
        Step();
        // The extra one is the "keep" channel: ADD gives two on "ch" plus one, so three.
        EXPECT_EQ(Channels(AudioGroupType::SFX), static_cast<std::size_t>(c.channels + 1));
        EXPECT_EQ(Sounding("first"), c.channels == 2 ? 1 : 0);
        EXPECT_EQ(Sounding("second"), 1);
        EXPECT_EQ(Sounding("other"), 1) << "another channel name is left alone";
        EXPECT_EQ(AudioManager::getChannel(AudioGroupType::SFX, "ch")->source->Loop(), c.loops);
        // Channel names belong to their group, so a name in use under SFX is not found under BGM.
        EXPECT_EQ(AudioManager::getChannel(AudioGroupType::BGM, "ch"), nullptr);
    }
    EXPECT_TRUE(Log().Contains("AudioManager.Play ch REPEAT SFX 0"));
}

TEST_F(AudioChannels, PlayWithoutClipStopsTheGroupUnlessAdding) {
    const struct {
        AudioPlayMode mode;
        bool groupStops;
    } cases[] = {{AudioPlayMode::ONCE, true}, {AudioPlayMode::REPEAT, true}, {AudioPlayMode::ADD, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(AudioPlayModeName(c.mode));
        AudioManager::Play(Clip("a", 5), "a", AudioPlayMode::ADD, AudioGroupType::SFX, 0);
        AudioManager::Play(Clip("b", 5), "b", AudioPlayMode::REPEAT, AudioGroupType::SFX, 0);
        AudioManager::Play(Clip("m", 5), "m", AudioPlayMode::REPEAT, AudioGroupType::BGM, 0);
        // The null clip is played on "x", a name no channel has. ONCE and REPEAT still stop "a"
        // and "b", so the stop covers the whole group and not just the given name.
        AudioManager::Play(nullptr, "x", c.mode, AudioGroupType::SFX, 0);
        Step();
        EXPECT_EQ(Sounding("a") + Sounding("b"), c.groupStops ? 0 : 2);
        EXPECT_EQ(Sounding("m"), 1) << "other groups play on";
        // Clears what ADD left playing before the next mode starts.
        AudioManager::StopAll(0);
        Step();
    }
}

TEST_F(AudioChannels, UnknownModeAndMissingGroupPlayNothing) {
    AudioManager::Play(Clip("a"), "a", static_cast<AudioPlayMode>(7), AudioGroupType::SFX, 0);
    EXPECT_TRUE(Log().Contains("Audio channel couldn't be open"));
    // The group's object is gone after the step. From then on Play logs the missing group, Stop
    // does nothing and GetVolume answers 0, with none of them failing on the null group.
    platform::scene::Destroy(AudioManager::GetGroup(AudioGroupType::VOICE)->GetGameObject());
    Step();
    AudioManager::Play(Clip("v"), "voice", AudioPlayMode::ADD, AudioGroupType::VOICE, 0);
    EXPECT_TRUE(Log().Contains("Audio group VOICE not found"));
    AudioManager::Stop(AudioGroupType::VOICE, "voice", 0);
    EXPECT_EQ(AudioManager::GetVolume("voice", AudioGroupType::VOICE), 0);
    // Gives a voice started by mistake the chance to show up before the list is checked.
    Step();
    EXPECT_TRUE(Audio().Voices().empty());
}

TEST_F(AudioChannels, FadeInRaisesTheVolumeOverTheFadeTime) {
    // A fade this short counts as none: the volume is already 1 before a single frame has run.
    AudioManager::Play(Clip("quick", 5), "q", AudioPlayMode::ONCE, AudioGroupType::SFX, 0.001f);
    EXPECT_EQ(AudioManager::GetVolume("q", AudioGroupType::SFX), 1);
    AudioManager::Play(Clip("slow", 5), "s", AudioPlayMode::ONCE, AudioGroupType::SFX, 0.5f);
    // Read before any frame, so this is the starting level of the fade.
    EXPECT_EQ(AudioManager::GetVolume("s", AudioGroupType::SFX), 0);
    Seconds(0.25);
    // 0.25 s of a 0.5 s fade is half way. The tolerance allows for the fade advancing in whole
    // frames.
    EXPECT_NEAR(AudioManager::GetVolume("s", AudioGroupType::SFX), 0.5f, 0.05f);
    Seconds(0.3);
    // 0.55 s have passed, more than the fade time, and the volume must end at exactly 1 rather
    // than close to it or above.
    EXPECT_EQ(AudioManager::GetVolume("s", AudioGroupType::SFX), 1);
    EXPECT_FLOAT_EQ(GainOf("slow"), 1);
}

TEST_F(AudioChannels, FadeOutRunsFromFullVolumeThenStopsAndDestroysTheSource) {
    AudioManager::Play(Clip("music", 30), "music", AudioPlayMode::REPEAT, AudioGroupType::BGM, 0);
    // Set low on purpose: a fade starting from 0.2 would be near 0.1 half way, well outside the
    // range checked around 0.5 below.
    AudioManager::SetVolume("music", AudioGroupType::BGM, 0.2f);
    Step();
    // Without a channel name the stop applies to the whole group.
    AudioManager::Stop(AudioGroupType::BGM, 0.5f);
    EXPECT_EQ(AudioManager::getChannel(AudioGroupType::BGM, "music"), nullptr) << "out of the list at once";
    EXPECT_EQ(Channels(AudioGroupType::BGM), 0u);
    Seconds(0.25);
    EXPECT_NEAR(GainOf("music"), 0.5f, 0.05f) << "the fade starts at 1 whatever the volume was";
    // A second stop finds nothing by name and leaves the fade running.
    AudioManager::Stop(AudioGroupType::BGM, "music", 0);
    Step();
    EXPECT_EQ(Sounding("music"), 1);
    Seconds(0.3);
    EXPECT_EQ(Sounding("music"), 0);
    // The list was emptied at the stop, but the AudioSource component outlives both the fade and
    // the end of its sound, and goes only after a further short wait.
    EXPECT_EQ(Sources(AudioGroupType::BGM), 1u) << "kept for a moment after it stopped";
    Seconds(0.15);
    EXPECT_EQ(Sources(AudioGroupType::BGM), 0u);
}

TEST_F(AudioChannels, EndedOneShotsLeaveTheirGroupAndLoopsPlayOn) {
    AudioManager::Play(Clip("amb", 0.2), "ambient", AudioPlayMode::REPEAT, AudioGroupType::SFX, 0);
    AudioManager::Play(Clip("se1", 0.2), "sfx", AudioPlayMode::ADD, AudioGroupType::SFX, 0);
    AudioManager::Play(Clip("se2", 0.5), "sfx", AudioPlayMode::ADD, AudioGroupType::SFX, 0);
    // At 0.35 s "se1" (0.2 s) has ended, "se2" (0.5 s) is still sounding and the 0.2 s loop is in
    // its second pass, which leaves two channels.
    Seconds(0.35);
    EXPECT_EQ(Channels(AudioGroupType::SFX), 2u);
    EXPECT_EQ(Sounding("se1"), 0);
    EXPECT_EQ(Sounding("se2"), 1);
    EXPECT_EQ(Sounding("amb"), 1);
    // Both one-shots were added under "sfx"; with the first swept away, the name leads to the one
    // that remains.
    EXPECT_EQ(AudioManager::getChannel(AudioGroupType::SFX, "sfx")->source->Clip()->Name(), "se2");
    Seconds(0.5);
    EXPECT_EQ(Channels(AudioGroupType::SFX), 1u);
    EXPECT_EQ(AudioManager::getChannel(AudioGroupType::SFX, "ambient")->source->Clip()->Name(), "amb");
    // The channel leaves the list before its source is destroyed, so the component count needs
    // this extra time to come down to the loop's own source.
    Seconds(0.2);
    EXPECT_EQ(Sources(AudioGroupType::SFX), 1u) << "ended sources are destroyed";
}

TEST_F(AudioChannels, GroupLevelsAreDecibelsOfTheLinearVolume) {
    // The level is 20 * log10(linear), so 0.5 gives about -6.02 and 0.1 gives -20. Zero has no
    // logarithm and is pinned to -144.
    const struct { float linear, decibel; } cases[] = {{0, -144}, {1, 0}, {0.5f, -6.0206f}, {0.1f, -20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linear);
        EXPECT_NEAR(AudioManager::LinearToDecibel(c.linear), c.decibel, 1e-3);
        AudioManager::SetVolume(AudioGroupType::VOICE, c.linear);
        float stored = 1;
        // The mixer parameter is the group's name followed by "_V", and it holds decibels, not the
        // linear value that was set.
        ASSERT_TRUE(manager->mixer->GetFloat("VOICE_V", stored));
        EXPECT_NEAR(stored, c.decibel, 1e-3);
    }
    EXPECT_FLOAT_EQ(AudioManager::GetVolume(AudioGroupType::BGM), 1);
    AudioManager::SetVolume(AudioGroupType::SFX, 0);
    // Reading back converts the stored level: 10^(-144/20) = 10^-7.2, about 6.3e-8. The tolerance
    // is small enough that a plain 0 would fail.
    EXPECT_NEAR(AudioManager::GetVolume(AudioGroupType::SFX), 6.3e-8, 1e-9) << "-144 dB is not silence";

    // The level reaches what sounds: a master of 0.5 and effects of 0.5 give a quarter.
    AudioManager::SetVolume(AudioGroupType::Master, 0.5f);
    // The VOICE and SFX levels set above are still in force, so SFX is set again here. Gains
    // multiply along the route from SFX to Master: 0.5 * 0.5 = 0.25.
    AudioManager::SetVolume(AudioGroupType::SFX, 0.5f);
    AudioManager::Play(Clip("se"), "sfx", AudioPlayMode::ADD, AudioGroupType::SFX, 0);
    Step();
    EXPECT_NEAR(GainOf("se"), 0.25f, 1e-4);
}

// One clip starts before the mute and one after it, in different groups, so the mute has to reach
// running sources as well as those created while it is on.
TEST_F(AudioChannels, MuteAllSilencesLiveAndNewSources) {
    EXPECT_FALSE(AudioManager::GetMute());
    AudioManager::Play(Clip("old", 5), "music", AudioPlayMode::REPEAT, AudioGroupType::BGM, 0);
    AudioManager::MuteAll(true);
    AudioManager::Play(Clip("new", 5), "voice", AudioPlayMode::ADD, AudioGroupType::VOICE, 0);
    Step();
    EXPECT_TRUE(AudioManager::GetMute());
    EXPECT_EQ(GainOf("old"), 0);
    EXPECT_EQ(GainOf("new"), 0);
    AudioManager::MuteAll(false);
    Step();
    // Both clips last 5 s and were not stopped by the mute, so they are heard again without
    // another Play.
    EXPECT_EQ(GainOf("old"), 1);
    EXPECT_EQ(GainOf("new"), 1);

    // With the manager destroyed, the static calls fall back to fixed answers: not muted, and a
    // group volume of 1. A named channel in a missing group reads as 0 instead.
    platform::scene::Destroy(manager->GetGameObject());
    Step();
    AudioManager::MuteAll(true);
    EXPECT_FALSE(AudioManager::GetMute()) << "no manager, nothing remembered";
    EXPECT_FLOAT_EQ(AudioManager::GetVolume(AudioGroupType::BGM), 1);
}

TEST_F(AudioChannels, VideoSoundPlaysOnAMovieChannelForTheVideosLength) {
    auto& player = CreateObject("Video").AddComponent<platform::audio::VideoPlayer>();
    AudioManager::setVideoAudioSource(player);
    EXPECT_EQ(Channels(AudioGroupType::MOVIE), 0u) << "no clip, no channel";
    player.SetClip(std::make_shared<platform::audio::VideoClip>("intro", 0.5));
    AudioManager::setVideoAudioSource(player);
    // The channel takes its name from the video clip.
    auto channel = AudioManager::getChannel(AudioGroupType::MOVIE, "intro");
    ASSERT_NE(channel, nullptr);
    // Track 0 of the player is sent to the channel's source, so the video's sound follows the
    // MOVIE group.
    EXPECT_EQ(player.GetTargetAudioSource(0), channel->source.Get());
    Seconds(0.3);
    EXPECT_NE(AudioManager::getChannel(AudioGroupType::MOVIE, "intro"), nullptr);
    // 0.6 s in total is past the 0.5 s length of the video, so the channel has been removed
    // without a call to Stop.
    Seconds(0.3);
    EXPECT_EQ(AudioManager::getChannel(AudioGroupType::MOVIE, "intro"), nullptr);
}
