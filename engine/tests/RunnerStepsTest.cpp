// The runner's interactive steps against a scripted page host: choices with lives and saved
// selections, branch flags and the resume that follows them, conditions, cipher puzzles, the
// three QTEs, game over through check points, the flag commands and the group event retry.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "base/ServerLogContext.h"
#include "canvas/CanvasManager.h"
#include "data/ScenarioFlagSet.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "engine/CommandThreadV1.h"
#include "engine/GroupEpisodeEvents.h"
#include "engine/QteCommands.h"
#include "engine/SceneStateManager.h"
#include "engine/testing/ScriptedPages.h"
#include "gamescreen/GameUIManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "platform/loop/Time.h"

using namespace game;
using engine_test::ScriptedPages;

namespace {

// Takes "mark(x)" and records x, in play and when fast-forwarded alike.
class MarkModule : public CommandResponder, public SceneModule {
public:
    std::vector<std::string> marks;
    // Returning false for a name other than "mark" or "present" leaves the command unclaimed by
    // this module. A mark without an argument records an empty string, so marks grows by one entry
    // per mark command.
    bool ApplyCommandToState(const std::string& name, const std::vector<std::string>& args, SceneState&,
                             CommandEngine&) override {
        if (name == "present") {
            SceneStateManager::RequestApply();
            return true;
        }
        if (name != "mark") return false;
        marks.push_back(args.empty() ? "" : args[0]);
        return true;
    }
    int GetOrder() override { return 0; }
    void Force(bool) override {}
    void Init() override {}
    bool IsReady() override { return true; }
    void ApplyState(CommandEngine&, SceneState&, SceneState&) override {}
    void StateFromJSON(const std::string&, SceneState&) override {}
};

class SavingGame : public GameManager {
    PF_COMPONENT(SavingGame, GameManager)
public:
    int syncSaves = 0;
    // Nothing is written to storage. The counter rises when the caller asks for the sync point to
    // move; other saves pass unnoticed, so a test that reads syncSaves learns nothing about them.
    void SaveGame(bool moveSyncPoint) override {
        if (moveSyncPoint) ++syncSaves;
    }
};

// Claims a connection without any network, so a test can reach the code that depends on being
// connected to a group.
class ConnectedGroup : public GroupScenarioManager {
    PF_COMPONENT(ConnectedGroup, GroupScenarioManager)
public:
    bool IsConnected() const override { return true; }
};

// A connected group whose room holds this device's player and a partner, with the chapter flags
// a test gives them.
class FlaggedGroup : public ConnectedGroup {
    PF_COMPONENT(FlaggedGroup, ConnectedGroup)
public:
    ScenarioFlagSet own;
    ScenarioFlagSet partner;
    // The pointers refer to this component's own members, so flags a test sets after the call are
    // visible through them too. They hold as long as the component does. The bool is true for this
    // device's player.
    std::vector<PlayerChapterFlags> RoomPlayersChapterFlags() const override {
        return {{true, &own}, {false, &partner}};
    }
};

class RunnerSteps : public game::testing::GameTestEngine {
protected:
    // The base SetUp comes first because the managers are added to the engine it prepares, and ui
    // is made before NewPages, which writes to it.
    void SetUp() override {
        GameTestEngine::SetUp();
        game = &AddGameManager<SavingGame>();
        game->IsSolo = true;
        game->LoadedSaveData = std::make_shared<UserSaveData>();
        // This chapter number becomes part of the system flag names: SYS_CHOICE_SELECTED_ID_2_1
        // belongs to chapter 2, command 1. Changing it here means changing every such name in the
        // tests.
        game->LoadedSaveData->ChapterId = 2;
        ui = &CreateObject("GameUIManager").AddComponent<GameUIManager>();
        NewPages();
        SceneStateManager::Init();
        CommandThreadV1::RegisterResponder(marks);
    }
    // The runner goes first, while its responder and page host still exist. marks is registered by
    // reference and is a fixture member, so it has to be unregistered before the fixture is
    // destroyed.
    void TearDown() override {
        EndRunner();
        CommandThreadV1::UnregisterResponder(marks);
        pages.reset();
        GameTestEngine::TearDown();
    }

