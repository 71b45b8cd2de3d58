// The demo's second chapter played headless from its pack on the game scene, through scripted
// pages, taps on canvas objects and timers: each run takes the options in another order, one
// runs out of lives into the game over and goes on from its check point, and runs resumed
// after each block follow the branch flags the played run left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "canvas/CanvasManager.h"
#include "content/tests/DemoPlayStage.h"
#include "data/DramaAssetProvider.h"
#include "data/UserSaveData.h"
#include "engine/ChoiceCommands.h"
#include "engine/CommandThreadV1.h"
#include "engine/CommandV1.h"
#include "engine/ConditionCommands.h"
#include "engine/CryptographCommands.h"
#include "engine/QteCommands.h"
#include "engine/ScenarioScriptParserV1.h"
#include "engine/SceneStateManager.h"
#include "engine/testing/ScriptedPages.h"
#include "gamescreen/GameUIManager.h"
#include "platform/loop/Screen.h"
#include "platform/scene/SceneManager.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

using content_test::kPackage;
using content_test::kPacks;
constexpr int kChapter = 2;
// Index into the choice's Items, not a recorded value: the save keeps the option's command id plus
// one, which is what the first test compares against.
constexpr std::size_t kRightAnswer = 1;  // of the riddle's three options

// How a run answers: each choice page takes its options from `firstPick` on, one further each
// time it opens again; the lives choice is answered with its first option until the game is
// over when `loseTheRiddle` is set; the tapping choice taps the box or the bell; QTEs are won or
// lost. The riddle has two lives and its second option is the right one.
struct Policy {
    // Shown through SCOPED_TRACE, so a failure inside the loop over the policies says which run it
    // belongs to.
    const char* name;
    // Must stay within 0 to 2. The pick is taken modulo the option count, but the first test also
    // subtracts this from 3 as an unsigned number to get the size of the last page's list.
    std::size_t firstPick;
    bool loseTheRiddle;
    const char* tap;
    // Written to SYS_QTE_RESULT for each QTE of the run, so a run wins all of them or loses all of
    // them.
    bool winQtes;
    bool gameOver;  // two wrong answers come first
};

// What one call of Play saw. The fields outlive the pages and the runner of the run, which matters
// after a game over, when the chapter is started a second time within the same record.
struct RunRecord {
    std::vector<int> waitedAt;                 // message ids, in order
    // Keyed by message id, so a message reached again overwrites its entry and the state of the
    // last visit is the one kept.
    std::map<int, std::string> stateAt;        // permanent scene state at each message
    std::vector<int> gameOverAt;               // revert ids the game-over page received
    std::vector<std::vector<int>> selections;  // earlier picks shown as each page opened
    std::vector<std::string> tapped;
    int cryptographs = 0;
    std::vector<int> qtes;
};

// Play is the engine of the fixture: it watches the runner and the scripted pages and gives one
// answer per frame, while the lookup helpers search the parsed script so that no command id is
// written into the tests.
class DemoPlaythrough : public content_test::DemoPlayStage {
protected:
    void SetUp() override {
        SetUpStage(kPackage);
        // An ASSERT inside SetUpStage returns only from that helper, so the failure has to be
        // checked here before the scene is looked up.
        if (HasFatalFailure()) return;
        scene = FindScene(kChapter);
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(scene->Canvas);
        ASSERT_TRUE(CanvasManager::Load(*scene->Canvas));
        NewSave();
        script = ScenarioScriptParserV1::Parse(*ResourceProvider::LoadText(*scene->Path));
        ASSERT_TRUE(script);
    }

    // Gives the game a new save object, and with it the chapter flags a run records its picks in.
    // Play does not call this, so a test chooses whether a run starts afresh or goes on with the
    // flags of the run before it.
    void NewSave() {
        Game().IsSolo = true;
        Game().LoadedSaveData = std::make_shared<UserSaveData>((Dirs().Data() / "save_2").string());
        Game().LoadedSaveData->EpisodeId = 1;
        Game().LoadedSaveData->ChapterId = kChapter;
    }

