/*
 * Runs a parsed chapter as one coroutine that walks the commands by id. Init parses the text, Load
 * starts the walk, and Run releases it at its first wait point. The walk begins at command 1 even
 * for a later start id: earlier commands only build up the scene state through the responders, and
 * from the start id on the state is also presented and the player is waited for. Next and
 * Terminate steer the coroutine through the shared status, which its wait loops poll every frame.
 */
#include "engine/CommandThreadV1.h"

#include <algorithm>
#include <memory>

#include "base/EditorInteractManager.h"
#include "canvas/CanvasManager.h"
#include "data/UserSaveData.h"
#include "engine/ChoiceCommands.h"
#include "engine/CommandEngine.h"
#include "engine/CommandV1.h"
#include "engine/ConditionCommands.h"
#include "engine/CryptographCommands.h"
#include "engine/GroupPlay.h"
#include "engine/QteCommands.h"
#include "engine/RunningStory.h"
#include "engine/ScenarioScriptParserV1.h"
#include "engine/SceneStateManager.h"
#include "engine/StoryScreen.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"

namespace game {

using platform::routine::Routine;
using platform::routine::Wait;

PF_STATIC_RESET(CommandThreadV1, [] { CommandThreadV1::ResetStatics(); });

void CommandThreadV1::ResetStatics() { m_responders.reset(); }

void CommandThreadV1::RegisterResponder(CommandResponder& responder) {
    if (!m_responders) m_responders = std::make_unique<std::vector<CommandResponder*>>();
    if (std::find(m_responders->begin(), m_responders->end(), &responder) != m_responders->end()) return;
    m_responders->push_back(&responder);
    // The stable sort keeps responders of equal order in registration order. With orders 0 and 10
    // present, a new 0 lands between them. Offer asks them in this sequence, so the order decides
    // who gets a command first.
    std::stable_sort(
        m_responders->begin(), m_responders->end(),
        [](CommandResponder* a, CommandResponder* b) { return a->GetOrder() - b->GetOrder() < 0; });
}

void CommandThreadV1::UnregisterResponder(CommandResponder& responder) {
    if (!m_responders) return;
    std::erase(*m_responders, &responder);
}

const std::vector<CommandResponder*>& CommandThreadV1::Responders() {
    static const std::vector<CommandResponder*> none;
    return m_responders ? *m_responders : none;
}

namespace {

// The kinds whose steps stop for the player or branch (CommandThreadV1Steps.cpp).
bool NeedsInteractiveStep(const ScenarioCommand& c) {
    // A kind listed here needs a branch in RunCommandsV1 that moves m_commandId, because the
    // interactive branches skip the common step to the next id.
    return IsCommand<GameOverCommand>(c) || IsCommand<ChoiceStartCommand>(c) || IsCommand<ChoiceItemCommand>(c) ||
           IsCommand<ChoiceRestartCommand>(c) || IsCommand<ChoiceEndCommand>(c) || IsCommand<CryptographStartCommand>(c) ||
           IsCommand<CryptographRestartCommand>(c) || IsCommand<CryptographEndCommand>(c) || IsCommand<TimingQteCommand>(c) ||
           IsCommand<BarrageQteCommand>(c) || IsCommand<MagicQteShowObjectCommand>(c) ||
           IsCommand<MagicQteTargetPointCommand>(c) || IsCommand<MagicQteCommand>(c) || IsCommand<ConditionStartCommand>(c) ||
           IsCommand<ConditionCommand>(c) || IsCommand<ConditionEndCommand>(c);
}

}  // namespace

void CommandThreadV1::Init(CommandEngine& e, const std::string& text, int commandId) {
    CommandThread::Init(e, text, commandId);
    m_stoppedAt = 0;
    ScriptParseResult parsed = ScenarioScriptParserV1::Parse(text);
    // A failed parse leaves an empty list and a stored failure, which makes StartRun refuse to
    // start. A later successful Init clears the failure again.
    if (!parsed) {
        m_commands.clear();
        m_parseFailure = parsed.Failure;
        platform::log::Log::Error("Script {} does not parse: line {} \"{}\": {}; the chapter is not started",
                                  ScriptName.empty() ? "(unnamed)" : ScriptName, m_parseFailure->LineNumber,
                                  m_parseFailure->LineText, m_parseFailure->Reason);
        return;
    }
    m_parseFailure.reset();
    m_commands = std::move(parsed.Commands);
}

void CommandThreadV1::Jump(int commandId) { m_commandId = commandId; }

void CommandThreadV1::Next() {
    // One call does one thing, in this priority: leave the pause, complete the text being typed,
    // release a waiting command, or finish running animations. A tap during typing therefore shows
    // the full text, and it takes another to advance.
    if (m_isPaused) {
        Resume();
        return;
    }
    if (StoryScreen* screen = StoryScreen::Current(); screen && screen->CompleteTyping()) return;
    if (status == COMMAND_STATUS::WAITING) {
        status = COMMAND_STATUS::PLAYING;
        return;
    }
    CanvasManager::FinishAnimations();
}

bool CommandThreadV1::StartRun(int commandId, bool executeOnlyOne) {
    if (m_parseFailure) {
        platform::log::Log::Error("Script {} failed to parse; the runner does not start",
                                  ScriptName.empty() ? "(unnamed)" : ScriptName);
        return false;
    }
    if (!Engine()) {
        platform::log::Log::Error("The runner has no engine; call Init before Load");
        return false;
    }
    // The old coroutine is stopped before the id and scene state are reset, since two walks would
    // move the same m_commandId.
    if (m_run.IsValid() && !m_run.IsDone()) StopRoutine(m_run);
    // The walk starts at 1 whatever commandId is, because the scene at a command is the sum of
    // those before it. Load(50) passes 1 to 49 without presenting their wait points and plays from
    // 50.
    m_commandId = 1;
    m_stoppedAt = 0;
    SceneStateManager::GetAppliedState();
    SceneStateManager::ResetState();
    Force();
    m_run = StartRoutine(RunCommandsV1(commandId, executeOnlyOne));
    return m_run.IsValid();
}

void CommandThreadV1::Load(int commandId) { StartRun(commandId, false); }

void CommandThreadV1::LoadAndStop(int commandId) { StartRun(commandId, true); }

ScenarioCommand* CommandThreadV1::FindCommand(int id) const {
    // Ids normally equal the position plus one, so id 5 is looked up at index 4. The id is still
    // compared, and a list numbered differently falls back to the linear search.
    if (id >= 1 && static_cast<std::size_t>(id) <= m_commands.size()) {
        ScenarioCommand* atPlace = m_commands[static_cast<std::size_t>(id) - 1];
        if (atPlace && atPlace->Id == id) return atPlace;
    }
    return GetCommand(id, m_commands);
}

bool CommandThreadV1::IsRunning() const { return m_run.IsValid() && !m_run.IsDone(); }

void CommandThreadV1::Run() {
    // Only a runner that has reached its first wait point can be released; a call made earlier
    // changes nothing.
    if (status == COMMAND_STATUS::READY_TO_PLAY) status = COMMAND_STATUS::PLAYING;
}

void CommandThreadV1::Pause() {
    if (StoryScreen* screen = StoryScreen::Current()) screen->SetPaused(true);
    m_isPaused = true;
}

void CommandThreadV1::Resume() {
    if (!m_isPaused) return;
    m_isPaused = false;
    if (StoryScreen* screen = StoryScreen::Current()) screen->SetPaused(false);
}

void CommandThreadV1::Terminate() {
    // This is a request: the coroutine turns TERMINATING into TERMINATED at the end of its current
    // step. Leaving WAITING also ends a wait for input. A chapter that has already ended keeps
    // END.
    if (status != COMMAND_STATUS::END) status = COMMAND_STATUS::TERMINATING;
}

void CommandThreadV1::Force() {
    const bool playing = status == COMMAND_STATUS::PLAYING;
    // The loop runs over a copy, so a responder may register or unregister during Force without
    // disturbing the iteration.
    for (CommandResponder* r : std::vector<CommandResponder*>(Responders())) r->Force(playing);
}

bool CommandThreadV1::Offer(const std::string& name, const std::vector<std::string>& args) {
    if (!m_responders) return false;
    CommandEngine* e = Engine();
    if (!e) return false;
    SceneState& state = SceneStateManager::GetState();
    // The first responder that takes the command ends the search, so later ones do not see it.
    // This loop walks the live list, so ApplyCommandToState must not register or unregister
    // responders.
    for (CommandResponder* r : *m_responders)
        if (r->ApplyCommandToState(name, args, state, *e)) return true;
    return false;
}

bool CommandThreadV1::CanPresent() const {
    // TERMINATING counts too, so that a terminated run gets out of its wait loops and reaches the
    // check at the step end. Present itself does nothing in that status.
    return status == COMMAND_STATUS::PLAYING || status == COMMAND_STATUS::TERMINATING;
}

void CommandThreadV1::SkippedWaitPoint() {
    // In play this wait point would have presented the one-shot part and emptied it; dropping
    // it here keeps a resumed chapter from replaying it at its first presentation.
    SceneStateManager::GetState().ResetImmediate();
}

void CommandThreadV1::Present() {
    if (status != COMMAND_STATUS::PLAYING) return;
    // The scene state is applied before the canvas loads are.
    SceneStateManager::ApplyState(Engine());
    CanvasManager::ApplyLoad();
}

// The wait points are written out inline: a wait that is already satisfied costs no frame.
Routine CommandThreadV1::RunCommandsV1(int startCommand, bool executeOnlyOne) {
    bool firstStep = true;
    while (true) {
        // The work that closes a step sits at the top of the next round, so branches that leave
        // with continue go through it as well. The first round has no finished step behind it.
        if (!firstStep) {
            // Step end; the id has already moved.
            if (m_commandId >= startCommand && SceneStateManager::IsApplyRequested()) {
                // A presentation asked for before the first wait point (a popup) is that wait
                // point: it waits for Run like any first one.
                if (status == COMMAND_STATUS::INITIALIZING) status = COMMAND_STATUS::READY_TO_PLAY;
                while (!CanPresent()) co_yield Wait::NextFrame();
                Present();
            }
            while (SceneStateManager::Busy()) co_yield Wait::NextFrame();
            // The id has already moved here: with start 10, the end of skipped command 9 counts as
            // in play because the id is now 10.
            if (m_commandId >= startCommand) {
                if (IsNeedPartnerFailureDisplay()) co_yield Wait::For(StepPartnerFailure());
                SetFailerLog();
            }
            // For LoadAndStop(10) this is reached once command 10 has moved the id to 11. The
            // result is presented and the coroutine finishes without setting END or ending the
            // chapter.
            if (executeOnlyOne && startCommand < m_commandId) {
                executeOnlyOne = false;
                while (!CanPresent()) co_yield Wait::NextFrame();
                Present();
                co_return;
            }
            // Termination is noticed only between steps, so every wait inside a step has to let go
            // on TERMINATING. Returning here bypasses the questionnaire and the chapter end.
            if (status == COMMAND_STATUS::TERMINATING) {
                status = COMMAND_STATUS::TERMINATED;
                co_return;
            }
        }
        firstStep = false;

        ScenarioCommand* current = FindCommand(m_commandId);
        // An id that no command has means the end of the script, so a jump past the last command
        // ends the chapter normally.
        if (!current) break;
        // Worked out anew for each command, because a restart moves startCommand back.
        const bool inPlay = m_commandId >= startCommand;
        if (inPlay) EditorInteractManager::OnCommandExecute(m_commandId);
        const ScenarioCommand& c = *current;

// A macro because the yields must belong to this coroutine. The first wait point reports
// READY_TO_PLAY and holds until Run sets PLAYING; later ones pass at once while the status is
// still PLAYING.
#define SORVANE_WAIT_POINT()                                                                \
    do {                                                                                    \
        if (status == COMMAND_STATUS::INITIALIZING) status = COMMAND_STATUS::READY_TO_PLAY; \
        while (!CanPresent()) co_yield Wait::NextFrame();                                   \
        Present();                                                                          \
    } while (false)

        if (auto* message = IsCommand<MessageCommand>(c) ? static_cast<const MessageCommand*>(&c) : nullptr) {
            // One argument list reused for every message: no allocation once the texts fit.
            m_contentArgs.resize(4);
            // The responder reads these by position, so a missing field is passed as an empty
            // string and does not shift the others.
            const OptionalTextView* fields[] = {&message->Speaker, &message->Text, &message->CharacterId,
                                                &message->Position};
            for (std::size_t i = 0; i < 4; ++i) {
                if (*fields[i])
                    m_contentArgs[i].assign(**fields[i]);
                else
                    m_contentArgs[i].clear();
            }
            Offer("content", m_contentArgs);
            if (inPlay) {
                SORVANE_WAIT_POINT();
                // Terminate may have been what released the wait point. Setting WAITING then would
                // overwrite TERMINATING and the run would wait for input again.
                if (status == COMMAND_STATUS::PLAYING) {
                    // The wait for input, written out so that an advance costs one frame.
                    status = COMMAND_STATUS::WAITING;
                    if (RunningStory* story = RunningStory::Current()) story->SaveGame(false);
                    while (status == COMMAND_STATUS::WAITING) co_yield Wait::NextFrame();
                }
                // Logged only after the wait is over, and not for messages passed on the way to
                // the start id.
                if (RunningStory* story = RunningStory::Current()) story->AddHistoryLog(message->Id);
            } else {
                SceneStateManager::GetState().ResetImmediate();
            }
        } else if (IsCommand<ModuleCommand>(c)) {
            const auto& module = static_cast<const ModuleCommand&>(c);
            // The responders take strings: one name and argument list reused for every module
            // command, as for the messages.
            m_moduleName.assign(module.Name);
            m_moduleArgs.resize(module.Args.size());
            for (std::size_t i = 0; i < module.Args.size(); ++i) m_moduleArgs[i].assign(module.Args[i]);
            if (Offer(m_moduleName, m_moduleArgs)) SendChoiceLog();
        } else if (IsCommand<CharacterCommand>(c)) {
            const auto& character = static_cast<const CharacterCommand&>(c);
            std::vector<std::string> args;
            args.reserve(character.Args.size() + 2);
            args.emplace_back(character.Name);
            // Name and action take places 0 and 1, so the script's own arguments start at place 2.
            args.emplace_back(character.Action);
            args.insert(args.end(), character.Args.begin(), character.Args.end());
            Offer("character", args);
        } else if (IsCommand<WaitCommand>(c)) {
            if (inPlay) {
                const auto& wait = static_cast<const WaitCommand&>(c);
                SORVANE_WAIT_POINT();
                if (wait.Seconds > 0) co_yield Wait::Seconds(wait.Seconds);
                // The timed part runs first. The status is tested again because Terminate may have
                // come during those seconds.
                if (wait.WaitForInput && status == COMMAND_STATUS::PLAYING) {
                    status = COMMAND_STATUS::WAITING;
                    if (RunningStory* story = RunningStory::Current()) story->SaveGame(false);
                    while (status == COMMAND_STATUS::WAITING) co_yield Wait::NextFrame();
                }
            } else {
                SkippedWaitPoint();
            }
        } else if (IsCommand<ClearCommand>(c)) {
            // Done before the start id too, so that a scene rebuilt for a resume does not keep
            // what the script had cleared.
            SceneStateManager::ResetState();
        } else if (IsCommand<CheckPointCommand>(c) || IsCommand<PurchaseCommand>(c)) {
            // Check points are only jump targets; purchases take no action here.
        } else if (IsCommand<TimerShowCommand>(c)) {
            if (inPlay) {
                if (StoryScreen* screen = StoryScreen::Current())
                    screen->ShowEventTimer(static_cast<const TimerShowCommand&>(c).Show);
                SORVANE_WAIT_POINT();
            } else {
                SkippedWaitPoint();
            }
        } else if (IsCommand<WaitSyncCommand>(c)) {
            if (inPlay) {
                SORVANE_WAIT_POINT();
                // The scene is presented before the partner is waited for; without a group
                // connection the command is just a wait point.
                if (GroupConnected()) co_yield Wait::For(StepMeetPartner(c, false));
            } else {
                SkippedWaitPoint();
            }
        } else if (IsCommand<SetExpressionCommand>(c) || IsCommand<ResetExpressionCommand>(c)) {
            if (inPlay) {
                co_yield Wait::For(StepFlags(c));
                // The common step to the next id is skipped, so StepFlags has to move m_commandId
                // itself. Before the start id the command is passed over instead.
                continue;
            }
        } else if (NeedsInteractiveStep(c)) {
            // Cleared before each interactive step, so that only the step about to run can end the
            // coroutine through it.
            m_runEnded = false;
            if (IsCommand<ChoiceStartCommand>(c)) {
                const auto& choice = static_cast<const ChoiceStartCommand&>(c);
                if (!inPlay)
                    FastForwardChoice(c, startCommand);
                else if (choice.IsObjectChoice)
                    co_yield Wait::For(StepObjectChoice(c));
                else
                    co_yield Wait::For(StepChoiceStart(c));
            } else if (IsCommand<ChoiceItemCommand>(c)) {
                const auto* end = static_cast<const ChoiceItemCommand&>(c).End;
                // Walking onto an option means the body of the previous one is finished. With
                // options at 11 and 15 and the end at 20, picking the first enters at 12, and
                // arriving at 15 leads to 20. Without an end the walk simply goes on.
                m_commandId = end ? end->Id : c.Id + 1;
            } else if (IsCommand<ChoiceRestartCommand>(c)) {
                const auto& restart = static_cast<const ChoiceRestartCommand&>(c);
                // The comparison is strict: a chapter loaded exactly at the restart goes on after
                // it and does not return to the choice.
                if (restart.Start && m_commandId > startCommand) {
                    // Past the resume point both devices go back to the choice together.
                    if (!restart.NoSync && GroupConnected()) co_yield Wait::For(StepMeetPartner(c, true));
                    // The start id moves back with the walk, otherwise the choice would count as
                    // skipped. With start 40, a restart at 60 and its choice at 30, both become
                    // 30, so the choice is played again.
                    m_commandId = startCommand = restart.Start->Id;
                } else {
                    m_commandId = c.Id + 1;
                }
            } else if (IsCommand<ChoiceEndCommand>(c)) {
                co_yield Wait::For(StepChoiceEnd(c, inPlay));
            } else if (IsCommand<CryptographStartCommand>(c)) {
                if (inPlay)
                    co_yield Wait::For(StepCryptographStart(c));
                else
                    m_commandId = c.Id + 1;
            } else if (IsCommand<CryptographRestartCommand>(c)) {
                const auto* start = static_cast<const CryptographRestartCommand&>(c).Start;
                // The same rule as for a choice restart, but with no meeting of the partner.
                if (start && startCommand < m_commandId)
                    m_commandId = startCommand = start->Id;
                else
                    m_commandId = c.Id + 1;
            } else if (IsCommand<CryptographEndCommand>(c)) {
                co_yield Wait::For(StepCryptographEnd(c, inPlay));
            } else if (IsCommand<ConditionStartCommand>(c)) {
                // Runs as a plain call, so branching on a condition costs no frame.
                StepConditionStart(c, inPlay, startCommand);
            } else if (IsCommand<ConditionCommand>(c)) {
                const auto* end = static_cast<const ConditionCommand&>(c).End;
                // As with options, reaching the next condition means the branch before it is done,
                // so the rest of the block is skipped.
                m_commandId = end ? end->Id : c.Id + 1;
            } else if (IsCommand<ConditionEndCommand>(c)) {
                co_yield Wait::For(StepConditionEnd(c, inPlay));
            } else if (IsCommand<GameOverCommand>(c)) {
                co_yield Wait::For(StepGameOver(c, inPlay));
            } else {
                // What remains of the interactive kinds are the QTEs. A kind added to
                // NeedsInteractiveStep without its own branch would end up here.
                co_yield Wait::For(StepQte(c, startCommand));
            }
            // A step that ends the run leaves here, without the questionnaire and without
            // EndOfScript.
            if (m_runEnded) co_return;
            continue;
        } else {
            // The remaining kinds act on their own, also while the walk is still before the start
            // id.
            current->ApplyToEngine(Engine());
        }
#undef SORVANE_WAIT_POINT
        m_commandId += 1;
    }

    // End of script. After chapter 1 the runner asks for the questionnaire of the chapter; in
    // group play one not answered yet is shown first, and the chapter ends when its page closes.
    const RunningStory* story = RunningStory::Current();
    const UserSaveData* save = story ? story->LoadedSave() : nullptr;
    StoryScreen* screen = StoryScreen::Current();
    if (save && save->ChapterId == 1 && screen) {
        std::optional<QuestionnaireData> received;
        co_yield Wait::For(screen->FetchQuestionnaire(
            ChapterOneQuestionnaire, [&received](std::optional<QuestionnaireData> q) { received = std::move(q); }));
        // The current story is asked for again, as it may have changed during the fetch. Solo
        // play, a failed fetch or an answered questionnaire go straight to the chapter end.
        const RunningStory* playing = RunningStory::Current();
        if (playing && !playing->IsSoloPlay() && received && !received->IsAnswered) {
            received->QuestionId = ChapterOneQuestionnaire;
            // The page may close after this runner is gone; the reference then gives null and
            // nothing is called.
            const platform::Ref<CommandThreadV1> self(this);
            // Once the page is open the coroutine returns, and the closing callback takes over the
            // call of EndOfScript. If there is no screen or the page does not open, the chapter
            // ends right away.
            if (StoryScreen* shown = StoryScreen::Current();
                shown && shown->OpenFirstQuestionnairePage(std::make_shared<QuestionnaireData>(std::move(*received)),
                                                           [self] {
                                                               if (CommandThreadV1* runner = self.Get())
                                                                   runner->EndOfScript();
                                                           }))
                co_return;
            platform::log::Log::Error("The questionnaire page of chapter 1 did not open; the chapter ends");
        }
    }
    EndOfScript();
}

void CommandThreadV1::EndOfScript() {
    if (status == COMMAND_STATUS::TERMINATING || status == COMMAND_STATUS::TERMINATED) {
        // Terminated while the questionnaire was shown: the chapter does not end.
        status = COMMAND_STATUS::TERMINATED;
        return;
    }
    // END is set before the story is told, so code called from there already sees the chapter as
    // ended, and a later Terminate leaves it so.
    status = COMMAND_STATUS::END;
    platform::log::Log::Info("Chapter script {} ended", ScriptName.empty() ? "(unnamed)" : ScriptName);
    if (RunningStory* ending = RunningStory::Current()) {
        if (ending->IsSoloPlay())
            ending->EndChapterScenarioSolo();
        else
            ending->EndChapterScenarioGroup();
    }
}

}  // namespace game
