/*
 * Routes play and stop requests to one player per label and works out how far the group dips while
 * other groups sound. Play creates a missing player and, without multiPlay, stops the others
 * first; players leave through RemovePlayer. Update moves the duck factor toward its target, and
 * the sounds read it together with masterVolume when they compute their own volume. The manager is
 * reached through the owning system, and without one Update resets the factor to 1.
 */
#include "gamescreen/SoundGroup.h"

#include <algorithm>
#include <cmath>

#include "gamescreen/SoundAudioPlayer.h"
#include "gamescreen/SoundManager.h"
#include "gamescreen/SoundManagerSystem.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"

namespace game {

using platform::log::Log;

namespace {

// A duck factor this close to its target takes it.
constexpr float DuckSnap = 0.001f;

// Critically damped smoothing of `current` toward `target` over the step `dt`, approximately
// reaching it in `smoothTime`; `speed` carries the motion from step to step.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // Keeps the divisor below above zero when the fade time is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x). From 1 toward 0.5 at rest, with smoothTime 0.2 and dt 0.02, x is 0.2,
    // decay about 0.819 and the output about 0.991.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // No overshoot past the target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        // Otherwise the old speed would carry the next step past the target.
        speed = 0;
    }
    return output;
}

}  // namespace

SoundManager* SoundGroup::Manager() const { return m_system ? m_system->Manager() : nullptr; }

void SoundGroup::SetDuckVolume(float volume) {
    m_duckVolume = volume;
    // The next smoothing starts from rest instead of with the speed of an earlier one.
    m_duckSpeed = 0;
}

SoundAudioPlayer& SoundGroup::GetOrCreatePlayer(std::string_view label) {
    if (SoundAudioPlayer* player = GetPlayer(label)) return *player;
    auto& object = platform::scene::GameObject::Create(std::string(label), false, &GetTransform());
    auto& player = object.AddComponent<SoundAudioPlayer>();
    // The label must equal the map key, since RemovePlayer finds the entry by the player's own
    // Label().
    player.Setup(*this, std::string(label));
    m_players.Set(std::string(label), platform::Ref<SoundAudioPlayer>(player));
    return player;
}

SoundAudioPlayer* SoundGroup::GetPlayer(std::string_view label) const {
    const platform::Ref<SoundAudioPlayer>* player = m_players.Find(std::string(label));
    return player ? player->Get() : nullptr;
}

std::vector<SoundAudioPlayer*> SoundGroup::Players() const {
    std::vector<SoundAudioPlayer*> players;
    for (const auto& [label, player] : m_players)
        if (player) players.push_back(player.Get());
    return players;
}

void SoundGroup::Play(std::string_view label, const SoundData& data, float delay, float fade) {
    // Checked before the player is made, so a request without a clip neither creates a player nor
    // stops the others.
    if (!data.Clip) {
        Log::Warning("Sound group {}: nothing to play for {} (no clip)", Name(), label);
        return;
    }
    SoundAudioPlayer& player = GetOrCreatePlayer(label);
    // The other players fade out over the time in which the new sound fades in; the label's own
    // player is left to the play mode.
    if (const std::vector<SoundAudioPlayer*> players = Players(); !multiPlay && players.size() >= 2)
        for (SoundAudioPlayer* other : players)
            if (other != &player) other->Stop(fade);
    player.Play(data, delay, fade);
}

void SoundGroup::Stop(std::string_view label, float fade) {
    if (SoundAudioPlayer* player = GetPlayer(label)) player->Stop(fade);
}

void SoundGroup::Stop(float fade) {
    for (SoundAudioPlayer* player : Players()) player->Stop(fade);
}

void SoundGroup::StopIgnoreLoop(float fade) {
    // A player is judged by the sound it started last and is stopped or kept as a whole.
    for (SoundAudioPlayer* player : Players())
        if (!player->IsPlayingLoop()) player->Stop(fade);
}

bool SoundGroup::IsPlaying(std::string_view label) const {
    const SoundAudioPlayer* player = GetPlayer(label);
    return player && player->IsPlaying();
}

bool SoundGroup::IsPlaying() const {
    for (const auto& [label, player] : m_players)
        if (player && player->IsPlaying()) return true;
    return false;
}

bool SoundGroup::IsLoading() const {
    for (const auto& [label, player] : m_players)
        if (player && player->IsLoading()) return true;
    return false;
}

void SoundGroup::RemovePlayer(const SoundAudioPlayer& player) {
    // An entry for another live player stays: the label may already have a new player when the old
    // one's OnDestroy arrives here.
    const platform::Ref<SoundAudioPlayer>* registered = m_players.Find(player.Label());
    // A stale entry goes too.
    if (registered && (!*registered || registered->Get() == &player)) m_players.Erase(player.Label());
}

void SoundGroup::Update() {
    const SoundManager* manager = Manager();
    if (!manager || SoundApproximately(manager->DuckVolume(), 1) || duckGroups.empty()) {
        // With nothing to duck for, the factor returns to 1 at once, without smoothing.
        SetDuckVolume(1);
        return;
    }
    bool ducked = false;
    // Sounds that wait or fade out do not count as playing, so the dip starts with the sound and
    // lifts as soon as its fade-out begins.
    for (const auto& group : duckGroups)
        if (group && group->IsPlaying()) ducked = true;
    const float target = ducked ? manager->DuckVolume() : 1.0f;
    // Smoothing only nears its target, so the last bit is skipped: with a target of 0.4, a factor
    // of 0.4008 becomes 0.4.
    if (std::fabs(m_duckVolume - target) <= DuckSnap) {
        SetDuckVolume(target);
        return;
    }
    m_duckVolume = SmoothDamp(m_duckVolume, target, m_duckSpeed, manager->DuckFadeTime(),
                              platform::loop::Time::DeltaTime());
}

}  // namespace game