    // Matches by dynamic_cast, so commands of classes derived from T are found too. The result
    // keeps the order of the script, which the helpers taking the first match depend on.
    template <class T>
    std::vector<const T*> All() const {
        std::vector<const T*> out;
        for (const auto& c : script.Commands)
            if (const auto* t = dynamic_cast<const T*>(c)) out.push_back(t);
        return out;
    }
    // Gives null when no choice has lives. Play uses the result without a check, so the chapter
    // must contain one.
    const ChoiceStartCommand* LivesChoice() const {
        for (const auto* c : All<ChoiceStartCommand>())
            if (c->LifeNum > 0) return c;
        return nullptr;
    }
    const ChoiceStartCommand* ObjectChoice() const {
        for (const auto* c : All<ChoiceStartCommand>())
            if (c->IsObjectChoice) return c;
        return nullptr;
    }
    // The screen point over a canvas object, checked by the hit test.
    glm::vec2 ScreenPointOf(const std::string& id) {
        // One factor from the screen's width scales both axes. On a screen 720 wide it is 2/3,
        // which puts the box's point (300, 1100) at about (200, 733).
        const float k = static_cast<float>(platform::loop::Screen::Width()) / 1080.0f;
        // Any id other than "box" gets the bell's point. The positions are fixed here, so moving
        // either object in the pack needs a change here too; the hit test below fails when they no
        // longer agree.
        const glm::vec2 canvas = id == "box" ? glm::vec2(300, 1100) : glm::vec2(780, 1100);
        EXPECT_EQ(CanvasManager::HitTest(canvas * k), id);
        return canvas * k;
    }

    // Plays from `start` to the chapter's end (or `stopAtWait` messages), answering as the
    // policy says; a game over goes on from the check point the page offers to go back to.
    RunRecord Play(const Policy& policy, int start = 1, std::size_t stopAtWait = 1000) {
        RunRecord record;
        StartAt(start);
        // Kept across a game over on purpose. With firstPick 2 the riddle gets option 2, then 0,
        // both wrong; after going back, n is 2 and (2 + 2) % 3 gives 1, the right one. Clearing
        // the counts would repeat the same wrong answers.
        std::map<int, std::size_t> opened;  // choice id -> pages opened so far
        // Far enough below zero that the first tap passes the gap test whatever frame it comes on.
        int lastTapFrame = -100;
        // The cap ends a run that hangs. Play itself reports nothing then; the callers find out by
        // checking IsEnd or the recorded messages.
        for (int frame = 0; frame < 6000; ++frame) {
            if (!runner) break;
            if (runner->IsEnd()) break;
            if (runner->STATUS() == COMMAND_STATUS::READY_TO_PLAY) runner->Run();
            pages->PressOk();
            // Open pages are handled before the runner's status, so Next is called only on a frame
            // where no page or fade needs an answer.
            if (const ChoiceStartCommand* choice = pages->openChoice) {
                // Copied before Pick, so the list holds the earlier picks and not the one about to
                // be made.
                record.selections.push_back(pages->choices.back().selected);
                // The postfix increment leaves n as the number of earlier openings: 0 on the first
                // page, which therefore takes firstPick itself.
                const std::size_t n = opened[choice->Id]++;
                std::size_t pick = (policy.firstPick + n) % choice->Items.size();
                if (choice->Id == LivesChoice()->Id && policy.loseTheRiddle && record.gameOverAt.empty())
                    pick = 0;
                pages->Pick(pick);
            } else if (pages->cryptographOpen) {
                ++record.cryptographs;
                pages->Answer("4,2");
            } else if (pages->openQte) {
                record.qtes.push_back(pages->openQte->Id);
                // Set before the page is finished, so whatever reads the flag once the QTE is over
                // finds this run's result.
                Game().SetSystemScenarioFlag("SYS_QTE_RESULT", policy.winQtes, true);
                pages->FinishQte();
            } else if (!pages->fades.empty()) {
                // The game-over page after its fade: go back to the check point.
                pages->EndFade();
                EXPECT_EQ(pages->gameOvers.size(), 1u);
                // The EXPECT above does not stop the run, so at() is used: an empty list throws
                // instead of being read out of bounds.
                const int revert = pages->gameOvers.at(0).first;
                record.gameOverAt.push_back(revert);
                EXPECT_EQ(runner->STATUS(), COMMAND_STATUS::TERMINATED);
                // The old thread is terminated and cannot go on, so the chapter is started again
                // at the check point's command id. The continue then skips Step, and the new
                // thread is first looked at on the next frame.
                StartAt(revert);
                continue;
            } else if (runner->CommandId() == ObjectChoice()->Id &&
                       runner->STATUS() == COMMAND_STATUS::PLAYING && frame - lastTapFrame > 5) {
                // Taps are at least six frames apart, which leaves the choice time to react. The
                // first test expects a single tap, so a choice still playing after that gap shows
                // up as a second entry.
                lastTapFrame = frame;
                record.tapped.push_back(policy.tap);
                TapScreen(ScreenPointOf(policy.tap));
            } else if (runner->STATUS() == COMMAND_STATUS::WAITING) {
                const int id = runner->CommandId();
                // A message may be seen waiting on several frames in a row, and only neighbours
                // are merged: 10, 10, 12, 10 is recorded as 10, 12, 10, so a message replayed by a
                // restart counts again.
                if (record.waitedAt.empty() || record.waitedAt.back() != id) {
                    record.waitedAt.push_back(id);
                    record.stateAt[id] = SceneStateManager::GetState().permanent.ToJson();
                    // Leaves before Next, so the runner still stands on this message when the
                    // caller looks at it. With stopAtWait 1 that is the first message that waits.
                    if (record.waitedAt.size() >= stopAtWait) break;
                }
                runner->Next();
            }
            Step();
        }
        return record;
    }

