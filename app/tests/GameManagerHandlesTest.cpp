// The game manager's handles to the command engine and the active runner turn false when
// those objects are destroyed, so nothing reaches a freed runner.
#include <gtest/gtest.h>

#include <vector>

#include "app/GameManager.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThread.h"
#include "platform/scene/World.h"
#include "app/testing/IdleRunner.h"
#include "platform/testing/TestEngine.h"

namespace {

class JumpRecorder : public game::testing::IdleRunner {
    PF_COMPONENT(JumpRecorder, game::testing::IdleRunner)
public:
    std::vector<int> jumps;
    void Jump(int commandId) override { jumps.push_back(commandId); }
};

class GameManagerHandles : public platform::testing::TestEngine {};

TEST_F(GameManagerHandles, DestroyedEngineAndRunnerReadFalse) {
    auto& game = CreateObject("Game").AddComponent<game::GameManager>();
    auto& engine = CreateObject("Engine").AddComponent<game::CommandEngine>();
    auto& runner = CreateObject("Runner", false, &engine.GetTransform()).AddComponent<JumpRecorder>();
    game.engine = engine;
    game.activeThread = runner;
    game.JumpCommand(5);
    EXPECT_EQ(runner.jumps, std::vector<int>{5});

    platform::scene::Destroy(engine.GetGameObject());  // the runner goes with its parent
    EXPECT_TRUE(game.activeThread);                    // until the end of the frame
    Step();
    EXPECT_FALSE(game.engine);
    EXPECT_FALSE(game.activeThread);
    EXPECT_EQ(game.activeThread.Get(), nullptr);
    game.JumpCommand(6);  // no runner: nothing to jump (the freed one is never touched)
    game.SaveGame(false);
}

}  // namespace
