/*
 * Moves the game from scene to scene and runs the solo login that leads to the first story. A load
 * request stores its callback under the scene name in a process-wide table, the old scene is
 * unloaded a frame later, and a routine on the manager polls the load. When that ends, the waiting
 * callback runs first and the registered responders are told after it. The solo flow chains server
 * requests through success and failure callbacks, and keeps the player's identity on the
 * GameManager between its steps.
 */
#include "app/GlobalSceneManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "api/ApiManager.h"
#include "api/RoomRecords.h"
#include "app/AppManager.h"
#include "base/AspectRatioUtil.h"
#include "ui/AttributionManager.h"
#include "app/DeeplinksManager.h"
#include "data/DeviceInfoUtil.h"
#include "app/GameManager.h"
#include "base/MessagePresenter.h"
#include "data/MVPConfigAsset.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "devtools/DebugManager.h"
#include "groupplay/GroupPlayHooks.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Resources.h"
#include "ui/AdManager.h"
#include "ui/PurchaseManager.h"
#include "ui/TRUIBase.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;
using platform::scene::SceneManager;

namespace {

constexpr const char* kLoginScene = "LoginScene";
constexpr const char* kInputNamePage = "Windows/InputNamePage";
constexpr const char* kDefaultLook = "style_0";

// Process-wide: responders register before the manager may exist, and loads outlive frames.
struct SceneState {
    // Bare pointers that are not owned: a responder has to unregister before it is destroyed. They
    // are told in the order they registered.
    std::vector<ISceneResponder*> responders;
    // Scene name -> the callback to run when it has loaded (may be empty).
    std::map<std::string, std::function<void()>> pendingLoads;
};

// Built on first use, so a responder that registers during static initialisation still finds a
// constructed state.
SceneState& State() {
    static SceneState state;
    return state;
}

PF_STATIC_RESET(GlobalSceneManager_SceneState, [] { State() = SceneState{}; });

// The messages of the folders below are shown as this manager's (or logged without one).
const bool kMessagesShown = (MessagePresenter::Install(&GlobalSceneManager::Show), true);

std::string Text(const char* key) { return MasterDataManager::Localised(key); }

}  // namespace

void GlobalSceneManager::Awake() {
    // A duplicate stops here, so it neither creates the services nor replaces the hooks below.
    if (DestroyIfNotInstance()) return;
    AttributionManager::Instantiate();
    AdManager::Instantiate();
    PurchaseManager::Instantiate();
    DebugManager::Instantiate();
    AppManager::Instantiate();
    DeeplinksManager::Instantiate();
    // Both answer through whichever instance lives when they are called.
    UserDataManager::ActiveSceneName = [] {
        const GlobalSceneManager* manager = Instance();
        return manager ? manager->CurrentScene() : std::string();
    };
    UserDataManager::ShowNotice = [](const std::string& message) {
        const auto nothing = [] {};
        ShowMessageModal(message, "", nothing, {}, true);
    };
    GroupPlayHooks::EndMatching = [](bool goTitle) { MatchingEnd(goTitle); };
}

// The instance check is repeated so that a duplicate neither reports a first play nor loads the
// login scene.
void GlobalSceneManager::Start() {
    if (Instance() != this) return;
    // A missing UUID is taken as the sign of a first play, so this test has to come before
    // anything that creates one.
    if (!DeviceInfoUtil::HasUuid())
        if (AttributionManager* attribution = AttributionManager::Instance()) attribution->SendFirstPlay();
    if (HasLoginScene()) LoadScene(kLoginScene, nullptr);
}

// Scenes

