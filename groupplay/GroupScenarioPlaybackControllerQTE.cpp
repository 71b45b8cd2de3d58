// The playback controller's quick-time events: the timing and magic QTEs' exchange of outcomes,
// and the rapid-tap QTE's watch of the room while its page's item runs the shared phases.
#include <string>
#include <utility>

#include "base/ServerLogContext.h"
#include "engine/RunningStory.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "platform/log/Log.h"

namespace game {

using platform::log::Log;

namespace {

// The callers test for QTELocalResult::None first, so what they publish is Success or Failed.
QTEResultState Published(QTELocalResult result) {
    switch (result) {
        case QTELocalResult::Success: return QTEResultState::Success;
        case QTELocalResult::Failed: return QTEResultState::Failed;
        case QTELocalResult::None: break;
    }
    return QTEResultState::None;
}

// Without a running story the outcome is logged and dropped, and the QTE itself still runs to its
// end.
void WriteQteResultFlag(const char* name, bool isSuccess) {
    if (RunningStory* story = RunningStory::Current())
        story->SetSystemScenarioFlag(name, isSuccess, true);
    else
        Log::Warning("The QTE outcome {} has no running story to be written to", name);
}

// Reads back the flag of the timing and rapid-tap QTEs, not SYS_QTE_MAGIC_RESULT. Without a
// running story it reads as false.
bool QteResultFlag() {
    const RunningStory* story = RunningStory::Current();
    return story && story->GetScenarioFlag("SYS_QTE_RESULT==1", false);
}

// The partner's outcome for the server log: "1" when it succeeded, else "0".
void NotePartnerOutcome(const RealtimeRoom& room) {
    // Anything but Success, an outcome not yet given included, is noted as "0". If the room holds
    // no other player, the earlier value stays.
    for (const auto& player : room.Players)
        if (!player->IsLocal)
            ServerLogContext::QteMemberIsCleared = player->QTEResult() == QTEResultState::Success ? "1" : "0";
}

// The outcome is shared: a single player without Success makes the QTE fail for all of them.
bool EveryoneSucceeded(const RealtimeRoom& room) {
    return room.AllPlayers([](const RealtimePlayer& p) { return p.QTEResult() == QTEResultState::Success; });
}

}  // namespace

bool GroupScenarioPlaybackController::InQTE() const {
    return m_state == PlaybackState::QTETiming || m_state == PlaybackState::QTEBarrage ||
           m_state == PlaybackState::QTEMagic;
}

// Puts the phases at their start and drops the result and callback of the QTE before. It also
// returns true when there is no local room player; then just the publishing is left out.
bool GroupScenarioPlaybackController::StartQTETiming() {
    if (m_state != PlaybackState::Playing) return false;
    m_qteTimingPhase = QTETimingPhase::Init;
    m_state = PlaybackState::QTETiming;
    m_qteResult = QTELocalResult::None;
    m_onQTEResult = nullptr;
    if (RealtimePlayer* local = LocalPlayerNow()) {
        local->SetQTEState(QTEState::Init);
        // Init overwrites the outcome of an earlier QTE. The Init phase of UpdateQTETiming waits
        // to see it from every player, so an old Success or Failed cannot be taken for a new one.
        local->SetQTEResult(QTEResultState::Init);
    }
    return true;
}

bool GroupScenarioPlaybackController::StartQTEBarrage() {
    if (m_state != PlaybackState::Playing) return false;
    m_qteBarragePhase = QTEBarragePhase::Init;
    m_state = PlaybackState::QTEBarrage;
    m_qteResult = QTELocalResult::None;
    m_onQTEResult = nullptr;
    if (RealtimePlayer* local = LocalPlayerNow()) {
        local->SetQTEBarrageCount(0);
        // UpdateQTEBarrage stays in its Init phase until this state reads Play.
        local->SetQTESyncState(QTESyncState::Init);
        local->SetQTEBarrageResult(QTEResultState::Init);
        local->SetQTEResult(QTEResultState::Init);
    }
    return true;
}

bool GroupScenarioPlaybackController::StartQTEMagic(bool solo) {
    if (m_state != PlaybackState::Playing) return false;
    m_qteMagicPhase = QTEMagicPhase::Init;
    m_state = PlaybackState::QTEMagic;
    m_qteResult = QTELocalResult::None;
    m_onQTEResult = nullptr;
    m_qteMagicSoloPlay = solo;
    if (RealtimePlayer* local = LocalPlayerNow()) {
        // Solo play exchanges no states with the partner, so None is published; the group phases
        // need Init, Play, SyncResult and End in that order.
        local->SetQTEMagicState(solo ? QTEMagicState::None : QTEMagicState::Init);
        local->SetQTEResult(QTEResultState::Init);
    }
    return true;
}

// Takes the outcome for all three kinds of QTE and merely stores it; the update of the running
// kind publishes it when its phase allows. The callback runs from EndQTE, once the QTE is over. On
// false the callback is dropped without being called.
bool GroupScenarioPlaybackController::SetQTETimingResult(bool isSuccess, std::function<void()> reported) {
    if (!InQTE()) return false;
    m_onQTEResult = std::move(reported);
    m_qteResult = isSuccess ? QTELocalResult::Success : QTELocalResult::Failed;
    return true;
}

// Ends a QTE without any exchange: the local outcome goes straight to the flag and the given
// callback runs at once. A callback stored earlier by SetQTETimingResult is dropped without being
// called.
void GroupScenarioPlaybackController::GroupSoloQteEnd(bool isSuccess, std::function<void()> reported) {
    m_qteResult = isSuccess ? QTELocalResult::Success : QTELocalResult::Failed;
    WriteQteResultFlag("SYS_QTE_RESULT", isSuccess);
    m_qteTimingPhase = QTETimingPhase::End;
    // Only a QTE phase ends here; a choice or checkpoint running meanwhile keeps its state.
    if (InQTE()) m_state = PlaybackState::Playing;
    m_onQTEResult = nullptr;
    if (reported) reported();
}

// The state returns to Playing and the callback is taken out before it runs, because it may start
// the next QTE, which needs Playing and resets m_onQTEResult.
void GroupScenarioPlaybackController::EndQTE() {
    m_state = PlaybackState::Playing;
    if (auto reported = std::exchange(m_onQTEResult, nullptr)) reported();
}

// Keeps the devices in step by a series of meetings: all results at Init, all states at Play, all
// results given, all states at End. Each step sends this device's value first and then waits for
// the others, so neither device runs ahead on a value its partner has not sent.
void GroupScenarioPlaybackController::UpdateQTETiming(RealtimeRoom& room, RealtimePlayer& local) {
    switch (m_qteTimingPhase) {
        case QTETimingPhase::Init:
            if (!room.AllPlayers([](const RealtimePlayer& p) { return p.QTEResult() == QTEResultState::Init; }))
                return;
            local.SetQTEState(QTEState::Play);
            m_qteTimingPhase = QTETimingPhase::SendPlayState;
            return;
        case QTETimingPhase::SendPlayState:
            if (local.IsSendQTEState()) m_qteTimingPhase = QTETimingPhase::Play;
            return;
        case QTETimingPhase::Play:
            // The player may finish before the partner has begun, so the result waits in
            // m_qteResult. Publishing it early would replace the Init that a partner still in its
            // own Init phase needs to see, and hold it there. A partner at Play has passed that
            // point.
            if (m_qteResult == QTELocalResult::None ||
                !room.AllPlayers([](const RealtimePlayer& p) { return p.QTEState() == QTEState::Play; }))
                return;
            local.SetQTEResult(Published(m_qteResult));
            m_qteTimingPhase = QTETimingPhase::SendResult;
            return;
        case QTETimingPhase::SendResult:
            if (local.IsSendQTEResult()) m_qteTimingPhase = QTETimingPhase::SyncResult;
            return;
        case QTETimingPhase::SyncResult:
            if (!room.AllPlayers([](const RealtimePlayer& p) { return p.HasQTEResult(); })) return;
            // End is published only after every result has been seen, so reading it from the
            // partner tells that the partner has this device's result too.
            local.SetQTEState(QTEState::End);
            m_qteTimingPhase = QTETimingPhase::SendEndState;
            return;
        case QTETimingPhase::SendEndState:
            if (local.IsSendQTEState()) m_qteTimingPhase = QTETimingPhase::SyncEndState;
            return;
        case QTETimingPhase::SyncEndState:
            if (!room.AllPlayers([](const RealtimePlayer& p) { return p.QTEState() == QTEState::End; }))
                return;
            NotePartnerOutcome(room);
            // Both devices work from the same results. With Success here and Failed at the
            // partner, the flag is false on both, while the partner outcome noted is "0" here and
            // "1" there.
            WriteQteResultFlag("SYS_QTE_RESULT", EveryoneSucceeded(room));
            // Set before EndQTE, whose callback may start another timing QTE; set afterwards, End
            // would overwrite the new Init and the new QTE would never move.
            m_qteTimingPhase = QTETimingPhase::End;
            EndQTE();
            return;
        case QTETimingPhase::End: return;
    }
}

// Follows the local player's QTESyncState: Play starts the watch and End leads on to the results.
// In between it only handles players who drop out and come back. The final outcome is the host's,
// not a combination of both.
void GroupScenarioPlaybackController::UpdateQTEBarrage(RealtimeRoom& room,
                                                       RealtimePlayer& local) {
    using P = QTEBarragePhase;
    // While the item handles a reconnection (Play, WaitForPartnerReconnection) the phase goes on
    // with the partner absent, without the error check and the absence alert; elsewhere an
    // absent partner starts the partner-absence wait.
    if (IsPartnerAbsent()) {
        if (m_qteBarragePhase == P::Play || m_qteBarragePhase == P::WaitForPartnerReconnection) {
            // Stays off until ResumeChecksAfterBarrage, which runs at the end of the QTE or when
            // the partner is absent in another phase.
            IsEnabledUpdateErrorCheck = false;
            m_sessionAlertState = SessionAlertState::Skip;
        } else {
            ResumeChecksAfterBarrage();
            DoErrorCheck = true;
            WaitTimeToError = PartnerAbsenceWaitTime;
            // The phase is left as it is, so the QTE picks up at the same step once the partner is
            // back.
            return;
        }
    }
    switch (m_qteBarragePhase) {
        case P::Init:
            if (local.QTESyncState() == QTESyncState::Play) m_qteBarragePhase = P::Play;
            return;
        case P::Play:
            for (const auto& entry : room.Players) {
                const RealtimePlayer& player = *entry;
                // A player who left the room for good is not waited for.
                if (player.IsActive() || !IsInServiceRoom(player)) continue;
                if (player.IsLocal) {
                    Log::Info("QTEBarrage: this device is away from the room; waiting to be back");
                    local.SetQTESyncState(QTESyncState::WaitForSelfReconnect);
                    m_qteBarragePhase = P::WaitForSelfReconnection;
                } else {
                    Log::Info("QTEBarrage: player {} is away from the room; waiting for it", player.NickName);
                    local.SetQTESyncState(QTESyncState::StartWaitForPartnerReconnect);
                    m_qteBarragePhase = P::WaitForPartnerReconnection;
                }
            }
            // End is the only way on from here to the exchange of results.
            if (local.QTESyncState() == QTESyncState::End) m_qteBarragePhase = P::SendEnding;
            return;
        case P::WaitForPartnerReconnection:
            for (const auto& player : room.Players) {
                // The local player is skipped, as its own presence says nothing about the
                // partner's return.
                if (player->IsLocal || !player->IsActive()) continue;
                // Coming back leads to SyncData and not straight to Play, on this path and on the
                // one for this device's own return, though the controller's phase is Play again at
                // once.
                local.SetQTESyncState(QTESyncState::SyncData);
                m_qteBarragePhase = P::Play;
                return;
            }
            return;
        case P::WaitForSelfReconnection:
            if (!local.IsActive()) return;
            local.SetQTESyncState(QTESyncState::SyncData);
            m_qteBarragePhase = P::Play;
            return;
        case P::SendEnding:
            // End may be seen before SetQTETimingResult has delivered the outcome; without this
            // wait None would be published.
            if (m_qteResult == QTELocalResult::None) return;
            local.SetQTEBarrageResult(Published(m_qteResult));
            m_qteBarragePhase = P::SyncEnding;
            return;
        case P::SyncEnding: {
            // This device's own result has to be out before it goes on, since a guest may be
            // waiting for it if this device is the host.
            if (!local.IsSendQTEBarrageState()) return;
            // The host decides for both devices.
            const RealtimeSession* client = Client();
            const RealtimePlayer* host = client ? client->GetMasterPlayer() : nullptr;
            // A guest that ends first waits for the host's result: until it arrives the host's
            // entry still reads Init, which is no outcome.
            if (host && host != &local && host->IsActive() && host->QTEBarrageResult() != QTEResultState::Success &&
                host->QTEBarrageResult() != QTEResultState::Failed)
                return;
            // On the host this is its own result, just published. On a guest with Success whose
            // host has Failed, it is false. It is also false with no host, or with an inactive
            // host that has given no result.
            const bool outcome = host && host->QTEBarrageResult() == QTEResultState::Success;
            if (!host)
                Log::Warning(
                    "QTEBarrage: the room {} reports no host among its players; the QTE counts as failed",
                    room.Name);
            WriteQteResultFlag("SYS_QTE_RESULT", outcome);
            m_qteBarragePhase = P::WaitForSyncEnding;
            return;
        }
        case P::WaitForSyncEnding:
            if ((local.QTEBarrageResult() == QTEResultState::Success) != QteResultFlag()) return;
            // The checks are back on before the callback in EndQTE runs, so whatever it starts is
            // watched as usual.
            ResumeChecksAfterBarrage();
            m_qteBarragePhase = P::End;
            EndQTE();
            return;
        case P::End: return;
    }
}

// Undoes what the absence branch of UpdateQTEBarrage switched off. Calling it again changes
// nothing more.
void GroupScenarioPlaybackController::ResumeChecksAfterBarrage() {
    IsEnabledUpdateErrorCheck = true;
    // An alert already shown stays the one of this game.
    if (m_sessionAlertState == SessionAlertState::Skip) m_sessionAlertState = SessionAlertState::Check;
}

void GroupScenarioPlaybackController::UpdateQTEMagic(RealtimeRoom& room, RealtimePlayer& local) {
    if (m_qteMagicSoloPlay)
        UpdateQTEMagicSolo(local);
    else
        UpdateQTEMagicGroup(room, local);
}

void GroupScenarioPlaybackController::UpdateQTEMagicSolo(RealtimePlayer& local) {
    // m_qteResult keeps its value after the end, so the End test is what stops a second report
    // when this is called again.
    if (m_qteMagicPhase == QTEMagicPhase::End || m_qteResult == QTELocalResult::None) return;
    local.SetQTEResult(Published(m_qteResult));
    WriteQteResultFlag("SYS_QTE_MAGIC_RESULT", m_qteResult == QTELocalResult::Success);
    m_qteMagicPhase = QTEMagicPhase::End;
    EndQTE();
}

// Runs the same meetings as UpdateQTETiming on a state property of its own, with one more at the
// close: SyncResult says that a device has seen all results, and End that it has written its flag.
void GroupScenarioPlaybackController::UpdateQTEMagicGroup(RealtimeRoom& room, RealtimePlayer& local) {
    using P = QTEMagicPhase;
    const auto allAt = [&room](QTEMagicState state) {
        return room.AllPlayers([state](const RealtimePlayer& p) { return p.QTEMagicState() == state; });
    };
    switch (m_qteMagicPhase) {
        case P::Init:
            if (!room.AllPlayers([](const RealtimePlayer& p) { return p.QTEResult() == QTEResultState::Init; }))
                return;
            local.SetQTEMagicState(QTEMagicState::Play);
            m_qteMagicPhase = P::SendPlayState;
            return;
        case P::SendPlayState:
            if (local.IsSendQTEMagicState()) m_qteMagicPhase = P::Play;
            return;
        case P::Play:
            // An early result is held back until all are at Play, because a partner still in Init
            // has to find Init as this player's result.
            if (m_qteResult == QTELocalResult::None || !allAt(QTEMagicState::Play)) return;
            local.SetQTEResult(Published(m_qteResult));
            m_qteMagicPhase = P::SendResult;
            return;
        case P::SendResult:
            if (local.IsSendQTEResult()) m_qteMagicPhase = P::SyncResult;
            return;
        case P::SyncResult:
            if (!room.AllPlayers([](const RealtimePlayer& p) { return p.HasQTEResult(); })) return;
            local.SetQTEMagicState(QTEMagicState::SyncResult);
            m_qteMagicPhase = P::SendEndState;
            return;
        case P::SendEndState:
            if (local.IsSendQTEMagicState()) m_qteMagicPhase = P::SyncEndState;
            return;
        case P::SyncEndState:
            // A partner that saw both results first may already stand at End.
            if (!room.AllPlayers([](const RealtimePlayer& p) {
                    return p.QTEMagicState() == QTEMagicState::SyncResult || p.QTEMagicState() == QTEMagicState::End;
                }))
                return;
            // Written before End is published, so a partner that reads End knows this device's
            // flag is already set.
            WriteQteResultFlag("SYS_QTE_MAGIC_RESULT", EveryoneSucceeded(room));
            local.SetQTEMagicState(QTEMagicState::End);
            m_qteMagicPhase = P::SyncedEndState;
            return;
        case P::SyncedEndState:
            // Once all are at End, each device has written its flag, so the callback does not run
            // on one device while the other still lacks the outcome.
            if (!allAt(QTEMagicState::End)) return;
            // Noted here, as the page hears of the end: the results stand since SyncResult.
            NotePartnerOutcome(room);
            m_qteMagicPhase = P::End;
            EndQTE();
            return;
        case P::End: return;
    }
}

}  // namespace game