    // Plays the script from command id at, counted from 1; commands before it are fast-forwarded.
    // The wait for loading is an EXPECT because ASSERT needs a function returning void, so a
    // timeout is reported and Run is still called.
    CommandThreadV1& Start(const std::string& script, int at = 1) {
        EndRunner();
        runner = &StartChapter<CommandThreadV1>(script, at);
        runner->Load(at);
        // The first wait point, or a question to the player before it.
        EXPECT_TRUE(RunUntil(
            [&] {
                return runner->STATUS() != COMMAND_STATUS::INITIALIZING || !runner->IsRunning() ||
                       !pages->messages.empty();
            },
            600));
        runner->Run();
        return *runner;
    }
    // Does nothing without a runner, so Start, NewPages and TearDown can each call it
    // unconditionally. The frame stepped after Destroy lets the removal take place before the
    // caller goes on.
    void EndRunner() {
        if (!runner) return;
        platform::scene::Destroy(runner->GetGameObject());
        runner = nullptr;
        Step();
    }
    // A new page host for the next case; the runner of the last one is gone first.
    void NewPages() {
        EndRunner();
        // The new host is built before the assignment destroys the old one, so both exist for a
        // moment.
        pages = std::make_unique<ScriptedPages>(&DramaEngine());
        // A chapter that ended in the middle of a block leaves its progress behind.
        ui->IsProccessingChoiceDict.clear();
        ui->CurrentLife = 0;
        ui->SelectedChoiceCommandIdList.clear();
        ui->IsProccessingCryptograph = false;
    }
    // Frames until the runner waits for input, opens a page, ends or stops; false on the cap.
    bool Settle(int cap = 300) {
        // True also covers a runner that has stopped, so a test that needs a live one checks that
        // separately. A page that is still open satisfies the condition at once, and message pages
        // are not looked at; tests that expect those use their own RunUntil.
        return RunUntil(
            [&] {
                return runner->STATUS() == COMMAND_STATUS::WAITING || pages->openChoice || pages->openQte ||
                       pages->cryptographOpen || !runner->IsRunning();
            },
            cap);
    }
    // Advances past waits for input and answers each choice with the next index of picks.
    void PlayThrough(const std::vector<std::size_t>& picks) {
        // Picks are indexes from 0 in the order the choices open: {1, 2} takes the second option
        // on the first page and the third on the next. Picks left over are not reported. A failed
        // ASSERT in here returns from this helper, not from the test that called it.
        std::size_t next = 0;
        for (int guard = 0; guard < 100 && runner->IsRunning(); ++guard) {
            ASSERT_TRUE(Settle());
            if (pages->openChoice) {
                ASSERT_LT(next, picks.size()) << "one choice more than picks";
                pages->Pick(picks[next++]);
            } else if (runner->STATUS() == COMMAND_STATUS::WAITING) {
                runner->Next();
            }
            // The frame lets the runner act on the pick or the Next. Without it the next Settle
            // could see the same wait again and answer it twice.
            Step();
        }
    }
    float Flag(const std::string& name) const { return game->LoadedSaveData->ChapterFlags.GetValue(name); }
    // Looks for the stored name instead of its value, because a lookup through Flag cannot tell a
    // flag that was not set from one holding 0.
    bool HasFlag(const std::string& name) const {
        return game->LoadedSaveData->ChapterFlags.NumericFlags.contains(name);
    }

    // The scene holds the objects behind game, ui and runner; these pointers merely borrow them.
    // The page host and the mark module belong to the fixture.
    SavingGame* game = nullptr;
    GameUIManager* ui = nullptr;
    std::unique_ptr<ScriptedPages> pages;
    // Entries pile up over all runs of one test, so a test that loops over cases clears them
    // before each start.
    MarkModule marks;
    CommandThreadV1* runner = nullptr;
};

// 1 choice, 2 option A (body 3-4), 5 option B (body 6-7), 8 option C (body 9-10), 11 end.
const char* kLivesScript =
    "choice(lifeNum:3)\n{\nWrong A\n{\nmark(a)\nchoice_restart\n}\nWrong B\n{\nmark(b)\nchoice_restart\n}\n"
    "Right\n{\nmark(right)\n()Yes\n}\n}\n"
    "if(exp:SYS_GAME_OVER==1)\n{\ngame_over\n}\n()After\n";

}  // namespace

