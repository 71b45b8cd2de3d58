// AuthoringRoads: the game shell's roads as the program's --authoring mode gives them. A
// script the tool starts plays on the chapter stage the mode prepared, as --play plays one (the
// game's own start loads its scene through the global scene manager, which this mode, having
// no login road, does not run); everything else goes to the game's roads unchanged. Installed
// by Authoring::Launch over the game's roads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "devtools/DebugRoads.h"
#include "platform/boot/Engine.h"

namespace desktop {

class AuthoringRoads final : public game::DebugRoads {
public:
    // Installs the roads over the ones current now (the game's), which it forwards to.
    static void Install(platform::boot::Engine& engine);

    void ReloadLoginScene() override { m_game->ReloadLoginScene(); }
    void MatchingEnd(bool goTitle) override { m_game->MatchingEnd(goTitle); }
    void DeleteAllSaveData() override { m_game->DeleteAllSaveData(); }
    std::string LoadedDramaSerial() const override { return m_game->LoadedDramaSerial(); }
    std::string DramaAssetPath(const std::string& fileName) const override {
        return m_game->DramaAssetPath(fileName);
    }
    void StopGame() override { m_game->StopGame(); }
    // On the stage: the canvas (when given) loaded, a save in memory, the runner started at
    // the command (a command the script lacks, or 0, starts at its first).
    void StartWithScript(const std::string& script, const std::optional<std::string>& canvasPath,
                         std::int32_t commandId, std::int32_t slot) override;
    // On the stage: the manifest's chapter (episode and chapter count from 1) read through the
    // current resource provider (the tool's pack), its canvas loaded, played from the command.
    void StartWithManifest(const std::string& manifest, std::int32_t episode, std::int32_t chapter,
                           std::int32_t commandId, std::int32_t slot) override;
    platform::routine::Task<> StartOnLocalServer(const std::string& address,
                                                 const std::string& languageCode) override {
        return m_game->StartOnLocalServer(address, languageCode);
    }
    game::GroupScenarioPlaybackController* GroupPlaybackController() const override {
        return m_game->GroupPlaybackController();
    }

private:
    // The stage's managers again (the stop took the command engine and emptied the in-game UI)
    // and a save in memory at the position; false (logged) without a stage.
    bool PrepareStart(std::int32_t episode, std::int32_t chapter, std::int32_t commandId);
    // The runner on the script from the command; the program's player follows it from there.
    void StartRunner(const std::string& script, const std::string& name, std::int32_t commandId);
    AuthoringRoads(game::DebugRoads* game, platform::boot::Engine& engine)
        : m_game(game), m_engine(&engine) {}
    game::DebugRoads* m_game;
    platform::boot::Engine* m_engine;
};

}  // namespace desktop
