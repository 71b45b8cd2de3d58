// GroupScenarioPlaybackController: the synchronised playback of a group chapter on the two devices
// of a room. It never talks to the partner directly: it publishes the local player's values,
// waits until they went out and reads what the partner published. It runs the shared choice of
// the story (the runner starts it, the choice page reports the local pick, the partner's pick or
// an abort comes back through callbacks, an agreed premium option is bought before it executes),
// the decisions both players take outside the script (GroupScenarioPlaybackControllerOutGame.cpp)
// and the QTEs (GroupScenarioPlaybackControllerQTE.cpp). Each frame it checks for errors, runs the
// absence alert and, unless a partner-absence wait freezes it, the step of its state, the progress
// publication and the auto-mode alignment. A partner absent for PartnerAbsenceWaitTime, a client
// that gave up reconnecting or an ended matching end the game with a message; ending a game
// switches these checks off.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/GroupEpisodeRecords.h"
#include "base/ChoiceAnswerType.h"
#include "base/IntervalTimer.h"
#include "engine/GroupPlay.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/RealtimePlayer.h"
#include "platform/scene/Component.h"
#include "ui/IModalInterface.h"

namespace game {

enum class PlaybackState : std::int32_t {
    Setup = 0,
    Loading = 1,
    Ready = 2,
    Playing = 3,
    SyncCommand = 4,
    SyncRestartChoiceCommand = 5,
    SelectChoices = 6,
    ScenarioEnd = 7,
    QTETiming = 8,
    QTEBarrage = 9,
    QTEMagic = 10,
    End = 11,
    Error = 12
};

enum class SelectChoicePhase : std::int32_t {
    Init = 0,
    SendInit = 1,
    SyncInit = 2,
    Select = 3,
    SelectByPartner = 4,
    SendSelect = 5,
    SyncSelect = 6,
    Judge = 7,
    SendJudge = 8,
    SyncJudge = 9,
    Purchase = 10,
    WaitPurchase = 11,
    SendReadyExecute = 12,
    SyncReadyExecute = 13,
    Execute = 14,
    Reselect = 15,
    SendTimeIsUp = 16,
    SendAbort = 17,
    SyncAbort = 18,
    ExecuteAbort = 19,
    SendMatchCommandId = 20,
    SyncMatchCommandId = 21,
};

// ---- The meeting at a synchronisation point (states SyncCommand and SyncRestartChoiceCommand) ----
enum class SyncCommandPhase : std::int32_t {
    SendSyncing = 0,
    SyncCommandId = 1,
    SendState = 2,
    WaitApiResponse = 3,
    SyncState = 4,
    End = 5,
};

// ---- Start lifecycle: the phases of Setup, Loading, Ready and Playing ----
enum class SetupPhase : std::int32_t { Wait = 0, Exec = 1, Next = 2 };
enum class LoadingPhase : std::int32_t { Wait = 0, Send = 1, Next = 2 };
enum class ReadyPhase : std::int32_t { Wait = 0, Send = 1, Next = 2 };
enum class PlayEndPhase : std::int32_t { Idle = 0, Send = 1, End = 2 };

// ---- The timing QTE's exchange of outcomes (state QTETiming) ----
enum class QTETimingPhase : std::int32_t {
    Init = 0,
    Play = 1,
    SendPlayState = 2,
    SendResult = 3,
    SyncResult = 4,
    SendEndState = 5,
    SyncEndState = 6,
    End = 7,
};
enum class QTELocalResult : std::int32_t { None = 0, Success = 1, Failed = 2 };
// ---- The rapid-tap QTE's watch of the room (state QTEBarrage) ----
enum class QTEBarragePhase : std::int32_t {
    Init = 0,
    Play = 1,
    WaitForPartnerReconnection = 2,
    WaitForSelfReconnection = 3,
    SendEnding = 4,
    SyncEnding = 5,
    WaitForSyncEnding = 6,
    End = 7,
};
// ---- The magic QTE's exchange of outcomes (state QTEMagic) ----
enum class QTEMagicPhase : std::int32_t {
    Init = 0,
    Play = 1,
    SendPlayState = 2,
    SendResult = 3,
    SyncResult = 4,
    SendEndState = 5,
    SyncEndState = 6,
    SyncedEndState = 7,
    End = 8,
};

// ---- The chapter end's checkpoints (state ScenarioEnd) ----
enum class ScenarioEndPhase : std::int32_t {
    SendState = 0,
    SyncingState = 1,
    SyncedState = 2,
    Save = 3,
    Saveing = 4,
    Saved = 5,
    SendClearAPI = 6,
    SeningClearAPI = 7,
    SendedClearAPI = 8,
    Select = 9,
    SendSelect = 10,
    SyncSelect = 11,
    SyncedSelect = 12,
    SendTimeIsUp = 13,
};

// ---- The fatal errors of a group game and the partner-absence alert ----
enum class ErrorMessagePhase : std::int32_t {
    ShowMessage1 = 0,  // the partner stayed away PartnerAbsenceWaitTime seconds
    ShowMessage2 = 1,  // the realtime client gave up reconnecting (back in Idle)
    ShowMessage3 = 2,  // a player ended the matching (room property "me")
    WaitCloseMessage = 3,
    End = 4,
    WaitEnd = 5,
};
enum class SessionAlertState : std::int32_t { Init = 0, Check = 1, Wait = 2, Disp = 3, Skip = 4 };

class CommandThread;
class UserSaveData;

class GroupScenarioPlaybackController : public platform::scene::Behaviour, public GroupChoicePlayback {
    PF_COMPONENT(GroupScenarioPlaybackController, platform::scene::Behaviour)
public:
    // Switches off the per-frame error check and ends a running partner-absence wait, so that
    // ending a game never shows the error messages.
    void EndGame();

