/*
 * Plays the calls of a voice session against one shared State, mostly by checking, logging and
 * returning a code. Apart from CreateEngine, the calls that return an int answer NotInitialized
 * until an engine exists, then 0 or InvalidArgument. JoinChannel posts its report to the
 * main-thread dispatcher, while LeaveChannel reports inside the call. The generation number in
 * State ties a posted report to the join that made it.
 */
#include "platform/services/DesktopVoiceEngine.h"

#include <fmt/format.h>

#include <utility>

#include "platform/core/MainThreadDispatcher.h"
#include "platform/log/Log.h"

namespace platform::services {

using log::Log;

struct DesktopVoiceEngine::State {
    bool hasEngine = false;
    VoiceEngineEvents events;
    std::string channel;
    std::uint32_t uid = 0;
    // Counts joins and leaves: a join report posted before a later leave or join is dropped.
    std::uint64_t generation = 0;
};

namespace {

const char* ToText(VoiceLogFilter filter) {
    switch (filter) {
        case VoiceLogFilter::Off: return "off";
        case VoiceLogFilter::Debug: return "debug";
        case VoiceLogFilter::Info: return "info";
        case VoiceLogFilter::Warning: return "warning";
        case VoiceLogFilter::Error: return "error";
        case VoiceLogFilter::Critical: return "critical";
    }
    return "unknown";
}

const char* ToText(VoiceChannelProfile profile) {
    switch (profile) {
        case VoiceChannelProfile::Communication: return "communication";
        case VoiceChannelProfile::LiveBroadcasting: return "live broadcasting";
        case VoiceChannelProfile::Game: return "game";
    }
    return "unknown";
}

}  // namespace

DesktopVoiceEngine::DesktopVoiceEngine() : m_state(std::make_shared<State>()) {}

DesktopVoiceEngine::~DesktopVoiceEngine() = default;

bool DesktopVoiceEngine::CreateEngine(const std::string& appId) {
    // A second create keeps the running engine with its channel and handlers.
    if (m_state->hasEngine) return true;
    m_state->hasEngine = true;
    Log::Info("Voice engine: created{} (a desktop joins no channel)",
              appId.empty() ? " without an app id" : "");
    return true;
}

void DesktopVoiceEngine::DestroyEngine() {
    if (!m_state->hasEngine) return;
    Log::Info("Voice engine: destroyed");
    // The count outlives the reset below. Join (1), destroy (2), create, join (3): the first
    // report still carries 1 and is dropped. Had the count restarted at 0, the new join would be 1
    // again and the old report would pass too.
    const std::uint64_t generation = m_state->generation + 1;
    *m_state = State();
    m_state->generation = generation;
}

bool DesktopVoiceEngine::HasEngine() const { return m_state->hasEngine; }

// Needs no engine, so handlers may be set before CreateEngine. DestroyEngine clears them with the
// rest of the state, so a new engine needs them set again.
void DesktopVoiceEngine::SetEventHandlers(VoiceEngineEvents events) { m_state->events = std::move(events); }

int DesktopVoiceEngine::SetParameters(const std::string& json) {
    if (!m_state->hasEngine) return NotInitialized;
    Log::Info("Voice engine: parameters {}", json);
    return 0;
}

int DesktopVoiceEngine::AdjustRecordingSignalVolume(int volume) {
    if (!m_state->hasEngine) return NotInitialized;
    // Both ends are allowed: 0 and 400 pass, -1 and 401 give InvalidArgument.
    if (volume < 0 || volume > 400) return InvalidArgument;
    Log::Info("Voice engine: recording volume {}", volume);
    return 0;
}

int DesktopVoiceEngine::AdjustPlaybackSignalVolume(int volume) {
    if (!m_state->hasEngine) return NotInitialized;
    if (volume < 0 || volume > 400) return InvalidArgument;
    Log::Info("Voice engine: playback volume {}", volume);
    return 0;
}

int DesktopVoiceEngine::SetLogFilter(VoiceLogFilter filter) {
    if (!m_state->hasEngine) return NotInitialized;
    Log::Info("Voice engine: log filter {}", ToText(filter));
    return 0;
}

int DesktopVoiceEngine::SetChannelProfile(VoiceChannelProfile profile) {
    if (!m_state->hasEngine) return NotInitialized;
    Log::Info("Voice engine: channel profile {}", ToText(profile));
    return 0;
}

int DesktopVoiceEngine::JoinChannel(const Secret& token, const std::string& channel,
                                    const std::string& /*info*/, std::uint32_t uid) {
    if (!m_state->hasEngine) return NotInitialized;
    // A refused join returns before any state changes, so an earlier channel and its waiting
    // report stay valid.
    if (token.Empty() || channel.empty()) return InvalidArgument;
    m_state->channel = channel;
    m_state->uid = uid;
    const std::uint64_t generation = ++m_state->generation;
    Log::Info("Voice engine: joining channel {} as {} (a desktop carries no sound)", channel, uid);
    // The report holds no strong reference, so a waiting one doesn't keep the state alive after
    // this object is gone.
    std::weak_ptr<State> weak = m_state;
    MainThreadDispatcher::Instance().Post([weak, generation] {
        const std::shared_ptr<State> state = weak.lock();
        // Two joins in a row post reports 1 and 2; by then the count is 2, so only the second goes
        // through.
        if (!state || state->generation != generation || !state->hasEngine) return;
        if (state->events.JoinSuccess) state->events.JoinSuccess(state->channel, state->uid, 0);
    });
    return 0;
}

int DesktopVoiceEngine::LeaveChannel() {
    if (!m_state->hasEngine) return NotInitialized;
    Log::Info("Voice engine: left channel {}", m_state->channel.empty() ? "(none)" : m_state->channel);
    m_state->channel.clear();
    // Drops a join report still waiting, so JoinSuccess can't follow Left for the same join.
    ++m_state->generation;
    // Runs before LeaveChannel returns, with the channel already empty, and also when no channel
    // was joined.
    if (m_state->events.Left) m_state->events.Left(VoiceCallStats{});
    return 0;
}

std::string DesktopVoiceEngine::Describe(int code) const { return fmt::format("voice engine code {}", code); }

const std::string& DesktopVoiceEngine::Channel() const { return m_state->channel; }

}  // namespace platform::services