    // The first message after each block that stands outside every block.
    std::vector<int> MessagesAfterBlocks() const {
        std::vector<std::pair<int, int>> blocks;
        for (const auto* c : All<ChoiceStartCommand>()) blocks.emplace_back(c->Id, c->End->Id);
        for (const auto* c : All<ConditionStartCommand>()) blocks.emplace_back(c->Id, c->End->Id);
        for (const auto* c : All<CryptographStartCommand>()) blocks.emplace_back(c->Id, c->End->Id);
        // Both ends count as inside. A message outside every block does not depend on a branch,
        // which is why each played run can be expected to have waited there.
        auto inBlock = [&](int id) {
            return std::any_of(blocks.begin(), blocks.end(),
                               [&](auto b) { return id >= b.first && id <= b.second; });
        };
        // Blocks that are nested or follow each other can lead to the same message, and the set
        // keeps it once.
        std::set<int> out;
        for (const auto& [start, end] : blocks) {
            // With blocks 10 to 20 and 21 to 23 and messages at 22 and 25, the first block skips
            // 22 because it lies in the second, and both give 25. A block with no such message
            // after it adds nothing.
            for (const auto* m : All<MessageCommand>())
                if (m->Id > end && !inBlock(m->Id)) {
                    out.insert(m->Id);
                    break;
                }
        }
        return {out.begin(), out.end()};
    }
};

// On the riddle, the first run answers 0 then 1 and loses one life, the second is right at once,
// the third answers 2 then 0 and the fourth 0 twice, so the last two reach the game over.
const Policy kPolicies[] = {
    {"first options first, tap the box, win", 0, false, "box", true, false},
    {"second options first, tap the bell, lose", 1, false, "bell", false, false},
    {"last options first, tap the box, lose", 2, false, "box", false, true},
    {"the first answer twice, then the bell", 2, true, "bell", true, true},
};

}  // namespace

