#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/VideoPlayer.h"
#include "platform/core/Fatal.h"
#include "platform/loop/FrameHost.h"
#include "platform/loop/Time.h"

namespace platform::audio {

namespace {
AudioSystem* g_current = nullptr;

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void Remove(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

AudioSystem& AudioSystem::Install(loop::FrameHost& engine, std::unique_ptr<IAudioBackend> backend) {
    if (g_current) {
        g_current->SetBackend(std::move(backend));
        return *g_current;
    }
    std::shared_ptr<AudioSystem> system(new AudioSystem());
    system->m_backend = std::move(backend);
    g_current = system.get();
    AudioSystem* raw = system.get();
    // The engine owns the system and drops it before its world; the handler dies with it.
    engine.Own(std::move(system));
    engine.AddPhaseHandler(loop::FrameHost::Phase::Audio, [raw] { raw->Update(); });
    return *raw;
}

bool AudioSystem::HasCurrent() { return g_current != nullptr; }

AudioSystem& AudioSystem::Current() {
    if (!g_current) Fatal("no AudioSystem installed");
    return *g_current;
}

AudioSystem::~AudioSystem() {
    // Sources outlive the system (the world goes after the engine's modules): they are told
    // their voices are gone, so none touches the backend again.
    for (AudioSource* s : m_sources) s->ForgetVoices();
    for (VideoPlayer* v : m_videos) v->ForgetPlayback();
    if (g_current == this) g_current = nullptr;
}

void AudioSystem::SetBackend(std::unique_ptr<IAudioBackend> backend) {
    for (AudioSource* s : m_sources) s->ForgetVoices();
    m_sources.clear();
    m_backend = std::move(backend);
}

void AudioSystem::Update() {
    m_backend->Update(loop::Time::UnscaledDeltaTime());
    // Neither step calls game code, so nothing tracks or untracks while the lists are walked.
    std::erase_if(m_videos, [](VideoPlayer* v) { return !v->Advance(loop::Time::UnscaledDeltaTime()); });
    std::erase_if(m_sources, [this](AudioSource* s) { return !s->Sync(*m_backend); });
}

void AudioSystem::Track(AudioSource& source) { AddOnce(m_sources, &source); }
void AudioSystem::Untrack(AudioSource& source) { Remove(m_sources, &source); }
void AudioSystem::Track(VideoPlayer& player) { AddOnce(m_videos, &player); }
void AudioSystem::Untrack(VideoPlayer& player) { Remove(m_videos, &player); }

}  // namespace platform::audio