void GlobalSceneManager::LoadFirstScene(SceneCallback executeOnLoad) {
    LoadScene("FirstScene", std::move(executeOnLoad));
}
void GlobalSceneManager::LoadTitleScene(SceneCallback executeOnLoad) {
    LoadScene("TitleScene", std::move(executeOnLoad));
}
void GlobalSceneManager::LoadAvatarScene(SceneCallback executeOnLoad) {
    LoadScene("AvatarScene", std::move(executeOnLoad));
}
void GlobalSceneManager::LoadMatchingScene(SceneCallback executeOnLoad) {
    LoadScene("MatchingScene", std::move(executeOnLoad));
}
void GlobalSceneManager::LoadIndividualScene(SceneCallback executeOnLoad) {
    LoadScene("IndividualScene", std::move(executeOnLoad));
}
void GlobalSceneManager::LoadGameScene(SceneCallback executeOnLoad) {
    LoadScene("GameScene", std::move(executeOnLoad));
}
void GlobalSceneManager::LoadMinigamesScene(SceneCallback executeOnLoad) {
    LoadScene("MiniGamesScene", std::move(executeOnLoad));
}

// Portrait is fixed before the request is made, and so also when the main scene is already current
// or still loading.
void GlobalSceneManager::LoadMainScene(SceneCallback executeOnLoad) {
    GameManager::FixPortrait();
    LoadScene("MainScene", std::move(executeOnLoad));
}

bool GlobalSceneManager::HasLoginScene() { return SceneManager::CanLoad(kLoginScene); }

// Reads the requested name, which LoadScene sets before loading starts, so this can be true while
// the scene is still on its way.
bool GlobalSceneManager::IsMainScene() const {
    return currentScene == "MainScene" || currentScene == "TabletMainScene" || currentScene == "IPhoneXScene";
}

// Compares the longer side with the shorter, so turning the device changes nothing. 2048 x 1536
// gives 1.33 and counts as a tablet; 1920 x 1080 gives 1.78 and does not. A size of zero answers
// false before it could be a divisor.
bool GlobalSceneManager::IsTablet() {
    const float width = static_cast<float>(AspectRatioUtil::GetScreenWidth());
    const float height = static_cast<float>(AspectRatioUtil::GetScreenHeight());
    const float shorter = std::min(width, height);
    if (shorter <= 0.0f) return false;
    return std::max(width, height) / shorter < 1.46f;
}

void GlobalSceneManager::RegisterResponder(ISceneResponder& responder) {
    // Registering twice keeps one entry, so a responder is told once per load.
    auto& list = State().responders;
    if (std::find(list.begin(), list.end(), &responder) == list.end()) list.push_back(&responder);
}

void GlobalSceneManager::UnregisterResponder(ISceneResponder& responder) {
    auto& list = State().responders;
    list.erase(std::remove(list.begin(), list.end(), &responder), list.end());
}

// Ends in one of three ways: it joins a load under way, starts a new one, or runs the callback at
// once. The last happens when the scene is already current, but also when it cannot be loaded, so
// the callback alone does not prove that the scene is there.
void GlobalSceneManager::LoadScene(const std::string& sceneName, SceneCallback executeOnLoad) {
    SceneState& state = State();
    // Looked up before currentScene, because that already names a scene that is still loading. The
    // other way round, a second caller's callback would run too early.
    if (auto pending = state.pendingLoads.find(sceneName); pending != state.pendingLoads.end()) {
        // The scene is loading already: the callbacks queue up behind each other.
        if (!executeOnLoad) return;
        std::function<void()>& stored = pending->second;
        if (!stored) {
            stored = std::move(executeOnLoad);
        } else {
            // The stored function moves into the new one, so callbacks nest but keep their order:
            // a, b and c become ((a, b), c).
            stored = [first = std::move(stored), then = std::move(executeOnLoad)] {
                first();
                then();
            };
        }
        return;
    }
    GlobalSceneManager* manager = Instance();
    if (!manager) {
        Log::Error("GlobalSceneManager.LoadScene: no scene manager to load '{}'", sceneName);
        return;
    }
    if (manager->currentScene != sceneName && SceneManager::CanLoad(sceneName)) {
        // The new name is set at once and the old one kept for the unload. From here on, a
        // repeated request finds the pending entry instead of starting a second load.
        std::string sceneToUnload = std::exchange(manager->currentScene, sceneName);
        state.pendingLoads[sceneName] = std::move(executeOnLoad);
        // Waiting a frame lets the caller, which may belong to the old scene, return before that
        // scene is unloaded. The load then starts without waiting for the unload to finish.
        manager->RunOnNextFrame([manager, sceneName, sceneToUnload] {
            if (!sceneToUnload.empty()) UnloadSceneAndAssets(sceneToUnload);
            manager->StartRoutine(manager->LoadSceneRoutine(sceneName));
        });
        return;
    }
    if (executeOnLoad) executeOnLoad();
}

