#include "app/GameDebugRoads.h"

#include <string>

#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "devtools/DebugRoads.h"

namespace game {

namespace {

class GameDebugRoads final : public DebugRoads {
public:
    void ReloadLoginScene() override { GlobalSceneManager::ReloadLoginScene(); }
    void MatchingEnd(bool goTitle) override { GlobalSceneManager::MatchingEnd(goTitle); }
    void DeleteAllSaveData() override { GameManager::DeleteAllSaveData(); }
    std::string LoadedDramaSerial() const override {
        const GameManager* game = GameManager::Instance();
        return game && game->LoadedDramaData ? std::to_string(game->LoadedDramaData->Serial) : std::string();
    }
    std::string DramaAssetPath(const std::string& fileName) const override {
        return GameManager::ToDramaAssetPath(fileName);
    }
    GroupScenarioPlaybackController* GroupPlaybackController() const override {
        const GameManager* game = GameManager::Instance();
        return game ? game->GroupScenarioPlaybackController.Get() : nullptr;
    }
};

}  // namespace

void InstallDebugRoads() {
    DebugRoads::SetFinder([]() -> DebugRoads* {
        static GameDebugRoads roads;
        return &roads;
    });
}

}  // namespace game