    // ---- Partner absence and the errors of a group game ----
    // The per-frame error check runs: set when Setup ends, cleared by EndGame, Initialize and
    // an error.
    bool IsEnabledUpdateErrorCheck = false;
    // A partner-absence wait runs: a step found the partner absent; the state steps, the
    // progress publication and the auto-mode alignment stand still until the room is full
    // again or WaitTimeToError has run out.
    bool DoErrorCheck = false;
    // Seconds left of the running partner-absence wait.
    float WaitTimeToError = 0;
    // Seconds left before the absence alert is shown.
    float WaitSessionAlertTime = 0;
    SessionAlertState SessionAlertState_() const { return m_sessionAlertState; }
    ErrorMessagePhase ErrorMessagePhase_() const { return m_errorMessagePhase; }
    // No session, the session has no room, or the room is not full.
    bool IsPartnerAbsent() const;
    // The partner's absence before the alert asks whether to leave.
    static constexpr float SessionAlertWaitTime = 60.0f;

    // The realtime connection whose room the choices and the shared countdown use: the one
    // given to SetClient, else the group manager's; null when not connected.
    RealtimeSession* Client() const;
    // This device's connection when it is not the group manager's (a second device in one
    // process); the caller keeps it alive while the controller uses it. Null: the manager's.
    void SetClient(RealtimeSession* client) { m_client = client; }

    PlaybackState State() const { return m_state; }
    SelectChoicePhase SelectChoicePhase_() const { return m_phase; }
    int ChoiceStartCommandId() const { return m_choiceStartCommandId; }

    // Client() exists, was initialized and is not idle; and its local player is the room's master.
    bool IsClientConnected() const override;
    bool IsClientHost() const override;
    // The running story's controller (the game manager's); null outside group play.
    static GroupScenarioPlaybackController* OfRunningStory();

