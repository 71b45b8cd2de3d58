/*
 * Runs the life of a group-play room on top of one realtime session and an optional voice client.
 * Initialize or SetClient has to supply the session first; without one the requests fail and the
 * room queries come back empty. Connecting, entering and leaving are routines that place a request
 * on the session and then poll its client state from frame to frame. Update steps that session, so
 * the routines depend on the frame step running. Flags for the partner are sent at once when the
 * room is full and queued on the local player otherwise.
 */
#include "groupplay/GroupScenarioManager.h"

#include <utility>
#include <vector>

#include "api/StorySession.h"
#include "data/ScenarioFlagSet.h"
#include "data/UserDataManager.h"
#include "groupplay/VoiceChatClient.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"

namespace game {

using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;

namespace {

// The session's client state; Idle without a session, and for a session whose client was never
// initialized (None): neither is connected.
RealtimeClientState ClientStateOf(const RealtimeSession* session) {
    const RealtimeClientState state = session ? session->State() : RealtimeClientState::Idle;
    return state == RealtimeClientState::None ? RealtimeClientState::Idle : state;
}

}  // namespace

GroupScenarioManager::GroupScenarioManager() = default;
GroupScenarioManager::~GroupScenarioManager() = default;

void GroupScenarioManager::Initialize(const std::string& appId, const std::string& userId,
                                      const std::string& nickName, const std::string& voiceAppId) {
    m_realtimeAppId = appId;
    m_userId = userId;
    m_nickName = nickName;
    m_client = std::make_unique<RealtimeSession>();
    m_client->Initialize(userId, nickName);
    // Reset whether or not voice chat is on now, so that a client from an earlier Initialize does
    // not outlive the setting.
    m_voiceClient.reset();
    if (IsVoiceChatEnabled()) {
        m_voiceClient = std::make_unique<VoiceChatClient>();
        m_voiceClient->Initialize(voiceAppId);
    }
}

// Without a current story the user data alone decides; without user data voice chat counts as off.
bool GroupScenarioManager::IsVoiceChatEnabled() const {
    if (const StorySession* story = StorySession::Current(); story && story->IsSoloPlay()) return false;
    const UserDataManager* users = UserDataManager::Instance();
    return users && users->IsVoicechatEnabled;
}

// Takes ownership and destroys the session held before; null leaves the manager without one. The
// stored ids stay as they are, so if the new client reports another user id, the next Update
// announces it.
void GroupScenarioManager::SetClient(std::unique_ptr<RealtimeSession> client) {
    m_client = std::move(client);
}

void GroupScenarioManager::DeleteClient() {
    // The player leaves its room for good first, so that its seat is free at once instead of
    // kept for a rejoin that never comes; the session's client then closes its service
    // connection as it goes, and the partner hears of it.
    RealtimeClient* client = m_client ? m_client->Client() : nullptr;
    platform::realtime::IServiceClient* service = client ? client->ServiceClient() : nullptr;
    // The leave is pushed out by hand, because the session is destroyed right after and no later
    // frame step would send it.
    if (service && service->IsConnected() && service->CurrentRoom() && service->LeaveRoom())
        service->SendOutgoingCommands();
    m_client.reset();
    m_voiceClient.reset();
}

void GroupScenarioManager::OnApplicationQuit() {
    if (m_voiceClient) m_voiceClient->Release();
}

bool GroupScenarioManager::IsConnected() const {
    return ClientStateOf(m_client.get()) != RealtimeClientState::Idle;
}

std::string GroupScenarioManager::JoinedRoomName() const {
    const RealtimeRoom* room = m_client ? m_client->Room() : nullptr;
    return room ? room->Name : std::string();
}

// The flag pointers point into the room's players and are not copies: use them at once, and do not
// keep them past a change of the room or the session.
std::vector<GroupRoomState::PlayerChapterFlags> GroupScenarioManager::RoomPlayersChapterFlags() const {
    const RealtimeRoom* room = m_client ? m_client->Room() : nullptr;
    std::vector<PlayerChapterFlags> players;
    if (!room) return players;
    players.reserve(room->Players.size());
    for (const auto& player : room->Players) players.push_back({player->IsLocal, &player->ChapterFlags});
    return players;
}

void GroupScenarioManager::Update() {
    if (m_voiceClient) m_voiceClient->Update();
    if (!m_client) return;
    m_client->UpdateSession();
    const RealtimeClient* client = m_client->Client();
    if (!client) return;
    // A client without a service reports no id; that is no new id.
    if (std::string current = client->GetUserId(); !current.empty() && current != m_userId) {
        // Stored before the callback runs, so that a handler reading UserId() gets the new id and
        // the same id is not announced again in the next frame.
        m_userId = std::move(current);
        if (OnDidChangeRealtimeUserId) OnDidChangeRealtimeUserId(m_userId);
    }
}

std::optional<GroupScenarioIdentity> GroupScenarioManager::GetGroupScenarioIdentity() const {
    const RealtimeRoom* room = m_client ? m_client->Room() : nullptr;
    if (!room) return std::nullopt;
    GroupScenarioIdentity identity;
    identity.PlayerId = room->RoomProperties.PlayerId.GetValue();
    identity.SetPartnerMatchingIdentifier(GetPartnerNickname());
    return identity;
}

std::string GroupScenarioManager::GetPartnerNickname() const {
    const RealtimeRoom* room = m_client ? m_client->Room() : nullptr;
    if (!room) return {};
    const std::string own = room->LocalPlayer ? room->LocalPlayer->NickName : std::string();
    for (const auto& player : room->Players)
        if (!player->IsLocal && player->NickName != own) return player->NickName;
    return {};
}

namespace {

std::vector<std::string> Assignments(const ScenarioFlagSet& flags) {
    std::vector<std::string> out;
    out.reserve(flags.NumericFlags.size());
    for (const auto& [name, value] : flags.NumericFlags)
        out.push_back(ScenarioFlagSet::FormatAssignment(name, value));
    return out;
}

}  // namespace

void GroupScenarioManager::SetPlayersFlags(const ScenarioFlagSet& endFlags,
                                           const ScenarioFlagSet& chapterFlags, bool clearAll) {
    if (!m_client) return;
    // Clearing comes before AddFlags, or the flags passed in would be wiped with the old ones.
    if (RealtimeRoom* room = m_client->Room(); room && clearAll) {
        for (auto& player : room->Players) {
            player->EndFlags.Clear();
            player->ChapterFlags.Clear();
        }
    }
    RealtimePlayer* local = m_client->GetLocalPlayer();
    if (!local) return;
    const std::vector<std::string> end = Assignments(endFlags);
    const std::vector<std::string> chapter = Assignments(chapterFlags);
    local->AddFlags(&end, &chapter);
    RealtimeClient* client = m_client->Client();
    // A send that returns false falls through to the queue as well, so the assignments are either
    // sent here or queued, not both.
    if (client && m_client->IsRoomFull() && local->SendFlagEvent(*client, end, chapter)) return;
    // The partner is away (or the room not joined): the flags wait on the local player and go
    // with the batched send once the room is full again.
    Log::Info("The flags of player {} wait for the partner", local->ActorNumber);
    local->QueueFlags(&end, &chapter);
}

namespace {

// Starts the routine on the manager; a manager whose object is inactive cannot run it, and then
// the failure is reported at once so that no caller waits for ever.
template <class Start>
void RunOrFail(GroupScenarioManager& manager, const char* what, const std::function<void()>& onFailed,
               Start&& start) {
    if (!manager.GetGameObject().ActiveInHierarchy()) {
        Log::Error("Group play could not {}: its manager is inactive", what);
        if (onFailed) onFailed();
        return;
    }
    start();
}

}  // namespace

void GroupScenarioManager::StartConnection(std::function<void()> onSuccess, std::function<void()> onFailed) {
    // The lambda holds references to the parameters. That works because RunOrFail calls it before
    // returning, and uses onFailed itself only on the path where the lambda does not run and so
    // has not moved it away.
    RunOrFail(*this, "connect", onFailed,
              [&] { StartRoutine(CoConnection(std::move(onSuccess), std::move(onFailed))); });
}

void GroupScenarioManager::CreateRoom(const std::string& roomName, std::function<void()> onSuccess,
                                      std::function<void()> onFailed) {
    RunOrFail(*this, "create a room", onFailed,
              [&] { StartRoutine(CoEnterRoom(roomName, true, std::move(onSuccess), std::move(onFailed))); });
}

void GroupScenarioManager::JoinRoom(const std::string& roomName, std::function<void()> onSuccess,
                                    std::function<void()> onFailed) {
    RunOrFail(*this, "join a room", onFailed,
              [&] { StartRoutine(CoEnterRoom(roomName, false, std::move(onSuccess), std::move(onFailed))); });
}

Routine GroupScenarioManager::CoConnection(std::function<void()> onSuccess, std::function<void()> onFailed) {
    if (!m_client || !m_client->Connect(m_realtimeAppId)) {
        if (onFailed) onFailed();
        co_return;
    }
    for (;;) {
        // Read through m_client anew on each pass: if the session is dropped while this waits, the
        // state becomes Idle and the wait ends in the failure branch.
        const RealtimeClientState now = ClientStateOf(m_client.get());
        if (now == RealtimeClientState::StartConnectMasterServer ||
            now == RealtimeClientState::ConnectingMasterServer) {
            co_yield Wait::NextFrame();
            continue;
        }
        if (now == RealtimeClientState::ConnectedMasterServer) {
            co_yield Wait::NextFrame();
            if (onSuccess) onSuccess();
        } else {
            Log::Warning("Group play could not connect: the client went to {}", RealtimeClientStateName(now));
            if (onFailed) onFailed();
        }
        co_return;
    }
}

// roomName is taken by value because the routine outlives the call that started it; a reference
// could dangle after the first yield.
Routine GroupScenarioManager::CoEnterRoom(std::string roomName, bool create, std::function<void()> onSuccess,
                                          std::function<void()> onFailed) {
    const bool accepted =
        m_client && (create ? m_client->CreateRoom(roomName, 2) : m_client->JoinRoom(roomName));
    if (!accepted) {
        if (onFailed) onFailed();
        co_return;
    }
    // Creating and joining are told apart by the state they start from; JoiningRoom is waited out
    // for both. A state other than these and JoinedRoom counts as a failure.
    const RealtimeClientState starting =
        create ? RealtimeClientState::StartCreateRoom : RealtimeClientState::StartJoinRoom;
    for (;;) {
        const RealtimeClientState now = ClientStateOf(m_client.get());
        if (now == starting || now == RealtimeClientState::JoiningRoom) {
            co_yield Wait::NextFrame();
            continue;
        }
        if (now == RealtimeClientState::JoinedRoom) {
            co_yield Wait::NextFrame();
            // The voice setting is asked again here, because it may have changed since Initialize
            // made the client.
            if (IsVoiceChatEnabled() && m_voiceClient) m_voiceClient->JoinChannel(roomName);
            if (onSuccess) onSuccess();
        } else {
            const RealtimeClient* client = m_client ? m_client->Client() : nullptr;
            Log::Warning("Group play could not {} room {}: the client went to {} (error {})",
                         create ? "create" : "join", roomName, RealtimeClientStateName(now),
                         client ? client->LatestErrorData().Code : 0);
            if (onFailed) onFailed();
        }
        co_return;
    }
}

void GroupScenarioManager::LeaveRoom(bool isNotify, std::function<void()> onSuccess,
                                     std::function<void()> onFailed) {
    RunOrFail(*this, "leave its room", onFailed,
              [&] { StartRoutine(CoLeaveRoom(isNotify, std::move(onSuccess), std::move(onFailed))); });
}

// If three leaves in a row are accepted but never answered, and no notice is sent, the routine
// waits about 3 x 5 s for answers and 2 x 5 s between attempts, so onFailed comes after some 25 s.
Routine GroupScenarioManager::CoLeaveRoom(bool isNotify, std::function<void()> onSuccess,
                                          std::function<void()> onFailed) {
    const auto state = [this] { return ClientStateOf(m_client.get()); };
    for (int attempt = 1;; ++attempt) {
        bool isSuccess = false;
        if (isNotify && m_client && m_client->Room()) {
            m_client->Room()->RoomProperties.IsMatchingEnd.SetValue(true);
            // The session and the room are tested again on each frame, since either can vanish
            // during the wait.
            while (m_client && m_client->Room() && m_client->Room()->RoomProperties.HasChangedProperties())
                co_yield Wait::NextFrame();
            co_yield Wait::Seconds(LeaveRoomNoticeWait);
        }
        if (m_client && m_client->LeaveRoom()) {
            // The leave goes out on the next frame (StartLeaveRoom), is answered (LeavingRoom until
            // then), and the client reconnects to the master (ConnectingMasterServer). A service
            // that does not get there within the wait costs the attempt.
            for (double waited = 0; waited <= LeaveRoomAnswerWait;
                 waited += platform::loop::Time::DeltaTime()) {
                // Reading the state before this yield could still show the room as joined, and the
                // check below would then end the attempt at once.
                co_yield Wait::NextFrame();
                const RealtimeClientState now = state();
                if (now == RealtimeClientState::ConnectedMasterServer) {
                    isSuccess = true;
                    break;
                }
                // Another state, such as Idle after a lost connection, is not on the way to the
                // master server, so the attempt ends without using up the wait.
                if (now != RealtimeClientState::StartLeaveRoom && now != RealtimeClientState::LeavingRoom &&
                    now != RealtimeClientState::ConnectingMasterServer)
                    break;
            }
        } else {
            co_yield Wait::Seconds(LeaveRoomRefusedWait);
            // A refused leave can mean that there was no room left to leave, as when an earlier
            // attempt's answer came late: being on the master server then counts as success.
            isSuccess = state() == RealtimeClientState::ConnectedMasterServer;
        }
        if (isSuccess) {
            if (IsVoiceChatEnabled() && m_voiceClient) m_voiceClient->LeaveChannel();
            if (onSuccess) onSuccess();
            co_return;
        }
        // This test comes before the retry delay, so neither an idle client nor the last attempt
        // is followed by a pointless wait.
        if (state() == RealtimeClientState::Idle || attempt >= LeaveRoomAttempts) {
            Log::Warning("Group play could not leave its room ({} attempts)", attempt);
            if (onFailed) onFailed();
            co_return;
        }
        co_yield Wait::Seconds(LeaveRoomRetryDelay);
    }
}

}  // namespace game
