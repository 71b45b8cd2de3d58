// The version-1 runner's interactive steps: choices, cipher puzzles, QTEs, conditions, game
// over and the flag commands, with the branch flags a resumed chapter follows.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "api/ServerLogger.h"
#include "base/EditorInteractManager.h"
#include "base/ScenarioKeywords.h"
#include "base/ServerLogContext.h"
#include "canvas/CanvasManager.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "engine/ChoiceCommands.h"
#include "engine/CommandThreadV1.h"
#include "engine/CommandV1.h"
#include "engine/ConditionCommands.h"
#include "engine/CryptographCommands.h"
#include "engine/GroupEpisodeEvents.h"
#include "engine/GroupPlay.h"
#include "engine/QteCommands.h"
#include "engine/RunningStory.h"
#include "engine/SceneStateManager.h"
#include "engine/StoryPageHost.h"
#include "engine/StoryScreen.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/loop/Input.h"

namespace game {

using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;

// After this reset no page host is current and the event sender is empty. RequestGroupEpisodeEvent
// counts an empty sender as a failed attempt instead of calling it.
PF_STATIC_RESET(StoryPageHost, [] {
    StoryPageHost::SetCurrent(nullptr);
    GroupEpisodeEvents::Send = {};
});

namespace {

constexpr const char* kBranchFailed = "SYS_CHARACTER_BRANCH_FAILED==1";
// Both texts are conditions for EvalCondition, while SetFlag takes the bare flag name. The name in
// front of "==1" and the one passed to SetFlag have to stay the same, or the partner's failure
// would be shown again at later step ends.
constexpr const char* kPartnerFailureShown = "SYS_PARTNER_FAILURE_DISPLAYED==1";

// Reads the current room and knows nothing of a playback controller given through SetDevice; the
// member GroupConnected covers that case. No room counts as not connected.
bool IsGroupConnected() {
    const GroupRoomState* room = GroupRoomState::Current();
    return room && room->IsConnected();
}

// Null without a running story as well as without a loaded save, so callers test the one pointer
// for both.
UserSaveData* LoadedSave() {
    const RunningStory* story = RunningStory::Current();
    return story ? story->LoadedSave() : nullptr;
}

// No running story counts as solo, which keeps such a run from treating the player as one of a
// pair.
bool IsSoloGame() {
    const RunningStory* story = RunningStory::Current();
    return !story || story->IsSoloPlay();
}

// Without a running story the flag is dropped silently.
void SetFlag(const std::string& name, bool value) {
    if (RunningStory* story = RunningStory::Current()) story->SetSystemScenarioFlag(name, value, true);
}

// The progress flags go up before the page host is told, and EventUiOff takes them down after
// telling it. Missing progress does not keep the host from being told.
void EventUiOn(StoryPageHost& host) {
    if (ChoiceProgress* progress = StoryScreen::CurrentProgress())
        progress->IsEnableEventUI = progress->IsEnableQTE = true;
    host.OnEventUi(true);
}

void EventUiOff(StoryPageHost& host) {
    host.OnEventUi(false);
    if (ChoiceProgress* progress = StoryScreen::CurrentProgress())
        progress->IsEnableEventUI = progress->IsEnableQTE = false;
}

}  // namespace

StoryPageHost* CommandThreadV1::PageHost() const {
    return m_pageHost ? m_pageHost : StoryPageHost::Current();
}

GroupChoicePlayback* CommandThreadV1::Playback() const {
    if (m_playback) return m_playback;
    const RunningStory* story = RunningStory::Current();
    return story ? story->GroupPlayback() : nullptr;
}

// A controller given through SetDevice answers for its own device; the current room is asked only
// when there is none. IsRoomHost follows the same rule, so both answers come from the same source.
bool CommandThreadV1::GroupConnected() const {
    if (!m_playback) return IsGroupConnected();
    return m_playback->IsClientConnected();
}

bool CommandThreadV1::IsRoomHost() const {
    if (m_playback) return m_playback->IsClientHost();
    const GroupRoomState* room = GroupRoomState::Current();
    return room && room->IsHost();
}

// Called once the choice page is open. Either early return leaves that page open and sets no
// callbacks, so the choice is then answered on this device alone.
void CommandThreadV1::StartSharedChoice(const ChoiceStartCommand& choice, ChoiceAnswerType answerType) {
    GroupChoicePlayback* playback = Playback();
    if (!playback) {
        Log::Error(
            "Choice {}: group play is connected but there is no playback controller; the choice "
            "is played without the partner",
            choice.Id);
        return;
    }
    if (!playback->StartSelectChoices(choice.Id, answerType)) {
        Log::Warning("Choice {}: the group playback is not playing, so the shared choice did not start",
                     choice.Id);
        return;
    }
    if (answerType == ChoiceAnswerType::Viewer) {
        StoryPageHost* host = PageHost();
        // The playback keeps this callback, so it holds the host pointer by value and neither the
        // runner nor the command. The host must stay alive as long as a pick can still arrive.
        playback->SetOnChoiceByPartner([host](int chosenId) {
            if (host) host->OnChoiceByPartner(chosenId);
            if (ServerLogContext::ChoiceAnswerType == ChoiceAnswerType::Viewer) {
                // The pick was the partner's: this device's figures say so.
                ServerLogContext::SelectId.clear();
                // The id is cleared and the select mark set to "0" before the result is logged,
                // because the logger is given no arguments and the context has to be right by
                // then.
                ServerLogContext::IsSelect = "0";
                ServerLogger::LogChoiceResult();
            }
        });
    }
    // The id is copied out so that the abort callback needs no reference to the command.
    const int endId = choice.End ? choice.End->Id : choice.Id + 1;
    playback->SetOnAbortSelectChoice([endId] {
        if (RunningStory* story = RunningStory::Current()) story->GoToGameOver(endId);
    });
}

// A macro and not a function, because co_yield has to suspend the step that contains it. It uses
// the members status, CanPresent and Present, so it works only inside this class's routines. The
// first wait point reached also turns INITIALIZING into READY_TO_PLAY.
#define SORVANE_WAIT_POINT()                                                                \
    do {                                                                                    \
        if (status == COMMAND_STATUS::INITIALIZING) status = COMMAND_STATUS::READY_TO_PLAY; \
        while (!CanPresent()) co_yield Wait::NextFrame();                                   \
        Present();                                                                          \
    } while (false)

// The chapter number keeps equal command ids of different chapters apart: a choice starting at 120
// in chapter 3 gives "SYS_CHOICE_SELECTED_ID_3_120". Without a save the chapter is 0. Writer and
// reader both build the name here, so a changed format orphans the flags in existing saves.
std::string CommandThreadV1::BranchFlagName(int startId, bool isChoice) {
    const UserSaveData* save = LoadedSave();
    const int chapter = save ? save->ChapterId : 0;
    return std::string(isChoice ? "SYS_CHOICE_SELECTED_ID_" : "SYS_CONDITION_SUCCESS_ID_") +
           std::to_string(chapter) + "_" + std::to_string(startId);
}

// Each branch body runs from the command after its marker up to the next marker, or up to lastId
// for the last branch. With ids 10 and 20 and lastId 30, commands 11 to 19 and 21 to 29 are
// examined, and the routes are keyed 11 and 21.
std::optional<CommandThreadV1::GameOverRoutes> CommandThreadV1::FoundGameOverRoute(
    const std::vector<int>& ids, int lastId) const {
    if (m_commands.empty()) return std::nullopt;
    // Looks the id up in the list instead of using it as an index, and passes over null entries.
    // An id that is not found makes the caller leave that branch out.
    auto positionOf = [&](int id) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < m_commands.size(); ++i)
            if (m_commands[i] && m_commands[i]->Id == id) return i;
        return std::nullopt;
    };
    GameOverRoutes routes;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const int end = i + 1 < ids.size() ? ids[i + 1] : lastId;
        // Drops a branch whose end does not lie after its start, as with a repeated id or ids out
        // of order.
        if (end - ids[i] < 1) continue;
        // For an empty branch, such as marker 10 directly followed by marker 11, both positions
        // are that of 11 and the branch gets no route.
        const std::optional<std::size_t> from = positionOf(ids[i] + 1);
        const std::optional<std::size_t> to = positionOf(end);
        if (!from || !to || *to < *from) continue;
        // The body without the next branch start or the block end.
        if (*to == *from) continue;
        bool gameOver = false;
        // Searches backwards from the last body command. The test compares k before lowering it,
        // so the unsigned index can reach position 0 without wrapping round.
        for (std::size_t k = *to; k-- > *from;) {
            const ScenarioCommand& c = *m_commands[k];
            if (IsCommand<GameOverCommand>(c)) {
                gameOver = true;
                break;
            }
            // A nested block that closes after the last game over ends the search: the game over
            // may lie in just one of its branches, so the outer branch does not count as lost.
            if (IsCommand<ChoiceEndCommand>(c) || IsCommand<ConditionEndCommand>(c)) break;
        }
        routes.emplace_back(ids[i] + 1, gameOver);
    }
    return routes;
}