    // Enters the shared choice of this choice block; only in Playing.
    bool StartSelectChoices(int choiceStartCommandId, ChoiceAnswerType answerType) override;
    // Only while selecting choices. The partner's pick (its option command id) for a viewer.
    bool SetOnChoiceByPartner(std::function<void(int)> callback) override;
    // Only while selecting choices. Run on both devices when the choice is aborted.
    bool SetOnAbortSelectChoice(std::function<void()> callback) override;
    // Records the local pick while selecting choices; onExecuted runs once the choice may be
    // executed (after buying the in-story product of purchaseKey, when one is given), onAborted
    // when it was aborted.
    bool SelectChoice(int choiceId, const std::string& purchaseKey, std::function<void()> onExecuted,
                      std::function<void()> onAborted);
    // Marks the running choice of this block to be aborted (its time ran out); false when the
    // controller is not selecting choices for that block.
    bool AbortSelectChoice(int choiceStartCommandId);
    // Every room player stands at the running choice (its published ChoiceStartCommandId is this
    // choice's).
    bool IsAllPlayersAtChoice(const RealtimeRoom& room) const;
    // More event penalties than this (the server's count on the story screen's progress) while
    // every player stands at the choice abort it on both devices; the count starts again at 0.
    static constexpr int EventPenaltyLimit = 3;

    // An agreed premium option's purchase that the server refuses is asked again after
    // PurchaseRetryFirstDelay seconds, twice as long before each next, at most
    // PurchaseRetryLimit times; then one message asks the player, whose OK starts the tries
    // again.
    static constexpr int PurchaseRetryLimit = 3;
    static constexpr float PurchaseRetryFirstDelay = 1.0f;

    // Registers as the game manager's live controller; OnDestroy withdraws it while it is still
    // the registered one.
    void Awake() override;
    void OnDestroy() override;
    // The frame step (see the private steps below).
    void Update() override;

private:
    void UpdateSelectChoices(RealtimeRoom& room, RealtimePlayer& local);
    void UpdateGroupOrSolo(RealtimeRoom& room, RealtimePlayer& local, bool group);
    void UpdateSoloNoSync(RealtimePlayer& local);
    void UpdateViewer(RealtimeRoom& room, RealtimePlayer& local);
    // The phases the four flows share; true when the phase was one of them.
    bool UpdateCommon(RealtimeRoom& room, RealtimePlayer& local);
    bool IsAbortRequested(const RealtimeRoom& room) const;
    // A player of this choice has published Abort.
    bool AnyPlayerAborted(const RealtimeRoom& room) const;
    // Every partner was at this choice and has left it after announcing ReadyExecute: it has
    // executed its option.
    bool PartnersExecuted(const RealtimeRoom& room) const;
    // Notes the partners seen at the open choice, and logs once a partner at another choice.
    void NotePartnerChoices(const RealtimeRoom& room);
    // Every player's values are of the open choice and satisfy pred.
    template <class Pred>
    bool AllOfChoice(const RealtimeRoom& room, Pred pred) const;
    void SendAbortChoice(RealtimePlayer& local);
    void PublishSelected(RealtimePlayer& local);
    void Finish(RealtimePlayer* local);
    // Buys one of the episode's product of this key for this player; `completion` runs
    // on success, a refusal is asked again as said at PurchaseRetryLimit.
    void RequestLocalPurchase(const std::string& productKey, bool showLoading,
                              std::function<void()> completion);
    void PurchaseStep();
    RealtimePlayer* LocalPlayerNow() const;
    // The player is one of the service room's players, in it or away from it; a player who left
    // the room for good keeps its entry (Inactive) but is no longer among them.
    bool IsInServiceRoom(const RealtimePlayer& player) const;

