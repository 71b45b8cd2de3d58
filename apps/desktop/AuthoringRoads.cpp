/*
 * Makes a script or manifest sent by the tool play on the chapter stage. Both start calls test
 * their text first, then run PrepareStart, which boots the stage's managers again and sets the
 * position, and end in StartRunner, which makes a fresh runner under the command engine. Input
 * that fails the first test therefore leaves the running stage as it was, while a later failure
 * leaves a prepared stage with no runner. One AuthoringRoads object serves the whole run, reached
 * through a finder function that has to be set again after each boot.
 */
#include "apps/desktop/AuthoringRoads.h"

#include "app/ChapterRunnerStart.h"
#include "app/GameBoot.h"
#include "app/GameManager.h"
#include "apps/desktop/PlayChapter.h"
#include "canvas/CanvasManager.h"
#include "data/ResourceProvider.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThreadV1.h"
#include "engine/DramaManifest.h"
#include "gamescreen/FadeScreenUI.h"
#include "gamescreen/GameUIManager.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace desktop {

using platform::log::Log;

namespace {
// For the whole run, as the game's roads are.
AuthoringRoads* g_roads = nullptr;
// The finder is a plain function and can carry no state, so it reads the object from the global.
game::DebugRoads* FindRoads() { return g_roads; }
}  // namespace

// The roads current at the first call become the base for forwarding. A later call keeps that
// object and its base, so the roads can not end up forwarding to themselves; it only sets the
// finder again.
void AuthoringRoads::Install(platform::boot::Engine& engine) {
    game::DebugRoads* gameRoads = game::DebugRoads::Current();
    if (!gameRoads) {
        Log::Error("The authoring mode finds no game roads to build on");
        return;
    }
    if (!g_roads) g_roads = new AuthoringRoads(gameRoads, engine);
    game::DebugRoads::SetFinder(&FindRoads);
}

// Returns false with the reason logged, and callers must then stop. The managers are tested before
// the boot because they are used right after it without another look.
bool AuthoringRoads::PrepareStart(std::int32_t episode, std::int32_t chapter, std::int32_t commandId) {
    game::GameManager* game = game::GameManager::Instance();
    game::GameUIManager* ui = game::GameUIManager::Instance();
    if (!game || !ui) {
        Log::Error("The authoring tool's start finds no chapter stage; nothing starts");
        return false;
    }
    game::BootGame(*m_engine, game::GameManagers::ChapterStage());
    // The boot installs the game's roads again; these stay in front of them.
    game::DebugRoads::SetFinder(&FindRoads);
    ui->Activate(true);
    ui->LoadComponentsEditor();
    // Tested only after the boot, since a stop takes the command engine and the boot is what
    // brings it back.
    if (!game->engine) {
        Log::Error("The authoring tool's start finds no command engine; nothing starts");
        return false;
    }
    // A save in memory, as a chapter played on its own has: nothing of the tool's plays is kept.
    PlayChapter::ShowStageWithSaveInMemory(*game, *ui, episode, chapter, commandId > 0 ? commandId : 1, 0);
    return true;
}

// Call only after PrepareStart returned true: the managers and the engine are used here untested.
// A command id of 0 or below becomes 1, the same rule the save's position follows.
void AuthoringRoads::StartRunner(const std::string& script, const std::string& name, std::int32_t commandId) {
    game::GameManager* game = game::GameManager::Instance();
    game::GameUIManager* ui = game::GameUIManager::Instance();
    using platform::scene::GameObject;
    // Made as a child of the command engine, so it goes when the engine's object goes.
    auto& runner = GameObject::Create("Runner", false, &game->engine->GetTransform())
                       .AddComponent<game::CommandThreadV1>();
    runner.ScriptName = name;
    game::ChapterRunnerStart start;
    start.commandId = commandId > 0 ? commandId : 1;
    // Handed to the start as a step instead of being run here; with no fade screen it does
    // nothing.
    start.beforeLoad = [ui] {
        if (game::FadeScreenUI* fade = ui->FadeScreen())
            fade->Fade(game::FadeScreenUI::Direction::IN, PlayChapter::OpeningFadeSeconds, {},
                       game::FadeScreenUI::FadeColor::BLACK);
    };
    // The opening may run after the runner has been destroyed. The reference then gives null and
    // nothing runs, where the captured address would dangle.
    platform::Ref<game::CommandThreadV1> started(&runner);
    start.opening = [started] {
        if (game::CommandThreadV1* r = started.Get(); r && r->IsReadyToPlay()) r->Run();
    };
    if (!game::StartChapterRunner(*game, runner, script, start)) {
        const auto& failure = runner.ParseFailure();
        Log::Error("The authoring tool's script does not parse{}{}", failure ? " at line " : "",
                   failure ? std::to_string(failure->LineNumber) + ": " + failure->Reason : std::string());
        platform::scene::Destroy(runner.GetGameObject());
    }
}

// A bare script names no chapter, so it plays as episode 1, chapter 1. The last parameter, the
// slot, is not used, because the save lives in memory.
void AuthoringRoads::StartWithScript(const std::string& script, const std::optional<std::string>& canvasPath,
                                     std::int32_t commandId, std::int32_t) {
    if (script.empty()) {
        Log::Warning("The authoring tool's script is empty; nothing starts");
        return;
    }
    if (!PrepareStart(1, 1, commandId)) return;
    // A canvas asked for by the tool must load, or the script does not start. The manifest's start
    // is milder and only warns.
    if (canvasPath && !game::CanvasManager::Load(*canvasPath)) {
        Log::Error("The canvas {} does not load; the script does not start", *canvasPath);
        return;
    }
    StartRunner(script, "Editor", commandId);
}

void AuthoringRoads::StartWithManifest(const std::string& manifestText, std::int32_t episode,
                                       std::int32_t chapter, std::int32_t commandId, std::int32_t) {
    // Read before the stage is touched, so a manifest that does not read leaves the present play
    // alone.
    auto manifest = game::DramaManifest::FromXml(manifestText);
    if (!manifest) {
        Log::Error("The authoring tool's manifest does not read; nothing starts");
        return;
    }
    if (!PrepareStart(episode, chapter, commandId)) return;
    game::GameManager* game = game::GameManager::Instance();
    // The lookup below takes no arguments and works from the game's state, so the position set by
    // PrepareStart and this manifest must both be in place first.
    game->engine->Manifest = std::move(*manifest);
    const game::ManifestScene* found = game->GetChapterManifest();
    if (!found) {
        Log::Error("The manifest has no chapter {} in episode {}; nothing starts", chapter, episode);
        return;
    }
    if (found->Canvas && !game::CanvasManager::Load(*found->Canvas))
        Log::Warning("The canvas {} of chapter {} does not load", *found->Canvas, found->Id);
    // The scene's path is a key into the manifest's assets, and the asset holds the path to load.
    // A missing key, an unknown asset and an asset without a path all give an empty path, which
    // skips the load and ends in the same error.
    const game::ManifestAsset* asset = game->engine->Manifest.FindAsset(found->Path.value_or(""));
    const std::string path = asset ? asset->Path.value_or("") : std::string();
    auto script = path.empty() ? std::nullopt : game::ResourceProvider::LoadText(path);
    if (!script) {
        Log::Error("The manifest's script {} does not load; nothing starts", found->Path.value_or(""));
        return;
    }
    // The asset's path becomes the runner's name, which Authoring later passes to the player; a
    // bare script goes by "Editor".
    StartRunner(*script, path, commandId);
}

}  // namespace desktop
