/*
 * Keeps the sounds of one label and decides for each request whether to add, replace or ignore.
 * StartAudio creates a sound on a child object, and the sound reports back through RemoveAudio
 * when it ends. Once the last sound is gone and the group's autoDestroyPlayer is set, the player
 * frees its label and destroys its own object. m_starting holds that back while Play swaps sounds,
 * and m_leaving makes the player refuse requests once it is going.
 */
#include "gamescreen/SoundAudioPlayer.h"

#include <algorithm>

#include "gamescreen/SoundAudio.h"
#include "gamescreen/SoundGroup.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace game {

void SoundAudioPlayer::Setup(SoundGroup& group, std::string label) {
    m_group = platform::Ref<SoundGroup>(group);
    m_label = std::move(label);
}

std::vector<SoundAudio*> SoundAudioPlayer::Audios() const {
    std::vector<SoundAudio*> audios;
    for (const auto& audio : m_audios)
        if (audio) audios.push_back(audio.Get());
    return audios;
}

void SoundAudioPlayer::Play(const SoundData& data, float delay, float fade) {
    if (!data.Clip || m_leaving) return;
    // A sound replaced at once may leave the player empty for a moment: it stays for the new one.
    m_starting = true;
    PlayByMode(data, delay, fade);
    m_starting = false;
    // Makes up for the check RemoveAudio skipped while m_starting was set, for instance when the
    // new sound could not play and finished at once.
    if (m_audios.empty() && m_group && m_group->autoDestroyPlayer) DestroySelf();
}

void SoundAudioPlayer::PlayByMode(const SoundData& data, float delay, float fade) {
    switch (data.PlayMode) {
        case SoundPlayMode::Add: {
            const int frame = platform::loop::Time::FrameCount();
            // Only a sound made in this very frame blocks the request; the same clip started a
            // frame earlier gets a second sound beside it.
            for (const SoundAudio* audio : Audios())
                if (audio->StartFrame() == frame && audio->Data().Clip == data.Clip) return;
            StartAudio(data, delay, fade);
            return;
        }
        case SoundPlayMode::NotPlaySame:
            // A sound of the same clip on its way in or playing goes on; it is not restarted.
            if (SoundAudio* current = m_audio.Get(); current && current->Data().Clip == data.Clip &&
                                                     current->Status() != SoundAudioStatus::FadeOut)
                return;
            [[fallthrough]];
        case SoundPlayMode::Replay:
            if (SoundAudio* current = m_audio.Get();
                current && current->Status() != SoundAudioStatus::FadeOut) {
                // Stored before FadeOut, because a fade of 0 finishes the sound inside that call
                // and RemoveAudio must find this reference to clear it.
                m_fadeOutAudio = platform::Ref<SoundAudio>(*current);
                current->FadeOut(fade);
            }
            // The same fade serves both directions: with fade 1 and delay 0 the old sound falls
            // while the new one rises over one second.
            StartAudio(data, delay, fade);
            return;
    }
}

void SoundAudioPlayer::StartAudio(const SoundData& data, float delay, float fade) {
    const std::string name = data.Clip ? data.Clip->Name() : std::string("audio");
    auto& object = platform::scene::GameObject::Create(name, false, &GetTransform());
    auto& audio = object.AddComponent<SoundAudio>();
    // Registered before Setup, which may start and finish the sound at once; RemoveAudio then
    // finds it, and no ended sound stays listed.
    m_audios.emplace_back(audio);
    m_audio = platform::Ref<SoundAudio>(audio);
    audio.Setup(*this, data, delay, fade);
}

void SoundAudioPlayer::Stop(float fade) {
    // Audios() returns a copy, which the loop needs because a sound that finishes at once is
    // erased from m_audios.
    for (SoundAudio* audio : Audios()) audio->FadeOut(fade);
}

bool SoundAudioPlayer::IsPlaying() const {
    for (const SoundAudio* audio : Audios())
        if (audio->Status() == SoundAudioStatus::FadeIn || audio->Status() == SoundAudioStatus::Play)
            return true;
    return false;
}

bool SoundAudioPlayer::IsPlayingLoop() const {
    const SoundAudio* current = m_audio.Get();
    // A loop still waiting for its delay counts too.
    return current && current->Status() != SoundAudioStatus::FadeOut && current->Data().IsLoop;
}

bool SoundAudioPlayer::IsLoading() const {
    for (const SoundAudio* audio : Audios())
        if (audio->IsLoading()) return true;
    return false;
}

void SoundAudioPlayer::RemoveAudio(const SoundAudio& audio) {
    std::erase_if(m_audios, [&](const auto& a) { return !a || a.Get() == &audio; });
    if (m_audio.Get() == &audio) m_audio.Reset();
    if (m_fadeOutAudio.Get() == &audio) m_fadeOutAudio.Reset();
    if (m_audios.empty() && !m_starting && m_group && m_group->autoDestroyPlayer) DestroySelf();
}

void SoundAudioPlayer::DestroySelf() {
    if (m_leaving) return;
    m_leaving = true;
    if (m_group) m_group->RemovePlayer(*this);
    platform::scene::Destroy(GetGameObject());
}

void SoundAudioPlayer::OnDestroy() {
    // Covers an object destroyed without DestroySelf; after DestroySelf the group no longer lists
    // this player and the call changes nothing.
    if (m_group) m_group->RemovePlayer(*this);
}

}  // namespace game
