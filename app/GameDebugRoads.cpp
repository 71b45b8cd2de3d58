/*
 * Passes the developer tools' requests on to the game and scene managers. Static calls go straight
 * through, while those that need a running game look up GameManager first. Without one, queries
 * give an empty or null result, the starts report an error and StopGame does nothing.
 * InstallDebugRoads registers the finder through which the tools reach one shared object.
 */
#include "app/GameDebugRoads.h"

#include <string>

#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "devtools/DebugRoads.h"
#include "platform/log/Log.h"

namespace game {

namespace {

class GameDebugRoads final : public DebugRoads {
public:
    void ReloadLoginScene() override { GlobalSceneManager::ReloadLoginScene(); }
    void MatchingEnd(bool goTitle) override { GlobalSceneManager::MatchingEnd(goTitle); }
    void DeleteAllSaveData() override { GameManager::DeleteAllSaveData(); }
    // Empty both without a game manager and while no drama is loaded; a serial of 7 gives "7".
    std::string LoadedDramaSerial() const override {
        const GameManager* game = GameManager::Instance();
        return game && game->LoadedDramaData ? std::to_string(game->LoadedDramaData->Serial) : std::string();
    }
    std::string DramaAssetPath(const std::string& fileName) const override {
        return GameManager::ToDramaAssetPath(fileName);
    }
    void StopGame() override {
        if (GameManager* game = GameManager::Instance()) game->Stop();
    }
    void StartWithScript(const std::string& script, const std::optional<std::string>& canvasPath,
                         std::int32_t commandId, std::int32_t slot) override {
        if (GameManager* game = GameManager::Instance())
            game->StartWithScript(script, canvasPath, commandId, slot);
        else
            platform::log::Log::Error("The authoring tool's script finds no game manager; nothing starts");
    }
    void StartWithManifest(const std::string& manifest, std::int32_t episode, std::int32_t chapter,
                           std::int32_t commandId, std::int32_t slot) override {
        if (GameManager* game = GameManager::Instance())
            game->StartWithManifest(manifest, episode, chapter, commandId, slot);
        else
            platform::log::Log::Error("The authoring tool's manifest finds no game manager; nothing starts");
    }
    // The caller gets a plain pointer it does not own, null when there is no game manager or no
    // controller set on it.
    GroupScenarioPlaybackController* GroupPlaybackController() const override {
        const GameManager* game = GameManager::Instance();
        return game ? game->GroupScenarioPlaybackController.Get() : nullptr;
    }
    platform::routine::Task<> StartOnLocalServer(const std::string& address,
                                                 const std::string& languageCode) override {
        if (GameManager* game = GameManager::Instance())
            return game->StartOnLocalServer(address, languageCode, 1, 1, 1, 1);
        // The caller receives a task in either case, so a missing manager is reported through a
        // task carrying the error rather than by a log entry.
        platform::routine::Promise<> none;
        none.SetError({platform::ErrorCode::State, "no game manager to start the drama"});
        return none.Task();
    }
};

}  // namespace

void InstallDebugRoads() {
    // The static inside the lambda is built at the first request and reused afterwards, so
    // repeated boots do not make a second object.
    DebugRoads::SetFinder([]() -> DebugRoads* {
        static GameDebugRoads roads;
        return &roads;
    });
}

}  // namespace game
