/*
 * Keeps no state of its own: whether the theme plays is read from the clip name on the music
 * channel, and both Play and Stop decide by that.
 */
#include "ui/TitleBgmPlayer.h"

#include "base/AudioManager.h"
#include "engine/SoundModule.h"
#include "platform/audio/AudioTypes.h"

namespace game {

bool TitleBgmPlayer::IsPlaying() {
    if (!AudioManager::Instance()) return false;
    const AudioGroup::Channel channel =
        AudioManager::getChannel(AudioGroupType::BGM, SoundModule::bgmChannel);
    return channel && channel->source && channel->source->Clip() &&
           channel->source->Clip()->Name() == ClipName;
}

void TitleBgmPlayer::Play() {
    // A repeated call while the theme is on the channel returns here, so the music does not start
    // over.
    if (!AudioManager::Instance() || IsPlaying()) return;
    auto clip = platform::audio::LoadClipResource(ClipName);
    if (!clip) return;
    AudioManager::Play(*clip, SoundModule::bgmChannel, AudioPlayMode::REPEAT, AudioGroupType::BGM,
                       FadeSeconds);
}

void TitleBgmPlayer::Stop() {
    if (IsPlaying()) AudioManager::Stop(AudioGroupType::BGM, FadeSeconds);
}

}  // namespace game
