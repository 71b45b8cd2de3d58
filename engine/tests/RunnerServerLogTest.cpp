// The runner's server-log events against the stand-in (answering in process): the choice event
// due after an accepted module command by the choice's answer type, none without an executed
// option, and a viewer's at the partner's pick; the cipher's answers kept in the context and its code event when one is due; and one
// result event for each of the three QTEs once its page finishes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/testing/ApiTestServer.h"
#include "app/GameManager.h"
#include "base/ServerLogContext.h"
#include "data/UserSaveData.h"
#include "engine/CommandThreadV1.h"
#include "engine/CommonModule.h"
#include "engine/GroupPlay.h"
#include "engine/SceneStateManager.h"
#include "engine/testing/ScriptedPages.h"
#include "gamescreen/GameUIManager.h"

using namespace game;
using engine_test::ScriptedPages;

namespace {

// A room connection that is not the host's and hands the partner's pick to the viewer's runner.
class ViewerPlayback : public GroupChoicePlayback {
public:
    bool IsClientConnected() const override { return true; }
    bool IsClientHost() const override { return false; }
    bool StartSelectChoices(int, ChoiceAnswerType) override { return true; }
    // Keeps the callback instead of calling it, so the test chooses the moment of the partner's
    // pick by calling onPartner with a command id.
    bool SetOnChoiceByPartner(std::function<void(int)> callback) override {
        onPartner = std::move(callback);
        return true;
    }
    // Accepted and dropped: in this room a choice is never aborted.
    bool SetOnAbortSelectChoice(std::function<void()>) override { return true; }
    std::function<void(int)> onPartner;
};

class RunnerServerLog : public game::testing::ApiTestServer {
protected:
    RunnerServerLog() : ApiTestServer(game::testing::ServerLink::InProcess) {}

    void SetUp() override {
        ApiTestServer::SetUp();
        game = &AddGameManager<GameManager>();
        game->SetPackageName(standin::DemoPackage, true);
        game->LoadedSaveData = std::make_shared<UserSaveData>();
        game->LoadedSaveData->ChapterId = 2;
        game->LoadedSaveData->CommandId = 1;
        DramaMasterData drama;
        drama.DramaId = standin::DemoDramaId;
        drama.PackageName = standin::DemoPackage;
        Master->SetDramaMasterData(std::move(drama));
        ui = &CreateObject("GameUIManager").AddComponent<GameUIManager>();
        CreateObject("CommonModule").AddComponent<CommonModule>();
        pages = std::make_unique<ScriptedPages>(&DramaEngine());
        SceneStateManager::Init();
        Step();
        // A failed assertion in SetUp keeps the test body from running, but TearDown still runs,
        // and the runner is then null.
        ASSERT_TRUE(Authorize());
    }
    void TearDown() override {
        if (runner) platform::scene::Destroy(runner->GetGameObject());
        Step();
        pages.reset();
        ApiTestServer::TearDown();
    }

    // May be called repeatedly in one test: it removes the previous runner, gives the new one
    // fresh pages and plays the script from command 1. The server's record of calls is not
    // cleared, so events of earlier runs still count in LogTypes.
    void Start(const std::string& script, GroupChoicePlayback* playback = nullptr) {
        if (runner) platform::scene::Destroy(runner->GetGameObject());
        // The frame between the two steps lets the old runner go before the pages it was using are
        // replaced.
        Step();
        pages = std::make_unique<ScriptedPages>(&DramaEngine());
        // The UI manager outlives each runner, so its marks for a choice or cipher in progress
        // would otherwise carry over into the next script.
        ui->IsProccessingChoiceDict.clear();
        ui->IsProccessingCryptograph = false;
        runner = &StartChapter<CommandThreadV1>(script, 1);
        // Set before Load, so the run has this playback from its first command on.
        if (playback) runner->SetDevice(pages.get(), playback);
        runner->Load(1);
        // A failure here leaves only this helper; the calling test goes on and meets the problem
        // at its own next assertion.
        ASSERT_TRUE(RunUntil([&] { return runner->STATUS() != COMMAND_STATUS::INITIALIZING; }, 600));
        runner->Run();
    }
    // Frames until a page is open or the runner waits for input or ends.
    bool UntilStill() {
        // Gives false when 300 frames pass without such a state. The pages are asked as well as
        // the status, because a runner held by an open page need not be WAITING.
        return RunUntil(
            [&] {
                return runner->STATUS() == COMMAND_STATUS::WAITING || pages->openChoice || pages->openQte ||
                       pages->cryptographOpen || !runner->IsRunning();
            },
            300);
    }
    // The log types of the events the stand-in received, and the last event's data.
    std::vector<std::string> LogTypes() {
        // Settles first, so that events already sent have reached the server before they are
        // counted. The list covers the whole test so far, in order of arrival. As a side effect
        // lastData takes the data of the last event, and keeps its old text when there is none.
        Settle();
        std::vector<std::string> out;
        for (const auto& call : Calls("011008")) {
            out.push_back(call["log_type"].AsString());
            lastData = call["data"].AsString();
        }
        return out;
    }

