// The actions of a picked option and a taken branch, seen through a game-manager double.
#include <gtest/gtest.h>

#include "app/GameManager.h"
#include "app/testing/GameTestEngine.h"
#include "engine/ChoiceCommands.h"
#include "engine/CommandEngine.h"
#include "engine/ConditionCommands.h"

using namespace game;

namespace {

// Checks what a picked option and a taken branch ask of the game manager, by recording its save
// and jump calls as strings in the order they arrive. The fixture installs the recording manager
// and fetches the engine before each test. A test then applies a command built by hand and
// compares the whole list, so a missing, extra or misordered call fails.
class RecordingGameManager : public GameManager {
    PF_COMPONENT(RecordingGameManager, GameManager)
public:
    std::vector<std::string> calls;
    void SaveGame(bool moveSyncPoint) override { calls.push_back(moveSyncPoint ? "save+sync" : "save"); }
    void JumpCommand(int id) override { calls.push_back("jump " + std::to_string(id)); }
};

class CommandActions : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        gm = &AddGameManager<RecordingGameManager>();
        engine = &DramaEngine();
    }
    RecordingGameManager* gm = nullptr;
    CommandEngine* engine = nullptr;
};

}  // namespace

TEST_F(CommandActions, PickedOptionSavesWithSyncPointThenJumpsPastIt) {
    ChoiceEndCommand end;
    ChoiceItemCommand item;
    item.Id = 7;
    // End only points at the local above, which is declared first and so outlives the item.
    item.End = &end;
    item.ApplyToEngine(engine);
    // The target is the option's own Id plus one: 7 + 1 = 8.
    EXPECT_EQ(gm->calls, (std::vector<std::string>{"save+sync", "jump 8"}));
}

TEST_F(CommandActions, NoSyncBlockJumpsWithoutSavingAndNoEngineDoesNothing) {
    ChoiceEndCommand end;
    end.NoSync = true;
    ChoiceItemCommand item;
    item.Id = 3;
    item.End = &end;
    item.ApplyToEngine(engine);
    item.ApplyToEngine(nullptr);
    // Two calls but one entry: the first jumps to 3 + 1 = 4, the null engine adds nothing.
    EXPECT_EQ(gm->calls, (std::vector<std::string>{"jump 4"}));
}

TEST_F(CommandActions, TakenBranchJumpsPastIt) {
    ConditionCommand branch;
    branch.Id = 12;
    branch.ApplyToEngine(engine);
    branch.ApplyToEngine(nullptr);
    EXPECT_EQ(gm->calls, (std::vector<std::string>{"jump 13"}));
}
