/*
 * Makes audio sources as named channels on the group's object and takes them down again. Each kind
 * of stop, by name, for the whole group, delayed or found by LateUpdate, ends in the overload that
 * takes a channel, which unlists it at once and leaves its source to fade and be destroyed later.
 * Those later steps run on the manager when there is one and hold the source by Ref, so they skip
 * a source that has gone meanwhile. The `destroyed` flag keeps a repeated stop from starting a
 * second teardown.
 */
#include "base/AudioGroup.h"

#include <algorithm>

#include "base/AudioManager.h"
#include "platform/boot/Engine.h"
#include "platform/log/Log.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace game {

using platform::audio::AudioSource;
using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;

namespace {

// A stopped source keeps its object this long before it is destroyed.
constexpr double DestroyDelaySeconds = 0.1;

// The Ref is taken by value so that the coroutine keeps its own copy across the wait; a reference
// to the caller's variable could dangle by then.
Routine DestroyLater(platform::Ref<AudioSource> source) {
    co_yield Wait::Seconds(DestroyDelaySeconds);
    if (source) platform::scene::Destroy(*source);
}

// The shared pointer keeps the channel valid through the wait even if it was stopped earlier. Stop
// then finds `destroyed` set and starts no second teardown.
Routine StopLater(platform::Ref<AudioGroup> group, AudioGroup::Channel channel, float delay, float fade) {
    co_yield Wait::Seconds(delay);
    if (group) group->Stop(channel, fade);
}

// The behaviour that runs the routines and tweens of a stop: the manager, else the group.
platform::scene::Behaviour& Runner(AudioGroup& group) {
    if (AudioManager* manager = AudioManager::Instance()) return *manager;
    return group;
}

void StopAndDestroy(const platform::Ref<AudioSource>& source, platform::scene::Behaviour& runner) {
    if (!source) return;
    source->Stop();
    runner.StartRoutine(DestroyLater(source));
}

}  // namespace

std::string_view AudioGroupTypeName(AudioGroupType type) {
    switch (type) {
        case AudioGroupType::Master: return "Master";
        case AudioGroupType::BGM: return "BGM";
        case AudioGroupType::SFX: return "SFX";
        case AudioGroupType::VOICE: return "VOICE";
        case AudioGroupType::MOVIE: return "MOVIE";
    }
    return "";
}

std::string AudioPlayModeName(AudioPlayMode mode) {
    switch (mode) {
        case AudioPlayMode::ONCE: return "ONCE";
        case AudioPlayMode::REPEAT: return "REPEAT";
        case AudioPlayMode::ADD: return "ADD";
    }
    return std::to_string(static_cast<int>(mode));
}

// Set the type before the first createChannel, which picks the mixer group by it; sources already
// made are not rerouted. Returns the group so that Awake can store it in the same expression.
AudioGroup& AudioGroup::setType(AudioGroupType type) {
    groupType = type;
    return *this;
}

AudioGroup::Channel AudioGroup::createChannel(const std::string& name,
                                              std::shared_ptr<platform::audio::AudioClip> clip) {
    AudioSource& source = GetGameObject().AddComponent<AudioSource>();
    if (clip) source.SetClip(std::move(clip));
    AudioManager* manager = AudioManager::Instance();
    // Without a mixer, or a mixer group of that name, the channel is still made and its source
    // keeps its default output.
    if (manager && manager->mixer) {
        auto matches = manager->mixer->FindMatchingGroups(AudioGroupTypeName(groupType));
        if (!matches.empty()) source.SetOutputGroup(matches.front());
    }
    auto channel = std::make_shared<AudioChannel>();
    channel->name = name;
    channel->source = platform::Ref<AudioSource>(source);
    channels.push_back(channel);
    return channel;
}

AudioGroup::Channel AudioGroup::getChannel(std::string_view name) const {
    for (const Channel& c : channels)
        if (!c->destroyed && c->name == name) return c;
    return nullptr;
}

void AudioGroup::Stop(float fadeSeconds) {
    // Stopping a channel erases it from `channels`, which would invalidate a loop over the list
    // itself, so the loop walks a copy.
    const std::vector<Channel> snapshot = channels;
    for (const Channel& c : snapshot) Stop(c, fadeSeconds);
}

void AudioGroup::Stop(std::string_view channelName, float fadeSeconds) {
    // A copy for the same reason. All live channels that share the name are stopped, not just the
    // first one that getChannel would find.
    const std::vector<Channel> snapshot = channels;
    for (const Channel& c : snapshot)
        if (!c->destroyed && c->name == channelName) Stop(c, fadeSeconds);
}

void AudioGroup::Stop(const Channel& channel, float fadeSeconds) {
    if (!channel) {
        Log::Warning("Stop failed - Channel not found");
        return;
    }
    auto& tweens = platform::boot::Engine::Current().GetTweens();
    // A fade-in still running would keep raising the volume against the fade-out, so it is
    // cancelled first.
    tweens.Stop(GetGameObject(), channel->name + ".fadeIn");
    tweens.Stop(GetGameObject(), channel->name + ".fadeOut");
    if (!channel->destroyed) {
        // Set before the teardown starts, so that another call with this channel, such as a
        // delayed stop that comes due later, skips this block.
        channel->destroyed = true;
        platform::scene::Behaviour& runner = Runner(*this);
        platform::Ref<AudioSource> source = channel->source;
        if (fadeSeconds > 0) {
            // The runner may be destroyed before the fade ends, so the completion callback checks
            // it before starting a routine on it.
            platform::Ref<platform::scene::Behaviour> runnerRef(runner);
            tweens.Value(runner.GetGameObject(), 1, 0, fadeSeconds)
                .SetName(channel->name + ".fadeOut")
                .SetEase(platform::tween::Ease::Linear)
                .OnUpdate([source](float v) {
                    if (source) source->SetVolume(v);
                })
                .OnComplete([source, runnerRef] {
                    if (runnerRef) StopAndDestroy(source, *runnerRef);
                });
        } else {
            StopAndDestroy(source, runner);
        }
    }
    // Compares pointers, so other channels of the same name stay, and a channel already unlisted
    // removes nothing. The argument must not be a reference into `channels`, because the elements
    // move while it is being compared; the callers here pass copies.
    channels.erase(std::remove(channels.begin(), channels.end(), channel), channels.end());
}

void AudioGroup::StopDelay(const Channel& channel, float delaySeconds, float fadeSeconds) {
    Runner(*this).StartRoutine(
        StopLater(platform::Ref<AudioGroup>(*this), channel, delaySeconds, fadeSeconds));
}

void AudioGroup::Mute(bool mute) {
    // Every source on the object, fading ones included.
    for (AudioSource* source : GetGameObject().GetComponents<AudioSource>()) source->SetMute(mute);
}

void AudioGroup::Mute(const Channel& channel, bool mute) {
    if (channel && channel->source) channel->source->SetMute(mute);
}

void AudioGroup::LateUpdate() {
    // Ended channels are gathered first because Stop edits the list being walked. A silent source
    // without a clip does not count as ended; setVideoAudioSource makes its channels that way and
    // stops them by a timer.
    std::vector<Channel> ended;
    for (const Channel& c : channels) {
        if (c->destroyed) continue;
        // A source destroyed from outside leaves nothing to play.
        if (!c->source || (!c->source->IsPlaying() && c->source->Clip())) ended.push_back(c);
    }
    for (const Channel& c : ended) Stop(c, 0);
}

}  // namespace game
