/*
 * Keeps the devices of a group-play room in step through a state machine that Update advances. A
 * Start call moves it from Playing into an operation such as a choice or a chapter-end checkpoint.
 * The operation publishes a value on the local player, waits for the partner's value, and returns
 * to Playing; its callbacks come from a later Update. A missing partner freezes the steps through
 * DoErrorCheck, and UpdateErrorCheck either lifts the freeze or enters the Error state, whose
 * message leads to the end of the game. Initialize starts a game's run through setup, loading and
 * readiness.
 */
#include "groupplay/GroupScenarioPlaybackController.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "api/ApiManager.h"
#include "api/ServerLogger.h"
#include "base/ServerLogContext.h"
#include "data/MasterDataManager.h"
#include "data/UserSaveData.h"
#include "engine/CommandThread.h"
#include "engine/RunningStory.h"
#include "engine/StoryScreen.h"
#include "groupplay/GroupPlayHooks.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabTables.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;
using Phase = SelectChoicePhase;

namespace {

template <class Pred>
bool AllPlayers(const RealtimeRoom& room, Pred pred) {
    return room.AllPlayers(pred);
}

// The player's choice values are those of the open choice: the local player's always; a
// partner's once it has been seen at that choice, while it stays there or has left it (0). The
// values of a partner at another choice are not taken.
bool OfChoice(const RealtimePlayer& p, int choiceStartCommandId, const std::vector<int>& seenActors) {
    if (p.IsLocal) return true;
    const bool seen = std::find(seenActors.begin(), seenActors.end(), p.ActorNumber) != seenActors.end();
    return seen && (p.ChoiceStartCommandId() == choiceStartCommandId || p.ChoiceStartCommandId() == 0);
}

void SetIsSelectedChoice(bool selected) {
    if (ChoiceProgress* progress = StoryScreen::CurrentProgress()) progress->IsSelectedChoice = selected;
}

}  // namespace

// A session set on the controller goes before the manager's. The result can be null and is looked
// up anew on each call, so do not keep it beyond the step that asked for it.
RealtimeSession* GroupScenarioPlaybackController::Client() const {
    if (m_client) return m_client;
    const GroupScenarioManager* group = GroupScenarioManager::Instance();
    return group ? group->Client() : nullptr;
}

bool GroupScenarioPlaybackController::IsClientConnected() const {
    const RealtimeSession* client = Client();
    return client && client->State() != RealtimeClientState::Idle &&
           client->State() != RealtimeClientState::None;
}

bool GroupScenarioPlaybackController::IsClientHost() const {
    const RealtimeSession* client = Client();
    return client && client->IsLocalPlayerHost();
}

GroupScenarioPlaybackController* GroupScenarioPlaybackController::OfRunningStory() {
    const RunningStory* story = RunningStory::Current();
    return story ? dynamic_cast<GroupScenarioPlaybackController*>(story->GroupPlayback()) : nullptr;
}

void GroupScenarioPlaybackController::Awake() {
    // The hook is copied before the call, so the function object stays alive even if the hook is
    // changed while it runs.
    if (auto reg = GroupPlayHooks::RegisterPlayback) reg(*this, true);
}

void GroupScenarioPlaybackController::OnDestroy() {
    if (auto reg = GroupPlayHooks::RegisterPlayback) reg(*this, false);
}

// Both go off together: with the check off and DoErrorCheck still set, Update would skip the story
// steps until the partner came back.
void GroupScenarioPlaybackController::EndGame() {
    IsEnabledUpdateErrorCheck = false;
    DoErrorCheck = false;
}

// No session counts as an absent partner, so an operation freezes rather than running on with
// nobody to answer.
bool GroupScenarioPlaybackController::IsPartnerAbsent() const {
    const RealtimeSession* client = Client();
    return !client || !client->IsRoomFull();
}

// Moves Playing to SelectChoices and returns false in any other state, so a second choice cannot
// start over an open one. The pick and its callbacks are handed in afterwards, since the setters
// below check for this state. Nothing is published here; that begins with the next Update that
// runs the choice step.
bool GroupScenarioPlaybackController::StartSelectChoices(int choiceStartCommandId,
                                                         ChoiceAnswerType answerType) {
    if (m_state != PlaybackState::Playing) return false;
    m_phase = Phase::Init;
    m_choiceStartCommandId = choiceStartCommandId;
    m_answerType = answerType;
    m_state = PlaybackState::SelectChoices;
    m_isChoiceOutGame = false;
    m_selectedChoiceId = 0;
    m_purchaseKey.clear();
    m_onChoiceExecuted = nullptr;
    // An abort asked for a choice that never finished (the game ended while it waited) is not
    // this choice's.
    m_isAbortRequested = false;
    // An empty list makes each partner count as unseen, so values left over from an earlier choice
    // are ignored until the partner has stood at this one.
    m_choiceActorsSeen.clear();
    m_foreignChoiceLogged = 0;
    return true;
}

// Accepted only after StartSelectChoices, and held until Finish clears it; a refused callback is
// dropped.
bool GroupScenarioPlaybackController::SetOnChoiceByPartner(std::function<void(int)> callback) {
    if (m_state != PlaybackState::SelectChoices) return false;
    m_onChoiceByPartner = std::move(callback);
    return true;
}

bool GroupScenarioPlaybackController::SetOnAbortSelectChoice(std::function<void()> callback) {
    if (m_state != PlaybackState::SelectChoices) return false;
    m_onAbortSelectChoice = std::move(callback);
    return true;
}

// Only stores the pick; a later Update publishes it once the phase reaches Select, so picking
// during the opening handshake is allowed. Id 0 is refused because 0 stands for "no pick", here
// and in the players' published values.
bool GroupScenarioPlaybackController::SelectChoice(int choiceId, const std::string& purchaseKey,
                                                   std::function<void()> onExecuted,
                                                   std::function<void()> onAborted) {
    if (m_state != PlaybackState::SelectChoices || m_isChoiceOutGame || choiceId == 0) return false;
    m_selectedChoiceId = choiceId;
    m_purchaseKey = purchaseKey;
    m_onChoiceExecuted = std::move(onExecuted);
    m_onChoiceAborted = std::move(onAborted);
    return true;
}

// The id must be that of the open choice, so an abort that comes late for an earlier choice does
// not touch this one. The flag is only a request: the flow of the answer type decides in which
// phases it is still heeded.
bool GroupScenarioPlaybackController::AbortSelectChoice(int choiceStartCommandId) {
    if (m_state != PlaybackState::SelectChoices || m_isChoiceOutGame ||
        choiceStartCommandId != m_choiceStartCommandId)
        return false;
    m_isAbortRequested = true;
    return true;
}