// With lifeNum 3 the picks A, B, A show 3, 2 and 1 lives. Each wrong body restarts the choice; on
// the fourth pass no life is left, so the choice is passed over with SYS_GAME_OVER set, and the
// condition after it runs game_over.
TEST_F(RunnerSteps, LivesCountDownWithEachWrongPickUntilTheGameIsOver) {
    Start(kLivesScript);
    const std::vector<std::size_t> wrongPicks{0, 1, 0};
    for (std::size_t pass = 0; pass < wrongPicks.size(); ++pass) {
        ASSERT_TRUE(Settle());
        ASSERT_NE(pages->openChoice, nullptr) << "pass " << pass;
        EXPECT_EQ(pages->choices.back().firstTime, pass == 0);
        EXPECT_EQ(pages->choices.back().currentLife, 3 - static_cast<int>(pass));
        pages->Pick(wrongPicks[pass]);
        Step();
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(pages->choices.size(), 3u) << "the fourth pass has no lives left and opens no page";
    // A pick is remembered as the first command of its body, 3 for A and 6 for B, not as the
    // option's own id. Picking A twice lists 3 twice.
    EXPECT_EQ(ui->SelectedChoiceCommandIdList, (std::vector<int>{3, 6, 3}));
    EXPECT_EQ(pages->choices[2].selected, (std::vector<int>{3, 6})) << "two wrong picks, both remembered";
    EXPECT_EQ(pages->choices[2].currentLife, 1);
    EXPECT_EQ(marks.marks, (std::vector<std::string>{"a", "b", "a"}));
    // The flag holds the latest pick alone, while the list above keeps them all.
    EXPECT_EQ(Flag("SYS_CHOICE_SELECTED_ID_2_1"), 3.0f);
    ASSERT_FALSE(runner->IsRunning());
    EXPECT_EQ(runner->STATUS(), COMMAND_STATUS::TERMINATED) << "the game over after the choice ends the run";
    EXPECT_EQ(pages->fades, std::vector<float>{0.5f});
    EXPECT_TRUE(pages->gameOvers.empty()) << "the game-over page waits for the fade";
    pages->EndFade();
    // This game_over names no check points, so both ids are 0.
    EXPECT_EQ(pages->gameOvers, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(Flag("SYS_GAME_OVER"), 0.0f) << "the game over resets its flags";
    EXPECT_TRUE(ui->IsProccessingChoiceDict.empty()) << "the choice end closed the choice";
}

// B costs a life and restarts the choice; Right has no choice_restart, so its body runs on to the
// block's end and the script continues to After.
TEST_F(RunnerSteps, ARightPickAfterAWrongOneLeavesTheChoice) {
    Start(kLivesScript);
    PlayThrough({1, 2});
    EXPECT_TRUE(runner->IsEnd());
    EXPECT_EQ(marks.marks, (std::vector<std::string>{"b", "right"}));
    EXPECT_EQ(pages->eventUi, (std::vector<bool>{true, false, true, false}))
        << "each pick ends its page's event UI";
    // The second pick replaced the 6 that B had recorded.
    EXPECT_EQ(Flag("SYS_CHOICE_SELECTED_ID_2_1"), 9.0f);
    EXPECT_EQ(ui->CurrentLife, 0);
    EXPECT_TRUE(pages->gameOvers.empty());
}

TEST_F(RunnerSteps, EarlierPicksShowOnlyWithSaveSelectionOrLives) {
    // In the script built below, 1 is the choice, 2 option A and 3 its choice_restart, so picking
    // A is remembered as 3. The second pass shows it or not depending on the choice's arguments.
    const struct {
        const char* args;
        std::vector<int> shownOnSecondPass;
    } cases[] = {
        {"", {}},
        {"(saveSelection:true)", {3}},
        {"(lifeNum:2)", {3}},
    };
    for (const auto& c : cases) {
        NewPages();
        Start(std::string("choice") + c.args + "\n{\nA\n{\nchoice_restart\n}\nB\n}\n()End\n");
        ASSERT_TRUE(Settle()) << c.args;
        pages->Pick(0);
        Step();
        ASSERT_TRUE(Settle()) << c.args;
        ASSERT_EQ(pages->choices.size(), 2u) << c.args;
        EXPECT_FALSE(pages->choices[1].firstTime) << c.args;
        EXPECT_EQ(pages->choices[1].selected, c.shownOnSecondPass) << c.args;
        EXPECT_EQ(pages->choices[1].answerType, ChoiceAnswerType::Solo) << c.args;
    }
}

namespace {

// 1 check point k1, 2 message, 3 choice, 4 option A (5 mark, 6 game over), 7 option B (8 mark),
// 9 option C (10 mark), 11 end, 12 check point k2, 13 mark, 14 message.
const char* kRouteScript =
    "check_point(k1)\n()Hi\nchoice\n{\nA\n{\nmark(a)\ngame_over(revert:k1, skip:k2)\n}\nB\n{\nmark(b)\n}\n"
    "C\n{\nmark(c)\n}\n}\ncheck_point(k2)\nmark(after)\n()End\n";

}  // namespace

// A resume follows the recorded id, so recording A's own body, 5, would lead it back into the game
// over. A is passed over and B's first command, 8, is stored instead.
TEST_F(RunnerSteps, APickThatEndsInAGameOverRecordsTheFirstSurvivingBranch) {
    Start(kRouteScript);
    PlayThrough({0});
    EXPECT_EQ(marks.marks, (std::vector<std::string>{"a"}));
    EXPECT_EQ(Flag("SYS_CHOICE_SELECTED_ID_2_3"), 8.0f) << "B's body, the first that survives";
    // The page is requested when the fade finishes, so the list has to be read after this call.
    pages->EndFade();
    EXPECT_EQ(pages->gameOvers, (std::vector<std::pair<int, int>>{{1, 12}})) << "the check points' ids";
}

TEST_F(RunnerSteps, AResumedRunFollowsTheRecordedBranch) {
    // Start 13 lies behind the choice's end at 11, so the choice is fast-forwarded and the
    // recorded flag picks the branch. Values that name neither a branch nor the end fall back to
    // the last option, C, and are logged; a missing value falls back without a log line. Starts 7
    // and 8 lie inside the block, where the start itself decides.
    const struct {
        const char* name;
        std::optional<float> recorded;
        int start;
        std::vector<std::string> marks;
        std::size_t choicePages;
        bool logged;
    } cases[] = {
        {"recorded B", 8.0f, 13, {"b", "after"}, 0, false},
        {"nothing recorded: the last option", std::nullopt, 13, {"c", "after"}, 0, false},
        {"a command inside a body is no branch", 6.0f, 13, {"c", "after"}, 0, true},
        {"an id past the script", 99.0f, 13, {"c", "after"}, 0, true},
        {"infinity", INFINITY, 13, {"c", "after"}, 0, true},
        {"the block's end", 11.0f, 13, {"after"}, 0, false},
        {"starting on option B plays the choice", std::nullopt, 7, {}, 1, false},
        {"starting inside B's body plays the rest of it", std::nullopt, 8, {"b", "after"}, 0, false},
    };
    for (const auto& c : cases) {
        marks.marks.clear();
        NewPages();
        game->LoadedSaveData->ChapterFlags.Clear();
        if (c.recorded) game->SetSystemScenarioFlag("SYS_CHOICE_SELECTED_ID_2_3", *c.recorded, false);
        // Cleared before the start because the branch is resolved, and its message written, while
        // the script is fast-forwarded.
        Log().Clear();
        Start(kRouteScript, c.start);
        ASSERT_TRUE(Settle()) << c.name;
        EXPECT_EQ(pages->choices.size(), c.choicePages) << c.name;
        if (pages->openChoice) {
            EXPECT_EQ(pages->openChoice->Id, 3) << c.name;
        } else {
            ASSERT_EQ(runner->STATUS(), COMMAND_STATUS::WAITING) << c.name;
            // Whichever branch was followed, the run has to come out at the same message, 14.
            EXPECT_EQ(runner->CommandId(), 14) << c.name;
        }
        EXPECT_EQ(marks.marks, c.marks) << c.name;
        EXPECT_EQ(Log().Contains("which is no branch"), c.logged) << c.name;
    }
}

TEST_F(RunnerSteps, AConditionTakesTheFirstBranchThatHoldsAndAResumeFollowsIt) {
    // 1 set, 2 if, 3 branch X==1 (4 mark), 5 else (6 mark), 7 end, 8 mark, 9 message.
    const std::string script =
        "set_expression(X=0)\nif(exp:X==1)\n{\nmark(one)\n}\nelse\n{\nmark(else)\n}\nmark(after)\n()End\n";
    for (const float x : {0.0f, 1.0f}) {
        marks.marks.clear();
        game->LoadedSaveData->ChapterFlags.Clear();
        // Cutting at the first line break swaps only the first command, so both variants have the
        // same command ids and the numbers 4, 6 and 9 hold for either.
        Start(x == 1 ? "set_expression(X=1)" + script.substr(script.find('\n')) : script);
        ASSERT_TRUE(Settle());
        const std::string taken = x == 1 ? "one" : "else";
        EXPECT_EQ(marks.marks, (std::vector<std::string>{taken, "after"})) << x;
        // The flag name ends in chapter 2 and command 2, the if. Its value is the first command of
        // the branch taken: 4 for X==1, 6 for the else.
        EXPECT_EQ(Flag("SYS_CONDITION_SUCCESS_ID_2_2"), x == 1 ? 4.0f : 6.0f);

        marks.marks.clear();
        // The chapter flags are kept from the run above, so there is a recorded branch to follow.
        // The script now sets X to 0 even in the case where X was 1, but that command is
        // fast-forwarded and does not change the outcome.
        Start(script, 9);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(marks.marks, (std::vector<std::string>{taken, "after"})) << "resumed, X " << x;
    }
}

TEST_F(RunnerSteps, ACharacterBranchIsTakenOnlyByThePlayerOfThatCharacter) {
    const std::string script =
        "if(character:c1)\n{\nmark(c1)\n}\nelse(character:c2)\n{\nmark(c2)\n}\nmark(after)\n()End\n";
    // A character matching neither branch skips the block. Without a user data manager the first
    // branch is taken.
    const struct {
        const char* own;  // the player's character; "" for no user data manager
        std::vector<std::string> marks;
    } cases[] = {
        {"c1", {"c1", "after"}},
        {"c2", {"c2", "after"}},
        {"c9", {"after"}},
        {"", {"c1", "after"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own);
        if (*c.own) {
            UserDataManager* users = UserDataManager::Instance();
            // One manager serves the first three cases and gets a new character for each; the last
            // case destroys it and steps a frame so that the run starts without one.
            if (!users) users = &CreateObject("UserDataManager").AddComponent<UserDataManager>();
            users->UserScenarioSaveDataIndividual.emplace().CharaResourceId =
                CharaResourceId::Parse(std::string(c.own) + ",look1");
        } else if (UserDataManager* users = UserDataManager::Instance()) {
            platform::scene::Destroy(users->GetGameObject());
            Step();
        }
        marks.marks.clear();
        game->LoadedSaveData->ChapterFlags.Clear();
        Start(script);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(marks.marks, c.marks);
    }
}

TEST_F(RunnerSteps, ACipherPuzzleHandsItsDataToThePageAndKeepsTheAnswer) {
    Start(
        "cryptograph(chara:c1, life_num:2, time_limit:30, \"path:p.png\", \"dial_lock_data:A,B,C\", "
        "\"dial_lock_code:1,2\")\n{\ncryptograph_hint(type:hint, text:h1, key:k1)\n"
        "cryptograph_hint(type:hint, text:h2)\ncryptograph_hint(type:hint, text:h3)\n"
        "cryptograph_hint(type:answer, text:it)\nmark(in)\n()Typed\n}\n()After\n");
    // Shown beforehand, so that the hiding while the page is open and the restoring afterwards are
    // both visible changes.
    ui->SetTextBoxHidden(false);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(pages->cryptographOpen);
    EXPECT_TRUE(ui->TextBoxHidden()) << "the text box is hidden while the page is open";
    const CryptographData& data = pages->cryptographs.at(0);
    EXPECT_TRUE(data.IsInputPerson);
    EXPECT_EQ(data.CryptographImagePath, std::vector<std::string>{"p.png"});
    EXPECT_EQ(data.DiallockData, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(data.DiallockCode, "1,2");
    EXPECT_EQ(data.LifeMax, 2);
    EXPECT_EQ(data.LifeCurrent, 2);
    EXPECT_EQ(data.TimeLimitSec, 30);
    ASSERT_EQ(data.HintDataList.size(), 4u);
    std::vector<int> numbers;
    for (const auto& h : data.HintDataList) numbers.push_back(h.HintNo);
    // Hints are numbered from 1 in script order. The answer takes no number of its own but repeats
    // that of the hint before it, giving 3 and not 4.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 3}));
    EXPECT_TRUE(data.HintDataList[3].IsAnswer);
    EXPECT_EQ(data.HintDataList[0].HintKey, "k1");
    EXPECT_EQ(game->LoadedSaveData->CryptographInputCharacter, "c1");

    pages->Answer("1,2");
    Step();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(ui->TextBoxHidden()) << "restored";
    // The commas of the typed "1,2" are dropped before it is stored, and the text tag below
    // receives the same form.
    EXPECT_EQ(game->LoadedSaveData->CryptographInputData, "12");
    EXPECT_EQ(CanvasManager::SwapTextTags().at("[CryptographInputData]"), "12");
    EXPECT_EQ(game->syncSaves, 1);
    // Still set here because the run is waiting at Typed, inside the puzzle's block. Next moves it
    // past the block's end, which clears it.
    EXPECT_TRUE(ui->IsProccessingCryptograph);
    EXPECT_EQ(marks.marks, std::vector<std::string>{"in"});
    runner->Next();
    ASSERT_TRUE(
        RunUntil([&] { return runner->STATUS() == COMMAND_STATUS::WAITING || !runner->IsRunning(); }, 100));
    EXPECT_FALSE(ui->IsProccessingCryptograph) << "the block's end closed it";
}

TEST_F(RunnerSteps, ACipherPageClosedWithoutAnInputStoresAnEmptyOne) {
    // An old value is put in first, so the empty result proves that closing the page overwrote it.
    game->LoadedSaveData->CryptographInputData = "old";
    Start("cryptograph\n{\n()In\n}\n");
    ASSERT_TRUE(Settle());
    pages->Close();
    Step();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(game->LoadedSaveData->CryptographInputData, "");
}

TEST_F(RunnerSteps, EachQteHoldsTheRunnerUntilItsPageFinishes) {
    const struct {
        const char* script;
        int afterId;  // where the run goes on
    } cases[] = {
        {"timing_QTE(pointInterval:1, successRange:0.2, successAngle:10)\nmark(after)\n()End\n", 2},
        {"barrage_QTE(targetCount:12, timeLimit:5)\nmark(after)\n()End\n", 2},
        {"magic_qte\n{\nmagic_qte_data\n{\nmagic_qte_show_object(orb, sprite)\nmagic_qte_target_point(1, "
         "2)\n}\n}\n"
         "mark(after)\n()End\n",
         3},
    };
    for (const auto& c : cases) {
        marks.marks.clear();
        NewPages();
        Log().Clear();
        Start(c.script);
        ASSERT_TRUE(Settle()) << c.script;
        ASSERT_NE(pages->openQte, nullptr) << c.script;
        EXPECT_TRUE(ui->IsEnableEventUI && ui->IsEnableQTE) << c.script;
        EXPECT_EQ(pages->eventUi, std::vector<bool>{true}) << c.script;
        // Frames alone must not move the run on; the mark right after the QTE would show it.
        Frames(5);
        EXPECT_TRUE(marks.marks.empty()) << "held while the page runs: " << c.script;
        pages->FinishQte();
        // Settle returns at once while a QTE page is open, so the page has to be gone before it
        // can wait for the next stop.
        ASSERT_TRUE(RunUntil([&] { return !pages->openQte; }, 10)) << c.script;
        ASSERT_TRUE(Settle()) << c.script;
        EXPECT_EQ(pages->openQte, nullptr) << "hidden: " << c.script;
        EXPECT_FALSE(ui->IsEnableEventUI || ui->IsEnableQTE) << c.script;
        EXPECT_EQ(pages->eventUi, (std::vector<bool>{true, false})) << c.script;
        EXPECT_EQ(marks.marks, std::vector<std::string>{"after"}) << c.script;
        EXPECT_EQ(pages->qtes, std::vector<int>{1}) << c.script;

        // Fast-forwarded, no page opens and the run lands at the same place.
        NewPages();
        marks.marks.clear();
        // Starting one command behind the mark puts both the QTE and the mark into the
        // fast-forwarded part. The mark is still recorded, since the module takes it there too.
        Start(c.script, c.afterId + 1);
        ASSERT_TRUE(Settle()) << c.script;
        EXPECT_TRUE(pages->qtes.empty()) << c.script;
        EXPECT_EQ(marks.marks, std::vector<std::string>{"after"}) << c.script;
    }
}

TEST_F(RunnerSteps, ABarrageQteWritesOneLogLineWithItsTargetAndTime) {
    Start("barrage_QTE(targetCount:12, timeLimit:5)\n()End\n");
    ASSERT_TRUE(Settle());
    pages->FinishQte();
    ASSERT_TRUE(RunUntil([&] { return runner->STATUS() == COMMAND_STATUS::WAITING; }, 20));
    int lines = 0;
    // Each matching message adds 1, so a second line for the same QTE would fail the test.
    for (const auto& m : Log().Messages())
        lines += m.Text.find("BarrageQTE. (TargetCount:12 / TimeLimit:5)") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// The seeded 2 plus 1 gives 3 in the end flags, where names starting with EFLG_ are kept apart
// from the chapter's. The reset clears the game-over flag and leaves the cipher flag at 1.
TEST_F(RunnerSteps, FlagCommandsSetAndResetFlagsOnlyInPlay) {
    game->SetSystemScenarioFlag("SYS_GAME_OVER", true, false);
    game->SetSystemScenarioFlag("SYS_CRYPTOGRAPH_CORRECT", true, false);
    game->SetSystemScenarioFlag("EFLG_seen", 2.0f, false);
    Start(
        "set_expression(A=3)\nset_expression(EFLG_seen=EFLG_seen+1)\nreset_expression(choice:true)\n()End\n");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Flag("A"), 3.0f);
    EXPECT_EQ(game->LoadedSaveData->EndFlags.GetValue("EFLG_seen"), 3.0f) << "end flags keep EFLG_ names";
    EXPECT_EQ(Flag("SYS_GAME_OVER"), 0.0f);
    EXPECT_EQ(Flag("SYS_CRYPTOGRAPH_CORRECT"), 1.0f) << "only the choice flags were asked for";

    game->LoadedSaveData->ChapterFlags.Clear();
    // Starting at 2 passes over the set_expression, which must leave no entry at all, not even one
    // holding 0.
    Start("set_expression(B=3)\n()End\n", 2);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(HasFlag("B")) << "fast-forwarded";
}

TEST_F(RunnerSteps, AChoiceWithoutAPageStopsTheRunAndSaysSo) {
    pages->refuseChoice = true;
    Start("choice\n{\nA\n}\n()End\n");
    // Settle succeeds here because the runner has stopped, which is why the next line checks
    // IsRunning.
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(runner->IsRunning());
    EXPECT_EQ(runner->StoppedAtCommand(), 1);
    EXPECT_TRUE(Log().Contains("did not open"));
}

TEST_F(RunnerSteps, AFailingGroupEventRequestIsRetriedLaterThenTheyAskThePlayer) {
    CreateObject("Group").AddComponent<ConnectedGroup>();
    // With 2 failures the third attempt succeeds and the player notices nothing. With MaxAttempts
    // failures the player is asked: a retry sends one more request, which succeeds, and declining
    // ends the run.
    const struct {
        int failures;
        bool retryAtModal;
        bool pageOpens;
        int attempts;
    } cases[] = {
        {2, false, true, 3},
        {GroupEpisodeEvents::MaxAttempts, false, false, GroupEpisodeEvents::MaxAttempts},
        {GroupEpisodeEvents::MaxAttempts, true, true, GroupEpisodeEvents::MaxAttempts + 1},
    };
    for (const auto& c : cases) {
        NewPages();
        std::vector<double> sentAt;
        GroupEpisodeEvents::Send = [&](bool begin, bool, const std::string& type,
                                       std::function<void(bool)> done) {
            // Requests that end an event succeed at once and are not counted; the attempts below
            // are those that begin one.
            if (!begin) return done(true);
            EXPECT_EQ(type, "CHOICE");
            sentAt.push_back(platform::loop::Time::TimeSinceStart());
            done(static_cast<int>(sentAt.size()) > c.failures);
        };
        Start("choice(noSync:true)\n{\nA\n}\n()End\n");
        ASSERT_TRUE(RunUntil([&] { return pages->openChoice || !pages->messages.empty(); }, 600));
        if (!pages->messages.empty()) {
            EXPECT_EQ(static_cast<int>(sentAt.size()), GroupEpisodeEvents::MaxAttempts);
            pages->PressOk(c.retryAtModal);
            Step();
            ASSERT_TRUE(RunUntil([&] { return pages->openChoice || !runner->IsRunning(); }, 600));
        }
        EXPECT_EQ(pages->openChoice != nullptr, c.pageOpens);
        EXPECT_EQ(static_cast<int>(sentAt.size()), c.attempts);
        // Two gaps need three times, hence the start at 2. The bound leaves out the attempt made
        // after the player's answer, whose gap depends on when the button was pressed.
        for (std::size_t i = 2;
             i < sentAt.size() && i < static_cast<std::size_t>(GroupEpisodeEvents::MaxAttempts); ++i)
            EXPECT_GT(sentAt[i] - sentAt[i - 1], sentAt[i - 1] - sentAt[i - 2]) << "the delay grows";
        if (!c.pageOpens) {
            EXPECT_EQ(runner->STATUS(), COMMAND_STATUS::TERMINATED) << "the player left";
        }
        EXPECT_EQ(pages->loadingShown, 1) << "one loading modal for all attempts";
    }
}

// The arguments are the option ids and the block's end. Each result pairs the first command of a
// body with whether the body ends in a game over: A gives 3 and false although it contains one, B
// gives 9 and true.
TEST_F(RunnerSteps, AGameOverRouteEndsAtTheBranchsLastSignificantCommand) {
    // 1 choice, 2 A (3 game over, 4 nested choice, 5 X, 6 message, 7 nested end), 8 B (9
    // message, 10 game over), 11 C (empty), 12 end.
    Start("choice\n{\nA\n{\ngame_over\nchoice\n{\nX\n{\n()x\n}\n}\n}\nB\n{\n()b\ngame_over\n}\nC\n}\n");
    const auto routes = runner->FoundGameOverRoute({2, 8, 11}, 12);
    ASSERT_TRUE(routes);
    EXPECT_EQ(*routes, (CommandThreadV1::GameOverRoutes{{3, false}, {9, true}}))
        << "a nested choice's end closes A; C has no body";
    Start("");
    EXPECT_FALSE(runner->FoundGameOverRoute({2}, 3)) << "no commands";
}

// The present command is fast-forwarded during Start and so asks for an apply before Run is
// called. That early request must not keep the choice's page from opening.
TEST_F(RunnerSteps, APresentationAskedForBeforeTheStartWaitsForRunAndThePageOpens) {
    // 1 present, 2 choice, 3 option A, 4 end: starting on the option plays the choice again.
    Start("present\nchoice\n{\nA\n}\n()End\n", 3);
    ASSERT_TRUE(Settle());
    ASSERT_NE(pages->openChoice, nullptr);
    EXPECT_EQ(pages->openChoice->Id, 2);
}

TEST_F(RunnerSteps, AConditionReadsChapterAndEndFlagsTogether) {
    // TRIES is stored with the chapter flags and EFLG_seen with the end flags, yet one expression
    // can use both. A name that was not set counts as 0, so MISSING<1 holds.
    const struct {
        const char* exp;
        bool taken;
    } cases[] = {
        {"TRIES<2", false}, {"TRIES==2", true}, {"(EFLG_seen==1) && (TRIES==2)", true}, {"MISSING<1", true}};
    for (const auto& c : cases) {
        marks.marks.clear();
        game->LoadedSaveData->ChapterFlags.Clear();
        game->SetSystemScenarioFlag("TRIES", 2.0f, false);
        game->SetSystemScenarioFlag("EFLG_seen", true, false);
        Start(std::string("if(exp:") + c.exp + ")\n{\nmark(in)\n}\n()End\n");
        ASSERT_TRUE(Settle()) << c.exp;
        EXPECT_EQ(marks.marks.size(), c.taken ? 1u : 0u) << c.exp;
    }
}

TEST_F(RunnerSteps, StartingOnAnOptionOfAChoiceThatOpensABranchPlaysThatChoice) {
    // The start is the second option, so the run has to go back past its sibling to the choice
    // that owns both, and no further: from 5 to 3 in the first case, not to the outer choice at 1.
    const struct {
        const char* script;
        int option;  // the inner choice's second option
        int choice;
    } cases[] = {
        // 1 choice, 2 A, 3 inner choice, 4 X, 5 Y, 6 inner end, 7 B, 8 end.
        {"choice\n{\nA\n{\nchoice\n{\nX\nY\n}\n}\nB\n}\n()End\n", 5, 3},
        // 1 if, 2 branch, 3 choice, 4 X, 5 Y, 6 choice end, 7 if end.
        {"if(exp:)\n{\nchoice\n{\nX\nY\n}\n}\n()End\n", 5, 3},
        // 1 choice, 2 X, 3 Y, 4 end: the choice opens the script.
        {"choice\n{\nX\nY\n}\n()End\n", 3, 1},
    };
    for (const auto& c : cases) {
        NewPages();
        Start(c.script, c.option);
        ASSERT_TRUE(Settle()) << c.script;
        ASSERT_NE(pages->openChoice, nullptr) << c.script;
        EXPECT_EQ(pages->openChoice->Id, c.choice) << c.script;
    }
}

TEST_F(RunnerSteps, ThePartnersBranchFailureIsShownOnceUnlessThisPlayerFailedOrSawItAlready) {
    auto& group = CreateObject("Group").AddComponent<FlaggedGroup>();
    game->IsSolo = false;
    // This player's failure can be known from the save or from the room's copy of the flags;
    // either one suppresses the page but still marks it as seen. A seen flag in the room's copy
    // suppresses the page and leaves the save unmarked.
    const struct {
        const char* name;
        bool partnerFailed;
        bool ownFailedInSave;
        bool ownFailedInRoom;
        bool ownSawItInRoom;
        bool shown;
        bool markedSeen;
        bool selfMark;
    } cases[] = {
        {"the partner failed", true, false, false, false, true, true, false},
        {"both failed (the save)", true, true, false, false, false, true, false},
        {"both failed (the room copy)", true, false, true, false, false, true, true},
        {"seen on this device already", true, false, false, true, false, false, false},
        {"nobody failed", false, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewPages();
        game->LoadedSaveData->ChapterFlags.Clear();
        group.own.Clear();
        group.partner.Clear();
        // These marks are static and outlive a run, so a case would otherwise inherit them from
        // the one before.
        ServerLogContext::SelfBranchFailed = ServerLogContext::PartnerBranchFailed = false;
        if (c.partnerFailed) group.partner.Execute("SYS_CHARACTER_BRANCH_FAILED=1");
        if (c.ownFailedInSave) game->LoadedSaveData->ChapterFlags.Execute("SYS_CHARACTER_BRANCH_FAILED=1");
        if (c.ownFailedInRoom) group.own.Execute("SYS_CHARACTER_BRANCH_FAILED=1");
        if (c.ownSawItInRoom) group.own.Execute("SYS_PARTNER_FAILURE_DISPLAYED=1");
        Start("()One\n()Two\n()End\n");
        // Each pass either closes the partner page or advances one line, so three passes cover the
        // page and the lines One and Two.
        for (int line = 0; line < 3 && runner->IsRunning(); ++line) {
            ASSERT_TRUE(RunUntil(
                [&] {
                    return runner->STATUS() == COMMAND_STATUS::WAITING || !pages->partnerFailures.empty() ||
                           !runner->IsRunning();
                },
                300));
            if (!pages->partnerFailures.empty() && pages->partnerFailures.back()) {
                EXPECT_FALSE(HasFlag("SYS_PARTNER_FAILURE_DISPLAYED")) << "marked once it closed";
                // The stored callback is emptied before it is called, so later passes do not close
                // the page again, while its entry stays in the list for the count at the end.
                std::exchange(pages->partnerFailures.back(), {})();
                Step();
                continue;
            }
            runner->Next();
            Step();
        }
        EXPECT_EQ(pages->partnerFailures.size(), c.shown ? 1u : 0u) << "shown at most once";
        EXPECT_EQ(Flag("SYS_PARTNER_FAILURE_DISPLAYED") == 1.0f, c.markedSeen);
        EXPECT_EQ(ServerLogContext::SelfBranchFailed, c.selfMark);
        EXPECT_EQ(ServerLogContext::PartnerBranchFailed, c.partnerFailed);
    }
}
