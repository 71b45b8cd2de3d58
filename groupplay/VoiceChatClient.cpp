/*
 * Joins a voice channel in two steps: it asks the game's server for a token, then hands that token
 * to the voice engine. JoinChannel starts the request; OnTokenAnswer joins, while OnTokenFailed
 * sets a time after which Update asks again, so retries depend on Update being called regularly.
 * m_request holds the number of the request that counts, or 0 when none is wanted, and
 * m_awaitingAnswer tells whether its answer is still due. Initialize has to make the engine before
 * a token arrives, or the token goes unused.
 */
#include "groupplay/VoiceChatClient.h"

#include <algorithm>
#include <utility>

#include "api/ApiManager.h"
#include "api/ServerLogger.h"
#include "data/UserDataManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "platform/core/Secret.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/services/IPermissions.h"
#include "platform/services/IVoiceEngine.h"
#include "platform/services/Services.h"

namespace game {

using platform::log::Log;
using platform::loop::Time;
using platform::services::IPermissions;
using platform::services::Services;
using platform::services::VoiceCallStats;
using platform::services::VoiceEngineEvents;
using platform::services::VoiceSpeaker;

namespace {

// The user's id as the engine's numeric voice user id; 0 (the engine picks one) without a user.
std::uint32_t VoiceUid() {
    UserDataManager* users = UserDataManager::Instance();
    const std::int32_t id = users ? users->UserStatus().UserId : 0;
    // Casting a negative id would give a huge one, -1 becoming 4294967295, so those use 0 as well.
    return id > 0 ? static_cast<std::uint32_t>(id) : 0u;
}

// The group room is still the channel's: the manager's client has a room of that name.
bool RoomIsChannel(const std::string& channelName) {
    const GroupScenarioManager* manager = GroupScenarioManager::Instance();
    return manager && !channelName.empty() && manager->JoinedRoomName() == channelName;
}

// 1, 2, 4 ... seconds after the failures in a row, at most MaxRetryDelay.
double RetryDelay(int failures) {
    // The first failure gives 0 doublings and 1 s, the fourth 3 and 8 s. The clamp to 8 keeps the
    // shift at 256 or less, where a long row of failures would otherwise overflow it.
    const int doublings = std::clamp(failures - 1, 0, 8);
    return std::min(static_cast<double>(1 << doublings), VoiceChatClient::MaxRetryDelay);
}

}  // namespace

// m_self holds a pointer to this client, and callbacks keep only a weak_ptr to it. It expires with
// the client, so a late callback finds nothing to call.
VoiceChatClient::VoiceChatClient() : m_self(std::make_shared<VoiceChatClient*>(this)) {}

VoiceChatClient::~VoiceChatClient() = default;

void VoiceChatClient::Initialize(const std::string& appId) {
    IPermissions& permissions = Services::Permissions();
    // The outcome is not looked at: the engine is made whether or not recording is allowed.
    if (!permissions.Has(IPermissions::RecordAudio)) permissions.Request(IPermissions::RecordAudio, {});
    platform::services::IVoiceEngine& engine = Services::Voice();
    if (!engine.CreateEngine(appId)) {
        Log::Error("Voice chat: the voice engine could not be made; voice chat stays off");
        m_engine = nullptr;
        return;
    }
    // Set only after the engine was made, so non-null means usable by the other methods.
    // AttachEventHandlers copies this pointer and has to come after it.
    m_engine = &engine;
    AttachEventHandlers();
    m_engine->SetLogFilter(platform::services::VoiceLogFilter::Info);
    m_engine->SetChannelProfile(platform::services::VoiceChannelProfile::Communication);
}

void VoiceChatClient::AttachEventHandlers() {
    std::weak_ptr<VoiceChatClient*> self = m_self;
    platform::services::IVoiceEngine* engine = m_engine;
    VoiceEngineEvents events;
    // Joining and leaving need no reaction: m_isJoined follows this client's own calls, not the
    // engine's events.
    events.JoinSuccess = [](const std::string&, std::uint32_t, int) {};
    events.Left = [](const VoiceCallStats&) {};
    events.RemoteJoined = [](std::uint32_t uid, int elapsed) {
        Log::Info("onUserJoined callback uid {} {}", uid, elapsed);
    };
    events.RemoteOffline = [](std::uint32_t uid, int reason) {
        Log::Info("onUserOffline callback uid {} {}", uid, reason);
    };
    events.VolumeIndication = [](const std::vector<VoiceSpeaker>& speakers, int speakerCount,
                                 int totalVolume) {
        if (speakers.empty() || speakerCount == 0) Log::Info("onVolumeIndication only local {}", totalVolume);
        // Only the speakers the engine counted, and never more than it gave.
        const std::size_t shown =
            std::min(speakers.size(), static_cast<std::size_t>(std::max(speakerCount, 0)));
        // With three speakers and a count of 2, two are logged; a count of -1 is raised to 0 and
        // logs none, instead of turning into a huge unsigned number.
        for (std::size_t i = 0; i < shown; ++i)
            Log::Info("{} onVolumeIndication {} {}", speakerCount, speakers[i].Uid, speakers[i].Volume);
    };
    events.RemoteMuted = [](std::uint32_t uid, bool muted) {
        Log::Info("onUserMuted callback uid {} {}", uid, muted);
    };
    // The engine raises its own events, so it outlives every call of these handlers.
    events.Warning = [engine](int code, const std::string& message) {
        Log::Info("onWarning callback {} {} {}", code, message, engine->Describe(code));
    };
    events.Error = [engine](int code, const std::string& message) {
        Log::Info("onError callback {} {} {}", code, message, engine->Describe(code));
    };
    events.CallStats = [engine](const VoiceCallStats& s) {
        Log::Info(
            "onRtcStats callback duration {}, tx: {}, rx: {}, tx kbps: {}, rx kbps: {}, tx(a) kbps: {}, "
            "rx(a) kbps: {} users {}",
            s.DurationSeconds, s.TxBytes, s.RxBytes, s.TxKBitRate, s.RxKBitRate, s.TxAudioKBitRate,
            s.RxAudioKBitRate, s.UserCount);
        Log::Info("Mixing File Meta {}, {}", engine->AudioMixingDuration(), engine->AudioMixingPosition());
    };
    events.AudioRouteChanged = [](int route) { Log::Info("onAudioRouteChanged {}", route); };
    events.TokenRenewalRequested = [self] {
        const auto client = self.lock();
        // Renewal repeats the whole join under the stored name, with a new token and the failure
        // count back at 0.
        if (client && *client) (*client)->JoinChannel((*client)->m_channelName);
    };
    events.ConnectionInterrupted = [] { Log::Info("OnConnectionInterrupted"); };
    events.ConnectionLost = [] { Log::Info("OnConnectionLost"); };
    engine->SetEventHandlers(std::move(events));
}

void VoiceChatClient::JoinChannel(const std::string& channelName) {
    // The argument can be m_channelName itself, as in the token renewal, so clearing the member
    // before this line would empty the argument too.
    m_channelName = channelName;
    m_request = 0;
    m_awaitingAnswer = false;
    m_failures = 0;
    // An empty name therefore only cancels a pending request; it does not leave a joined channel.
    if (channelName.empty()) return;
    RequestToken();
}

void VoiceChatClient::RequestToken() {
    // Each request gets a new number, and its callbacks carry a copy. If channel A's request is 4
    // and B's is 5, A's late answer no longer matches m_request and is dropped.
    m_request = ++m_lastRequest;
    m_awaitingAnswer = true;
    const std::uint64_t request = m_request;
    ApiManager* api = ApiManager::Instance();
    if (!api) {
        // A missing ApiManager counts as a failed request, so it is retried by the same path.
        OnTokenFailed(request);
        return;
    }
    std::weak_ptr<VoiceChatClient*> self = m_self;
    api->RequestVoiceChatToken(
        m_channelName,
        [self, request](const std::optional<std::string>& token) {
            if (const auto client = self.lock(); client && *client) (*client)->OnTokenAnswer(request, token);
        },
        [self, request] {
            if (const auto client = self.lock(); client && *client) (*client)->OnTokenFailed(request);
        });
}

void VoiceChatClient::OnTokenAnswer(std::uint64_t request, const std::optional<std::string>& answer) {
    if (request != m_request || !m_awaitingAnswer) return;  // left, or a newer request counts
    if (!answer || answer->empty()) {
        Log::Warning("Voice chat: the server's answer for channel {} holds no token", m_channelName);
        // Called while m_request and m_awaitingAnswer are still set; cleared earlier, they would
        // make OnTokenFailed ignore this call.
        OnTokenFailed(request);
        return;
    }
    const platform::Secret token(*answer);
    m_request = 0;
    m_awaitingAnswer = false;
    m_failures = 0;
    if (!m_engine) {
        Log::Warning("Voice chat: no voice engine to join channel {} with", m_channelName);
        return;
    }
    m_engine->SetParameters(R"({"che.audio.keep.audiosession":true})");
    m_engine->AdjustRecordingSignalVolume(100);
    m_engine->AdjustPlaybackSignalVolume(100);
    // Records that a join was asked for, not that the engine confirmed it. LeaveChannel relies on
    // it.
    m_isJoined = true;
    m_engine->JoinChannel(token, m_channelName, std::string(), VoiceUid());
    ServerLogger::LogVoiceChatSwitch(true);
}

void VoiceChatClient::OnTokenFailed(std::uint64_t request) {
    if (request != m_request || !m_awaitingAnswer) return;
    // m_request keeps its number: non-zero with no answer awaited is how Update recognises a
    // retry. The cleared flag also stops a second callback of the same request.
    m_awaitingAnswer = false;
    ++m_failures;
    const double delay = RetryDelay(m_failures);
    // Asked again from Update, on a later frame: never from inside the failure callback.
    m_retryAt = Time::UnscaledTime() + delay;
    m_failedFrame = Time::FrameCount();
    Log::Warning("Voice chat: the token request for channel {} failed ({} in a row); asking again in {} s",
                 m_channelName, m_failures, delay);
}

void VoiceChatClient::Update() {
    if (m_request == 0 || m_awaitingAnswer) return;
    // Unscaled time is used, so a changed game time scale does not stretch or shorten the wait.
    if (Time::FrameCount() <= m_failedFrame || Time::UnscaledTime() < m_retryAt) return;
    // The group may have left the room during the wait. Without this check a failing request would
    // be repeated for a channel that is no longer wanted.
    if (!RoomIsChannel(m_channelName)) {
        Log::Info("Voice chat: the token for channel {} is no longer asked: no group room has that name",
                  m_channelName);
        m_request = 0;
        m_failures = 0;
        return;
    }
    RequestToken();
}

void VoiceChatClient::LeaveChannel() {
    // Done even when not joined, so a token still on its way cannot join the channel after the
    // user left.
    m_request = 0;
    m_awaitingAnswer = false;
    m_failures = 0;
    if (!m_isJoined) return;
    // Cleared first, so a repeated call ends at the test above and the switch-off is logged once
    // per join.
    m_isJoined = false;
    if (m_engine) m_engine->LeaveChannel();
    ServerLogger::LogVoiceChatSwitch(false);
}

void VoiceChatClient::Release() {
    // Comes before the engine test so that pending requests and retries end even without an
    // engine. Afterwards Initialize is needed before a token can be used again.
    m_request = 0;
    m_awaitingAnswer = false;
    if (!m_engine) return;
    m_engine->DestroyEngine();
    m_engine = nullptr;
    m_isJoined = false;
}

}  // namespace game