    GameManager* game = nullptr;
    GameUIManager* ui = nullptr;
    std::unique_ptr<ScriptedPages> pages;
    // Null until the first Start; the component itself is owned by its scene object.
    CommandThreadV1* runner = nullptr;
    std::string lastData;
};

// 1 choice, 2 option A, 3 its metric, 4 option B, 5 end, 6 the line after.
const std::string kChoice = "{\nA\n{\nmetrics(choice, 7)\n}\nB\n}\n()After\n";

// Two things decide the outcome: ChoiceLogPending whether an event is sent at all, and the answer
// type which one. A group game's choice with noSync logs like a solo one, as choice_result; only
// the shared choice gives majority_choice_result.
TEST_F(RunnerServerLog, AnAcceptedChoiceMetricSendsTheEventOfTheChoicesAnswerType) {
    struct Case {
        const char* name;
        const char* choice;
        bool solo;
        bool executed;  // the page marked the option executed
        std::vector<std::string> sent;
    };
    const std::vector<Case> table = {
        {"a solo game's choice", "choice", true, true, {"choice_result"}},
        {"a group game's shared choice", "choice", false, true, {"majority_choice_result"}},
        {"a group game's no-sync choice", "choice(noSync:true)", false, true, {"choice_result"}},
        {"no option executed", "choice", true, false, {}},
    };
    // The number of events seen up to the previous row; LogTypes returns them all, so each row
    // compares only what comes after it.
    std::size_t before = 0;
    for (const Case& c : table) {
        // Set before Start, because the choice is given its answer type while the script runs.
        game->IsSolo = c.solo;
        // The inner brackets make a std::string first; a character pointer and a literal cannot be
        // added.
        Start(c.choice + ("\n" + kChoice));
        ASSERT_TRUE(UntilStill()) << c.name;
        ASSERT_NE(pages->openChoice, nullptr) << c.name;
        // What the choice page keeps of the choice: its answer type, and an executed option.
        ServerLogContext::ChoiceAnswerType = pages->choices.back().answerType;
        ServerLogContext::ChoiceLogPending = c.executed;
        // Takes option A, whose body is metrics(choice, 7); that 7 is the select_id expected in
        // the event.
        pages->Pick(0);
        Step();
        ASSERT_TRUE(UntilStill()) << c.name;
        // The wait is at the line after the choice, so the metric inside the option has already
        // run.
        EXPECT_EQ(runner->STATUS(), COMMAND_STATUS::WAITING) << c.name;
        const std::vector<std::string> all = LogTypes();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.sent)
            << c.name;
        if (!c.sent.empty()) {
            EXPECT_EQ(nlohmann::json::parse(lastData)["select_id"], "7") << c.name;
            EXPECT_EQ(ServerLogContext::SelectId, "") << "the event cleared the pick: " << c.name;
        }
        before = all.size();
    }
}

