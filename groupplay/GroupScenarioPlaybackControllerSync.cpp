// The meeting of the two devices at a synchronisation point and at a choice restart, and this
// device's group save, sent until the server takes it.
#include <optional>
#include <utility>

#include "api/ApiManager.h"
#include "data/UserSaveData.h"
#include "engine/ChoiceCommands.h"
#include "engine/CommandThread.h"
#include "engine/RunningStory.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "platform/log/Log.h"
#include "ui/RetrySchedule.h"

namespace game {

using platform::log::Log;
using Phase = SyncCommandPhase;

namespace {

// The position a player has published to the room, for the local player too; LocalCommandId reads
// this device's script instead.
int CommandIdOf(const RealtimePlayer& player) { return player.PlayerProperties.CommandId.GetValue(); }

}  // namespace

bool GroupScenarioPlaybackController::StartSyncCommand(std::function<void()> done) {
    return StartSync(PlaybackState::SyncCommand, std::move(done));
}

bool GroupScenarioPlaybackController::StartSyncRestartChoiceCommand(std::function<void()> done) {
    return StartSync(PlaybackState::SyncRestartChoiceCommand, std::move(done));
}

// Both kinds of meeting share the phase, the callback and m_syncAt, and m_state alone tells them
// apart, so one can run at a time. On false the callback is dropped without being called.
bool GroupScenarioPlaybackController::StartSync(PlaybackState state, std::function<void()> done) {
    const char* what = state == PlaybackState::SyncCommand ? "synchronisation point" : "choice restart";
    if (m_state != PlaybackState::Playing) {
        Log::Warning("The meeting at a {} is refused: playback is in state {}", what,
                     static_cast<int>(m_state));
        return false;
    }
    // Looked up before any field is changed, so a refusal leaves the controller as it was.
    RealtimePlayer* local = LocalPlayerNow();
    if (!local) {
        Log::Warning("The meeting at a {} is refused: this device has no room player", what);
        return false;
    }
    m_onCompletedSyncCommand = std::move(done);
    m_state = state;
    m_syncCommandPhase = Phase::SendSyncing;
    m_syncAt = 0;
    // A partner that has already finished its own part waits in SyncState as long as it reads
    // Syncing from a player at its meeting.
    local->SetSyncCommandState(SyncCommandState::Syncing);
    return true;
}

const CommandThread* GroupScenarioPlaybackController::ScriptRunner() const {
    if (const CommandThread* own = ActiveThread()) return own;
    // A device with a save of its own plays the same script as the running story's runner.
    const RunningStory* story = RunningStory::Current();
    return story ? story->ActiveRunner() : nullptr;
}

// Looks the id up in this device's own command list, which works for a partner's id as both play
// the same script. Without a runner no command counts as a restart.
bool GroupScenarioPlaybackController::IsChoiceRestartCommand(int commandId) const {
    const CommandThread* runner = ScriptRunner();
    return runner && CommandAs<ChoiceRestartCommand>(CommandThread::GetCommand(commandId, runner->Commands()));
}

// The running thread's position comes first and the save's second. With neither there is no
// position, which AllAtMeeting takes as not there yet.
std::optional<int> GroupScenarioPlaybackController::LocalCommandId() const {
    if (const CommandThread* thread = ActiveThread()) return thread->CommandId();
    if (const UserSaveData* save = SaveData()) return save->CommandId;
    return std::nullopt;
}

// A synchronisation point needs the same command: with m_syncAt 120, a player at 120 is there and
// one at 118 is not. For a restart, any choice restart command will do, so the players may stand
// at different ones.
bool GroupScenarioPlaybackController::IsAtMeeting(const RealtimePlayer& player) const {
    const int at = CommandIdOf(player);
    return m_state == PlaybackState::SyncCommand ? at == m_syncAt : IsChoiceRestartCommand(at);
}

// Covers a partner that finished this meeting and moved on before this device looked. With
// m_syncAt 120, a partner now at 125 whose LatestSyncPoint is 120 still counts. The local player
// never does, so its own published position has to arrive.
bool GroupScenarioPlaybackController::HasMetAlready(const RealtimePlayer& player) const {
    if (player.IsLocal) return false;
    if (m_state == PlaybackState::SyncCommand)
        return player.PlayerProperties.LatestSyncPoint.GetValue() == m_syncAt;
    // Back at the choice the local restart returns to.
    const CommandThread* runner = ScriptRunner();
    const ChoiceRestartCommand* restart =
        runner ? CommandAs<ChoiceRestartCommand>(CommandThread::GetCommand(m_syncAt, runner->Commands())) : nullptr;
    // If the restart here leads back to a choice with id 150, a partner already standing at 150
    // has been through its restart.
    return restart && restart->Start && CommandIdOf(player) == restart->Start->Id;
}

// More than a test: it also moves SendSyncing on to SyncCommandId and sets m_syncAt, so it has to
// be called on every update until it returns true.
bool GroupScenarioPlaybackController::AllAtMeeting(RealtimeRoom& room, RealtimePlayer& local) {
    if (m_syncCommandPhase == Phase::SendSyncing) {
        if (local.IsSendSyncCommandState()) m_syncCommandPhase = Phase::SyncCommandId;
        return false;
    }
    const std::optional<int> at = LocalCommandId();
    if (!at) return false;
    // Set before the room is checked, because IsAtMeeting and HasMetAlready both compare against
    // it.
    m_syncAt = *at;
    return room.AllPlayers([this](const RealtimePlayer& p) { return IsAtMeeting(p) || HasMetAlready(p); });
}

void GroupScenarioPlaybackController::UpdateSyncCommand(RealtimeRoom& room, RealtimePlayer& local) {
    switch (m_syncCommandPhase) {
        case Phase::SendSyncing:
        case Phase::SyncCommandId: {
            if (!AllAtMeeting(room, local)) return;
            Log::Info("Both devices meet at command {}; saving the synchronisation point", m_syncAt);
            // The save's position and synchronisation point become the command met at.
            if (!m_save)
                if (RunningStory* story = RunningStory::Current()) story->SaveGame(true);
            if (UserSaveData* save = SaveData()) {
                save->CommandId = m_syncAt;
                save->SyncCommandId = m_syncAt;
            }
            // Set before the request goes out, because the completion does nothing unless it finds
            // this phase.
            m_syncCommandPhase = Phase::WaitApiResponse;
            const RealtimeSession* client = Client();
            // Without a session this device saves as a guest.
            const bool host = client && client->IsLocalPlayerHost();
            const platform::Ref<GroupScenarioPlaybackController> self(this);
            RequestGroupEpisodeSave(
                host ? GroupEventType::SyncCommandHost : GroupEventType::SyncCommand, [self] {
                    GroupScenarioPlaybackController* controller = self.Get();
                    // The answer can come long after the request, when the controller is gone or
                    // has left this meeting; it must not then push another meeting's phase on.
                    if (!controller || controller->m_state != PlaybackState::SyncCommand ||
                        controller->m_syncCommandPhase != Phase::WaitApiResponse)
                        return;
                    // Looked up afresh, since the player passed to this update may no longer be in
                    // the room when the answer arrives.
                    if (RealtimePlayer* me = controller->LocalPlayerNow())
                        me->SetSyncCommandState(SyncCommandState::Synced);
                    controller->m_syncCommandPhase = Phase::SendState;
                });
            return;
        }
        case Phase::WaitApiResponse: return;
        default: UpdateSyncTail(room, local); return;
    }
}

void GroupScenarioPlaybackController::UpdateSyncRestartChoiceCommand(RealtimeRoom& room,
                                                                     RealtimePlayer& local) {
    switch (m_syncCommandPhase) {
        case Phase::SendSyncing:
        case Phase::SyncCommandId: {
            if (!AllAtMeeting(room, local)) return;
            // A restart saves nothing, so Synced is published at once and WaitApiResponse is never
            // entered.
            local.SetSyncCommandState(SyncCommandState::Synced);
            m_syncCommandPhase = Phase::SendState;
            return;
        }
        default: UpdateSyncTail(room, local); return;
    }
}

// The closing steps of both meetings: send this device's Synced, wait for the partner, then
// report.
void GroupScenarioPlaybackController::UpdateSyncTail(RealtimeRoom& room, RealtimePlayer& local) {
    switch (m_syncCommandPhase) {
        case Phase::SendState:
            if (local.IsSendSyncCommandState()) m_syncCommandPhase = Phase::SyncState;
            return;
        case Phase::SyncState: {
            // A partner still syncing here is waited for; one syncing at another meeting (it met
            // here already and went on) is not.
            if (!room.AllPlayers([this](const RealtimePlayer& p) {
                    // A partner at Synced passes, and so does one still at Syncing whose position
                    // is at another meeting. Waiting for the latter could hold both devices, each
                    // at its own meeting.
                    return p.SyncCommandState() != SyncCommandState::Syncing ||
                           (!p.IsLocal && !IsAtMeeting(p));
                }))
                return;
            m_syncCommandPhase = Phase::End;
            // Playing is restored before the callback runs, as StartSync refuses any other state
            // and the callback may start the next meeting.
            m_state = PlaybackState::Playing;
            if (auto done = std::exchange(m_onCompletedSyncCommand, nullptr)) done();
            return;
        }
        default: return;
    }
}

void GroupScenarioPlaybackController::RequestGroupEpisodeSave(GroupEventType type,
                                                              std::function<void()> completion) {
    const platform::Ref<GroupScenarioPlaybackController> self(this);
    RetrySchedule::Run(
        *this, "The group save at the synchronisation point",
        [self, type](std::function<void()> succeeded, std::function<void()> failed) {
            // Controller, story and save are looked up on each attempt, so a retry sends the save
            // as it stands then, not a copy from the first try.
            const GroupScenarioPlaybackController* controller = self.Get();
            const RunningStory* story = RunningStory::Current();
            ApiManager* api = ApiManager::Instance();
            const UserSaveData* save = controller ? controller->SaveData() : nullptr;
            if (!api || !story || !story->PlayerIdentity() || !save) {
                Log::Error("The group save cannot be sent: no {}", !api    ? "API manager"
                                                                   : !save ? "loaded save"
                                                                           : "player identity");
                // Something missing here counts as a failed attempt, just like a refused request,
                // so the retry schedule hears of it either way.
                failed();
                return;
            }
            api->RequestGroupEpisodeSave(*story->PlayerIdentity(), type, *save, std::move(succeeded),
                                         std::move(failed));
        },
        std::move(completion));
}

}  // namespace game