// Has to run before the choice step of the same frame, since OfChoice relies on the list. With
// choice 40 open, a partner at 40 is added; when it later shows 0 it has finished 40 and its
// values still count. A partner showing 0 without having been seen at 40 has not arrived yet, and
// one at 25 is ignored with a warning.
void GroupScenarioPlaybackController::NotePartnerChoices(const RealtimeRoom& room) {
    for (const auto& entry : room.Players) {
        const RealtimePlayer& player = *entry;
        if (player.IsLocal) continue;
        const int actor = player.ActorNumber;
        const int at = player.ChoiceStartCommandId();
        if (at == m_choiceStartCommandId) {
            if (std::find(m_choiceActorsSeen.begin(), m_choiceActorsSeen.end(), actor) ==
                m_choiceActorsSeen.end())
                m_choiceActorsSeen.push_back(actor);
        } else if (at != 0 && at != m_foreignChoiceLogged) {
            m_foreignChoiceLogged = at;
            Log::Warning("Choice {}: player {} stands at choice {}; its choice values are not taken",
                         m_choiceStartCommandId, actor, at);
        }
    }
}

template <class Pred>
bool GroupScenarioPlaybackController::AllOfChoice(const RealtimeRoom& room, Pred pred) const {
    // A partner that is not yet at the choice makes the test false, so a wait built on it goes on
    // instead of passing without that partner.
    return AllPlayers(room, [&](const RealtimePlayer& p) {
        return OfChoice(p, m_choiceStartCommandId, m_choiceActorsSeen) && pred(p);
    });
}

// Stricter than AllOfChoice: a partner that has already left the choice (0) does not pass, so
// penalties abort only while both are still in it.
bool GroupScenarioPlaybackController::IsAllPlayersAtChoice(const RealtimeRoom& room) const {
    return AllPlayers(
        room, [this](const RealtimePlayer& p) { return p.ChoiceStartCommandId() == m_choiceStartCommandId; });
}

// One step per frame: UpdateCommon handles the phases shared by the answer types and returns true
// when it has used up the frame; otherwise the flow of the answer type runs. A phase set in
// UpdateCommon is therefore acted on a frame later.
void GroupScenarioPlaybackController::UpdateSelectChoices(RealtimeRoom& room, RealtimePlayer& local) {
    // The server counts the event's penalties; too many while both stand at this choice abort it.
    if (ChoiceProgress* progress = StoryScreen::CurrentProgress();
        progress && progress->EventPenaltyNum > EventPenaltyLimit && IsAllPlayersAtChoice(room)) {
        Log::Info("Choice {}: {} event penalties; the choice is aborted", m_choiceStartCommandId,
                  progress->EventPenaltyNum);
        m_isAbortRequested = true;
        // Set back to 0 so that the same penalties do not abort the next choice as well.
        progress->EventPenaltyNum = 0;
    }
    if (UpdateCommon(room, local)) return;
    switch (m_answerType) {
        case ChoiceAnswerType::Group: UpdateGroupOrSolo(room, local, true); return;
        case ChoiceAnswerType::Solo: UpdateGroupOrSolo(room, local, false); return;
        case ChoiceAnswerType::SoloNoSync: UpdateSoloNoSync(local); return;
        case ChoiceAnswerType::Viewer: UpdateViewer(room, local); return;
    }
}

bool GroupScenarioPlaybackController::UpdateCommon(RealtimeRoom& room, RealtimePlayer& local) {
    switch (m_phase) {
        case Phase::Init:
            // The values of the last choice are overwritten together: the new id, no pick, and
            // Start as the judge result. Start is what SyncInit looks for in the partner, so an
            // old ReadyExecute or Abort cannot pass for an answer to this choice.
            local.SetChoiceStartCommandId(m_choiceStartCommandId);
            local.SetChoiceCommandId(0);
            local.SetChoiceJudgeResult(ChoiceJudgeResult::Start);
            m_phase = Phase::SendInit;
            return true;
        case Phase::SendInit:
            // The IsSend tests hold the phase until the local values went out. SoloNoSync then
            // skips the handshake and can pick at once; the others wait for the partner in
            // SyncInit.
            if (local.IsSendChoiceCommandId() && local.IsSendChoiceJudgeResult())
                m_phase = m_answerType == ChoiceAnswerType::SoloNoSync ? Phase::Select : Phase::SyncInit;
            return true;
        case Phase::SyncInit:
            if (AllOfChoice(room, [](const RealtimePlayer& p) {
                    return p.ChoiceJudgeResult() == ChoiceJudgeResult::Start;
                }))
                m_phase = m_answerType == ChoiceAnswerType::Viewer ? Phase::SelectByPartner : Phase::Select;
            return true;
        case Phase::SendReadyExecute:
            if (local.IsSendChoiceJudgeResult()) m_phase = Phase::SyncReadyExecute;
            return true;
        case Phase::SendAbort:
            // SoloNoSync waits for no answer, so it carries the abort out as soon as it was sent.
            if (local.IsSendChoiceJudgeResult())
                m_phase =
                    m_answerType == ChoiceAnswerType::SoloNoSync ? Phase::ExecuteAbort : Phase::SyncAbort;
            return true;
        case Phase::SyncAbort:
            // A partner that has finished its own abort still passes: Finish sets its start id to
            // 0 but leaves Abort standing, and OfChoice accepts 0 from a partner seen here.
            if (AllOfChoice(room, [](const RealtimePlayer& p) {
                    return p.ChoiceJudgeResult() == ChoiceJudgeResult::Abort;
                })) {
                m_phase = Phase::ExecuteAbort;
            } else if (PartnersExecuted(room)) {
                // This device's abort came after the partner had executed the option: it never
                // answers with Abort, so this device executes too and both stay in step.
                Log::Info("Choice {}: the partner executed before this device's abort; executing too",
                          m_choiceStartCommandId);
                m_phase = Phase::Execute;
            }
            return true;
        case Phase::Execute: {
            // Taken out of the member first, then run before Finish. The state is still
            // SelectChoices during the callback, so a StartSelectChoices called from inside it is
            // refused; the next choice has to wait for the return to Playing.
            auto executed = std::move(m_onChoiceExecuted);
            if (executed) executed();
            Finish(&local);
            return true;
        }
        case Phase::ExecuteAbort: {
            // Both abort callbacks run, the one registered for the choice before the one handed in
            // with the pick.
            auto abort = std::move(m_onAbortSelectChoice);
            auto aborted = std::move(m_onChoiceAborted);
            if (abort) abort();
            if (aborted) aborted();
            Finish(&local);
            return true;
        }
        default: return false;
    }
}

bool GroupScenarioPlaybackController::IsAbortRequested(const RealtimeRoom& room) const {
    return m_isAbortRequested || AnyPlayerAborted(room);
}

// Players who are not at this choice are passed over, so an Abort left from an earlier choice is
// not followed here.
bool GroupScenarioPlaybackController::AnyPlayerAborted(const RealtimeRoom& room) const {
    return std::any_of(room.Players.begin(), room.Players.end(), [&](const auto& p) {
        return OfChoice(*p, m_choiceStartCommandId, m_choiceActorsSeen) &&
               p->ChoiceJudgeResult() == ChoiceJudgeResult::Abort;
    });
}