// Must run after m_commandId has moved to the branch body, since that id is both the value stored
// and the key looked up in the routes.
void CommandThreadV1::SaveBranchConditionFlag(int startId, const std::optional<GameOverRoutes>& routes,
                                              bool isChoice) {
    int value = m_commandId;
    if (routes && !routes->empty()) {
        auto survivor = std::find_if(routes->begin(), routes->end(), [](const auto& r) { return !r.second; });
        auto taken = std::find_if(routes->begin(), routes->end(),
                                  [&](const auto& r) { return r.first == m_commandId; });
        // With routes {11, true} and {21, false}, taking 11 stores 21, so a resumed chapter
        // follows the branch that survives. If all routes end in a game over, or the current id is
        // no route, the id itself is stored.
        if (survivor != routes->end() && taken != routes->end() && taken->second) value = survivor->first;
    }
    // The id is stored as a float, which holds whole numbers exactly up to 16,777,216.
    // SavedBranchTarget turns it back into an int.
    if (RunningStory* story = RunningStory::Current())
        story->SetSystemScenarioFlag(BranchFlagName(startId, isChoice), static_cast<float>(value), true);
}

int CommandThreadV1::SavedBranchTarget(int startId, bool isChoice, const std::vector<int>& allowed,
                                       int fallback) const {
    const UserSaveData* save = LoadedSave();
    if (!save) return fallback;
    const std::string name = BranchFlagName(startId, isChoice);
    // A flag that was never written is the ordinary case for a branch not yet taken, so it gives
    // the fallback without a warning.
    if (!save->ChapterFlags.NumericFlags.contains(name)) return fallback;
    const float raw = save->ChapterFlags.GetValue(name);
    // Converting a float outside the int range is undefined in C++, so the cast is limited to
    // finite values below 2.0e9. NaN and larger finite values leave 0, and infinities give the
    // lowest int; all of them still have to pass the list check below. A fraction is cut off, 21.7
    // becoming 21.
    int value = 0;
    if (std::isinf(raw))
        value = std::numeric_limits<int>::min();
    else if (std::isfinite(raw) && std::fabs(raw) < 2.0e9f)
        value = static_cast<int>(raw);
    // A save made before the script changed, or a partner's value, may name any id.
    if (std::find(allowed.begin(), allowed.end(), value) != allowed.end()) return value;
    Log::Warning("Flag {} names command {}, which is no branch of command {}; command {} is taken", name,
                 ScenarioFlagSet::FormatNumber(raw), startId, fallback);
    return fallback;
}