    // The steps of the frame (Update, in this order): the error check, the absence alert, the
    // state step (UpdateState, in the story) or the reduced step (UpdateOutGame), the progress
    // publication and the auto-mode alignment.
    void UpdateErrorCheck();
    void UpdateSessionAlert();
    void UpdateState();
    void UpdateOutGame();
    void UpdateAutoMode();
    void UpdateError();
    // The partner-absence rule at the start of a step: with the partner absent it starts the
    // partner-absence wait and returns true (the step does nothing else this frame).
    bool FreezesForAbsentPartner();
    // The error of this phase: the error check and the absence wait stop, State becomes Error,
    // the publication stops, one matching break is logged and a waiting checkpoint gets false.
    void EnterError(ErrorMessagePhase phase);
    // The message modal on the error-modal layer (the in-game UI's, else the out-game UI's).
    void ShowMessageModal(const std::string& titleKey, const std::string& messageKey,
                          std::function<void()> onOk, std::function<void()> onCancel);
    // The story's steps run: in the game and not paused, or before a group screen has taken the
    // controller over (it then only runs the synchronised operations started on it).
    bool RunsStorySteps() const { return !m_lifecycleStarted || InGame(); }

    ErrorMessagePhase m_errorMessagePhase = ErrorMessagePhase::ShowMessage1;
    SessionAlertState m_sessionAlertState = SessionAlertState::Init;
    RealtimeSession* m_client = nullptr;
    PlaybackState m_state = PlaybackState::Playing;
    SelectChoicePhase m_phase = SelectChoicePhase::Init;
    int m_choiceStartCommandId = 0;
    // The partners' actor numbers seen at the open choice; the last other choice a partner was
    // logged at.
    std::vector<int> m_choiceActorsSeen;
    int m_foreignChoiceLogged = 0;
    ChoiceAnswerType m_answerType = ChoiceAnswerType::Group;
    int m_selectedChoiceId = 0;
    bool m_isAbortRequested = false;
    std::function<void()> m_onChoiceExecuted;
    std::function<void()> m_onChoiceAborted;
    std::function<void()> m_onAbortSelectChoice;
    std::function<void(int)> m_onChoiceByPartner;
    std::string m_purchaseKey;
    // The purchase waiting to be (re)sent; its completion and whether it shows the loading modal.
    struct PendingPurchase {
        std::string Key;
        bool ShowLoading = false;
        std::function<void()> Completion;
        bool InFlight = false;
        int Failures = 0;
        float RetryIn = 0;          // seconds before the next try
        bool AskingPlayer = false;  // the message after the last try is open
    };
    void OnPurchaseRefused();
    std::optional<PendingPurchase> m_purchase;

    // ---- Synchronisation points ----
public:
    // The runner reached a synchronisation point: only in Playing with a room player (false
    // otherwise, the callback is not kept). Publishes Syncing; both devices wait until every
    // player's "ci" is this device's command (the runner's, or the own save's position on a device
    // without one) - a partner that met here already and went on counts by its "ls" - then each
    // saves with the point moved here and sends its own group save (the host's type
    // SyncCommandHost, the guest's SyncCommand); once it is taken, Synced; once no player still
    // syncing at this meeting shows Syncing, back in Playing, `done` runs once.
    bool StartSyncCommand(std::function<void()> done) override;
    // The runner reached a choice restart: the same meeting without the save and the request,
    // passed once every player's "ci" names a choice restart of the script (or, for a partner
    // that met already, the choice this restart returns to).
    bool StartSyncRestartChoiceCommand(std::function<void()> done) override;
    SyncCommandPhase SyncCommandPhase_() const { return m_syncCommandPhase; }
    // The script of the running runner holds a choice restart with this command id.
    bool IsChoiceRestartCommand(int commandId) const;
    // Sends this device's group save of this kind with the game manager's identity and loaded
    // save; `completion` runs once it was taken. A refusal is asked again on a later frame after
    // 1, 2 and 4 s, then one message asks the player, whose OK starts the tries again.
    void RequestGroupEpisodeSave(GroupEventType type, std::function<void()> completion);

private:
    bool StartSync(PlaybackState state, std::function<void()> done);
    void UpdateSyncCommand(RealtimeRoom& room, RealtimePlayer& local);
    void UpdateSyncRestartChoiceCommand(RealtimeRoom& room, RealtimePlayer& local);
    // The phases SendState, SyncState and End that both meetings share.
    void UpdateSyncTail(RealtimeRoom& room, RealtimePlayer& local);
    // The phases both meetings open with: SendSyncing waits until Syncing went out, SyncCommandId
    // until every player stands at the meeting or met there already; true once they all do.
    bool AllAtMeeting(RealtimeRoom& room, RealtimePlayer& local);
    // The runner whose script the meetings read: this device's, else the running story's.
    const CommandThread* ScriptRunner() const;
    // This device's position: its runner's command, else its save's; none without either.
    std::optional<int> LocalCommandId() const;
    // The player's "ci" stands at the running meeting (the point met at, or any choice restart).
    bool IsAtMeeting(const RealtimePlayer& player) const;
    // A partner that passed the running meeting already: its "ls" is the point met at, or its
    // "ci" the choice the restart returns to.
    bool HasMetAlready(const RealtimePlayer& player) const;

