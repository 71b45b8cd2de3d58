// SceneModule and CommandResponder: how SceneStateManager and the version-1 runner see a
// scene module. Modules implement both through ModuleBase<T>.
#pragma once

#include <string>
#include <vector>

namespace game {

class CommandEngine;
class SceneState;

class SceneModule {
public:
    virtual ~SceneModule() = default;
    // Resets the module's presentation to its starting look.
    virtual void Init() = 0;
    // False while the module is still presenting (a transition, a move).
    virtual bool IsReady() = 0;
    virtual int GetOrder() = 0;
    // Presents the difference between the new state and the applied state, and copies what
    // was presented into the applied state.
    virtual void ApplyState(CommandEngine& engine, SceneState& newState, SceneState& appliedState) = 0;
    // Reads this module's parts of the scene-state text into the state.
    virtual void StateFromJSON(const std::string& text, SceneState& state) = 0;
};

class CommandResponder {
public:
    virtual ~CommandResponder() = default;
    // True when the module handles the command: its effect is written into the state.
    virtual bool ApplyCommandToState(const std::string& name, const std::vector<std::string>& args,
                                     SceneState& state, CommandEngine& engine) = 0;
    // Finishes or drops the running presentation at once; playing: the runner is PLAYING.
    virtual void Force(bool playing) = 0;
    virtual int GetOrder() = 0;
};

}  // namespace game