// Starts from false, so that a room without a partner does not count as executed; one partner that
// does not fit ends the test. It works because Finish clears a player's start id and pick but not
// its judge result, so 0 together with ReadyExecute reads as done.
bool GroupScenarioPlaybackController::PartnersExecuted(const RealtimeRoom& room) const {
    bool any = false;
    for (const auto& entry : room.Players) {
        const RealtimePlayer& player = *entry;
        if (player.IsLocal) continue;
        // Seen at this choice, left it, and its last word was ready to execute.
        if (!OfChoice(player, m_choiceStartCommandId, m_choiceActorsSeen) ||
            player.ChoiceStartCommandId() != 0 ||
            player.ChoiceJudgeResult() != ChoiceJudgeResult::ReadyExecute)
            return false;
        any = true;
    }
    return any;
}

void GroupScenarioPlaybackController::SendAbortChoice(RealtimePlayer& local) {
    local.SetChoiceJudgeResult(ChoiceJudgeResult::Abort);
    m_phase = Phase::SendAbort;
}

// The pick is consumed here, so it is published once. The purchase key stays, since the group flow
// buys only after the picks were found equal.
void GroupScenarioPlaybackController::PublishSelected(RealtimePlayer& local) {
    local.SetChoiceCommandId(m_selectedChoiceId);
    m_selectedChoiceId = 0;
    m_phase = Phase::SendSelect;
}

// In the group flow both devices pick, compare and, on a match, buy; in the solo flow this device
// buys, publishes and waits until the partner has published a pick too. Group example: picks 3 and
// 3 give Match and lead to Purchase if there is a key, else straight to ReadyExecute. Picks 3 and
// 5 give NotMatch, SYS_CHOICE_MATCH false and no purchase, and both devices still go on to
// Execute.
void GroupScenarioPlaybackController::UpdateGroupOrSolo(RealtimeRoom& room, RealtimePlayer& local,
                                                        bool group) {
    // The group flow also heeds the partner's abort; the solo flow only its own.
    const bool abort = group ? IsAbortRequested(room) : m_isAbortRequested;
    const auto allPicked = [&] {
        return AllOfChoice(room, [](const RealtimePlayer& p) { return p.ChoiceCommandId() != 0; });
    };
    switch (m_phase) {
        case Phase::Select:
            if (abort)
                SendAbortChoice(local);
            else if (m_selectedChoiceId != 0 && (group || m_purchaseKey.empty()))
                PublishSelected(local);
            else if (m_selectedChoiceId != 0)
                m_phase = Phase::Purchase;  // solo: bought before the pick is published
            return;
        case Phase::Purchase:
            // Set before the request, because a completion that runs inside the call sets the next
            // phase itself and would otherwise be overwritten.
            m_phase = Phase::WaitPurchase;
            if (group) {
                RequestLocalPurchase(m_purchaseKey, false, [this] {
                    // The local player is fetched again when the purchase completes, possibly
                    // frames later: the reference passed to this step may be gone by then.
                    if (RealtimePlayer* me = LocalPlayerNow())
                        me->SetChoiceJudgeResult(ChoiceJudgeResult::ReadyExecute);
                    m_phase = Phase::SendReadyExecute;
                });
            } else {
                RequestLocalPurchase(m_purchaseKey, true, [this] {
                    if (RealtimePlayer* me = LocalPlayerNow()) PublishSelected(*me);
                });
            }
            return;
        case Phase::WaitPurchase: PurchaseStep(); return;
        case Phase::SendSelect:
            if (local.IsSendChoiceCommandId()) m_phase = Phase::SyncSelect;
            return;
        case Phase::SyncSelect:
            // A solo pick waits here for the partner's, which a partner that aborted (its time ran
            // out before it picked) never brings: its abort then ends the choice here too. This
            // device's own late abort is not taken once it picked (a viewer following it would
            // not abort).
            if (group ? abort : AnyPlayerAborted(room)) {
                SendAbortChoice(local);
            } else if (allPicked()) {
                if (group) {
                    m_phase = Phase::Judge;
                } else {
                    local.SetChoiceJudgeResult(ChoiceJudgeResult::ReadyExecute);
                    m_phase = Phase::SendReadyExecute;
                }
            }
            return;
        case Phase::Judge: {
            if (abort) return SendAbortChoice(local);
            // Both picks are still published at this point: a device clears its own only in
            // SyncJudge, after it has seen the other's judge result.
            const int mine = local.ChoiceCommandId();
            const bool match =
                AllOfChoice(room, [&](const RealtimePlayer& p) { return p.ChoiceCommandId() == mine; });
            local.SetChoiceJudgeResult(match ? ChoiceJudgeResult::Match : ChoiceJudgeResult::NotMatch);
            m_phase = Phase::SendJudge;
            return;
        }
        case Phase::SendJudge:
            if (local.IsSendChoiceJudgeResult()) m_phase = Phase::SyncJudge;
            return;
        case Phase::SyncJudge: {
            if (abort) return SendAbortChoice(local);
            // Anything but Start counts as judged, since a faster partner may already have
            // replaced its Match by ReadyExecute.
            if (!AllOfChoice(room, [](const RealtimePlayer& p) {
                    return p.ChoiceJudgeResult() != ChoiceJudgeResult::Start;
                }))
                return;
            // A partner's NotMatch can be replaced by ReadyExecute before it is read here; this
            // device's own NotMatch from Judge is still standing and keeps the result false.
            const bool allMatch = AllOfChoice(room, [](const RealtimePlayer& p) {
                return p.ChoiceJudgeResult() != ChoiceJudgeResult::NotMatch;
            });
            // Cleared only now, when the partner has judged and no longer needs this pick for its
            // comparison.
            local.SetChoiceCommandId(0);
            if (RunningStory* story = RunningStory::Current())
                story->SetSystemScenarioFlag("SYS_CHOICE_MATCH", allMatch, true);
            SetIsSelectedChoice(allMatch);
            // Each device buys the agreed option's product for its own player; differing picks
            // buy nothing.
            if (!m_purchaseKey.empty() && allMatch) {
                // The judge result stays at Match while the purchase runs. ReadyExecute follows
                // only on its completion, so the partner waits in SyncReadyExecute until this
                // player's purchase is through.
                m_phase = Phase::Purchase;
                return;
            }
            local.SetChoiceJudgeResult(ChoiceJudgeResult::ReadyExecute);
            m_phase = Phase::SendReadyExecute;
            return;
        }
        case Phase::SyncReadyExecute:
            // In the solo flow the viewer has already repeated the pick and goes only forward from
            // here, so an abort now would leave the two devices apart.
            if (group && abort) return SendAbortChoice(local);
            // A partner that executed first still counts, because its ReadyExecute survives
            // Finish; otherwise the slower device would hang here.
            if (AllOfChoice(room, [](const RealtimePlayer& p) {
                    return p.ChoiceJudgeResult() == ChoiceJudgeResult::ReadyExecute;
                })) {
                // The group flow stored its answer in SyncJudge, where it can be false; a solo
                // pick that gets this far counts as selected.
                if (!group) SetIsSelectedChoice(true);
                m_phase = Phase::Execute;
            }
            return;
        default: return;
    }
}