bool CommandThreadV1::IsNeedPartnerFailureDisplay() {
    // Checked at every step end: the cheap answers first.
    if (EditorInteractManager::IsInEditorMode() || !IsGroupConnected()) return false;
    // The shown flag is looked for in the local save here and again in the local player's room
    // flags below; either one is enough to stop.
    const UserSaveData* save = LoadedSave();
    if (save && save->ChapterFlags.EvalCondition(kPartnerFailureShown)) return false;
    const GroupRoomState* group = GroupRoomState::Current();
    const std::vector<GroupRoomState::PlayerChapterFlags> players =
        group ? group->RoomPlayersChapterFlags() : std::vector<GroupRoomState::PlayerChapterFlags>();
    if (players.empty()) return false;
    bool localFailure = save && save->ChapterFlags.EvalCondition(kBranchFailed);
    bool partnerFailure = false;
    // The list is read to its end before deciding, because the local player may come after a
    // failed partner and a local failure outranks the partner's. Players without flags are passed
    // over.
    for (const auto& player : players) {
        if (!player.Flags) continue;
        if (player.IsLocal) {
            if (player.Flags->EvalCondition(kPartnerFailureShown)) return false;
            localFailure = localFailure || player.Flags->EvalCondition(kBranchFailed);
        } else {
            partnerFailure = partnerFailure || player.Flags->EvalCondition(kBranchFailed);
        }
    }
    // This device failed its own branch: the partner's failure is not shown on top of it.
    if (localFailure) {
        // Besides answering, this query marks the failure as already shown, so later step ends
        // stop at the check above.
        SetFlag("SYS_PARTNER_FAILURE_DISPLAYED", true);
        return false;
    }
    return partnerFailure;
}

// Only raises the two marks and does not clear them. Both can be raised in one call when both
// players failed.
void CommandThreadV1::SetFailerLog() {
    if (!IsGroupConnected()) return;
    const GroupRoomState* group = GroupRoomState::Current();
    if (!group) return;
    for (const auto& player : group->RoomPlayersChapterFlags()) {
        if (!player.Flags || !player.Flags->EvalCondition(kBranchFailed)) continue;
        (player.IsLocal ? ServerLogContext::SelfBranchFailed : ServerLogContext::PartnerBranchFailed) = true;
    }
}

void CommandThreadV1::SendChoiceLog() {
    if (ServerLogContext::SelectId.empty() || !ServerLogContext::ChoiceLogPending) return;
    switch (ServerLogContext::ChoiceAnswerType) {
        case ChoiceAnswerType::Solo:
        case ChoiceAnswerType::SoloNoSync: ServerLogger::LogChoiceResult(); break;
        case ChoiceAnswerType::Group: ServerLogger::LogMajorityChoiceResult(); break;
        // A viewer's result is logged by the partner callback that StartSharedChoice sets.
        case ChoiceAnswerType::Viewer: break;
    }
}

Routine CommandThreadV1::StepPartnerFailure() {
    StoryPageHost* host = PageHost();
    // Without a host nothing was shown, so the flag below stays unset.
    if (!host) co_return;
    bool closed = false;
    // The callback writes to a local of this routine, which stays alive while the loop waits for
    // it.
    host->ShowPartnerFailed([&closed] { closed = true; });
    while (!closed) co_yield Wait::NextFrame();
    SetFlag("SYS_PARTNER_FAILURE_DISPLAYED", true);
}

Routine CommandThreadV1::StepMeetPartner(const ScenarioCommand& c, bool restart) {
    GroupChoicePlayback* playback = Playback();
    // The playback keeps the callback; it may report after this runner has gone.
    auto met = std::make_shared<bool>(false);
    const auto done = [met] { *met = true; };
    // A refused or impossible start returns before the waiting modal is shown; otherwise the loop
    // would wait for a report that is not coming.
    const bool started = playback && (restart ? playback->StartSyncRestartChoiceCommand(done)
                                              : playback->StartSyncCommand(done));
    if (!started) {
        Log::Warning("Command {}: the group playback {} the meeting with the partner; the run goes on", c.Id,
                     playback ? "refused" : "is missing for");
        co_return;
    }
    // A second device in one process has no in-game screen of its own.
    const bool ownScreen = !m_playback;
    if (RunningStory* story = RunningStory::Current(); story && ownScreen) story->ShowWaitingForPartner(true);
    while (!*met && status != COMMAND_STATUS::TERMINATING) co_yield Wait::NextFrame();
    // The running story is fetched again, so no pointer to it is held across the frames spent
    // waiting. A terminate request ends the wait too, and the modal is taken down in that case as
    // well.
    if (RunningStory* story = RunningStory::Current(); story && ownScreen)
        story->ShowWaitingForPartner(false);
}

// Ends in one of two ways: the request succeeded and status is untouched, or status is
// TERMINATING. A caller with more work to do has to test status afterwards. The event type is
// taken by value because the routine outlives the expression that started it.
Routine CommandThreadV1::RequestGroupEpisodeEvent(bool begin, bool isAnotherAct, std::string eventType) {
    StoryPageHost* host = PageHost();
    if (host) host->ShowLoading();
    while (true) {
        for (int attempt = 1; attempt <= GroupEpisodeEvents::MaxAttempts; ++attempt) {
            // The first attempt goes out at once; the delay comes before the second and later
            // ones.
            if (attempt > 1) co_yield Wait::Seconds(GroupEpisodeEvents::RetryDelay(attempt));
            // A fresh result for each attempt. It stays empty until the reply comes, so "no answer
            // yet" differs from "failed".
            std::optional<bool> result;
            if (GroupEpisodeEvents::Send)
                GroupEpisodeEvents::Send(begin, isAnotherAct, eventType, [&result](bool ok) { result = ok; });
            else
                result = false;
            while (!result) co_yield Wait::NextFrame();
            if (*result) {
                if (host) host->HideLoading();
                co_return;
            }
            Log::Warning("Group event {} request ({}) failed, attempt {} of {}", begin ? "begin" : "end",
                         eventType, attempt, GroupEpisodeEvents::MaxAttempts);
        }
        // With no host there is no way to ask the player, so the run is ended instead of retrying
        // without limit.
        if (!host) {
            status = COMMAND_STATUS::TERMINATING;
            co_return;
        }
        // A yes goes back to the outer loop and starts a full new series from attempt 1, with the
        // loading display still up. A no hides it and ends the run.
        std::optional<bool> retry;
        host->ShowMessage(
            "The connection failed. Try again?", "", [&retry] { retry = true; }, [&retry] { retry = false; });
        while (!retry) co_yield Wait::NextFrame();
        if (!*retry) {
            host->HideLoading();
            Log::Info("The player left the chapter after the group event request failed");
            status = COMMAND_STATUS::TERMINATING;
            co_return;
        }
    }
}