    SyncCommandPhase m_syncCommandPhase = SyncCommandPhase::End;
    std::function<void()> m_onCompletedSyncCommand;
    int m_syncAt = 0;  // this device's command at the running meeting

    // ---- Pause and the chapter end ----
public:
    // Marks play paused and pauses the running runner's automatic advance (and the server
    // log's auto mark); ResumePlay undoes both.
    void PausePlay();
    void ResumePlay();
    bool IsPausedPlay() const { return m_isPausedPlay; }

    // The checkpoints of a group chapter's end. Each is accepted only while Playing (else it
    // returns false, changes nothing and never calls back); it adds its bit to the local
    // player's GameEndState, waits until every room player shows that bit and then, back in
    // Playing, calls `done` once with true. While the partner is absent the wait stands still
    // (the partner-absence wait); without any connection, or when an error ends the game
    // meanwhile (the partner away PartnerAbsenceWaitTime, the client given up, the matching
    // ended), `done` gets false.
    // Both devices have reached the end of the script.
    bool StartSyncScenarioEnd(std::function<void(bool)> done);
    // Both have saved.
    bool StartSyncScenarioEndSaved(std::function<void(bool)> done);
    // Both have sent (or, the guest, skipped) the clear request.
    bool StartSyncScenarioEndSendClearAPI(std::function<void(bool)> done);
    // Both chose the next chapter within NextScenarioChoiceLimit seconds; at the limit the
    // local choice is withdrawn and `done` gets false.
    bool StartSyncNextScenarioChoice(std::function<void(bool)> done);
    static constexpr float NextScenarioChoiceLimit = 30.0f;
    static constexpr float PartnerAbsenceWaitTime = 1800.0f;

    ScenarioEndPhase ScenarioEndPhase_() const { return m_scenarioEndPhase; }
    // Seconds the running next-chapter choice, or choice outside the story, has waited.
    float ElapsedTotal() const override { return m_elapsedTotal; }

private:
    bool StartScenarioEnd(ScenarioEndPhase phase, std::function<void(bool)> done);
    void UpdateScenarioEnd(RealtimeRoom& room, RealtimePlayer& local);
    // Back in Playing at `next`, then the stored callback once.
    void CompleteScenarioEnd(ScenarioEndPhase next, bool success);
    void PublishGameEndBit(RealtimePlayer& local, GameEndState bit);

    bool m_isPausedPlay = false;
    ScenarioEndPhase m_scenarioEndPhase = ScenarioEndPhase::SendState;
    std::function<void(bool)> m_onCompletedSyncScenarioEnd;
    float m_elapsedTotal = 0;