// The partner's values are not read at any point: once the pick went out, the choice executes in
// the next step.
void GroupScenarioPlaybackController::UpdateSoloNoSync(RealtimePlayer& local) {
    switch (m_phase) {
        case Phase::Select:
            if (m_isAbortRequested)
                SendAbortChoice(local);
            else if (m_selectedChoiceId != 0)
                PublishSelected(local);
            return;
        case Phase::SendSelect:
            if (local.IsSendChoiceCommandId()) {
                SetIsSelectedChoice(true);
                m_phase = Phase::Execute;
            }
            return;
        default: return;
    }
}

// The counterpart of the solo flow: it reports the partner's pick to the caller, publishes the
// pick made in answer, and so releases the partner's SyncSelect. It reads no abort request of its
// own; an Abort published by the partner is followed in SelectByPartner.
void GroupScenarioPlaybackController::UpdateViewer(RealtimeRoom& room, RealtimePlayer& local) {
    switch (m_phase) {
        case Phase::SelectByPartner:
            // The local player is in this list too, but Init has set its pick to 0 and its result
            // to Start, so it is passed over.
            for (const auto& entry : room.Players) {
                const RealtimePlayer& player = *entry;
                if (!OfChoice(player, m_choiceStartCommandId, m_choiceActorsSeen)) continue;
                if (player.ChoiceJudgeResult() == ChoiceJudgeResult::Abort) return SendAbortChoice(local);
                if (player.ChoiceCommandId() == 0) continue;
                m_phase = Phase::Select;
                // The phase is already Select when the callback runs, so a SelectChoice made from
                // inside it is published by the next step.
                if (m_onChoiceByPartner) m_onChoiceByPartner(player.ChoiceCommandId());
                return;
            }
            return;
        case Phase::Select:
            if (m_selectedChoiceId != 0) PublishSelected(local);
            return;
        case Phase::SendSelect:
            if (local.IsSendChoiceCommandId()) m_phase = Phase::SyncSelect;
            return;
        case Phase::SyncSelect:
            if (AllOfChoice(room, [](const RealtimePlayer& p) { return p.ChoiceCommandId() != 0; })) {
                local.SetChoiceJudgeResult(ChoiceJudgeResult::ReadyExecute);
                m_phase = Phase::SendReadyExecute;
            }
            return;
        case Phase::SyncReadyExecute:
            if (AllOfChoice(room, [](const RealtimePlayer& p) {
                    return p.ChoiceJudgeResult() == ChoiceJudgeResult::ReadyExecute;
                })) {
                SetIsSelectedChoice(true);
                m_phase = Phase::Execute;
            }
            return;
        default: return;
    }
}

RealtimePlayer* GroupScenarioPlaybackController::LocalPlayerNow() const {
    RealtimeSession* client = Client();
    return client ? client->GetLocalPlayer() : nullptr;
}

// Asks the service's own room for the actor number instead of the session's player list; without a
// session, client or service room the answer is false.
bool GroupScenarioPlaybackController::IsInServiceRoom(const RealtimePlayer& player) const {
    const RealtimeSession* session = Client();
    const RealtimeClient* client = session ? session->Client() : nullptr;
    const platform::realtime::RoomInfo* room = client ? client->GetCurrentRoom() : nullptr;
    return room && room->FindPlayer(player.ActorNumber);
}

// Replaces a purchase still pending, and makes the first attempt at once instead of a frame later.
void GroupScenarioPlaybackController::RequestLocalPurchase(const std::string& productKey, bool showLoading,
                                                           std::function<void()> completion) {
    m_purchase = PendingPurchase{productKey, showLoading, std::move(completion), false};
    PurchaseStep();
}

void GroupScenarioPlaybackController::PurchaseStep() {
    // One request at a time: nothing happens while an answer is due or while the player has the
    // error message open.
    if (!m_purchase || m_purchase->InFlight || m_purchase->AskingPlayer) return;
    if (m_purchase->RetryIn > 0) {
        // Counts down in frame time. The frame that reaches 0 still returns, so the request goes
        // out on the following step.
        m_purchase->RetryIn -= platform::loop::Time::DeltaTime();
        return;
    }
    const RunningStory* story = RunningStory::Current();
    ApiManager* api = ApiManager::Instance();
    MasterDataManager* master = MasterDataManager::Instance();
    const UserSaveData* save = story ? story->LoadedSave() : nullptr;
    const std::int32_t episode = save ? save->EpisodeId : 0;
    const LocalProductData* product = master ? master->GetLocalProduct(episode, m_purchase->Key) : nullptr;
    if (!api || !story || !story->PlayerIdentity() || !product) {
        // Nothing can be bought: the choice waits here (its time limit ends it), logged once.
        Log::Error("Choice {}: the in-story product \"{}\" cannot be bought: no {}", m_choiceStartCommandId,
                   m_purchase->Key,
                   !product ? "such product"
                   : api    ? "player identity"
                            : "API manager");
        m_purchase->InFlight = true;
        return;
    }
    TRUIBase* loading =
        m_purchase->ShowLoading ? ModalFacade::ShowLoading(true, LoadingStyle::Normal) : nullptr;
    ServerLogContext::UseSituation = 1;
    ServerLogContext::PlayerRubyUse += product->Rubies;
    ServerLogContext::IsPremium = "1";
    // Set before the request, so that a refusal arriving inside the call can clear it again.
    m_purchase->InFlight = true;
    // References are captured instead of plain pointers: the answer can arrive after the
    // controller or the loading modal was destroyed, so Get() is tested before use.
    const platform::Ref<GroupScenarioPlaybackController> self(this);
    const platform::Ref<TRUIBase> loadingRef(loading);
    api->RequestLocalPurchase(
        *story->PlayerIdentity(), *product, 1,
        [self, loadingRef] {
            if (TRUIBase* modal = loadingRef.Get()) modal->Hide();
            GroupScenarioPlaybackController* controller = self.Get();
            if (!controller || !controller->m_purchase) return;
            // Moved out before the reset, which would destroy it together with the purchase; the
            // completion then runs with nothing pending.
            auto completion = std::move(controller->m_purchase->Completion);
            controller->m_purchase.reset();
            if (completion) completion();
        },
        // The network layer has told the player; the purchase is asked again later.
        [self, loadingRef] {
            if (TRUIBase* modal = loadingRef.Get()) modal->Hide();
            if (GroupScenarioPlaybackController* controller = self.Get()) controller->OnPurchaseRefused();
        });
}