// ---- Choices

Routine CommandThreadV1::StepObjectChoice(const ScenarioCommand& c) {
    // The cast has no check of its own, so this step may be given only a choice start command.
    const auto& choice = static_cast<const ChoiceStartCommand&>(c);
    SORVANE_WAIT_POINT();
    while (status != COMMAND_STATUS::TERMINATING) {
        if (platform::loop::Input::GetMouseButtonDown(0)) {
            // The name of the clicked canvas object is compared with the options' texts. A match
            // on option 15 continues at 16, the first command of its body. A click on nothing, or
            // on an object that is no option, is ignored and the wait goes on.
            if (std::optional<std::string> hit = CanvasManager::HitTest()) {
                for (const ChoiceItemCommand* item : choice.Items) {
                    if (item && item->Text == *hit) {
                        m_commandId = item->Id + 1;
                        co_return;
                    }
                }
            }
        }
        co_yield Wait::NextFrame();
    }
}

// Take a choice 10 with options 11 and 20 and end 30. A start at 25 enters the body at 21; a start
// at 20 sets the start back to 10 so that the choice is played; a start at 30 or later follows the
// saved branch. The start command is a reference because the second case has to change it for the
// whole run.
void CommandThreadV1::FastForwardChoice(const ScenarioCommand& c, int& startCommand) {
    const auto& choice = static_cast<const ChoiceStartCommand&>(c);
    if (choice.Items.empty()) {
        m_commandId = choice.End ? choice.End->Id : choice.Id + 1;
        return;
    }
    // A choice without an end counts as reaching to the end of the script, so a start command
    // inside or after it is handled as lying in the block.
    const int endId = choice.End ? choice.End->Id : std::numeric_limits<int>::max();
    if (startCommand < endId) {
        // Searched from the last option back, so the first one not beyond the start command is the
        // one whose body contains it. This relies on the options standing in ascending id order.
        for (auto it = choice.Items.rbegin(); it != choice.Items.rend(); ++it) {
            if ((*it)->Id > startCommand) continue;
            if ((*it)->Id == startCommand) {
                // Starting on an option plays the choice again: the command before it runs
                // once more, fast-forwarded, and the choice then runs in play. An option or
                // branch marker before it would jump past its block's end, and with it past
                // this choice, so the run then goes to the choice itself.
                startCommand = choice.Id;
                const ScenarioCommand* before = choice.Id > 1 ? FindCommand(choice.Id - 1) : nullptr;
                const bool marker =
                    before && (IsCommand<ChoiceItemCommand>(*before) || IsCommand<ConditionCommand>(*before));
                m_commandId = before && !marker ? choice.Id - 1 : choice.Id;
            } else {
                m_commandId = (*it)->Id + 1;
            }
            return;
        }
        // The start lies before the first option, so the run simply goes on with the command after
        // the choice start.
        m_commandId = choice.Id + 1;
        return;
    }
    const int fallback = choice.Items.back()->Id + 1;
    // The editor does not look at saved flags and takes the last option's body.
    if (EditorInteractManager::IsInEditorMode()) {
        m_commandId = fallback;
        return;
    }
    // For options 11 and 20 and end 30 the accepted ids are 12, 21 and 30. The end is included
    // because a flag may have been saved with the run standing there.
    std::vector<int> allowed;
    for (const ChoiceItemCommand* item : choice.Items) allowed.push_back(item->Id + 1);
    if (choice.End) allowed.push_back(choice.End->Id);
    m_commandId = SavedBranchTarget(choice.Id, true, allowed, fallback);
}

