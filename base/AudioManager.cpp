/*
 * Builds one AudioGroup child object per type on waking, then works through static calls that look
 * up the live instance, find the group of the given type and hand the work to it. Without an
 * instance nothing plays and the getters fall back to fixed values. Loudness has two separate
 * layers: group levels go to the mixer in decibels, channel levels straight to a source as linear
 * volume. The mute flag is kept here because sources made later must take it over too.
 */
#include "base/AudioManager.h"

#include <cmath>

#include "platform/boot/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace game {

using platform::audio::AudioClip;
using platform::audio::AudioSource;
using platform::log::Log;

namespace {

// Fades this short or shorter start at full volume.
constexpr float MinFadeSeconds = 0.001f;

}  // namespace

void AudioManager::Awake() {
    // When this returns true the rest is skipped, so such an object loads no mixer and builds no
    // groups.
    if (DestroyIfNotInstance()) return;
    auto loaded = platform::audio::AudioMixer::Load(MixerPath);
    if (loaded) mixer = std::move(loaded).Value();
    groups.clear();
    for (int i = 0; i < AudioGroupTypeCount; ++i) {
        const auto type = static_cast<AudioGroupType>(i);
        auto& object = platform::scene::GameObject::Create(std::string(AudioGroupTypeName(type)), false,
                                                           &GetGameObject().GetTransform());
        groups.emplace_back(object.AddComponent<AudioGroup>().setType(type));
    }
}

AudioGroup* AudioManager::GetGroup(AudioGroupType type) {
    AudioManager* manager = Instance();
    if (!manager) return nullptr;
    for (const auto& group : manager->groups)
        if (group && group->groupType == type) return group.Get();
    return nullptr;
}

void AudioManager::Play(std::shared_ptr<AudioClip> clip, const std::string& channelName, AudioPlayMode mode,
                        AudioGroupType type, float fadeSeconds) {
    Log::Info("AudioManager.Play {} {} {} {}", channelName, AudioPlayModeName(mode), AudioGroupTypeName(type),
              fadeSeconds);
    AudioManager* manager = Instance();
    if (!manager) return;
    AudioGroup* group = GetGroup(type);
    if (!group) {
        Log::Error("Audio group {} not found", AudioGroupTypeName(type));
        return;
    }
    if (!clip) {
        if (mode != AudioPlayMode::ADD) group->Stop(0);
        return;
    }
    AudioGroup::Channel channel;
    switch (mode) {
        case AudioPlayMode::ONCE:
        case AudioPlayMode::REPEAT:
            // The old channels go before the new one is made; in the other order this call would
            // stop the new one as well, since both have the same name.
            group->Stop(channelName, 0);
            channel = group->createChannel(channelName, std::move(clip));
            if (mode == AudioPlayMode::REPEAT) channel->source->SetLoop(true);
            break;
        case AudioPlayMode::ADD: channel = group->createChannel(channelName, std::move(clip)); break;
    }
    // Also catches a mode outside the enum, for which the switch makes no channel.
    if (!channel || !channel->source) {
        Log::Error("Audio channel couldn't be open");
        return;
    }
    AudioSource& source = *channel->source;
    // Started in the same call that made the channel, because LateUpdate stops a channel that has
    // a clip but is not playing.
    source.Play();
    if (fadeSeconds > MinFadeSeconds) {
        // Silenced here because the tween sets the volume only in its updates; until the first one
        // the clip would sound at full volume.
        source.SetVolume(0);
        platform::Ref<AudioSource> ref(source);
        // The tween sits on the group's object under the channel's name because AudioGroup::Stop
        // cancels it by exactly that pair.
        platform::boot::Engine::Current()
            .GetTweens()
            .Value(group->GetGameObject(), 0, 1, fadeSeconds)
            .SetName(channelName + ".fadeIn")
            .SetEase(platform::tween::Ease::Linear)
            .OnUpdate([ref](float v) {
                if (ref) ref->SetVolume(v);
            });
    }
    source.SetMute(GetMute());
}