void GroupScenarioPlaybackController::OnPurchaseRefused() {
    if (!m_purchase) return;
    PendingPurchase& purchase = *m_purchase;
    purchase.InFlight = false;
    ++purchase.Failures;
    // The first request and PurchaseRetryLimit repeats are made without asking. Were the limit 3,
    // failures 1 to 3 would each schedule a repeat and the fourth would open the message.
    if (purchase.Failures <= PurchaseRetryLimit) {
        // 1 s, 2 s, 4 s ... so that a server in trouble is not hammered.
        purchase.RetryIn = PurchaseRetryFirstDelay * static_cast<float>(1 << (purchase.Failures - 1));
        Log::Warning("Choice {}: the purchase of \"{}\" failed ({} of {}); trying again in {} s",
                     m_choiceStartCommandId, purchase.Key, purchase.Failures, PurchaseRetryLimit + 1,
                     purchase.RetryIn);
        return;
    }
    Log::Error("Choice {}: the purchase of \"{}\" failed {} times; asking the player", m_choiceStartCommandId,
               purchase.Key, purchase.Failures);
    // Blocks PurchaseStep until the player closes the message, which starts a full new round of
    // attempts with the count at 0.
    purchase.AskingPlayer = true;
    MasterDataManager* master = MasterDataManager::Instance();
    const auto localised = [master](const char* key) {
        return master ? master->I18N(key) : std::string(key);
    };
    const platform::Ref<GroupScenarioPlaybackController> self(this);
    ModalFacade::ShowMessageModal(localised("NETWORK_DEFAULT_ERROR"), localised("TITLE_ERROR"), [self] {
        GroupScenarioPlaybackController* controller = self.Get();
        if (!controller || !controller->m_purchase) return;
        controller->m_purchase->Failures = 0;
        controller->m_purchase->RetryIn = 0;
        controller->m_purchase->AskingPlayer = false;
    });
}

// Ends a choice after execution and after an abort alike. Unused callbacks are dropped so that
// none reaches the next choice. The judge result has to stay as it is: a slower partner still
// reads ReadyExecute or Abort from it after this device has left.
void GroupScenarioPlaybackController::Finish(RealtimePlayer* local) {
    m_isAbortRequested = false;
    m_state = PlaybackState::Playing;
    m_onChoiceExecuted = nullptr;
    m_onChoiceByPartner = nullptr;
    m_onAbortSelectChoice = nullptr;
    m_onChoiceAborted = nullptr;
    m_purchase.reset();
    if (local) {
        local->SetChoiceStartCommandId(0);
        local->SetChoiceCommandId(0);
    }
}

// ---- Pause and the chapter end ----

void GroupScenarioPlaybackController::PausePlay() {
    m_isPausedPlay = true;
    ServerLogContext::PausedAutoMode = true;
    if (CommandThread* thread = ActiveThread()) thread->PauseAuto();
}

void GroupScenarioPlaybackController::ResumePlay() {
    m_isPausedPlay = false;
    ServerLogContext::PausedAutoMode = false;
    if (CommandThread* thread = ActiveThread()) thread->ResumeAuto();
}

bool GroupScenarioPlaybackController::StartSyncScenarioEnd(std::function<void(bool)> done) {
    return StartScenarioEnd(ScenarioEndPhase::SendState, std::move(done));
}

bool GroupScenarioPlaybackController::StartSyncScenarioEndSaved(std::function<void(bool)> done) {
    return StartScenarioEnd(ScenarioEndPhase::Save, std::move(done));
}

bool GroupScenarioPlaybackController::StartSyncScenarioEndSendClearAPI(std::function<void(bool)> done) {
    return StartScenarioEnd(ScenarioEndPhase::SendClearAPI, std::move(done));
}

bool GroupScenarioPlaybackController::StartSyncNextScenarioChoice(std::function<void(bool)> done) {
    if (!StartScenarioEnd(ScenarioEndPhase::SendSelect, std::move(done))) return false;
    // The time limit counts from here. m_elapsedTotal also grows during the other checkpoints, so
    // without the reset their waiting time would shorten this one.
    m_elapsedTotal = 0;
    return true;
}

// The Start calls above enter the same state and differ in the phase they begin at. When this
// returns false, done is discarded without being called, so the caller has to go on by itself.
bool GroupScenarioPlaybackController::StartScenarioEnd(ScenarioEndPhase phase,
                                                       std::function<void(bool)> done) {
    if (m_state != PlaybackState::Playing) {
        Log::Warning("The chapter-end checkpoint {} is refused: playback is in state {}",
                     static_cast<int>(phase), static_cast<int>(m_state));
        return false;
    }
    m_onCompletedSyncScenarioEnd = std::move(done);
    m_state = PlaybackState::ScenarioEnd;
    m_scenarioEndPhase = phase;
    return true;
}

// The state goes back to Playing, and done is taken out of the member, before done runs, so that
// the callback can start the next checkpoint at once; in the other order that start would be
// refused. `next` is only a resting value, as StartScenarioEnd sets the phase anew.
void GroupScenarioPlaybackController::CompleteScenarioEnd(ScenarioEndPhase next, bool success) {
    m_state = PlaybackState::Playing;
    m_scenarioEndPhase = next;
    auto done = std::move(m_onCompletedSyncScenarioEnd);
    m_onCompletedSyncScenarioEnd = nullptr;
    if (done) done(success);
}

// Adds the bit and keeps those set before: after Ready and then Saved the value holds both, so a
// partner still waiting for Ready is not held up by a device that has moved on.
void GroupScenarioPlaybackController::PublishGameEndBit(RealtimePlayer& local, GameEndState bit) {
    local.SetGameEndState(local.GameEndState() | static_cast<std::int32_t>(bit));
}

// A checkpoint takes at least three steps: publish the bit, wait until the players of the room
// have it, report. SendState, for instance, publishes Ready, SyncingState waits for it on both
// sides, and SyncedState completes with true.
void GroupScenarioPlaybackController::UpdateScenarioEnd(RealtimeRoom& room, RealtimePlayer& localPlayer) {
    using P = ScenarioEndPhase;
    RealtimePlayer* const local = &localPlayer;
    m_elapsedTotal += platform::loop::Time::DeltaTime();
    const auto allHave = [&room](GameEndState bit) {
        return AllPlayers(room, [bit](const RealtimePlayer& p) { return p.HasGameEndState(bit); });
    };
    switch (m_scenarioEndPhase) {
        case P::SendState:
            PublishGameEndBit(*local, GameEndState::Ready);
            m_scenarioEndPhase = P::SyncingState;
            return;
        case P::SyncingState:
            if (allHave(GameEndState::Ready)) m_scenarioEndPhase = P::SyncedState;
            return;
        case P::SyncedState: return CompleteScenarioEnd(P::SendSelect, true);
        case P::Save:
            PublishGameEndBit(*local, GameEndState::Saved);
            m_scenarioEndPhase = P::Saveing;
            return;
        case P::Saveing:
            if (allHave(GameEndState::Saved)) m_scenarioEndPhase = P::Saved;
            return;
        case P::Saved: return CompleteScenarioEnd(P::SendState, true);
        case P::SendClearAPI:
            PublishGameEndBit(*local, GameEndState::SendClearAPI);
            m_scenarioEndPhase = P::SeningClearAPI;
            return;
        case P::SeningClearAPI:
            if (allHave(GameEndState::SendClearAPI)) m_scenarioEndPhase = P::SendedClearAPI;
            return;
        case P::SendedClearAPI: return CompleteScenarioEnd(P::SendState, true);
        case P::Select: return;
        case P::SendSelect:
            PublishGameEndBit(*local, GameEndState::SelectedScenario);
            m_scenarioEndPhase = P::SyncSelect;
            return;
        case P::SyncSelect:
            // The limit is tested first, so a match seen in the frame that passes it is still
            // reported as time up.
            if (m_elapsedTotal > NextScenarioChoiceLimit)
                m_scenarioEndPhase = P::SendTimeIsUp;
            else if (allHave(GameEndState::SelectedScenario))
                m_scenarioEndPhase = P::SyncedSelect;
            return;
        case P::SyncedSelect: m_elapsedTotal = 0; return CompleteScenarioEnd(P::SendState, true);
        case P::SendTimeIsUp:
            Log::Info("The next-chapter choice was not matched within {} s", NextScenarioChoiceLimit);
            // Takes back only this bit, so that a later attempt does not meet an old agreement;
            // the other checkpoints stay passed.
            local->SetGameEndState(local->GameEndState() &
                                   ~static_cast<std::int32_t>(GameEndState::SelectedScenario));
            return CompleteScenarioEnd(P::SendState, false);
    }
}