Routine CommandThreadV1::StepChoiceStart(const ScenarioCommand& c) {
    const auto& choice = static_cast<const ChoiceStartCommand&>(c);
    StoryPageHost* host = PageHost();
    ChoiceProgress* blocks = StoryScreen::CurrentProgress();
    if (!host || !blocks || !choice.End) {
        Log::Error("Command {}: {}, so the runner does not play the choice; the run stops here", c.Id,
                   !choice.End ? "it has no end"
                   : host      ? "there is no in-game UI"
                               : "there is no page host");
        m_stoppedAt = c.Id;
        m_runEnded = true;
        co_return;
    }
    ChoiceProgress& progress = *blocks;
    // The answer reaches this routine as a change of m_commandId made elsewhere. The id at entry
    // is kept so that the wait below can notice it.
    const int prevCommand = m_commandId;
    RunningStory* story = RunningStory::Current();
    if (story) story->AutoStop();

    const int endId = choice.End->Id;
    // A block is open from its first showing until StepChoiceEnd removes its end id. Coming back
    // to the choice before that is not a first time, so the remaining lives carry over.
    const bool firstTime = !progress.IsProccessingChoiceDict.contains(endId);
    // Lives and picks are worked on as copies and written back once the page has opened.
    int currentLife = progress.CurrentLife;
    std::vector<int> selected = progress.SelectedChoiceCommandIdList;
    ServerLogContext::ResetChoiceLog();
    ServerLogContext::IsTimeLimit = choice.TimeLimit > 0 ? 1 : 0;
    ServerLogContext::IsFlagAppearance =
        std::any_of(choice.Items.begin(), choice.Items.end(),
                    [](const ChoiceItemCommand* item) { return item && !item->FlagName.empty(); })
            ? 1
            : 0;
    ServerLogContext::IsNumberLimit = choice.LifeNum > 0 ? 1 : 0;
    // The begin request goes out only while no other choice block is open, so a nested choice
    // sends none. StepChoiceEnd mirrors this by sending the end request when one block is left.
    if (firstTime) {
        currentLife = choice.LifeNum;
        selected.clear();
        // In group play the room's master (or either player for a choice without sync) tells
        // the server that the choice begins.
        if (GroupConnected() && (IsRoomHost() || choice.NoSync) && progress.IsProccessingChoiceDict.empty())
            co_yield Wait::For(RequestGroupEpisodeEvent(
                true, choice.NoSync, choice.AnswerCharaId || choice.NoSync ? "CHOICE" : "MAJORITY_CHOICE"));
        // The request may have ended with the player leaving, in which case no page may open.
        if (status == COMMAND_STATUS::TERMINATING) co_return;
    } else if (choice.LifeNum < 1 && !choice.SaveSelection) {
        // A choice with neither lives nor kept selections forgets the earlier picks when it is
        // shown again.
        selected.clear();
    }
    // Not reachable on the first showing, where the lives were just filled. With 2 lives in a solo
    // game the first pick leaves 1 and the second 0, and the third showing ends here.
    if (choice.LifeNum >= 1 && currentLife <= 0) {
        // The lives are used up.
        if (story && story->ActiveRunner() == this)
            story->GoToGameOver(endId);
        else
            m_commandId = endId;
        co_return;
    }

    // Who answers: both players (with or without sync), or the player of the answering
    // character while the other watches.
    ChoiceAnswerType answerType = ChoiceAnswerType::Solo;
    const UserDataManager* users = UserDataManager::Instance();
    // With an answering character but no individual save data the type stays Solo.
    if (!users || !choice.AnswerCharaId)
        answerType = choice.NoSync ? ChoiceAnswerType::SoloNoSync : ChoiceAnswerType::Group;
    else if (users->UserScenarioSaveDataIndividual)
        answerType = users->EqualPlayerResourceId(*choice.AnswerCharaId) ? ChoiceAnswerType::Solo
                                                                         : ChoiceAnswerType::Viewer;
    // Comes last because it overrides everything decided above, a choice without sync included.
    if (IsSoloGame()) answerType = ChoiceAnswerType::Solo;

    // Progress is still untouched here, so after a failed open the block is not marked and the
    // next attempt counts as the first.
    if (!host->OpenChoiceSelect(choice, answerType, firstTime, currentLife, selected)) {
        Log::Error("Command {}: the choice page did not open; the run stops here", c.Id);
        m_stoppedAt = c.Id;
        m_runEnded = true;
        co_return;
    }
    progress.IsProccessingChoiceDict.try_emplace(endId, true);
    progress.CurrentLife = currentLife;
    progress.SelectedChoiceCommandIdList = std::move(selected);
    host->OnEventUi(true);
    progress.IsEnableEventUI = true;
    // Cleared before the wait, because its value afterwards tells whether this showing led to a
    // selection.
    progress.IsSelectedChoice = false;
    // Started after the page has opened, because the partner's pick is passed on to that page.
    if (GroupConnected()) StartSharedChoice(choice, answerType);

    SORVANE_WAIT_POINT();
    while (m_commandId == prevCommand && status != COMMAND_STATUS::TERMINATING) co_yield Wait::NextFrame();
    // Terminated without an answer: the page is closed, but no life is used and no branch flag is
    // written.
    if (m_commandId == prevCommand) {
        host->HideChoiceSelect();
        co_return;
    }

    // In group play a life is used only when a selection was marked; in a solo game leaving the
    // wait with a new id is enough. The test on the lives keeps a choice without a limit at 0
    // instead of going negative.
    if (progress.IsSelectedChoice || IsSoloGame()) {
        progress.SelectedChoiceCommandIdList.push_back(m_commandId);
        if (progress.CurrentLife > 0) --progress.CurrentLife;
    }
    progress.IsEnableEventUI = false;
    host->OnEventUi(false);
    std::vector<int> ids;
    for (const ChoiceItemCommand* item : choice.Items) ids.push_back(item->Id);
    SaveBranchConditionFlag(choice.Id, FoundGameOverRoute(ids, endId), true);
    host->HideChoiceSelect();
}

Routine CommandThreadV1::StepChoiceEnd(const ScenarioCommand& c, bool inPlay) {
    const auto& end = static_cast<const ChoiceEndCommand&>(c);
    if (inPlay) {
        SORVANE_WAIT_POINT();
        if (ChoiceProgress* blocks = StoryScreen::CurrentProgress()) {
            ChoiceProgress& progress = *blocks;
            // The size test comes before the erase, so 1 means that this is the last open block
            // and a nested end sends nothing.
            if (GroupConnected() && (IsRoomHost() || end.NoSync) &&
                progress.IsProccessingChoiceDict.size() == 1)
                co_yield Wait::For(RequestGroupEpisodeEvent(false, end.NoSync, ""));
            progress.IsProccessingChoiceDict.erase(end.Id);
            progress.CurrentLife = 0;
            progress.EventPenaltyNum = 0;
        }
        if (StoryScreen* screen = StoryScreen::Current()) screen->ShowEventTimer(false);
    }
    // Also done while fast-forwarding, since the state collected inside the block would otherwise
    // still be there where the resumed chapter starts.
    if (end.EndScreenClear) SceneStateManager::ResetState();
    m_commandId = c.Id + 1;
}

// ---- Cipher puzzles