void AudioManager::Stop(AudioGroupType type, std::string_view channelName, float fadeSeconds) {
    if (AudioGroup* group = GetGroup(type)) group->Stop(channelName, fadeSeconds);
}

void AudioManager::Stop(AudioGroupType type, float fadeSeconds) {
    if (AudioGroup* group = GetGroup(type)) group->Stop(fadeSeconds);
}

void AudioManager::StopAll(float fadeSeconds) {
    for (int i = 0; i < AudioGroupTypeCount; ++i) Stop(static_cast<AudioGroupType>(i), fadeSeconds);
}

void AudioManager::StopAllWithoutGroupType(AudioGroupType type, float fadeSeconds) {
    for (int i = 0; i < AudioGroupTypeCount; ++i)
        if (static_cast<AudioGroupType>(i) != type) Stop(static_cast<AudioGroupType>(i), fadeSeconds);
}

std::string AudioManager::ParameterName(AudioGroupType type) {
    return std::string(AudioGroupTypeName(type)) + "_V";
}

void AudioManager::SetVolume(AudioGroupType type, float volume) {
    AudioManager* manager = Instance();
    if (!manager || !manager->mixer) return;
    // A volume of 0.5 is stored as about -6.02 dB, and 1 as 0 dB.
    manager->mixer->SetFloat(ParameterName(type), LinearToDecibel(volume));
}

float AudioManager::GetVolume(AudioGroupType type) {
    AudioManager* manager = Instance();
    float decibel = 0;
    // Set to 0 again on failure, so that nothing a failed GetFloat may have written counts.
    if (!manager || !manager->mixer || !manager->mixer->GetFloat(ParameterName(type), decibel)) decibel = 0;
    return DecibelToLinear(decibel);
}

// Acts on the source, not the mixer. A fade-in still running on the channel overwrites the value
// at its next update.
void AudioManager::SetVolume(std::string_view channelName, AudioGroupType type, float volume) {
    if (auto channel = getChannel(type, channelName); channel && channel->source)
        channel->source->SetVolume(volume);
}

float AudioManager::GetVolume(std::string_view channelName, AudioGroupType type) {
    auto channel = getChannel(type, channelName);
    return channel && channel->source ? channel->source->Volume() : 0.0f;
}

AudioGroup::Channel AudioManager::getChannel(AudioGroupType type, std::string_view channelName) {
    AudioGroup* group = GetGroup(type);
    return group ? group->getChannel(channelName) : nullptr;
}

void AudioManager::MuteAll(bool mute) {
    AudioManager* manager = Instance();
    if (!manager) return;
    // The flag serves sources made later, through GetMute; the loop below reaches those that exist
    // now.
    manager->m_muted = mute;
    for (const auto& group : manager->groups)
        if (group) group->Mute(mute);
}

bool AudioManager::GetMute() {
    AudioManager* manager = Instance();
    return manager && manager->m_muted;
}

void AudioManager::setVideoAudioSource(platform::audio::VideoPlayer& player) {
    if (!player.Clip()) return;
    AudioGroup* group = GetGroup(AudioGroupType::MOVIE);
    if (!group) return;
    auto channel = group->createChannel(player.Clip()->Name(), nullptr);
    player.SetTargetAudioSource(0, channel->source.Get());
    // The channel was made without a clip, and LateUpdate leaves such sources alone, so the clip's
    // length sets the stop instead. The wait counts from this call, not from the moment the video
    // starts.
    group->StopDelay(channel, static_cast<float>(player.Clip()->Length()), 0);
    channel->source->SetMute(GetMute());
}

float AudioManager::LinearToDecibel(float linear) {
    // The logarithm of 0 is minus infinity, so zero gets a finite floor. The input must not be
    // negative, which would give NaN.
    return linear == 0 ? -144.0f : 20.0f * std::log10(linear);
}

// Zero does not survive the round trip: -144 dB comes back as 10 to the power -7.2, about
// 0.00000006. Compare a silent level with a small threshold, not with 0.
float AudioManager::DecibelToLinear(float decibel) { return std::pow(10.0f, decibel / 20.0f); }

}  // namespace game
