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
    platform::routine::Task<> StartOnLocalServer(const std::string& address,
                                                 const std::string& languageCode) override {
        if (GameManager* game = GameManager::Instance())
            return game->StartOnLocalServer(address, languageCode, 1, 1, 1, 1);
        platform::routine::Promise<> none;
        none.SetError({platform::ErrorCode::State, "no game manager to start the drama"});
        return none.Task();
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