Routine CommandThreadV1::StepCryptographStart(const ScenarioCommand& c) {
    const auto& start = static_cast<const CryptographStartCommand&>(c);
    StoryPageHost* host = PageHost();
    StoryScreen* screen = StoryScreen::Current();
    ChoiceProgress* blocks = screen ? screen->Progress() : nullptr;
    if (!host || !blocks) {
        Log::Error(
            "Command {}: there is no page host or in-game UI, so the runner does not play the cipher "
            "puzzle; the run stops here",
            c.Id);
        m_stoppedAt = c.Id;
        m_runEnded = true;
        co_return;
    }
    SORVANE_WAIT_POINT();
    ChoiceProgress& progress = *blocks;
    // Who types: in group play the player whose character is the puzzle's input character (the
    // other one follows with the partner pictures); alone, or without one, this player.
    bool typing = true;
    // Typing stays true unless group play, individual save data and a named input character are
    // all present.
    const UserDataManager* users = UserDataManager::Instance();
    if (!IsSoloGame() && users && users->UserScenarioSaveDataIndividual && start.CryptanalysisCharacter &&
        !start.CryptanalysisCharacter->empty())
        typing = users->EqualPlayerResourceId(*start.CryptanalysisCharacter);
    // Lives are filled on the first opening only. Until StepCryptographEnd clears the mark, a
    // repeated start continues with the lives that are left.
    if (!progress.IsProccessingCryptograph) {
        progress.IsProccessingCryptograph = true;
        progress.CurrentLife = start.LifeNum;
        if (IsGroupConnected() && typing)
            co_yield Wait::For(RequestGroupEpisodeEvent(true, start.SoloPlay, "CODE"));
        if (status == COMMAND_STATUS::TERMINATING) co_return;
    }
    UserSaveData* save = LoadedSave();
    if (save) {
        save->CryptographInputCharacter = start.CryptanalysisCharacter.value_or(std::string());
        CanvasManager::SetTextTag(save);
        // Kept in the save because StepCryptographEnd has no access to the start command and reads
        // it from there for its end request.
        save->IsCryptographSoloPlay = start.SoloPlay;
    }

    CryptographData data;
    data.IsInputPerson = typing;
    data.CryptographImagePath = (typing ? start.CryptographImagePath : start.PartnerCryptographImagePath)
                                    .value_or(std::vector<std::string>{});
    data.DiallockData = start.DialLockData.value_or(std::vector<std::string>{});
    // The code is joined with commas, so "1", "2", "3" becomes "1,2,3". The typed input has its
    // commas removed further down, so the two are not directly comparable as text.
    if (start.DialLockCode) {
        for (std::size_t i = 0; i < start.DialLockCode->size(); ++i)
            data.DiallockCode += (i ? "," : "") + (*start.DialLockCode)[i];
    }
    data.LifeMax = start.LifeNum;
    data.LifeCurrent = progress.CurrentLife;
    // A puzzle opened with all its lives starts its figures afresh; a reopened one adds to them.
    if (progress.CurrentLife == start.LifeNum) ServerLogContext::ResetChoiceLog();
    data.TimeLimitSec = start.TimeLimit;
    data.IsSoloPlay = start.SoloPlay;
    data.CommandId = start.Id;
    int hintNo = 0;
    for (const auto& hint : start.Hints) {
        CryptographHintData h;
        h.IsAnswer = hint->Type == CryptographHintType::Answer;
        h.HintText = hint->Text;
        h.HintImagePath = hint->ImagePath;
        h.HintKey = hint->Key;
        // The hints are numbered 1, 2, 3, and those after the third share number 3.
        h.HintNo = std::min(++hintNo, 3);
        data.HintDataList.push_back(std::move(h));
    }
    // Changes only what the page is told. The saving after the puzzle still goes by the command's
    // own setting.
    if (EditorInteractManager::IsInEditorMode() || EditorInteractManager::IsInPreviewMode() || IsSoloGame())
        data.IsSoloPlay = true;

    // The previous state is remembered so that a text box already hidden before the puzzle stays
    // hidden after it.
    const bool wasHidden = screen->TextBoxHidden();
    if (!wasHidden) screen->SetTextBoxHidden(true);

    // Result and closing arrive separately: the wait ends on closing or a terminate request, and a
    // page closed without a result gives an empty input.
    std::optional<CryptographResult> result;
    bool open = true;
    host->OpenCryptograph(
        data, [&result](const CryptographResult& r) { result = r; }, [&open] { open = false; });
    while (open && status != COMMAND_STATUS::TERMINATING) co_yield Wait::NextFrame();

    screen->SetTextBoxHidden(wasHidden);
    std::string input = result ? result->InputData : std::string();
    std::erase(input, ',');
    if (save) {
        save->CryptographInputData = input;
        CanvasManager::SetTextTag(save);
    }
    // Written apart from the save, so the typed text is available to the canvas even when no save
    // is loaded.
    CanvasManager::SwapTextTags()[std::string(ScenarioKeywords::CryptographInputDataTag)] = input;
    // Exactly one of the two answer fields is filled, by who typed, and the other is emptied so
    // that no text from an earlier round stays in the log. The answer list grows only for the
    // typing player.
    if (typing) {
        ServerLogContext::PlayerAnswer = input;
        ServerLogContext::MemberPlayerAnswer.clear();
        ServerLogContext::Answers.push_back(input);
    } else {
        ServerLogContext::PlayerAnswer.clear();
        ServerLogContext::MemberPlayerAnswer = input;
    }
    if (ServerLogContext::CodeLogPending) ServerLogger::LogCodeResult();
    if (!start.SoloPlay)
        if (RunningStory* story = RunningStory::Current()) story->SaveGame(true);
    // Goes on to the next command whatever was typed; this step does not judge the answer.
    m_commandId = c.Id + 1;
}

