// The game scene's stage with in-memory canvases, plus the scene-state machinery a scene module
// runs in: script fragments parsed by the real parser and offered to the registered responders
// as the runner offers them, and wait points that present the working state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "canvas/testing/LiveCanvas.h"
#include "engine/CommandThreadV1.h"
#include "engine/CommandV1.h"
#include "engine/ScenarioScriptParserV1.h"
#include "engine/SceneStateManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace engine_test {

class ModuleStage : public canvas_test::LiveCanvas {
protected:
    void SetUp() override {
        LiveCanvas::SetUp();
        // The game scene brings every scene module and the audio manager; a test here adds the
        // ones it exercises, so that only those take its commands.
        for (const char* name : {"SceneModules", "AudioManager"})
            if (GameObject* o = GameObject::Find(name))
                platform::scene::World::Current().DestroyImmediate(*o);
        engine = &DramaEngine();
        CreateObject("SceneStateManager").AddComponent<game::SceneStateManager>();
    }

    template <class M>
    M& AddModule() {
        return CreateObject(M::StaticTypeName()).template AddComponent<M>();
    }

    // Every module command of the script, offered in order; the commands no responder takes.
    std::vector<std::string> Run(std::string_view script) {
        std::vector<std::string> refused;
        game::ScriptParseResult parsed = game::ScenarioScriptParserV1::Parse(script);
        EXPECT_TRUE(parsed.Ok()) << script;
        for (const auto& command : parsed.Commands)
            if (const auto* m = dynamic_cast<const game::ModuleCommand*>(command))
                if (!Offer(std::string(m->Name), std::vector<std::string>(m->Args.begin(), m->Args.end())))
                    refused.emplace_back(m->Name);
        return refused;
    }
    bool Offer(const std::string& name, const std::vector<std::string>& args) {
        for (game::CommandResponder* r : game::CommandThreadV1::Responders())
            if (r->ApplyCommandToState(name, args, State(), *engine)) return true;
        return false;
    }

    // A wait point: the modules present the working state, its immediate part is emptied and the
    // canvas builds what was added.
    void WaitPoint() {
        game::SceneStateManager::ApplyState(engine);
        Manager::ApplyLoad();
    }
    // Run, then a wait point.
    void Apply(std::string_view script) {
        EXPECT_TRUE(Run(script).empty()) << script;
        WaitPoint();
    }

    static game::SceneState& State() { return game::SceneStateManager::GetState(); }
    static game::SceneState& Applied() { return game::SceneStateManager::GetAppliedState(); }

    // Ids of the live canvas objects, back to front.
    static std::vector<std::string> ObjectIds() {
        std::vector<std::string> out;
        for (const auto& o : Manager::Objects())
            if (Manager::FindObject(o->GetName())) out.push_back(o->GetName());
        return out;
    }

    game::CommandEngine* engine = nullptr;
};

}  // namespace engine_test