TEST_F(DemoPlaythrough, EveryRunPlaysToTheEndWhicheverOptionsItTakes) {
    for (const Policy& policy : kPolicies) {
        SCOPED_TRACE(policy.name);
        NewSave();
        const RunRecord run = Play(policy);
        // Play also leaves its loop when there is no runner, so this must hold before the checks
        // below use it.
        ASSERT_NE(runner, nullptr);
        EXPECT_TRUE(runner->IsEnd()) << "stopped at command " << runner->CommandId() << "\n" << Log().Tail();
        EXPECT_EQ(run.tapped.size(), 1u) << "one tap takes the object choice";
        EXPECT_EQ(run.cryptographs, 2) << "the dial is turned twice";
        EXPECT_EQ(run.qtes.size(), 3u);
        EXPECT_EQ(pages->loadingShown, 1) << "two show_loading lines keep one loading screen";
        EXPECT_EQ(pages->loadingHidden, 1);
        // The page was answered with "4,2"; the save holds the digits without the comma.
        EXPECT_EQ(Game().LoadedSaveData->CryptographInputData, "42");

        const ChoiceStartCommand* lives = LivesChoice();
        ASSERT_NE(lives, nullptr);
        const float riddle =
            Game().LoadedSaveData->ChapterFlags.GetValue(CommandThreadV1::BranchFlagName(lives->Id, true));
        EXPECT_EQ(riddle, static_cast<float>(lives->Items[kRightAnswer]->Id + 1))
            << "the right answer is recorded last";
        if (policy.gameOver) {
            // Looked up by key, so the test survives commands being added or moved in the script.
            // The comparison with a one-element list also rules out a second game over.
            int riddlePoint = 0;
            for (const auto* point : All<CheckPointCommand>())
                if (point->Key == "riddle") riddlePoint = point->Id;
            EXPECT_EQ(run.gameOverAt, std::vector<int>{riddlePoint})
                << "two wrong answers end in a game over that goes back to the riddle";
        } else {
            EXPECT_TRUE(run.gameOverAt.empty());
        }
        // The question choice keeps earlier picks: its last page showed every earlier one.
        ASSERT_FALSE(run.selections.empty());
        // The last choice page of the run has seen every pick from firstPick up to, but not
        // including, option 2: two for firstPick 0, one for 1 and none for 2.
        EXPECT_EQ(run.selections.back().size(), (3 - policy.firstPick) - 1);
    }
}

TEST_F(DemoPlaythrough, AResumeAfterEachBlockFollowsTheRecordedBranches) {
    for (const Policy& policy : kPolicies) {
        SCOPED_TRACE(policy.name);
        NewSave();
        const RunRecord played = Play(policy);
        ASSERT_TRUE(runner && runner->IsEnd());
        for (int id : MessagesAfterBlocks()) {
            SCOPED_TRACE(id);
            ASSERT_TRUE(played.stateAt.contains(id)) << "the played run waited there";
            // Runs on the save the played run left, with no NewSave between, because the flags in
            // it decide which branches lie before the message.
            const RunRecord resumed = Play(policy, id, 1);
            ASSERT_EQ(resumed.waitedAt, std::vector<int>{id})
                << "at " << runner->CommandId() << " status " << static_cast<int>(runner->STATUS()) << "\n"
                << Log().Tail();
            // Compares the permanent scene state as JSON text, so skipping ahead must rebuild the
            // same scene that playing through gave.
            EXPECT_EQ(resumed.stateAt.at(id), played.stateAt.at(id));
            EXPECT_TRUE(pages->choices.empty()) << "no page opens before it";
        }
    }
}

TEST_F(DemoPlaythrough, StartingOnAnOptionPlaysItsChoiceAgain) {
    const auto choices = All<ChoiceStartCommand>();
    for (const ChoiceStartCommand* choice : choices) {
        // Play answers an object choice by tapping the canvas, not through openChoice, which is
        // what the loop below waits for.
        if (choice->IsObjectChoice) continue;
        SCOPED_TRACE(choice->Id);
        NewSave();
        StartAt(choice->Items[1]->Id);
        ASSERT_TRUE(RunUntil(
            [&] {
                // The condition also drives the thread, since nothing else here does. It answers
                // no choice, so the first page to open is the one examined.
                if (runner->STATUS() == COMMAND_STATUS::READY_TO_PLAY) runner->Run();
                if (runner->STATUS() == COMMAND_STATUS::WAITING) runner->Next();
                pages->PressOk();
                return pages->openChoice != nullptr;
            },
            600))
            << "at " << runner->CommandId() << " status " << static_cast<int>(runner->STATUS()) << " running "
            << runner->IsRunning() << "\n"
            << Log().Tail();
        ASSERT_NE(pages->openChoice, nullptr);
        EXPECT_EQ(pages->openChoice->Id, choice->Id);
        // Although the start was on an option, nothing had been picked, so the page must count as
        // opened for the first time.
        EXPECT_TRUE(pages->choices.at(0).firstTime);
    }
}