// LoadScene does nothing for a scene that is already current, so a reload has to unload it and
// forget its name first. From another scene an ordinary load is enough.
void GlobalSceneManager::ReloadLoginScene() {
    GlobalSceneManager* manager = Instance();
    if (!manager) {
        Log::Error("GlobalSceneManager.ReloadLoginScene: no scene manager");
        return;
    }
    if (manager->currentScene != kLoginScene) {
        LoadScene(kLoginScene, nullptr);
        return;
    }
    manager->RunOnNextFrame([manager] {
        UnloadSceneAndAssets(kLoginScene);
        // With the name cleared, LoadScene takes its loading branch and has no old scene left to
        // unload a second time.
        manager->currentScene.clear();
        LoadScene(kLoginScene, nullptr);
    });
}

void GlobalSceneManager::RunOnNextFrame(std::function<void()> action) {
    StartRoutine(OnNextFrame(std::move(action)));
}

// The action is taken by value because the coroutine outlives the call; a reference could dangle
// after the first yield. The same holds for the scene name in LoadSceneRoutine.
Routine GlobalSceneManager::OnNextFrame(std::function<void()> action) {
    co_yield Wait::NextFrame();
    action();
}

Routine GlobalSceneManager::AfterSeconds(double seconds, std::function<void()> action) {
    co_yield Wait::Seconds(seconds);
    action();
}

Routine GlobalSceneManager::LoadSceneRoutine(std::string sceneName) {
    platform::scene::AsyncOperationPtr load = SceneManager::LoadSceneAsync(sceneName, true);
    while (!load->IsDone()) co_yield Wait::NextFrame();
    platform::scene::Scene* scene = SceneManager::GetSceneByName(sceneName);
    // Both are needed: the operation must report success and the scene must be found by name
    // before it is made active.
    const bool loaded = load->Ok() && SceneManager::IsValid(scene);
    if (loaded)
        SceneManager::SetActiveScene(scene);
    else
        Log::Error("GlobalSceneManager: scene '{}' did not load: {}", sceneName, load->Error());
    // A failed load goes the same way with false, so its waiting callbacks are still released.
    RunOnNextFrame([sceneName, loaded] { FinishLoad(sceneName, loaded); });
}

void GlobalSceneManager::FinishLoad(const std::string& sceneName, bool loaded) {
    SceneState& state = State();
    if (auto pending = state.pendingLoads.find(sceneName); pending != state.pendingLoads.end()) {
        // Moved out and erased before the call, because the callback may itself call LoadScene.
        // With the entry still there, a new request for this scene would join a load that is
        // already over.
        std::function<void()> callback = std::move(pending->second);
        state.pendingLoads.erase(pending);
        // Callers waiting for the scene are released even when it failed to load.
        if (callback) callback();
    }
    if (!loaded) return;
    // A responder may unregister itself (or another) while it is told.
    const std::vector<ISceneResponder*> responders = state.responders;
    for (ISceneResponder* responder : responders) {
        // The live list is read again for each responder: if A unregisters B, B is still in the
        // copy but is skipped. One that registers during the round is not told of this load.
        const auto& live = State().responders;
        if (std::find(live.begin(), live.end(), responder) != live.end()) responder->OnSceneLoaded(sceneName);
    }
}

void GlobalSceneManager::UnloadSceneAndAssets(const std::string& sceneName) {
    if (!SceneManager::GetSceneByName(sceneName)) return;
    // Unused assets are released only when the unload has completed, since until then the scene
    // may still hold them.
    SceneManager::UnloadSceneAsync(sceneName)->OnCompleted(
        [](platform::scene::AsyncOperation&) { platform::storage::Resources::UnloadUnusedAssets(); });
}

// The solo start

void GlobalSceneManager::StartSoloScenario() {
    // The callbacks hold a bare this, so the manager has to outlive the request.
    SoloLogin([this] { OnSoloStartSucceeded(); }, [this] { OnSoloStartFailed(); });
}