// ---- Start lifecycle ----

void GroupScenarioPlaybackController::Initialize(bool inGame) {
    // From here on Update also runs the setup, progress and automatic-advance steps; before, it
    // only stepped operations started by hand. The room need not be joined yet, since the first
    // setup phase waits for it.
    m_lifecycleStarted = true;
    m_isInGame = inGame;
    m_isPausedInGame = false;
    m_state = PlaybackState::Setup;
    m_setupPhase = SetupPhase::Wait;
    m_selectedChoiceId = 0;
    m_purchaseKey.clear();
    m_isLoadingEnded = false;
    IsEnabledUpdateErrorCheck = false;
    DoErrorCheck = false;
    WaitTimeToError = 0;
    m_sessionAlertState = SessionAlertState::Init;
    WaitSessionAlertTime = 0;
    m_isCancelRequested = false;
    m_threadSeen = false;
    m_isPausedPlay = false;
    if (GroupScenarioManager* group = GroupScenarioManager::Instance()) group->IsEnabledAutoMode = true;
}

// Relies on the numeric order of PlaybackState: a state from Playing upward counts as playable
// unless it is Error, so the place of a new enum value decides what this returns for it.
bool GroupScenarioPlaybackController::IsPlayable() const {
    return static_cast<std::int32_t>(m_state) >= static_cast<std::int32_t>(PlaybackState::Playing) &&
           m_state != PlaybackState::Error;
}

UserSaveData* GroupScenarioPlaybackController::SaveData() const {
    if (m_save) return m_save.get();
    const RunningStory* story = RunningStory::Current();
    return story ? story->LoadedSave() : nullptr;
}

CommandThread* GroupScenarioPlaybackController::ActiveThread() const {
    // A device with a save of its own has no runner in this process.
    if (m_save) return nullptr;
    const RunningStory* story = RunningStory::Current();
    return story ? story->ActiveRunner() : nullptr;
}

void GroupScenarioPlaybackController::UpdateSetup(RealtimeSession* client) {
    switch (m_setupPhase) {
        case SetupPhase::Wait:
            if (IsClientConnected() && client->Room() && client->GetLocalPlayer())
                m_setupPhase = SetupPhase::Exec;
            return;
        case SetupPhase::Exec:
            // Until the timer exists UpdatePublishProgress does nothing, so no progress is
            // published before the room was joined.
            m_publishTimer.emplace(1000);
            m_setupPhase = SetupPhase::Next;
            return;
        case SetupPhase::Next:
            IsEnabledUpdateErrorCheck = true;
            // Outside the game the loading and ready steps are skipped, and the controller goes
            // straight to Playing.
            if (InGame()) {
                m_state = PlaybackState::Loading;
                m_loadingPhase = LoadingPhase::Wait;
            } else {
                m_state = PlaybackState::Playing;
            }
            return;
    }
}

void GroupScenarioPlaybackController::UpdateLoading(RealtimePlayer& local) {
    switch (m_loadingPhase) {
        case LoadingPhase::Wait:
            if (!m_isLoadingEnded) return;
            local.SetState(PlayerPlayState::Ready);
            m_loadingPhase = LoadingPhase::Send;
            return;
        case LoadingPhase::Send:
            if (local.IsSendState()) m_loadingPhase = LoadingPhase::Next;
            return;
        case LoadingPhase::Next:
            m_state = PlaybackState::Ready;
            m_readyPhase = ReadyPhase::Wait;
            return;
    }
}

// Playing counts too, because a partner that saw both ready first has already moved on. The two
// numbers are what UpdatePublishProgress publishes; while either is still negative for one player,
// the start is held back.
bool GroupScenarioPlaybackController::IsPlayerReady(const RealtimePlayer& player) {
    const bool state = player.State() == PlayerPlayState::Ready || player.State() == PlayerPlayState::Playing;
    return state && player.PlayerProperties.CommandId.GetValue() >= 0 &&
           player.PlayerProperties.LatestSyncPoint.GetValue() >= 0;
}

void GroupScenarioPlaybackController::UpdateReady(RealtimeRoom& room, RealtimePlayer& local) {
    switch (m_readyPhase) {
        case ReadyPhase::Wait:
            if (!AllPlayers(room, IsPlayerReady)) return;
            local.SetState(PlayerPlayState::Playing);
            m_readyPhase = ReadyPhase::Send;
            return;
        case ReadyPhase::Send:
            if (local.IsSendState()) m_readyPhase = ReadyPhase::Next;
            return;
        case ReadyPhase::Next: {
            m_state = PlaybackState::Playing;
            m_playEndPhase = PlayEndPhase::Idle;
            // The checkpoints of the last chapter end start again.
            local.SetGameEndState(static_cast<std::int32_t>(GameEndState::None));
            // Example: with sync point 120 here and 80 on the partner, least is 80 and both ids in
            // this device's save become 80. The partner finds least equal to its own value and
            // leaves its save alone.
            const int own = local.PlayerProperties.LatestSyncPoint.GetValue();
            int least = own;
            for (const auto& player : room.Players)
                least = std::min(least, player->PlayerProperties.LatestSyncPoint.GetValue());
            // The device that is ahead resumes from the partner's last synchronisation point.
            if (least != own) {
                if (UserSaveData* save = SaveData()) {
                    Log::Info("Group play resumes at the partner's sync point {} (this device was at {})",
                              least, own);
                    save->CommandId = least;
                    save->SyncCommandId = least;
                }
            }
            return;
        }
    }
}

void GroupScenarioPlaybackController::UpdatePlaying(RealtimePlayer* local) {
    switch (m_playEndPhase) {
        case PlayEndPhase::Idle:
            // The runner starts only once this state is reached; its absence means the end of
            // the script only after it has run.
            if (ActiveThread()) {
                m_threadSeen = true;
            } else if (m_threadSeen && local) {
                // Needs the local player: while the room is not joined the end stays unpublished
                // and is tried again in the next step.
                local->SetState(PlayerPlayState::End);
                m_playEndPhase = PlayEndPhase::Send;
            }
            return;
        case PlayEndPhase::Send:
            if (local && local->IsSendState()) m_playEndPhase = PlayEndPhase::End;
            return;
        case PlayEndPhase::End: return;
    }
}