// The chapter shows every keyword of the interactive steps and of the UI, common and
// achievement modules.
TEST_F(DemoPlaythrough, TheChapterUsesEveryInteractiveAndUiKeyword) {
    std::set<std::string> used;
    for (const auto& c : script.Commands) {
        // The checks are separate and not an else chain, since one command can stand for several
        // entries, such as a choice with both lives and saved selections.
        if (const auto* m = dynamic_cast<const ModuleCommand*>(c)) used.emplace(m->Name);
        if (dynamic_cast<const MessageCommand*>(c)) used.insert("content");
        if (const auto* choice = dynamic_cast<const ChoiceStartCommand*>(c)) {
            used.insert("choice");
            if (choice->LifeNum > 0) used.insert("choice lifeNum");
            if (choice->SaveSelection) used.insert("choice saveSelection");
            if (choice->IsObjectChoice) used.insert("choice type:objects");
        }
        const std::pair<bool, const char*> kinds[] = {
            {dynamic_cast<const ChoiceRestartCommand*>(c) != nullptr, "choice_restart"},
            {dynamic_cast<const ConditionCommand*>(c) != nullptr, "if"},
            {dynamic_cast<const CryptographStartCommand*>(c) != nullptr, "cryptograph"},
            {dynamic_cast<const CryptographRestartCommand*>(c) != nullptr, "cryptograph_back"},
            {dynamic_cast<const TimingQteCommand*>(c) != nullptr, "timing_QTE"},
            {dynamic_cast<const BarrageQteCommand*>(c) != nullptr, "barrage_QTE"},
            {dynamic_cast<const MagicQteCommand*>(c) != nullptr, "magic_qte"},
            {dynamic_cast<const GameOverCommand*>(c) != nullptr, "game_over"},
            {dynamic_cast<const CheckPointCommand*>(c) != nullptr, "check_point"},
            {dynamic_cast<const SetExpressionCommand*>(c) != nullptr, "set_expression"},
            {dynamic_cast<const ResetExpressionCommand*>(c) != nullptr, "reset_expression"},
        };
        for (const auto& [is, name] : kinds)
            if (is) used.insert(name);
        if (const auto* start = dynamic_cast<const CryptographStartCommand*>(c);
            start && !start->Hints.empty())
            used.insert("cryptograph_hint");
        // A magic stage is played along its points: a stage without two of them has no path.
        if (const auto* magic = dynamic_cast<const MagicQteCommand*>(c)) {
            // The emptiness test is needed because all_of is true for an empty range, and a QTE
            // without stages would otherwise count as having paths.
            const bool paths = !magic->Datas.empty() && std::all_of(magic->Datas.begin(), magic->Datas.end(),
                                                                    [](const MagicQteData& stage) {
                                                                        return stage.Targets.size() >= 2;
                                                                    });
            if (paths) used.insert("magic_qte_target_point");
            // One stage with an object is enough here, unlike the points above, which every stage
            // needs.
            if (std::any_of(magic->Datas.begin(), magic->Datas.end(),
                            [](const MagicQteData& stage) { return stage.Object.has_value(); }))
                used.insert("magic_qte_show_object");
        }
    }
    int branches = 0;
    // Keeps the largest branch count of any single block, so two blocks with one branch each do
    // not pass for an if with an else.
    for (const auto* condition : All<ConditionStartCommand>())
        branches = std::max<int>(branches, condition->Conditions.size());
    EXPECT_GE(branches, 2) << "a condition with an else branch";
    // EXPECT and not ASSERT in this loop, so one run lists every missing keyword.
    for (const char* k : {"content",
                          "popup",
                          "fadein",
                          "fadeout",
                          "flash",
                          "quake",
                          "show_loading",
                          "hide_loading",
                          "hide_text",
                          "hide_ui",
                          "metrics",
                          "unlock_achievement",
                          "choice",
                          "choice lifeNum",
                          "choice saveSelection",
                          "choice type:objects",
                          "choice_restart",
                          "if",
                          "cryptograph",
                          "cryptograph_hint",
                          "cryptograph_back",
                          "timing_QTE",
                          "barrage_QTE",
                          "magic_qte",
                          "magic_qte_target_point",
                          "magic_qte_show_object",
                          "game_over",
                          "check_point",
                          "set_expression",
                          "reset_expression"})
        EXPECT_TRUE(used.count(k)) << k << " is not used";
}