    // ---- Quick-time events ----
public:
    // The runner opened a timing QTE's page: only in Playing (false otherwise), enters
    // QTETiming with no local outcome yet and publishes the QTE state and result Init.
    bool StartQTETiming() override;
    // The runner opened a rapid-tap QTE's page: only in Playing (false otherwise), enters
    // QTEBarrage with no local outcome yet and publishes the tap count 0, the shared phase and
    // the rapid-tap result Init and the QTE result Init. The page's item runs the shared phases;
    // the controller watches the room: a player away from the room is published as the
    // reconnection phase the item handles (the partner's or this device's), and once the item
    // has ended, "SYS_QTE_RESULT" is written (sent to the partner) from the host's result.
    bool StartQTEBarrage() override;
    // The runner opened a magic QTE's page: only in Playing (false otherwise), enters QTEMagic.
    // Played together, both devices publish their outcomes and "SYS_QTE_MAGIC_RESULT" is true
    // only when every player succeeded; played alone (solo), it is this device's outcome.
    bool StartQTEMagic(bool solo) override;
    // The page's local outcome: only in a QTE state (false otherwise, nothing stored). Both
    // devices then publish their outcomes; once every player has ended, "SYS_QTE_RESULT" is
    // written (sent to the partner) as true only when every player succeeded, the partner's
    // outcome goes to the server log, the controller is back in Playing and `reported` runs.
    bool SetQTETimingResult(bool isSuccess, std::function<void()> reported);
    // A QTE played alone inside group play: writes "SYS_QTE_RESULT" (sent to the partner),
    // ends a running QTE phase back in Playing and runs `reported` at once.
    void GroupSoloQteEnd(bool isSuccess, std::function<void()> reported);
    QTETimingPhase QTETimingPhase_() const { return m_qteTimingPhase; }
    QTEBarragePhase QTEBarragePhase_() const { return m_qteBarragePhase; }
    QTEMagicPhase QTEMagicPhase_() const { return m_qteMagicPhase; }
    bool QTEMagicSoloPlay() const { return m_qteMagicSoloPlay; }
    QTELocalResult QTEResult_() const { return m_qteResult; }
    // The controller is in one of the three QTE states.
    bool InQTE() const;

private:
    void UpdateQTETiming(RealtimeRoom& room, RealtimePlayer& local);
    // The rapid-tap step has its own rule for an absent partner: while its item handles the
    // reconnection it runs on, without the error check and the absence alert.
    void UpdateQTEBarrage(RealtimeRoom& room, RealtimePlayer& local);
    void UpdateQTEMagic(RealtimeRoom& room, RealtimePlayer& local);
    void UpdateQTEMagicSolo(RealtimePlayer& local);
    void UpdateQTEMagicGroup(RealtimeRoom& room, RealtimePlayer& local);
    // Back in Playing at `phase` End, then the page's callback once.
    void EndQTE();
    // The error check runs again and a skipped absence alert watches again.
    void ResumeChecksAfterBarrage();

    QTETimingPhase m_qteTimingPhase = QTETimingPhase::Init;
    QTEBarragePhase m_qteBarragePhase = QTEBarragePhase::Init;
    QTEMagicPhase m_qteMagicPhase = QTEMagicPhase::Init;
    bool m_qteMagicSoloPlay = false;
    QTELocalResult m_qteResult = QTELocalResult::None;
    std::function<void()> m_onQTEResult;

