// GameManager's player looks in group play: each group player's character wears the look of
// that player's group save, through the character module's style hook.
#include <string>
#include <string_view>

#include "app/GameManager.h"
#include "engine/CharacterModule.h"

namespace game {

std::string GameManager::OverridePlayerSytle(std::string_view resourceId) {
    const GameManager* game = Instance();
    if (!game) return {};
    const auto it = game->GroupScenarioPlayerSaveDataDict.find(std::string(resourceId));
    if (it == game->GroupScenarioPlayerSaveDataDict.end()) return {};
    return it->second.GetLookId();
}

void GameManager::InstallPlayerStyles() {
    CharacterModule::OverridePlayerStyle() = [](std::string_view characterName) {
        return OverridePlayerSytle(characterName);
    };
}

void GameManager::RemovePlayerStyles() { CharacterModule::OverridePlayerStyle() = nullptr; }

}  // namespace game
