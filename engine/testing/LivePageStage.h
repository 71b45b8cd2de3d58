// A solo chapter stage whose story pages are the real ones: the in-game UI manager built, the
// live page host current, an empty save loaded. Tests derive from it and start their runner.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/testing/GameTestEngine.h"
#include "data/UserSaveData.h"
#include "engine/CommandThreadV1.h"
#include "engine/SceneStateManager.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/GameUIPageHost.h"

namespace game::testing {

class LivePageStage : public GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        Game().IsSolo = true;
        Game().LoadedSaveData = std::make_shared<UserSaveData>();
        ui = &CreateObject("GameUIManager").AddComponent<GameUIManager>();
        ui->BuildScreen();
        StoryPageHost::SetCurrent(&host);
        SceneStateManager::Init();
    }
    void TearDown() override {
        StoryPageHost::SetCurrent(nullptr);
        GameTestEngine::TearDown();
    }

    // Starts the script on a version-1 runner and plays it until its choice page is open.
    ChoiceSelectPageWindow* PlayToChoicePage(const std::string& script) {
        runner = &StartChapter<CommandThreadV1>(script);
        runner->Load(1);
        EXPECT_TRUE(RunUntil([&] { return runner->STATUS() != COMMAND_STATUS::INITIALIZING; }, 60));
        runner->Run();
        EXPECT_TRUE(RunUntil([&] { return host.ChoicePage() != nullptr; }, 60));
        return host.ChoicePage();
    }

    GameUIPageHost host;
    GameUIManager* ui = nullptr;
    CommandThreadV1* runner = nullptr;
};

}  // namespace game::testing
