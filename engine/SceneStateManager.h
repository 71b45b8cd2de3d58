// SceneStateManager: the registered scene modules (ascending order, registration order among
// equals), the working state commands write and the applied state modules presented last.
// All data are static and live for the whole process; the component only triggers Init.
#pragma once

#include <memory>
#include <vector>

#include "base/ManagerSingleton.h"
#include "engine/SceneModule.h"
#include "engine/SceneState.h"

namespace game {

class SceneStateManager : public ManagerSingleton<SceneStateManager> {
    PF_COMPONENT(SceneStateManager, ManagerSingleton<SceneStateManager>)
public:
    void Awake() override { Init(); }

    // Applied state and working state made new, then Init on every module in order.
    static void Init();
    static void ResetState();
    static void RegisterModule(SceneModule& module);
    static void UnregisterModule(SceneModule& module);
    static const std::vector<SceneModule*>& Modules();

    static SceneState& GetState();
    static SceneState& GetAppliedState();
    // True when some module is still presenting.
    static bool Busy();

    // Every module presents `state` against the applied state; then the apply request is
    // cleared. Nothing happens without an engine or a state.
    static void ApplyState(CommandEngine* engine, SceneState* state);
    // A wait point: present the working state, then empty its immediate part.
    static void ApplyState(CommandEngine* engine);
    // Every module takes down what it shows, then presents the working state again.
    static void ReapplyState(CommandEngine* engine);

    static void RequestApply() { s_applyRequested = true; }
    static bool IsApplyRequested() { return s_applyRequested; }

    static void ResetStatics();

private:
    static inline std::unique_ptr<std::vector<SceneModule*>> s_modules;
    static inline std::unique_ptr<SceneState> s_state;
    static inline std::unique_ptr<SceneState> s_applied;
    static inline bool s_applyRequested = false;
};

}  // namespace game
