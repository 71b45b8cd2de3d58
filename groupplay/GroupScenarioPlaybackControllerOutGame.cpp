// The choices both players take outside the script: each device publishes its option, waits
// for the partner's, judges on its own view and requires every player's Match; an agreement is
// confirmed through the players' "cmci" property before it is reported.
#include <utility>

#include "groupplay/GroupScenarioPlaybackController.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"

namespace game {

using platform::log::Log;
using Phase = SelectChoicePhase;

// Only arms the exchange: the options are published and compared by UpdateSelectChoicesOutGame on
// later updates. When it returns false, neither callback has been stored and neither will run, so
// the caller has to deal with the refusal itself.
bool GroupScenarioPlaybackController::SelectChoiceOutGame(std::int32_t choiceId,
                                                          std::function<void()> onAgreed,
                                                          std::function<void(ChoiceFailureReason)> onFailed) {
    if (m_state != PlaybackState::Playing) {
        Log::Warning("The out-of-story choice {} is refused: playback is in state {}", choiceId,
                     static_cast<int>(m_state));
        return false;
    }
    m_phase = Phase::Init;
    m_selectedChoiceId = choiceId;
    m_state = PlaybackState::SelectChoices;
    m_isChoiceOutGame = true;
    m_onChoiceExecuted = std::move(onAgreed);
    m_onChoiceFailed = std::move(onFailed);
    // A starting value only. The time-out and cancel path puts its own reason here before the
    // failure is reported.
    m_failureReason = ChoiceFailureReason::NotMatch;
    // The time runs over the whole choice and not per phase, so updates spent in Init and SendInit
    // count towards ElapsedMaxOutGame too.
    m_elapsedTotal = 0;
    m_isCancelRequested = false;
    return true;
}

// Sets a flag that SyncSelect reads, so true means the request was noted, not that the choice will
// be cancelled. Once every player's option is visible, the exchange goes on to Judge and can still
// end in an agreement.
bool GroupScenarioPlaybackController::RequestCancelChoiceOutGame() {
    if (m_state != PlaybackState::SelectChoices) return false;
    m_isCancelRequested = true;
    return true;
}

void GroupScenarioPlaybackController::FinishChoiceOutGame(bool agreed) {
    m_state = PlaybackState::Playing;
    m_isChoiceOutGame = false;
    // The state is back at Playing and both callbacks are moved out before either runs. A callback
    // can therefore start the next choice at once, and what that call stores is not wiped
    // afterwards.
    auto executed = std::exchange(m_onChoiceExecuted, nullptr);
    auto failed = std::exchange(m_onChoiceFailed, nullptr);
    if (agreed) {
        if (executed) executed();
    } else if (failed) {
        failed(m_failureReason);
    }
}

// Takes at most one phase step per call. A Send phase waits until this device's own value has gone
// out, and a Sync phase waits until the values of all players allow the next step.
void GroupScenarioPlaybackController::UpdateSelectChoicesOutGame(RealtimeRoom& room, RealtimePlayer& local) {
    m_elapsedTotal += platform::loop::Time::DeltaTime();
    SyncProperty<int>& matched = local.PlayerProperties.ChoiceMatchCommandId;
    switch (m_phase) {
        case Phase::Init:
            // Clears what an earlier choice left behind: SyncSelect takes any id other than 0 as
            // an option, and SyncJudge takes any result other than None as a verdict.
            local.SetChoiceCommandId(0);
            local.SetChoiceJudgeResult(ChoiceJudgeResult::None);
            m_phase = Phase::SendInit;
            return;
        case Phase::SendInit:
            if (local.IsSendChoiceCommandId() && local.IsSendChoiceJudgeResult()) m_phase = Phase::Select;
            return;
        case Phase::Select:
            if (m_selectedChoiceId != 0) PublishSelected(local);
            return;
        case Phase::SendSelect:
            if (local.IsSendChoiceCommandId()) m_phase = Phase::SyncSelect;
            return;
        case Phase::SyncSelect:
            // Tested before the time limit and the cancel flag, so if the partner's option arrives
            // in the same update as either of them, the options are judged.
            if (room.AllPlayers([](const RealtimePlayer& p) { return p.ChoiceCommandId() != 0; })) {
                m_phase = Phase::Judge;
            } else if (m_elapsedTotal > ElapsedMaxOutGame || m_isCancelRequested) {
                local.SetChoiceCommandId(0);
                // A partner that already saw this device's option may have gone on to Judge.
                // NotMatch gives it a verdict to read in SyncJudge, so it fails there instead of
                // waiting on None.
                local.SetChoiceJudgeResult(ChoiceJudgeResult::NotMatch);
                m_phase = Phase::SendTimeIsUp;
            }
            return;
        case Phase::Judge: {
            const int mine = local.ChoiceCommandId();
            // With 3 chosen here, a partner at 3 gives Match; a partner at 5, or one that has
            // withdrawn to 0, gives NotMatch.
            const bool match =
                room.AllPlayers([mine](const RealtimePlayer& p) { return p.ChoiceCommandId() == mine; });
            local.SetChoiceJudgeResult(match ? ChoiceJudgeResult::Match : ChoiceJudgeResult::NotMatch);
            m_phase = Phase::SendJudge;
            return;
        }
        case Phase::SendJudge:
            if (local.IsSendChoiceJudgeResult()) m_phase = Phase::SyncJudge;
            return;
        case Phase::SyncJudge:
            if (!room.AllPlayers(
                    [](const RealtimePlayer& p) { return p.ChoiceJudgeResult() != ChoiceJudgeResult::None; }))
                return;
            // Every verdict is in by now, so anything but NotMatch is a Match. One NotMatch is
            // enough to fail: Match here and NotMatch from a partner that timed out leads to
            // Reselect.
            if (room.AllPlayers([](const RealtimePlayer& p) {
                    return p.ChoiceJudgeResult() != ChoiceJudgeResult::NotMatch;
                })) {
                m_phase = Phase::SendMatchCommandId;
            } else {
                local.SetChoiceCommandId(0);
                m_failureReason = ChoiceFailureReason::NotMatch;
                m_phase = Phase::Reselect;
            }
            return;
        case Phase::SendMatchCommandId:
            // Written to the room when it changes; confirmed once the room reports it back.
            if (matched.GetValue() == local.ChoiceCommandId())
                m_phase = Phase::SyncMatchCommandId;
            else
                matched.SetValue(local.ChoiceCommandId());
            return;
        case Phase::SyncMatchCommandId: {
            const int mine = local.ChoiceCommandId();
            if (!room.AllPlayers([mine](const RealtimePlayer& p) {
                    return p.PlayerProperties.ChoiceMatchCommandId.GetValue() == mine;
                }))
                return;
            // The id is cleared only now because this phase and the one before compare against it.
            // A partner still in this phase reads ChoiceMatchCommandId, which stays as it is.
            local.SetChoiceCommandId(0);
            m_phase = Phase::Execute;
            return;
        }
        case Phase::Execute: FinishChoiceOutGame(true); return;
        case Phase::SendTimeIsUp:
            if (!local.IsSendChoiceCommandId() || !local.IsSendChoiceJudgeResult()) return;
            // Cancel wins when both apply, even if the request came after the time had already run
            // out.
            m_failureReason =
                m_isCancelRequested ? ChoiceFailureReason::Cancel : ChoiceFailureReason::TimeIsUp;
            m_phase = Phase::Reselect;
            return;
        case Phase::Reselect:
            // The player has to see the failure: not while the waiting modal sits inactive
            // under another one.
            if (ModalFacade::IsShowModal<ModalWaitingScenario>() &&
                !ModalFacade::IsActiveModal<ModalWaitingScenario>())
                return;
            FinishChoiceOutGame(false);
            return;
        default: return;
    }
}

}  // namespace game
