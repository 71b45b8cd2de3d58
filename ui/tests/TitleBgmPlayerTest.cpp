// The title music: the out-game manager starts the main theme looped on the scenario's music
// channel, fading in; a second start leaves it playing once; the stop fades the music group out
// only while the theme plays; without the resource or an audio manager nothing happens. The
// built-in theme is a short clip of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/testing/GameTestEngine.h"
#include "base/AudioManager.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Resources.h"
#include "platform/testing/AudioTestWav.h"
#include "ui/TitleBgmPlayer.h"
#include "ui/UIManager.h"

namespace {

using game::AudioGroupType;
using game::AudioManager;
using game::TitleBgmPlayer;

constexpr const char* Music = "music";

class TitleMusic : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        audio = &CreateObject("AudioManager").AddComponent<AudioManager>();
    }
    // A one-second theme in memory, hiding the built-in one.
    void UseShortTheme() {
        platform::storage::Resources::AddVirtual(std::string(TitleBgmPlayer::ClipName) + ".wav",
                                                 audio_test::Wav(22050, 22050, 1));
    }
    using GameTestEngine::Sounding;
    int Sounding() const { return Sounding(std::string(TitleBgmPlayer::ClipName)); }
    float Volume() { return AudioManager::GetVolume(Music, AudioGroupType::BGM); }

    AudioManager* audio = nullptr;
};

TEST_F(TitleMusic, TheManagerStartsTheThemeOnceFadingInAndLoopsIt) {
    UseShortTheme();
    Game();  // with a game manager the UI manager loads no global scene
    CreateObject("UI").AddComponent<game::UIManager>();
    EXPECT_TRUE(TitleBgmPlayer::IsPlaying());
    Frames(2);
    EXPECT_EQ(Sounding(), 1);
    auto channel = AudioManager::getChannel(AudioGroupType::BGM, Music);
    ASSERT_TRUE(channel && channel->source);
    EXPECT_TRUE(channel->source->Loop());
    EXPECT_LT(Volume(), 0.2f) << "fading in";
    Seconds(0.2);
    EXPECT_GT(Volume(), 0.3f);
    EXPECT_LT(Volume(), 0.7f);
    TitleBgmPlayer::Play();
    Seconds(1.5);  // past the clip's one second: it loops
    EXPECT_EQ(Sounding(), 1);
    EXPECT_FLOAT_EQ(Volume(), 1);
}

TEST_F(TitleMusic, StopFadesTheMusicOutOnlyWhileTheThemePlays) {
    UseShortTheme();
    auto other =
        std::make_shared<platform::audio::AudioClip>(platform::audio::AudioClip::Create("bgm_chapter", 30));
    AudioManager::Play(other, Music, game::AudioPlayMode::REPEAT, AudioGroupType::BGM, 0);
    AudioManager::Play(other, "jingle", game::AudioPlayMode::ADD, AudioGroupType::BGM, 0);
    EXPECT_FALSE(TitleBgmPlayer::IsPlaying()) << "another track on the music channel";
    TitleBgmPlayer::Stop();
    Step();
    EXPECT_EQ(Sounding("bgm_chapter"), 2) << "the stop leaves another track alone";

    TitleBgmPlayer::Play();  // takes the channel
    Seconds(0.6);
    EXPECT_TRUE(TitleBgmPlayer::IsPlaying());
    EXPECT_EQ(Sounding("bgm_chapter"), 1) << "only the music channel was replaced";
    TitleBgmPlayer::Stop();
    EXPECT_FALSE(TitleBgmPlayer::IsPlaying());
    Seconds(0.25);
    EXPECT_EQ(Sounding(), 1) << "fading out";
    Seconds(0.35);
    EXPECT_EQ(Sounding(), 0);
    EXPECT_EQ(Sounding("bgm_chapter"), 0) << "the whole group stops";
}

TEST_F(TitleMusic, WithoutTheResourceOrAnAudioManagerNothingHappens) {
    const auto bare = Dirs().Root() / "bare-resources";
    std::filesystem::create_directories(bare);
    platform::storage::Paths::SetResourcesPath(bare);
    TitleBgmPlayer::Play();
    Frames(2);
    EXPECT_EQ(Sounding(), 0);
    EXPECT_FALSE(AudioManager::getChannel(AudioGroupType::BGM, Music));

    platform::storage::Paths::SetResourcesPath({});
    platform::scene::Destroy(audio->GetGameObject());
    Step();
    EXPECT_FALSE(TitleBgmPlayer::IsPlaying());
    TitleBgmPlayer::Play();
    TitleBgmPlayer::Stop();
    Frames(2);
    EXPECT_TRUE(Audio().Voices().empty());
    EXPECT_FALSE(Log().Contains("AudioManager.Play")) << "no play was asked for";
}

TEST_F(TitleMusic, TheBuiltInThemeIsAShortClipThatLoops) {
    auto clip = platform::audio::LoadClipResource(TitleBgmPlayer::ClipName);
    ASSERT_TRUE(clip) << clip.Message();
    EXPECT_EQ((*clip)->Name(), TitleBgmPlayer::ClipName);
    EXPECT_GE((*clip)->Length(), 2.0);
    EXPECT_LE((*clip)->Length(), 10.0);
    TitleBgmPlayer::Play();
    Seconds((*clip)->Length() + 0.5);
    EXPECT_EQ(Sounding(), 1);
    EXPECT_TRUE(TitleBgmPlayer::IsPlaying());
}

}  // namespace
