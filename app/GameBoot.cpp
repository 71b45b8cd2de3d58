/*
 * Starts the game on a platform engine in a fixed order: register the types, connect the manifest
 * resolver and the menu, group and debug roads, then build the managers asked for. The start from
 * options boots the platform first and then joins that path; BootGlobalScene runs it without
 * managers, loads its scene, and builds the device's managers afterwards. A manager that already
 * has an instance is reused, so a start can run again on a live engine. The GameObjects handed
 * back hold plain pointers and own nothing.
 */
#include "app/GameBoot.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "app/GameCommonMenuRoads.h"
#include "app/GameDebugRoads.h"
#include "app/GameGroupRoads.h"
#include "app/GameManager.h"
#include "app/GameTypes.h"
#include "app/GlobalSceneManager.h"
#include "app/LoginManager.h"
#include "app/PushTokenManager.h"
#include "data/DownloadManager.h"
#include "data/DramaAssetProvider.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "engine/CommandEngine.h"
#include "engine/DramaManifest.h"
#include "engine/SceneStateManager.h"
#include "gamescreen/GameUIManager.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "ui/SwipeDetector.h"

namespace game {

namespace {

using platform::scene::GameObject;

// Types stay registered for the whole process.
void RegisterTypesOnce() {
    // A function-local static is initialised once, even with several threads calling; the comma
    // expression runs RegisterAll and yields true, so later boots skip it.
    static const bool registered = (RegisterAll(), true);
    (void)registered;
}

// The running drama's manifest, which the game manager's command engine holds, as the drama
// asset provider asks for one name.
std::optional<DramaAssetProvider::ManifestEntry> RunningManifestEntry(std::string_view name) {
    // Looked up at each call, so the resolver can be set before a game manager exists and follows
    // a change of package.
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->engine) return std::nullopt;
    DramaManifest& manifest = gm->engine->Manifest;
    if (!manifest.Package || manifest.Package->empty()) return std::nullopt;
    DramaAssetProvider::ManifestEntry entry{*manifest.Package, std::nullopt};
    // An asset the manifest lacks leaves stored unset, while one listed without a hash stores an
    // empty string, so the two cases stay distinct.
    if (const ManifestAsset* asset = manifest.FindAsset(name)) entry.stored = asset->Hash.value_or("");
    return entry;
}

// An instance that is found stays on the object it already lives on; only a new one goes on the
// given root.
template <typename T>
T& EnsureOn(GameObject& root) {
    if (T* found = T::Instance()) return *found;
    return root.AddComponent<T>();
}

// The lookup comes before Create, so a repeated start leaves no empty object of that name behind.
template <typename T>
T& EnsureNamed(const char* name) {
    if (T* found = T::Instance()) return *found;
    return GameObject::Create(name).AddComponent<T>();
}

// The global scene comes first, so the named steps after it look up its game and download managers
// before making their own.
GameObjects BuildManagers(const GameManagers& managers) {
    GameObjects built;
    if (managers.globalScene) {
        // Made before the first frame of the start: the scene changes leave them in place.
        GameObject& root = GameObject::Create("GlobalScene");
        EnsureOn<MasterDataManager>(root);
        EnsureOn<UserDataManager>(root);
        EnsureOn<NetworkManager>(root);
        EnsureOn<ApiManager>(root);
        built.game = &EnsureOn<GameManager>(root);
        built.downloads = &EnsureOn<DownloadManager>(root);
        EnsureOn<GlobalSceneManager>(root);
        EnsureOn<SwipeDetector>(root);  // the present banner's swipes
        if (managers.login) {
            EnsureOn<LoginManager>(root);
            EnsureOn<PushTokenManager>(root);
        }
        built.globalScene = &root;
    }
    if (managers.gameManager || managers.commandEngine) built.game = &EnsureNamed<GameManager>("GameManager");
    // A command engine implies a game manager, so built.game has been set by the step before; an
    // engine already attached is kept.
    if (managers.commandEngine && !built.game->engine)
        built.game->engine = &GameObject::Create("Engine").AddComponent<CommandEngine>();
    if (managers.sceneState) EnsureNamed<SceneStateManager>("SceneStateManager");
    if (managers.downloads) built.downloads = &EnsureNamed<DownloadManager>("DownloadManager");
    if (managers.inGameUi) {
        built.inGameUi = &EnsureNamed<GameUIManager>(managers.globalScene ? "GameUI" : "GameUIManager");
        built.inGameUi->BuildScreen();
    }
    return built;
}

}  // namespace

// The game and download managers need no flags of their own here, since the global scene builds
// them.
GameManagers GameManagers::Device() {
    GameManagers managers;
    managers.globalScene = true;
    managers.login = true;
    managers.inGameUi = true;
    return managers;
}

GameManagers GameManagers::ChapterStage() {
    GameManagers managers;
    managers.gameManager = true;
    managers.commandEngine = true;
    managers.sceneState = true;
    managers.inGameUi = true;
    return managers;
}

platform::Result<std::unique_ptr<platform::boot::Engine>> BootGame(GameBootOptions options) {
    auto booted = platform::boot::Boot(std::move(options.platform));
    if (!booted) return booted.Err();
    // Only options.platform was moved from, so options.managers is still intact here.
    BootGame(**booted, options.managers);
    return booted;
}

platform::Result<GameObjects> BootGlobalScene(platform::boot::Engine& engine) {
    // With no managers named, this registers the types and connects the resolver and the roads,
    // which puts them in place before the scene loads.
    BootGame(engine);
    constexpr const char* kScene = "GlobalScene";
    platform::scene::AsyncOperationPtr load = platform::scene::SceneManager::LoadSceneAsync(kScene, true);
    // A load finishes within a few frames; a scene that never does is a broken build.
    constexpr int kMaxFrames = 600;
    for (int frame = 0; frame < kMaxFrames && !load->IsDone(); ++frame) engine.RunFrame();
    // Two failures meet here: a load that ended badly reports its own error, and one still pending
    // after 600 frames gets a fixed reason instead.
    if (!load->IsDone() || !load->Ok()) {
        const std::string why = load->IsDone() ? load->Error() : std::string("it did not finish loading");
        platform::log::Log::Error("The scene {} did not load: {}", kScene, why);
        return platform::MakeError(platform::ErrorCode::NotFound, std::string("the scene ") + kScene +
                                                                      " did not load: " + why);
    }
    // The managers a device keeps, with the login's, on the root "GlobalScene" beside it; its
    // scene manager loads the login scene when it starts.
    return BuildManagers(GameManagers::Device());
}

GameObjects BootGame(platform::boot::Engine& /*engine*/, const GameManagers& managers) {
    RegisterTypesOnce();
    DramaAssetProvider::SetManifestResolver(RunningManifestEntry);
    InstallCommonMenuRoads();
    InstallGroupRoads();
    InstallDebugRoads();
    return BuildManagers(managers);
}

}  // namespace game