Routine CommandThreadV1::StepCryptographEnd(const ScenarioCommand& c, bool inPlay) {
    const auto& end = static_cast<const CryptographEndCommand&>(c);
    if (inPlay) {
        SORVANE_WAIT_POINT();
        const UserSaveData* save = LoadedSave();
        if (IsGroupConnected())
            co_yield Wait::For(RequestGroupEpisodeEvent(false, save && save->IsCryptographSoloPlay, "CODE"));
        if (ChoiceProgress* progress = StoryScreen::CurrentProgress()) {
            // With the mark cleared, the next puzzle start counts as a first opening and fills its
            // lives again.
            progress->IsProccessingCryptograph = false;
            progress->CurrentLife = 0;
            progress->EventPenaltyNum = 0;
        }
    }
    if (end.Clear) SceneStateManager::ResetState();
    m_commandId = c.Id + 1;
}

// ---- QTEs

Routine CommandThreadV1::StepQte(const ScenarioCommand& c, int startCommand) {
    const bool inPlay = c.Id >= startCommand;
    const bool preview = EditorInteractManager::IsInPreviewMode();
    // Set first so that the early exits below pass over the command; the branches that need
    // another place overwrite it.
    m_commandId = c.Id + 1;
    if (IsCommand<MagicQteTargetPointCommand>(c)) co_return;
    StoryPageHost* host = PageHost();
    if (IsCommand<MagicQteShowObjectCommand>(c)) {
        const auto& show = static_cast<const MagicQteShowObjectCommand&>(c);
        // Opens the page only when the preview starts exactly on this command, and does not wait
        // for it to finish.
        if (preview && c.Id == startCommand && show.Qte && host && host->OpenQTE(*show.Qte)) EventUiOn(*host);
        co_return;
    }
    const auto* magic = IsCommand<MagicQteCommand>(c) ? static_cast<const MagicQteCommand*>(&c) : nullptr;
    if (magic && preview) co_return;
    if (!inPlay) {
        // Fast-forwarding jumps to the target point just as a played QTE does at the end. With the
        // QTE at 40 and the target point at 55, the commands between are not run, and the target
        // point then moves on to 56.
        if (magic && magic->TargetPointCommand) m_commandId = magic->TargetPointCommand->Id;
        co_return;
    }
    if (!host) {
        Log::Error(
            "Command {}: there is no page host, so the runner does not play the QTE; the run stops here",
            c.Id);
        // Put back on the QTE, so the runner stands on the command it stopped at and not on the
        // one after it.
        m_commandId = c.Id;
        m_stoppedAt = c.Id;
        m_runEnded = true;
        co_return;
    }
    SORVANE_WAIT_POINT();
    if (IsCommand<BarrageQteCommand>(c)) {
        const auto& barrage = static_cast<const BarrageQteCommand&>(c);
        Log::Info("BarrageQTE. (TargetCount:{} / TimeLimit:{})", barrage.TargetCount, barrage.TimeLimit);
    }
    if (host->OpenQTE(static_cast<const CommandV1&>(c))) {
        EventUiOn(*host);
        if (GroupConnected()) {
            GroupChoicePlayback* playback = Playback();
            const char* kind = magic ? "magic" : IsCommand<BarrageQteCommand>(c) ? "rapid-tap" : "timing";
            // The shared QTE starts after the page has opened. A playback that is missing or
            // refuses does not end the step, and the wait on the page below is the same.
            const bool started = playback && (magic ? playback->StartQTEMagic(magic->SoloPlay)
                                              : IsCommand<BarrageQteCommand>(c) ? playback->StartQTEBarrage()
                                                                         : playback->StartQTETiming());
            if (!started)
                Log::Warning(
                    "Command {}: the group playback took no shared {} QTE; the page writes its outcome", c.Id,
                    kind);
        }
        while (!host->IsQteFinished() && status != COMMAND_STATUS::TERMINATING) co_yield Wait::NextFrame();
        EventUiOff(*host);
        // A QTE cut short by a terminate request logs no result, but its page is hidden all the
        // same.
        if (host->IsQteFinished()) {
            if (magic)
                ServerLogger::LogQteMagicResult();
            else if (IsCommand<BarrageQteCommand>(c))
                ServerLogger::LogQteMashResult();
            else
                ServerLogger::LogQteResult();
        }
        host->HideQte();
    } else {
        Log::Error("Command {}: the QTE page did not open; the QTE is passed over", c.Id);
    }
    if (magic && magic->TargetPointCommand) m_commandId = magic->TargetPointCommand->Id;
}

// ---- Conditions

