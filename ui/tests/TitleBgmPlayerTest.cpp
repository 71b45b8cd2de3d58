// The title music: the out-game manager starts the main theme looped on the background-music
// channel at half volume, a second start leaves it playing once, and without the resource
// nothing plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/testing/GameTestEngine.h"
#include "base/AudioManager.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/storage/Resources.h"
#include "platform/testing/AudioTestWav.h"
#include "ui/TitleBgmPlayer.h"
#include "ui/UIManager.h"

namespace {

using game::TitleBgmPlayer;

class TitleMusic : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        CreateObject("AudioManager").AddComponent<game::AudioManager>();
    }
    int Sounding() {
        const auto& voices = Audio().Voices();
        return static_cast<int>(std::count_if(voices.begin(), voices.end(), [](const auto& v) {
            return v.Clip && v.Clip->Name().find(TitleBgmPlayer::ClipName) != std::string::npos;
        }));
    }
};

TEST_F(TitleMusic, TheManagerStartsTheThemeOnceAndLoopsIt) {
    platform::storage::Resources::AddVirtual(std::string(TitleBgmPlayer::ClipName) + ".wav",
                                             audio_test::Wav(22050, 22050, 1));
    Game();  // with a game manager the UI manager loads no global scene
    CreateObject("UI").AddComponent<game::UIManager>();
    Frames(2);
    EXPECT_EQ(Sounding(), 1);
    auto channel = game::AudioManager::getChannel(game::AudioGroupType::BGM, TitleBgmPlayer::ClipName);
    ASSERT_TRUE(channel && channel->source);
    EXPECT_TRUE(channel->source->Loop());
    EXPECT_FLOAT_EQ(game::AudioManager::GetVolume(TitleBgmPlayer::ClipName, game::AudioGroupType::BGM), 0.5f);
    TitleBgmPlayer::Play();
    Seconds(1.5);  // past the clip's one second: it loops
    EXPECT_EQ(Sounding(), 1);
}

TEST_F(TitleMusic, WithoutTheResourceNothingPlays) {
    TitleBgmPlayer::Play();
    Frames(2);
    EXPECT_EQ(Sounding(), 0);
    EXPECT_FALSE(game::AudioManager::getChannel(game::AudioGroupType::BGM, TitleBgmPlayer::ClipName));
}

}  // namespace
