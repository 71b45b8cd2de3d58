// The group demo's chapters played headless alone from their pack (as a group drama's chapter
// plays on one device) through scripted pages: the order auto play takes the options in (the
// first one not taken before) reaches each chapter's end, every choice that comes back offers
// fewer options, and the riddle answered wrong twice ends in the game over, whose continue goes
// back to the riddle and whose skip goes on past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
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
#include "engine/ScenarioScriptParserV1.h"
#include "engine/SceneStateManager.h"
#include "engine/testing/ScriptedPages.h"
#include "gamescreen/GameUIManager.h"
#include "platform/scene/SceneManager.h"

using namespace game;

namespace {

using content_test::kGroupPackage;

// How the riddle (the choice with lives) is answered: in auto play's order, or with the two
// wrong answers first; after the game over, continue or skip.
enum class Riddle { AutoOrder, LoseThenContinue, LoseThenSkip };

struct PlayRecord {
    std::vector<int> qtes;
    std::vector<std::pair<int, int>> gameOvers;  // revert, skip
    std::map<int, int> opened;                   // choice id -> times its page opened
    std::vector<std::string> cipherPictures;
};

class GroupDemoPlaythrough : public content_test::DemoPlayStage {
protected:
    void SetUp() override { SetUpStage(kGroupPackage); }

    void Load(int chapter) {
        scene = FindScene(chapter);
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(CanvasManager::Load(*scene->Canvas));
        script = ScenarioScriptParserV1::Parse(*ResourceProvider::LoadText(*scene->Path));
        ASSERT_TRUE(script);
        Game().IsSolo = true;
        Game().LoadedSaveData = std::make_shared<UserSaveData>((Dirs().Data() / "save_g").string());
        Game().LoadedSaveData->EpisodeId = 1;
        Game().LoadedSaveData->ChapterId = chapter;
    }

    // Plays the loaded chapter from its start to its end.
    PlayRecord Play(Riddle riddle) {
        PlayRecord run;
        StartAt(1);
        std::vector<std::size_t> wrong = {0, 2};  // the riddle's wrong answers
        for (int frame = 0; frame < 8000 && runner && !runner->IsEnd(); ++frame) {
            if (runner->STATUS() == COMMAND_STATUS::READY_TO_PLAY) runner->Run();
            pages->PressOk();
            if (const ChoiceStartCommand* choice = pages->openChoice) {
                ++run.opened[choice->Id];
                const std::vector<int>& taken = pages->choices.back().selected;
                std::size_t pick = 0;
                while (pick + 1 < choice->Items.size() &&
                       std::find(taken.begin(), taken.end(), choice->Items[pick]->Id + 1) != taken.end())
                    ++pick;
                if (choice->LifeNum > 0 && riddle != Riddle::AutoOrder && run.gameOvers.empty() && !wrong.empty()) {
                    pick = wrong.front();
                    wrong.erase(wrong.begin());
                }
                pages->Pick(pick);
            } else if (pages->cryptographOpen) {
                run.cipherPictures = pages->cryptographs.back().CryptographImagePath;
                pages->Answer("4,2");
            } else if (pages->openQte) {
                run.qtes.push_back(pages->openQte->Id);
                pages->FinishQte();
            } else if (!pages->fades.empty()) {
                pages->EndFade();
                run.gameOvers.push_back(pages->gameOvers.at(0));
                const auto [revert, skip] = pages->gameOvers.at(0);
                StartAt(riddle == Riddle::LoseThenSkip ? skip : revert);
                continue;
            } else if (runner->STATUS() == COMMAND_STATUS::WAITING) {
                runner->Next();
            }
            Step();
        }
        return run;
    }

    int CheckPoint(const char* key) const {
        for (const ScenarioCommand* c : script.Commands)
            if (const auto* p = dynamic_cast<const CheckPointCommand*>(c); p && p->Key == key) return p->Id;
        return 0;
    }
    float Flag(const char* name) {
        const UserSaveData& save = *Game().LoadedSaveData;
        return std::string_view(name).starts_with("EFLG_") ? save.EndFlags.GetValue(name)
                                                            : save.ChapterFlags.GetValue(name);
    }
};

TEST_F(GroupDemoPlaythrough, TheBridgePlaysToItsEndWhicheverWayTheRiddleGoes) {
    ASSERT_NO_FATAL_FAILURE(Load(1));
    const struct {
        const char* name;
        Riddle riddle;
        std::vector<std::pair<int, int>> gameOvers;
        float solved;
        int riddleOpened;  // the continue asks it afresh: a wrong answer, then the right one
    } cases[] = {
        {"auto play's order", Riddle::AutoOrder, {}, 1, 2},
        {"two wrong answers, continue", Riddle::LoseThenContinue, {{CheckPoint("riddle"), CheckPoint("lantern")}}, 1, 4},
        {"two wrong answers, skip", Riddle::LoseThenSkip, {{CheckPoint("riddle"), CheckPoint("lantern")}}, 0, 2},
    };
    int riddle = 0;
    for (const ScenarioCommand* c : script.Commands)
        if (const auto* choice = dynamic_cast<const ChoiceStartCommand*>(c); choice && choice->LifeNum > 0)
            riddle = choice->Id;
    ASSERT_NE(riddle, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Load(1));
        const PlayRecord run = Play(c.riddle);
        ASSERT_TRUE(runner && runner->IsEnd()) << "stopped at command " << (runner ? runner->CommandId() : 0)
                                               << "\n"
                                               << Log().Tail();
        EXPECT_EQ(run.gameOvers, c.gameOvers);
        EXPECT_EQ(run.qtes.size(), 3u) << "timing, barrage and magic";
        EXPECT_EQ(Flag("MET"), 1);
        EXPECT_EQ(Flag("RIDDLE"), c.solved);
        EXPECT_EQ(Flag("EFLG_MET_AT_BRIDGE"), 1);
        // The five choices each opened once, the two that come back (the stars, the riddle)
        // once more for each wrong answer.
        EXPECT_EQ(run.opened.size(), 5u);
        int twice = 0;
        for (const auto& [id, times] : run.opened)
            if (id != riddle) {
                EXPECT_LE(times, 2) << "choice " << id;
                twice += times == 2 ? 1 : 0;
            }
        EXPECT_EQ(twice, 1) << "the stars";
        EXPECT_EQ(run.opened.count(riddle) ? run.opened.at(riddle) : 0, c.riddleOpened);
    }
}

TEST_F(GroupDemoPlaythrough, TheLockOpensWithTheCodeOfBothHalvesOfTheClue) {
    ASSERT_NO_FATAL_FAILURE(Load(2));
    const PlayRecord run = Play(Riddle::AutoOrder);
    ASSERT_TRUE(runner && runner->IsEnd()) << Log().Tail();
    // Alone, this player types and sees the first half.
    EXPECT_EQ(run.cipherPictures, std::vector<std::string>{"images/clue_first.png"});
    EXPECT_EQ(Game().LoadedSaveData->CryptographInputData, "42");
    EXPECT_EQ(Flag("EFLG_OPENED_THE_LOCK"), 1);
}

}  // namespace
