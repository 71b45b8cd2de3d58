// A packed demo drama played headless: the drama installed from its packs, the game scene with
// its scene state and in-game UI, and one runner of the chapter's script at a time, its pages
// answered by ScriptedPages.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "content/tests/DemoPackCache.h"
#include "data/DramaAssetProvider.h"
#include "engine/CommandThreadV1.h"
#include "engine/ScenarioScriptParserV1.h"
#include "engine/SceneStateManager.h"
#include "engine/testing/ScriptedPages.h"
#include "gamescreen/GameUIManager.h"
#include "platform/scene/SceneManager.h"

namespace content_test {

class DemoPlayStage : public DemoPackTest {
protected:
    // Installs the package's packs and loads the game scene with its in-game UI.
    void SetUpStage(const char* package) {
        GameTestEngine::SetUp();
        InstallDemoPack(package);
        if (HasFatalFailure()) return;
        game::ResourceProvider::SetProvider(std::make_unique<game::DramaAssetProvider>());
        auto op = platform::scene::SceneManager::LoadSceneAsync("GameScene", true);
        for (int i = 0; i < 10 && !op->IsDone(); ++i) Step();
        ASSERT_TRUE(op->Ok()) << op->Error();
        CreateObject("SceneStateManager").AddComponent<game::SceneStateManager>();
        ui = &CreateObject("GameUIManager").AddComponent<game::GameUIManager>();
        ui->BuildScreen();
    }
    void TearDown() override {
        EndRunner();
        pages.reset();
        GameTestEngine::TearDown();
    }

    void EndRunner() {
        if (!runner) return;
        platform::scene::Destroy(runner->GetGameObject());
        runner = nullptr;
        Step();
    }
    // A new runner of `scene`'s script at this command, with fresh scripted pages.
    void StartAt(int commandId) {
        EndRunner();
        pages = std::make_unique<engine_test::ScriptedPages>(&DramaEngine());
        runner = StartChapter<game::CommandThreadV1>(*scene, commandId);
        ASSERT_NE(runner, nullptr);
        runner->Load(commandId);
    }

    const game::ManifestScene* scene = nullptr;
    game::ScriptParseResult script;
    game::GameUIManager* ui = nullptr;
    std::unique_ptr<engine_test::ScriptedPages> pages;
    game::CommandThreadV1* runner = nullptr;
};

}  // namespace content_test
