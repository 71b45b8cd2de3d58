// The headless stage the runner benchmarks share: the engine booted on the null backend with
// every game type, a game manager with its command engine, the in-game text screen, and one text
// module that takes each message into the permanent scene state and counts its presentations;
// and the generated chapter they run (two message lines to one module command).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "app/GameTypes.h"
#include "bench/GameBoot.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThreadV1.h"
#include "engine/SceneState.h"
#include "engine/SceneStateManager.h"
#include "gamescreen/GameUIManager.h"
#include "platform/boot/Boot.h"
#include "platform/boot/Engine.h"
#include "platform/core/Fatal.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Screen.h"
#include "platform/scene/GameObject.h"

namespace runner_bench {

struct TextPart : game::SceneStatePart {
    std::string speaker, text;
    std::string GetName() const override { return "bench"; }
    std::string ToJson() const override { return "{}"; }
};

// Takes "content" into the permanent state and counts its presentations.
class TextModule : public game::SceneModule, public game::CommandResponder {
public:
    int presentations = 0;
    void Init() override {}
    bool IsReady() override { return true; }
    int GetOrder() override { return 0; }
    void ApplyState(game::CommandEngine&, game::SceneState&, game::SceneState&) override { ++presentations; }
    void StateFromJSON(const std::string&, game::SceneState&) override {}
    bool ApplyCommandToState(const std::string& name, const std::vector<std::string>& args,
                             game::SceneState& state, game::CommandEngine&) override {
        if (name != "content" || args.size() < 2) return false;
        auto& part = state.GetPermanent<TextPart>();
        part.speaker = args[0];
        part.text = args[1];
        return true;
    }
    void Force(bool) override {}
};

// `lines` generated lines, then a last message, so that a resume at the last command stops at a
// wait point.
inline std::string Chapter(int lines) {
    std::string script;
    script.reserve(static_cast<std::size_t>(lines) * 32);
    for (int i = 0; i < lines; ++i) {
        if (i % 3 == 2)
            script += "se(chime" + std::to_string(i % 7) + ")\n";
        else
            script += "(Mia)This is line " + std::to_string(i) + " of the chapter.\n";
    }
    script += "(Mia)The last line.\n";
    return script;
}

struct Stage {
    std::unique_ptr<platform::boot::Engine> engine;
    TextModule module;
    game::CommandEngine* commandEngine = nullptr;

    Stage() {
        platform::StaticRegistry::ResetAll();
        platform::log::Log::SetLevel(platform::log::Level::Warning);
        platform::loop::Screen::SetResolution(1080, 1920);
        game::GameManagers managers;
        managers.commandEngine = true;
        managers.inGameUi = true;
        engine = bench::BootGame(managers);
        commandEngine = game::GameManager::Instance()->engine.Get();
        game::SceneStateManager::Init();
        game::SceneStateManager::RegisterModule(module);
        game::CommandThreadV1::RegisterResponder(module);
    }
    ~Stage() {
        game::CommandThreadV1::UnregisterResponder(module);
        game::SceneStateManager::UnregisterModule(module);
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // A new runner under the command engine, initialised with the script at command 1.
    game::CommandThreadV1& NewRunner(const std::string& script) {
        auto& runner = platform::scene::GameObject::Create("Runner", false, &commandEngine->GetTransform())
                           .AddComponent<game::CommandThreadV1>();
        runner.Init(*commandEngine, script, 1);
        return runner;
    }
};

}  // namespace runner_bench
