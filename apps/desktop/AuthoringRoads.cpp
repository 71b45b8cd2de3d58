#include "apps/desktop/AuthoringRoads.h"

#include <memory>

#include "app/ChapterRunnerStart.h"
#include "app/GameBoot.h"
#include "app/GameManager.h"
#include "apps/desktop/PlayChapter.h"
#include "canvas/CanvasManager.h"
#include "data/UserSaveData.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThreadV1.h"
#include "gamescreen/FadeScreenUI.h"
#include "gamescreen/GameUIManager.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace desktop {

using platform::log::Log;

void AuthoringRoads::Install(platform::boot::Engine& engine) {
    static game::DebugRoads* s_game = nullptr;
    s_game = game::DebugRoads::Current();
    if (!s_game) {
        Log::Error("The authoring mode finds no game roads to build on");
        return;
    }
    static AuthoringRoads* s_roads = nullptr;
    if (!s_roads) s_roads = new AuthoringRoads(s_game, engine);  // for the whole run, as the game's are
    game::DebugRoads::SetFinder([]() -> game::DebugRoads* { return s_roads; });
}

void AuthoringRoads::StartWithScript(const std::string& script, const std::optional<std::string>& canvasPath,
                                     std::int32_t commandId, std::int32_t) {
    game::GameManager* game = game::GameManager::Instance();
    game::GameUIManager* ui = game::GameUIManager::Instance();
    if (!game || !ui) {
        Log::Error("The authoring tool's script finds no chapter stage; nothing starts");
        return;
    }
    if (script.empty()) {
        Log::Warning("The authoring tool's script is empty; nothing starts");
        return;
    }
    if (canvasPath && !game::CanvasManager::Load(*canvasPath)) {
        Log::Error("The canvas {} does not load; the script does not start", *canvasPath);
        return;
    }
    // The last chapter's command engine and in-game UI went with the stop: the stage's
    // managers are built again (found where they still are), and the editor's UI components.
    game::BootGame(*m_engine, game::GameManagers::ChapterStage());
    ui->Activate(true);
    ui->LoadComponentsEditor();
    if (!game->engine) {
        Log::Error("The authoring tool's script finds no command engine; nothing starts");
        return;
    }
    if (game::TRUIBase* loading = ui->Loading()) loading->Hide();
    ui->SetUIHidden(false);
    ui->SetTextBoxHidden(false);
    // A save in memory, as a chapter played on its own has: nothing of the tool's plays is kept.
    auto save = std::make_shared<game::UserSaveData>();
    save->ChapterId = 1;
    save->StoryId = 1;
    save->CommandId = commandId > 0 ? commandId : 1;
    save->SyncCommandId = 1;
    game->UseSaveInMemory(std::move(save));

    using platform::scene::GameObject;
    auto& runner = GameObject::Create("Runner", false, &game->engine->GetTransform())
                       .AddComponent<game::CommandThreadV1>();
    runner.ScriptName = "Editor";
    game::ChapterRunnerStart start;
    start.commandId = commandId > 0 ? commandId : 1;
    start.beforeLoad = [ui] {
        if (game::FadeScreenUI* fade = ui->FadeScreen())
            fade->Fade(game::FadeScreenUI::Direction::IN, PlayChapter::OpeningFadeSeconds, {},
                       game::FadeScreenUI::FadeColor::BLACK);
    };
    // Run once loaded; the program's player (Authoring) follows the runner from there.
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

}  // namespace desktop
