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

bool GroupScenarioManager::IsConnected() const {
    return m_client && m_client->State() != RealtimeClientState::Idle;
}

std::string GroupScenarioManager::JoinedRoomName() const {
    const RealtimeRoom* room = m_client ? m_client->Room() : nullptr;
    return room ? room->Name : std::string();
}

void GroupScenarioManager::Update() {
    if (m_client) m_client->Service();
}

std::string GroupScenarioManager::GetPartnerNickname() const {
    const RealtimeRoom* room = m_client ? m_client->Room() : nullptr;
    if (!room) return {};
    const auto local = room->Players.find(room->LocalActorId);
    const std::string own = local == room->Players.end() ? std::string() : local->second.NickName;
    for (const auto& [actor, player] : room->Players)
        if (!player.IsLocal && player.NickName != own) return player.NickName;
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
        for (auto& [actor, player] : room->Players) {
            player.EndFlags.Clear();
            player.ChapterFlags.Clear();
        }
    }
    RealtimePlayer* local = m_client->GetLocalPlayer();
    if (!local) return;
    const std::vector<std::string> end = Assignments(endFlags);
    const std::vector<std::string> chapter = Assignments(chapterFlags);
    local->AddFlags(&end, &chapter);
    if (!local->SendFlagEvent(*m_client, end, chapter))
        Log::Warning("The flags of player {} were not sent: no room joined", local->ActorId);
}

void GroupScenarioManager::LeaveRoom(bool isNotify, std::function<void()> onSuccess,
                                     std::function<void()> onFailed) {
    StartRoutine(CoLeaveRoom(isNotify, std::move(onSuccess), std::move(onFailed)));
}

Routine GroupScenarioManager::CoLeaveRoom(bool isNotify, std::function<void()> onSuccess,
                                          std::function<void()> onFailed) {
    const auto state = [this] { return m_client ? m_client->State() : RealtimeClientState::Idle; };
    for (int attempt = 1;; ++attempt) {
        bool isSuccess = false;
        if (isNotify && m_client && m_client->Room()) {
            m_client->Room()->Properties.IsMatchingEnd.SetValue(true);
            while (m_client && m_client->Room() && m_client->Room()->Properties.HasChangedProperties())
                co_yield Wait::NextFrame();
            co_yield Wait::Seconds(LeaveRoomNoticeWait);
        }
        if (m_client && m_client->LeaveRoom()) {
            // A service that does not answer within the wait costs the attempt.
            for (double waited = 0; waited <= LeaveRoomAnswerWait;
                 waited += platform::loop::Time::DeltaTime()) {
                co_yield Wait::NextFrame();
                const RealtimeClientState now = state();
                if (now == RealtimeClientState::ConnectedMasterServer) {
                    isSuccess = true;
                    break;
                }
                if (now != RealtimeClientState::LeavingRoom) break;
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
