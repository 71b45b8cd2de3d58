// A solo chapter stage whose story pages are the real ones: the in-game UI manager built, the
// live page host current, an empty save loaded. Tests derive from it and start their runner;
// LivePageStageOn puts the same stage on another test engine (such as one with a server).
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

template <class Engine>
class LivePageStageOn : public Engine {
protected:
    using Engine::Engine;

    void SetUp() override {
        Engine::SetUp();
        this->Game().IsSolo = true;
        this->Game().LoadedSaveData = std::make_shared<UserSaveData>();
        ui = &this->CreateObject("GameUIManager").template AddComponent<GameUIManager>();
        ui->BuildScreen();
        StoryPageHost::SetCurrent(&host);
        SceneStateManager::Init();
    }
    void TearDown() override {
        StoryPageHost::SetCurrent(nullptr);
        Engine::TearDown();
    }

    // Starts the script on a version-1 runner and plays it until its choice page is open.
    ChoiceSelectPageWindow* PlayToChoicePage(const std::string& script) {
        runner = &this->template StartChapter<CommandThreadV1>(script);
        runner->Load(1);
        EXPECT_TRUE(this->RunUntil([&] { return runner->STATUS() != COMMAND_STATUS::INITIALIZING; }, 60));
        runner->Run();
        EXPECT_TRUE(this->RunUntil([&] { return host.ChoicePage() != nullptr; }, 60));
        return host.ChoicePage();
    }

    GameUIPageHost host;
    GameUIManager* ui = nullptr;
    CommandThreadV1* runner = nullptr;
};

class LivePageStage : public LivePageStageOn<GameTestEngine> {};

}  // namespace game::testing