void GlobalSceneManager::OnSoloStartSucceeded() {
    // A success clears the count, so a later start gets its full number of retries again.
    m_soloFailures = 0;
    if (AppManager* app = AppManager::Instance())
        app->OpenFirstScene();
    else
        Log::Error("GlobalSceneManager: no application manager to open the first story");
}

// Login and avatar choice both fail into this method and share one count. A retry begins again at
// the login, even when the avatar choice was the step that failed.
void GlobalSceneManager::OnSoloStartFailed() {
    ++m_soloFailures;
    if (m_soloFailures <= SoloRetryLimit) {
        // 1 s, 2 s, 4 s, ... before each retry, so a server that is down is not hammered.
        const double delay = SoloRetryFirstDelay * std::pow(2.0, m_soloFailures - 1);
        // The total is the limit plus one because the first try is counted too: with a limit of 3,
        // the fourth failure asks the player.
        Log::Warning("The solo start failed ({} of {}); trying again in {} s", m_soloFailures,
                     SoloRetryLimit + 1, delay);
        StartRoutine(AfterSeconds(delay, [this] { StartSoloScenario(); }));
        return;
    }
    Log::Error("The solo start failed {} times; asking the player", m_soloFailures);
    // The first callback tries again and the second goes to the title scene. Both clear the count,
    // so the next failure starts from the shortest delay.
    ShowMessageModal(
        Text("NETWORK_DEFAULT_ERROR"), Text("TITLE_ERROR"),
        [this] {
            m_soloFailures = 0;
            StartSoloScenario();
        },
        [this] {
            m_soloFailures = 0;
            LoadTitleScene();
        });
}

// Not every outcome reaches a callback: a finished story goes to the title scene, and a player
// without a name goes to the name page, with neither being called.
void GlobalSceneManager::SoloLogin(std::function<void()> successCallback,
                                   std::function<void()> failedCallback) {
    const DramaMasterData* drama = MasterDataManager::CurrentDrama();
    ApiManager* api = ApiManager::Instance();
    if (!drama || !api) {
        Log::Error("SoloLogin: {} for the package '{}'", drama ? "no API manager" : "no drama record",
                   DeviceInfoUtil::GetPackageName());
        // On a later frame: the failure path may start the flow again.
        RunOnNextFrame([failedCallback] {
            if (failedCallback) failedCallback();
        });
        return;
    }
    api->RequestRoomConfirmSolo(
        drama->DramaId, DeviceInfoUtil::GetAppVersion(), DeviceInfoUtil::GetOsType(),
        [this, successCallback, failedCallback](const RoomConfirmResponse& response) {
            OnSoloLoginAnswer(response, successCallback, failedCallback);
        },
        [failedCallback] {
            if (failedCallback) failedCallback();
        });
}

void GlobalSceneManager::OnSoloLoginAnswer(const RoomConfirmResponse& response,
                                           const std::function<void()>& successCallback,
                                           const std::function<void()>& failedCallback) {
    GameManager* game = GameManager::Instance();
    if (!response.PlayerData || !game) {
        Log::Error("SoloLogin: {}", game ? "the answer carries no player data" : "no game manager");
        if (failedCallback) failedCallback();
        return;
    }
    // Before :: only namespaces and types are looked up, so this names the namespace despite the
    // local pointer called game.
    game::GroupScenarioIdentity identity;
    identity.PlayerId = response.PlayerData->PlayerId;
    identity.PartnerMatchingIdentifiers = std::vector<std::string>{};
    // Stored before the branches because SoloRequestAvatarChoice refuses to run without an
    // identity.
    game->GroupScenarioIdentity = std::move(identity);
    // The order decides: a player with save data goes on to the avatar choice even if IsClear is
    // set as well. The name is checked only when neither applies.
    if (response.IsExistScenarioSaveData) {
        SoloRequestAvatarChoice(successCallback, failedCallback);
    } else if (response.PlayerData->IsClear) {
        if (AppManager* app = AppManager::Instance()) app->RemoveSoloSaveData();
        LoadTitleScene([] {});
    } else if (game->PlayerName().empty()) {
        CheckUserName();
    } else if (successCallback) {
        successCallback();
    }
}

