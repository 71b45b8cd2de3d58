/*
 * Holds the module list, the working state and the applied state as statics, and hands both states
 * to the modules in ascending GetOrder. States are created on first use, but applying does nothing
 * until an applied state exists.
 */
#include "engine/SceneStateManager.h"

#include <algorithm>

namespace game {

PF_STATIC_RESET(SceneStateManager, [] { SceneStateManager::ResetStatics(); });

void SceneStateManager::ResetStatics() {
    s_modules.reset();
    s_state.reset();
    s_applied.reset();
    s_applyRequested = false;
}

void SceneStateManager::Init() {
    s_applied = std::make_unique<SceneState>();
    ResetState();
    // Iterates over a copy, so a module may register or unregister during the calls.
    if (s_modules)
        for (SceneModule* m : std::vector<SceneModule*>(*s_modules)) m->Init();
}

void SceneStateManager::ResetState() { s_state = std::make_unique<SceneState>(); }

void SceneStateManager::RegisterModule(SceneModule& module) {
    if (!s_modules) s_modules = std::make_unique<std::vector<SceneModule*>>();
    if (std::find(s_modules->begin(), s_modules->end(), &module) != s_modules->end()) return;
    s_modules->push_back(&module);
    module.Init();
    // The stable sort keeps modules of equal order in registration order.
    std::stable_sort(s_modules->begin(), s_modules->end(),
                     [](SceneModule* a, SceneModule* b) { return a->GetOrder() - b->GetOrder() < 0; });
}

void SceneStateManager::UnregisterModule(SceneModule& module) {
    if (!s_modules) return;
    std::erase(*s_modules, &module);
}

const std::vector<SceneModule*>& SceneStateManager::Modules() {
    static const std::vector<SceneModule*> none;
    return s_modules ? *s_modules : none;
}

SceneState& SceneStateManager::GetState() {
    if (!s_state) s_state = std::make_unique<SceneState>();
    return *s_state;
}

SceneState& SceneStateManager::GetAppliedState() {
    if (!s_applied) s_applied = std::make_unique<SceneState>();
    return *s_applied;
}

bool SceneStateManager::Busy() {
    for (SceneModule* m : Modules())
        if (!m->IsReady()) return true;
    return false;
}

void SceneStateManager::ApplyState(CommandEngine* engine, SceneState* state) {
    // An early return here leaves any apply request pending.
    if (!engine || !state || !s_applied) return;
    for (SceneModule* m : std::vector<SceneModule*>(Modules())) m->ApplyState(*engine, *state, *s_applied);
    s_applyRequested = false;
}

void SceneStateManager::ApplyState(CommandEngine* engine) {
    ApplyState(engine, &GetState());
    // Immediate parts are one-shot events; left in place, they would be presented again at the
    // next apply.
    GetState().ResetImmediate();
}

void SceneStateManager::ReapplyState(CommandEngine* engine) {
    // Applying an empty state first makes the modules present the defaults, so the second pass
    // sees the whole state as a difference.
    SceneState empty;
    ApplyState(engine, &empty);
    ApplyState(engine, &GetState());
}

}  // namespace game