void CommandThreadV1::StepConditionStart(const ScenarioCommand& c, bool inPlay, int startCommand) {
    const auto& start = static_cast<const ConditionStartCommand&>(c);
    ChoiceProgress* progress = StoryScreen::CurrentProgress();
    const int endId = start.End ? start.End->Id : c.Id + 1;
    const bool characterBranch = std::any_of(start.Conditions.begin(), start.Conditions.end(),
                                             [](const ConditionCommand* b) { return !b->Character.empty(); });
    // Done while fast-forwarding too, so a run resumed inside such a block has it recorded as open
    // until StepConditionEnd removes it. The search avoids a second entry when the block is
    // entered again.
    if (characterBranch && progress) {
        auto& open = progress->IsProccessingCharacterBranchList;
        if (std::find(open.begin(), open.end(), endId) == open.end()) open.push_back(endId);
    }
    RunningStory* story = RunningStory::Current();
    if (inPlay) {
        if (progress && story) {
            const auto& open = progress->IsProccessingCharacterBranchList;
            if (std::find(open.begin(), open.end(), endId) != open.end()) story->SaveGame(true);
        }
        if (start.Conditions.empty()) {
            m_commandId = c.Id + 1;
            return;
        }
        // The default when no branch holds. The first branch that holds wins: with branches 11 and
        // 20 and end 30, a false 11 and a true 20 give 21, and two false ones give 30.
        m_commandId = endId;
        const UserDataManager* users = UserDataManager::Instance();
        for (const ConditionCommand* branch : start.Conditions) {
            // A branch with neither expression nor character holds for everyone, so placed last it
            // serves as the "else". Without a running story a non-empty expression does not hold.
            const bool flagHolds =
                branch->Exp.empty() || (story && story->GetScenarioFlag(branch->Exp, branch->CheckSelf));
            // A character branch is the player's when it names the player's own character.
            const bool characterHolds =
                branch->Character.empty() || !users || users->EqualPlayerResourceId(branch->Character);
            if (flagHolds && characterHolds) {
                m_commandId = branch->Id + 1;
                break;
            }
        }
        std::vector<int> ids;
        for (const ConditionCommand* branch : start.Conditions) ids.push_back(branch->Id);
        // Also recorded when no branch held; the value is then the end id, which the fast-forward
        // below accepts as a target.
        SaveBranchConditionFlag(c.Id, FoundGameOverRoute(ids, endId), false);
        return;
    }
    if (startCommand < endId) {
        // Searched backwards as in FastForwardChoice, but a start on the branch marker itself
        // simply enters the body, since a condition has nothing to play again.
        for (auto it = start.Conditions.rbegin(); it != start.Conditions.rend(); ++it) {
            if ((*it)->Id <= startCommand) {
                m_commandId = (*it)->Id + 1;
                return;
            }
        }
        m_commandId = c.Id + 1;
        return;
    }
    if (EditorInteractManager::IsInEditorMode()) {
        m_commandId = endId;
        return;
    }
    std::vector<int> allowed;
    for (const ConditionCommand* branch : start.Conditions) allowed.push_back(branch->Id + 1);
    allowed.push_back(endId);
    m_commandId = SavedBranchTarget(c.Id, false, allowed, endId);
}

Routine CommandThreadV1::StepConditionEnd(const ScenarioCommand& c, bool inPlay) {
    const auto& end = static_cast<const ConditionEndCommand&>(c);
    // The do/while form of the macro makes it a single statement, so it can stand under this if
    // without braces.
    if (inPlay) SORVANE_WAIT_POINT();
    // The clearing and the removal from the open list happen while fast-forwarding too, matching
    // what StepConditionStart records there.
    if (end.EndScreenClear) SceneStateManager::ResetState();
    if (ChoiceProgress* progress = StoryScreen::CurrentProgress())
        std::erase(progress->IsProccessingCharacterBranchList, c.Id);
    m_commandId = c.Id + 1;
}

// ---- Game over and flags

Routine CommandThreadV1::StepGameOver(const ScenarioCommand& c, bool inPlay) {
    const auto& over = static_cast<const GameOverCommand&>(c);
    m_commandId = c.Id + 1;
    // A fast-forwarded or previewed game over is passed over and the run goes on behind it.
    if (!inPlay || EditorInteractManager::IsInPreviewMode()) co_return;
    RunningStory* story = RunningStory::Current();
    if (EditorInteractManager::IsInEditorMode()) {
        if (story) story->EndChapterScenarioGroup();
        status = COMMAND_STATUS::TERMINATED;
        m_runEnded = true;
        co_return;
    }
    // Both devices meet at the game over itself before either opens its page.
    m_commandId = c.Id;
    // The wait and the meeting take place with the command id on the game over; it moves on only
    // after both.
    SORVANE_WAIT_POINT();
    if (GroupConnected()) co_yield Wait::For(StepMeetPartner(c, false));
    m_commandId = c.Id + 1;
    // Done before the page is opened, so the flags already have their reset values when the player
    // decides there.
    for (const FlagReset& reset : GameOverCommand::ResetFlags) SetFlag(std::string(reset.Name), reset.Value);
    // The map keeps the first command for each key, because try_emplace ignores later ones. Check
    // points without a key are left out.
    std::map<std::string, int> checkPoints;
    for (const auto& command : m_commands)
        if (command && IsCommand<CheckPointCommand>(*command))
            if (const auto& key = static_cast<const CheckPointCommand&>(*command).Key)
                checkPoints.try_emplace(*key, command->Id);
    // 0 stands for a key that no check point in this script carries, and it is passed to the page
    // as it is.
    auto idOf = [&](const std::string& key) {
        auto it = checkPoints.find(key);
        return it == checkPoints.end() ? 0 : it->second;
    };
    const int revertId = idOf(over.Revert);
    const int skipId = idOf(over.Skip);
    if (StoryPageHost* host = PageHost()) {
        // The routine does not wait for the fade, so the callback may run after the run has ended.
        // It therefore captures copies and nothing of the runner.
        host->FadeOut(0.5f, [host, revertId, skipId] { host->OpenGameOver(revertId, skipId); });
    } else {
        Log::Error("Command {}: game over without a page host; the chapter stops", c.Id);
    }
    status = COMMAND_STATUS::TERMINATED;
    m_runEnded = true;
}

Routine CommandThreadV1::StepFlags(const ScenarioCommand& c) {
    // Moved on before the wait point, so the command id already names the next command while the
    // runner is held there.
    m_commandId = c.Id + 1;
    SORVANE_WAIT_POINT();
    RunningStory* story = RunningStory::Current();
    // Without a running story there is nowhere to write the flags, and the command is simply
    // passed.
    if (!story) co_return;
    if (IsCommand<SetExpressionCommand>(c)) {
        const auto& set = static_cast<const SetExpressionCommand&>(c);
        if (!set.Expression.empty()) story->SetSystemScenarioFlag(set.Expression);
        co_return;
    }
    // Whatever is not a set command is taken to be a reset command here. Another kind of flag
    // command routed to this step needs its own branch above this cast.
    for (const FlagReset& reset : static_cast<const ResetExpressionCommand&>(c).FlagsToReset())
        story->SetSystemScenarioFlag(std::string(reset.Name), reset.Value, true);
}

#undef SORVANE_WAIT_POINT

}  // namespace game
