#include "ui/TitleBgmPlayer.h"

#include "base/AudioManager.h"
#include "platform/audio/AudioTypes.h"

namespace game {

void TitleBgmPlayer::Play() {
    if (!AudioManager::Instance()) return;
    const AudioGroup::Channel playing = AudioManager::getChannel(AudioGroupType::BGM, ClipName);
    if (playing && playing->source && playing->source->IsPlaying()) return;
    auto clip = platform::audio::LoadClipResource(ClipName);
    if (!clip) return;
    AudioManager::Play(*clip, ClipName, AudioPlayMode::REPEAT, AudioGroupType::BGM, 0.0f);
    AudioManager::SetVolume(ClipName, AudioGroupType::BGM, Volume);
}

}  // namespace game