    // ---- Start lifecycle ----
public:
    // Takes the controller over for a group screen: back to Setup with the loading, choice and
    // pause marks, the error check, the partner-absence wait and the absence alert cleared; with
    // inGame the story's steps follow (Loading, Ready, Playing), else Setup leads straight to
    // Playing. Group play starts in auto mode. Until the first Initialize the controller stands
    // in Playing and only runs the synchronised operations started on it.
    void Initialize(bool inGame);
    // The game scene has loaded: Loading announces this player Ready.
    void EndLoading() { m_isLoadingEnded = true; }
    // Playing or later (End counts), not Error.
    bool IsPlayable() const;
    // Driving a story in the game scene and not paused for a choice outside it.
    bool InGame() const { return m_isInGame && !m_isPausedInGame; }
    SetupPhase SetupPhase_() const { return m_setupPhase; }
    // This device's loaded save when it is not the game manager's (a second device in one
    // process); null: the game manager's save and command runner.
    void SetSaveData(std::shared_ptr<UserSaveData> save) { m_save = std::move(save); }

private:
    void UpdateSetup(RealtimeSession* client);
    void UpdateLoading(RealtimePlayer& local);
    void UpdateReady(RealtimeRoom& room, RealtimePlayer& local);
    void UpdatePlaying(RealtimePlayer* local);
    void UpdatePublishProgress(RealtimePlayer* local);
    static bool IsPlayerReady(const RealtimePlayer& player);
    UserSaveData* SaveData() const;
    CommandThread* ActiveThread() const;

    bool m_isInGame = false;
    bool m_isPausedInGame = false;
    bool m_isLoadingEnded = false;
    bool m_lifecycleStarted = false;  // Initialize has run
    bool m_threadSeen = false;        // a runner was seen in Playing
    SetupPhase m_setupPhase = SetupPhase::Wait;
    LoadingPhase m_loadingPhase = LoadingPhase::Wait;
    ReadyPhase m_readyPhase = ReadyPhase::Wait;
    PlayEndPhase m_playEndPhase = PlayEndPhase::Idle;
    std::optional<IntervalTimer> m_publishTimer;
    std::shared_ptr<UserSaveData> m_save;

    // ---- Choices outside the story ----
public:
    // A decision both players take outside the script (continue or skip after a game over,
    // a cipher hint, a new game, an ending replay), by option id. Only in Playing: it enters
    // SelectChoices, publishes the option and waits up to ElapsedMaxOutGame seconds for the
    // partner's; then exactly one callback runs once, back in Playing: `onAgreed` when both
    // chose this option (after each player's "cmci" shows it), else `onFailed` with NotMatch
    // (another option), TimeIsUp (no answer in time) or Cancel (RequestCancelChoiceOutGame).
    // A failure waits while the waiting modal is held on the modal stack but inactive. Refused
    // (false, nothing changed, no callback ever) in any other state; the caller undoes its own
    // waiting then.
    bool SelectChoiceOutGame(std::int32_t choiceId, std::function<void()> onAgreed,
                             std::function<void(ChoiceFailureReason)> onFailed);
    // Withdraws the running out-of-story choice while it waits for the partner's option; only
    // while selecting choices.
    bool RequestCancelChoiceOutGame();
    // Around an out-of-story choice inside a running story: while paused the story's own steps
    // stand still (the controller runs its reduced step) and ElapsedMax is the out-game limit.
    void PauseInGame() { m_isPausedInGame = true; }
    void ResumeInGame() { m_isPausedInGame = false; }
    bool IsPausedInGame() const { return m_isPausedInGame; }
    // The limit the waiting modal counts down from: ElapsedMaxInGame while InGame, else
    // ElapsedMaxOutGame.
    float ElapsedMax() const override { return InGame() ? ElapsedMaxInGame : ElapsedMaxOutGame; }
    static constexpr float ElapsedMaxInGame = 30.0f;
    static constexpr float ElapsedMaxOutGame = 10.0f;
    // The running SelectChoices is an out-of-story choice.
    bool IsChoiceOutGame() const { return m_state == PlaybackState::SelectChoices && m_isChoiceOutGame; }

private:
    void UpdateSelectChoicesOutGame(RealtimeRoom& room, RealtimePlayer& local);
    // Back in Playing, then the one callback of the outcome.
    void FinishChoiceOutGame(bool agreed);

    bool m_isChoiceOutGame = false;
    bool m_isCancelRequested = false;
    ChoiceFailureReason m_failureReason = ChoiceFailureReason::NotMatch;
    std::function<void(ChoiceFailureReason)> m_onChoiceFailed;
};

}  // namespace game
