// CommonModule and SteamModule: scene modules for keywords that keep no scene state.
// CommonModule turns "metrics" into an analytics record of the chapter being played and keeps
// the selected-choice id for the server log; SteamModule takes "unlock_achievement" out of the
// offer to the other modules and does nothing with it.
#pragma once

#include <string>
#include <vector>

#include "engine/ModuleBase.h"

namespace game {

class CommonModule : public ModuleBase<CommonModule> {
    PF_COMPONENT(CommonModule, ModuleBase<CommonModule>)
public:
    bool ApplyCommandToState(const std::string& name, const std::vector<std::string>& args, SceneState& state,
                             CommandEngine& engine) override;
};

class SteamModule : public ModuleBase<SteamModule> {
    PF_COMPONENT(SteamModule, ModuleBase<SteamModule>)
public:
    bool ApplyCommandToState(const std::string& name, const std::vector<std::string>& args, SceneState& state,
                             CommandEngine& engine) override;
};

}  // namespace game