TEST_F(RunnerServerLog, AViewerSendsTheChoiceResultAtThePartnersPick) {
    game->IsSolo = false;
    // The choice is answered by c1 and this player is c2, which makes the player a viewer.
    Users->UserScenarioSaveDataIndividual.emplace().CharaResourceId.CharacterId = "c2";
    ViewerPlayback playback;
    Start("choice(ans:c1)\n" + kChoice, &playback);
    ASSERT_TRUE(UntilStill());
    ASSERT_NE(pages->openChoice, nullptr);
    ASSERT_EQ(pages->choices.back().answerType, ChoiceAnswerType::Viewer);
    ASSERT_TRUE(playback.onPartner) << "the viewer waits for the partner's pick";
    ServerLogContext::ChoiceAnswerType = ChoiceAnswerType::Viewer;
    // Filled beforehand so that the check below means something: the event has to drop this 7 and
    // send an empty select_id, but keep is_select.
    ServerLogContext::SelectId = "7";
    ServerLogContext::IsSelect = "1";
    EXPECT_TRUE(LogTypes().empty());
    // Command 2 is option A. Nothing was logged up to here, so the event can only come from this
    // call.
    playback.onPartner(2);
    EXPECT_EQ(LogTypes(), std::vector<std::string>{"choice_result"});
    const auto data = nlohmann::json::parse(lastData);
    EXPECT_EQ(data["select_id"], "") << "the pick was the partner's";
    EXPECT_EQ(data["is_select"], "1") << "outside a room the choice result says 1";
}

TEST_F(RunnerServerLog, ACipherKeepsItsAnswersAndSendsTheCodeEventWhenOneIsDue) {
    // The pass without an event comes first: it must leave the record empty, so that the second
    // pass can expect exactly one code_result.
    for (const bool due : {false, true}) {
        Start("cryptograph\n{\n()In\n}\n");
        ASSERT_TRUE(UntilStill());
        ASSERT_TRUE(pages->cryptographOpen);
        // One earlier answer shows that the new one is appended and does not replace it. The
        // assignment also discards what the first pass left behind.
        ServerLogContext::Answers = {"0000"};
        ServerLogContext::CodeLogPending = due;
        // The comma between the parts is not kept: "12,34" is stored and sent as 1234.
        pages->Answer("12,34");
        Step();
        ASSERT_TRUE(UntilStill());
        EXPECT_EQ(ServerLogContext::PlayerAnswer, "1234");
        EXPECT_EQ(ServerLogContext::MemberPlayerAnswer, "");
        if (!due) {
            EXPECT_TRUE(LogTypes().empty());
            // With no event due the answers stay and go on collecting; only sending the event
            // empties them.
            EXPECT_EQ(ServerLogContext::Answers, (std::vector<std::string>{"0000", "1234"}));
            continue;
        }
        EXPECT_EQ(LogTypes(), std::vector<std::string>{"code_result"});
        const auto data = nlohmann::json::parse(lastData);
        EXPECT_EQ(data["player_answer"], "1234");
        EXPECT_EQ(data["answer"], nlohmann::json::array({"0000", "1234"}));
        EXPECT_TRUE(ServerLogContext::Answers.empty()) << "the next cipher starts without answers";
        EXPECT_FALSE(ServerLogContext::CodeLogPending);
    }
}

// The three scripts run one after another in one test, so the expected list grows by one type per
// row. That also shows that no QTE sends its result twice or repeats an earlier one.
TEST_F(RunnerServerLog, EachQteSendsItsResultOnceItsPageFinishes) {
    const struct {
        const char* script;
        const char* logType;
    } table[] = {
        {"timing_QTE(pointInterval:1, successRange:0.2, successAngle:10)\n()End\n", "qte_result"},
        {"barrage_QTE(targetCount:12, timeLimit:5)\n()End\n", "qte_mash_result"},
        {"magic_qte\n{\nmagic_qte_data\n{\nmagic_qte_show_object(orb, sprite)\nmagic_qte_target_point(1, "
         "2)\n}\n}\n()End\n",
         "qte_magic_result"},
    };
    std::vector<std::string> expected;
    for (const auto& c : table) {
        Start(c.script);
        ASSERT_TRUE(UntilStill()) << c.script;
        ASSERT_NE(pages->openQte, nullptr) << c.script;
        // Gives a result sent too early, while the page is still open, a few frames to show up.
        Frames(3);
        EXPECT_EQ(LogTypes(), expected) << "nothing while the page runs: " << c.script;
        pages->FinishQte();
        ASSERT_TRUE(RunUntil([&] { return runner->STATUS() == COMMAND_STATUS::WAITING; }, 60)) << c.script;
        expected.push_back(c.logType);
        EXPECT_EQ(LogTypes(), expected) << c.script;
    }
}

}  // namespace