// Without a GameManager this falls through to InputUserNameEnd, whose request then fails a frame
// later and enters the retry path.
void GlobalSceneManager::CheckUserName() {
    const GameManager* game = GameManager::Instance();
    if (game && game->PlayerName().empty()) {
        if (!UIManager::Instance()) Log::Error("CheckUserName: no UI manager to open {}", kInputNamePage);
        UIManager::ChangeWindow(kInputNamePage, nullptr, nullptr);
        return;
    }
    InputUserNameEnd();
}

// Picks the flow up after the name page. The callbacks given to SoloLogin are gone by then, so the
// same two outcomes are bound again.
void GlobalSceneManager::InputUserNameEnd() {
    SoloRequestAvatarChoice([this] { OnSoloStartSucceeded(); }, [this] { OnSoloStartFailed(); });
}

// Needs the identity that OnSoloLoginAnswer stored. If anything is missing, failure is reported on
// a later frame, as in SoloLogin, because it may restart the flow.
void GlobalSceneManager::SoloRequestAvatarChoice(std::function<void()> success,
                                                 std::function<void()> failed) {
    const DramaMasterData* drama = MasterDataManager::CurrentDrama();
    ApiManager* api = ApiManager::Instance();
    GameManager* game = GameManager::Instance();
    if (!drama || !api || !game || !game->GroupScenarioIdentity) {
        Log::Error("SoloRequestAvatarChoice: no drama record, API manager or player identity");
        RunOnNextFrame([failed] {
            if (failed) failed();
        });
        return;
    }
    ServerLogAvatarInfo avatar;
    // Character and look are sent empty; the default look travels in the separate resource record.
    avatar.character = std::string();
    avatar.look = std::string();
    UserDataManager* users = UserDataManager::Instance();
    avatar.name = users ? users->UserLocal().DefaultName() : std::string();
    CharaResourceId resource;
    resource.LookId = kDefaultLook;
    api->RequestAvaterChoice(*game->GroupScenarioIdentity, drama->DramaId, avatar, resource,
                             std::move(success), std::move(failed));
}

// Leaving a drama or a room

void GlobalSceneManager::ReturnToLogin() {
    // The package name is put back to the configured one before the login scene reloads, so the
    // scene does not start with the drama's name.
    if (GameManager* game = GameManager::Instance())
        game->SetPackageName(MVPConfigAsset::current ? MVPConfigAsset::current->PackageName : std::string(),
                             false);
    ReloadLoginScene();
}

void GlobalSceneManager::MatchingEnd(bool goTitle) {
    auto finish = [goTitle] {
        if (goTitle) {
            ReturnToLogin();
        } else {
            LoadMatchingScene();
        }
    };
    GameManager* game = GameManager::Instance();
    // With both drama and save data loaded, EndGame is given the final step. Otherwise the room is
    // left here, behind a loading display.
    if (game && game->LoadedDramaData && game->LoadedSaveData) {
        game->EndGame(finish);
        return;
    }
    platform::Ref<TRUIBase> loading(ShowLoading(true, LoadingStyle::Normal));
    if (game && game->GroupScenarioPlaybackController) game->GroupScenarioPlaybackController->EndGame();
    // Hides the loading display before asking for the next scene. Without a GameManager there is
    // no room to leave, so it runs directly.
    auto afterLeaving = [loading, finish] {
        if (loading) loading->Hide();
        finish();
    };
    if (game)
        game->LeaveRoom(afterLeaving);
    else
        afterLeaving();
}

void GlobalSceneManager::Show(const std::string& message, const std::string& title,
                              std::function<void()> onOk) {
    if (GlobalSceneManager* manager = Instance()) {
        manager->ShowMessageModal(message, title, std::move(onOk));
        return;
    }
    // With no manager to show it, the message is logged and treated as accepted, so a flow waiting
    // for OK does not stall.
    Log::Info("Message modal: \"{}\" title \"{}\"", message, title);
    if (onOk) onOk();
}

}  // namespace game
