#include "groupplay/GroupScenarioManager.h"

#include <utility>
#include <vector>

#include "data/ScenarioFlagSet.h"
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

bool GroupScenarioManager::IsConnected() const {
    return ClientStateOf(m_client.get()) != RealtimeClientState::Idle;
}

std::string GroupScenarioManager::JoinedRoomName() const {
    const RealtimeRoom* room = m_client ? m_client->Room() : nullptr;
    return room ? room->Name : std::string();
}

void GroupScenarioManager::Update() {
    if (m_client) m_client->UpdateSession();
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
    if (!client || !local->SendFlagEvent(*client, end, chapter))
        Log::Warning("The flags of player {} were not sent: no room joined", local->ActorNumber);
}

void GroupScenarioManager::LeaveRoom(bool isNotify, std::function<void()> onSuccess,
                                     std::function<void()> onFailed) {
    StartRoutine(CoLeaveRoom(isNotify, std::move(onSuccess), std::move(onFailed)));
}

Routine GroupScenarioManager::CoLeaveRoom(bool isNotify, std::function<void()> onSuccess,
                                          std::function<void()> onFailed) {
    const auto state = [this] { return ClientStateOf(m_client.get()); };
    for (int attempt = 1;; ++attempt) {
        bool isSuccess = false;
        if (isNotify && m_client && m_client->Room()) {
            m_client->Room()->RoomProperties.IsMatchingEnd.SetValue(true);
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
                co_yield Wait::NextFrame();
                const RealtimeClientState now = state();
                if (now == RealtimeClientState::ConnectedMasterServer) {
                    isSuccess = true;
                    break;
                }
                if (now != RealtimeClientState::StartLeaveRoom && now != RealtimeClientState::LeavingRoom &&
                    now != RealtimeClientState::ConnectingMasterServer)
                    break;
            }
        } else {
            co_yield Wait::Seconds(LeaveRoomRefusedWait);
            isSuccess = state() == RealtimeClientState::ConnectedMasterServer;
        }
        if (isSuccess) {
            if (onSuccess) onSuccess();
            co_return;
        }
        if (state() == RealtimeClientState::Idle || attempt >= LeaveRoomAttempts) {
            Log::Warning("Group play could not leave its room ({} attempts)", attempt);
            if (onFailed) onFailed();
            co_return;
        }
        co_yield Wait::Seconds(LeaveRoomRetryDelay);
    }
}

}  // namespace game