// The running thread supplies the current command; without one the save's command stands in. The
// sync point comes from the save in both cases.
void GroupScenarioPlaybackController::UpdatePublishProgress(RealtimePlayer* local) {
    if (!m_publishTimer || !m_publishTimer->IsElapsed()) return;
    if (local) {
        const UserSaveData* save = SaveData();
        if (const CommandThread* thread = ActiveThread())
            local->PlayerProperties.CommandId.SetValue(thread->CommandId());
        else if (save)
            local->PlayerProperties.CommandId.SetValue(save->CommandId);
        if (save) local->PlayerProperties.LatestSyncPoint.SetValue(save->SyncCommandId);
    }
    // Restarted even when no local player was there to publish, so the next try comes an interval
    // later and not in the next frame.
    m_publishTimer->Restart();
}

}  // namespace game

// ---- The frame step, partner absence and errors ----

namespace game {

namespace {

// A room that the session still holds in another client state gives null here, and the operations
// that need the local player then pause.
RealtimeRoom* JoinedRoom(RealtimeSession* client) {
    return client && client->State() == RealtimeClientState::JoinedRoom ? client->Room() : nullptr;
}

bool IsSoloGame() {
    const RunningStory* story = RunningStory::Current();
    return story && story->IsSoloPlay();
}

}  // namespace

// The order counts. The error check runs first, so an error found now can show its message in this
// same frame. The session alert runs before the freeze returns, so its time goes on while the
// steps stand still.
void GroupScenarioPlaybackController::Update() {
    if (IsEnabledUpdateErrorCheck) UpdateErrorCheck();
    if (!Client()) {
        // Nobody can be met at a checkpoint without any connection.
        if (m_state == PlaybackState::ScenarioEnd) {
            Log::Warning("The chapter-end checkpoint {} fails: group play has no connection",
                         static_cast<int>(m_scenarioEndPhase));
            CompleteScenarioEnd(ScenarioEndPhase::SendState, false);
        }
        if (!IsSoloGame()) return;
    }
    UpdateSessionAlert();
    if (DoErrorCheck) {
        // Without the error check (before a group screen took the controller over, or after
        // EndGame) the wait never runs out, but it still ends when the partner is back.
        if (!IsEnabledUpdateErrorCheck && !IsPartnerAbsent()) DoErrorCheck = false;
        return;
    }
    if (RunsStorySteps()) {
        UpdateState();
        // Until a group screen takes the controller over it only runs the synchronised
        // operations started on it.
        if (!m_lifecycleStarted) return;
        UpdatePublishProgress(LocalPlayerNow());
        UpdateAutoMode();
    } else {
        UpdateOutGame();
        UpdatePublishProgress(LocalPlayerNow());
    }
}

// Called at the head of an operation's step. It sets the full waiting time whenever it is reached,
// but Update returns earlier while DoErrorCheck is set, so the time is not renewed each frame and
// can run out in UpdateErrorCheck.
bool GroupScenarioPlaybackController::FreezesForAbsentPartner() {
    if (!IsPartnerAbsent()) return false;
    if (!DoErrorCheck)
        Log::Info("Group play waits for the partner (state {}, at most {} s)", static_cast<int>(m_state),
                  PartnerAbsenceWaitTime);
    DoErrorCheck = true;
    WaitTimeToError = PartnerAbsenceWaitTime;
    return true;
}

// Where a case has tested local, room is non-null as well, since local is taken from it; that is
// why *room is dereferenced without a test of its own.
void GroupScenarioPlaybackController::UpdateState() {
    RealtimeSession* client = Client();
    RealtimeRoom* room = JoinedRoom(client);
    RealtimePlayer* local = room ? room->LocalPlayer : nullptr;
    switch (m_state) {
        case PlaybackState::Setup:
            if (client) UpdateSetup(client);
            return;
        case PlaybackState::Loading:
            if (local) UpdateLoading(*local);
            return;
        case PlaybackState::Ready:
            if (FreezesForAbsentPartner()) return;
            if (local) UpdateReady(*room, *local);
            return;
        case PlaybackState::Playing:
            if (m_lifecycleStarted) UpdatePlaying(local);
            return;
        case PlaybackState::SyncCommand:
            if (FreezesForAbsentPartner() || !local) return;
            UpdateSyncCommand(*room, *local);
            return;
        case PlaybackState::SyncRestartChoiceCommand:
            if (FreezesForAbsentPartner() || !local) return;
            UpdateSyncRestartChoiceCommand(*room, *local);
            return;
        case PlaybackState::SelectChoices:
            if (FreezesForAbsentPartner() || !local) return;
            if (m_isChoiceOutGame) return UpdateSelectChoicesOutGame(*room, *local);
            NotePartnerChoices(*room);
            UpdateSelectChoices(*room, *local);
            return;
        case PlaybackState::ScenarioEnd:
            if (FreezesForAbsentPartner() || !local) return;
            UpdateScenarioEnd(*room, *local);
            return;
        case PlaybackState::QTETiming:
            if (FreezesForAbsentPartner() || !local) return;
            UpdateQTETiming(*room, *local);
            return;
        case PlaybackState::QTEBarrage:
            // Unlike the other synchronised operations this one does not freeze for an absent
            // partner; it needs only the local player in a joined room.
            if (local) UpdateQTEBarrage(*room, *local);
            return;
        case PlaybackState::QTEMagic:
            if (FreezesForAbsentPartner() || !local) return;
            UpdateQTEMagic(*room, *local);
            return;
        case PlaybackState::Error: UpdateError(); return;
        case PlaybackState::End: return;
    }
}

// While the story steps do not run, only setup, a choice opened outside the story, and errors are
// stepped. Other states keep their phase and go on from it once the story steps run again.
void GroupScenarioPlaybackController::UpdateOutGame() {
    switch (m_state) {
        case PlaybackState::Setup:
            if (RealtimeSession* client = Client()) UpdateSetup(client);
            return;
        case PlaybackState::SelectChoices: {
            if (FreezesForAbsentPartner()) return;
            RealtimeRoom* room = JoinedRoom(Client());
            RealtimePlayer* local = room ? room->LocalPlayer : nullptr;
            // A choice of the story waits while the story is paused for one outside it.
            if (local && m_isChoiceOutGame) UpdateSelectChoicesOutGame(*room, *local);
            return;
        }
        case PlaybackState::Error: UpdateError(); return;
        default: return;
    }
}

// IsEnabledAutoMode is the wish and the thread's mode the fact; the story is told only when the
// two differ. A mode other than AUTO_DISABLED or AUTO_NORMAL is left alone.
void GroupScenarioPlaybackController::UpdateAutoMode() {
    const GroupScenarioManager* group = GroupScenarioManager::Instance();
    CommandThread* thread = ActiveThread();
    RunningStory* story = RunningStory::Current();
    if (!group || !thread || !story) return;
    if (group->IsEnabledAutoMode && thread->AutoPlayMode() == AutoMode::AUTO_DISABLED)
        story->AutoNormal();
    else if (!group->IsEnabledAutoMode && thread->AutoPlayMode() == AutoMode::AUTO_NORMAL)
        story->AutoStop();
}

namespace {

// The game ends, then the matching scene loads (the app's end of a matching).
void EndGameToMatchingScene() {
    if (auto end = GroupPlayHooks::EndMatching)
        end(false);
    else
        Log::Error("Group play cannot end the game: nothing ends matchings");
}

}  // namespace

void GroupScenarioPlaybackController::UpdateErrorCheck() {
    // In Setup the client may still be connecting, and in Error a second cause would replace the
    // message already chosen.
    if (m_state == PlaybackState::Setup || m_state == PlaybackState::End || m_state == PlaybackState::Error)
        return;
    RealtimeSession* client = Client();
    if (!client) return;
    // The lost connection is tested first, then the ended matching, then the partner's absence,
    // and the first cause found picks the message. The first two end the game at once, the third
    // only after WaitTimeToError has run out.
    if (client->State() == RealtimeClientState::Idle) return EnterError(ErrorMessagePhase::ShowMessage2);
    const RealtimeRoom* room = client->Room();
    if (room && room->RoomProperties.IsMatchingEnd.GetValue())
        return EnterError(ErrorMessagePhase::ShowMessage3);
    if (!DoErrorCheck) return;
    if (client->IsRoomFull()) {
        Log::Info("The partner is back; group play goes on (state {})", static_cast<int>(m_state));
        DoErrorCheck = false;
        WaitTimeToError = 0;
        return;
    }
    WaitTimeToError -= platform::loop::Time::DeltaTime();
    if (WaitTimeToError <= 0) EnterError(ErrorMessagePhase::ShowMessage1);
}

void GroupScenarioPlaybackController::EnterError(ErrorMessagePhase phase) {
    Log::Warning("Group play ends with an error (message {}, state {})", static_cast<int>(phase) + 1,
                 static_cast<int>(m_state));
    // Remembered before m_state changes, because the last step has to know whether a checkpoint
    // was waiting.
    const bool atCheckpoint = m_state == PlaybackState::ScenarioEnd;
    m_errorMessagePhase = phase;
    // Both go off: with DoErrorCheck still set, Update would return before UpdateError and the
    // message would not be shown while the partner is away.
    IsEnabledUpdateErrorCheck = false;
    DoErrorCheck = false;
    m_state = PlaybackState::Error;
    if (m_publishTimer) m_publishTimer->IsEnabled = false;
    ServerLogger::LogMatchingBreak(1);
    // The chapter end's caller goes on without the partner (its server requests are not lost)
    // while the message is shown; its next checkpoints are refused.
    if (atCheckpoint)
        if (auto done = std::exchange(m_onCompletedSyncScenarioEnd, nullptr)) done(false);
}

// Shows one message, waits for its OK and then ends the game. The phase is moved on before the
// modal opens, since this runs each frame and would otherwise open another; WaitEnd keeps the end
// from being asked for twice.
void GroupScenarioPlaybackController::UpdateError() {
    using P = ErrorMessagePhase;
    const auto show = [this](const char* title, const char* message) {
        m_errorMessagePhase = P::WaitCloseMessage;
        PausePlay();
        const platform::Ref<GroupScenarioPlaybackController> self(this);
        ShowMessageModal(
            title, message,
            [self] {
                if (GroupScenarioPlaybackController* controller = self.Get())
                    controller->m_errorMessagePhase = P::End;
            },
            nullptr);
    };
    switch (m_errorMessagePhase) {
        case P::ShowMessage1: return show("GSD31_DLG_11_TITLE", "GSD31_DLG_11_DESC");
        case P::ShowMessage2: return show("GSD31_DLG_10_TITLE", "GSD31_DLG_10_DESC");
        case P::ShowMessage3: return show("GSD31_DLG_9_TITLE", "GSD31_DLG_9_DESC");
        case P::WaitCloseMessage: return;
        case P::End:
            m_errorMessagePhase = P::WaitEnd;
            EndGameToMatchingScene();
            return;
        case P::WaitEnd: return;
    }
}

// The alert opens at most once per game: nothing here leaves Disp, and Initialize sets the state
// back to Init. It begins to watch the room only after the game has reached Playing, and from then
// on in whatever state the controller is.
void GroupScenarioPlaybackController::UpdateSessionAlert() {
    using S = SessionAlertState;
    // Only the group screens' games have the alert.
    if (!m_lifecycleStarted) return;
    const RealtimeSession* client = Client();
    const RealtimeRoom* room = client ? client->Room() : nullptr;
    switch (m_sessionAlertState) {
        case S::Init:
            if (m_state == PlaybackState::Playing) m_sessionAlertState = S::Check;
            return;
        case S::Check:
            // Without a room the alert does not start, but a countdown already running goes on.
            if (room && !room->IsFull()) {
                m_sessionAlertState = S::Wait;
                WaitSessionAlertTime = SessionAlertWaitTime;
            }
            return;
        case S::Wait: {
            WaitSessionAlertTime -= platform::loop::Time::DeltaTime();
            if (room && room->IsFull()) {
                m_sessionAlertState = S::Check;
                WaitSessionAlertTime = 0;
                return;
            }
            if (WaitSessionAlertTime > 0) return;
            m_sessionAlertState = S::Disp;
            Log::Info("The partner has been away {} s: asking whether to leave", SessionAlertWaitTime);
            const platform::Ref<GroupScenarioPlaybackController> self(this);
            // OK leaves the game; Cancel only brings a second message. The controller is reached
            // through a reference, as it may be gone when the player answers.
            ShowMessageModal(
                "GSD24_SESSION_ALERT1_TITLE", "GSD24_SESSION_ALERT1_DESC", [] { EndGameToMatchingScene(); },
                [self] {
                    // The game waits on for the partner.
                    if (GroupScenarioPlaybackController* controller = self.Get())
                        controller->ShowMessageModal(
                            "GSD24_SESSION_ALERT2_TITLE", "GSD24_SESSION_ALERT2_DESC", [] {}, nullptr);
                });
            return;
        }
        case S::Disp:
        case S::Skip: return;
    }
}

// Tries the error-modal layer, then the UI manager's modal object, and last the common dialog, so
// a missing layer does not swallow the message.
void GroupScenarioPlaybackController::ShowMessageModal(const std::string& titleKey,
                                                       const std::string& messageKey,
                                                       std::function<void()> onOk,
                                                       std::function<void()> onCancel) {
    const std::string title = MasterDataManager::Localised(titleKey);
    const std::string message = MasterDataManager::Localised(messageKey);
    platform::scene::Transform* parent = nullptr;
    if (GroupPlayHooks::ErrorModalLayer) parent = GroupPlayHooks::ErrorModalLayer();
    if (!parent)
        if (UIManager* ui = UIManager::Instance()) parent = ui->m_ModalObj.Get();
    if (parent) {
        // The callbacks are passed on without being moved: if the modal does not load, the common
        // dialog below still needs them.
        const UIData data = ModalMessage::MessageData(message, title, onOk, onCancel);
        if (TRUIManager::LoadUIBase<ModalMessage>(ModalPrefabTable::MODAL_MESSAGE(), parent, data, true))
            return;
        Log::Error("The group-play message \"{}\" did not open on the error layer", titleKey);
    }
    // No error layer: the common message dialog, whose answer runs one of the callbacks.
    ModalFacade::ShowMessageModal(message, title, std::move(onOk), std::move(onCancel));
}

}  // namespace game
