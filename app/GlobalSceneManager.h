// GlobalSceneManager: the manager of the long-lived global scene and the one place that changes
// scenes. It loads the game's scenes additively beside the global scene, unloads the scene each
// load replaces, runs the callbacks callers attach to a load and then tells the registered scene
// responders which scene arrived. It starts the login scene at start-up and drives the solo
// start (room confirmation, default avatar, name input) and the way back from a group game.
// Its static modal operations forward to the modal façade of ui/ (ModalFacade), which callers
// below the game shell use directly.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/ManagerSingleton.h"
#include "platform/routine/Routine.h"
#include "ui/IModalInterface.h"
#include "ui/ModalFacade.h"

namespace game {

class ModalList;
class ModalWaitingScenario;
class RoomConfirmResponse;
enum class WaitingVisibility : std::int32_t;

// Hears of every scene GlobalSceneManager has loaded, after the load's own callbacks ran.
class ISceneResponder {
public:
    virtual ~ISceneResponder() = default;
    virtual void OnSceneLoaded(const std::string& sceneName) = 0;
};

class GlobalSceneManager : public ManagerSingleton<GlobalSceneManager> {
    PF_COMPONENT(GlobalSceneManager, ManagerSingleton<GlobalSceneManager>)

public:
    using SceneCallback = std::function<void()>;

    // The solo start tries again after a failure this many times, waiting
    // SoloRetryFirstDelay seconds before the first retry and twice as long before each next;
    // then a message offers to retry or to return to the title.
    static constexpr int SoloRetryLimit = 3;
    static constexpr double SoloRetryFirstDelay = 1.0;

    // Set by the title page just before ReloadLoginScene; the login screen reads and clears it.
    bool fromEnding = false;

    void Awake() override;
    void Start() override;

    // Each loads its scene (the callback runs one frame after the load finished, before the
    // responders hear of it). A request for the current scene, or for one the build cannot
    // load, runs the callback at once and loads nothing.
    static void LoadFirstScene(SceneCallback executeOnLoad = {});
    static void LoadTitleScene(SceneCallback executeOnLoad = {});
    static void LoadAvatarScene(SceneCallback executeOnLoad = {});
    static void LoadMatchingScene(SceneCallback executeOnLoad = {});
    static void LoadIndividualScene(SceneCallback executeOnLoad = {});
    static void LoadGameScene(SceneCallback executeOnLoad = {});
    static void LoadMinigamesScene(SceneCallback executeOnLoad = {});
    // Locks the screen to portrait, then loads "MainScene" (on tablets too).
    static void LoadMainScene(SceneCallback executeOnLoad = {});
    // Loads "LoginScene" afresh, unloading it first when it is the current scene.
    static void ReloadLoginScene();
    // The build configuration's package, not solo, on the game manager, then the login scene
    // afresh: the way back from the menu, the matching pages and a matching that ended.
    static void ReturnToLogin();
    // "LoginScene" is part of the build.
    static bool HasLoginScene();

    // Exact, case-sensitive comparison with the scene last requested.
    bool IsCurrentScene(const std::string& sceneName) const { return currentScene == sceneName; }
    // The current scene is "MainScene", "TabletMainScene" or "IPhoneXScene".
    bool IsMainScene() const;
    const std::string& CurrentScene() const { return currentScene; }
    // The longer screen side over the shorter is below 1.46.
    static bool IsTablet();

    // Each responder is kept once, in registration order; it must unregister before it dies.
    static void RegisterResponder(ISceneResponder& responder);
    static void UnregisterResponder(ISceneResponder& responder);

    // The solo start: room confirmation, then the first story. A failure tries again on a later
    // frame (SoloRetryLimit times), then asks the player to retry or return to the title.
    void StartSoloScenario();
    // The solo room confirmation and what its answer leads to: the default avatar when the
    // server holds a scenario save, the title scene when the drama was cleared, the name input
    // when the player has no name yet, otherwise successCallback.
    void SoloLogin(std::function<void()> successCallback, std::function<void()> failedCallback);
    // Registers the default avatar (the user's default name, look "style_0") with the server.
    void SoloRequestAvatarChoice(std::function<void()> success, std::function<void()> failed);
    // The name input page calls it once a name was entered: the avatar, then the first story.
    void InputUserNameEnd();
    // Attempts of the solo start that failed in a row (0 after a success or a fresh start).
    int SoloFailures() const { return m_soloFailures; }

    // Leaves the running drama or the group room, then reloads the login scene (goTitle) or
    // loads the matching scene.
    static void MatchingEnd(bool goTitle);

    // The instance's modal, or, without an instance, the same log line and answer.
    static void Show(const std::string& message, const std::string& title, std::function<void()> onOk);

    // ---- Modal façade: the modal operations, kept here as forwards to ModalFacade.

    static inline BackHidingOverride& overrideBackHidingModals = ModalFacade::overrideBackHidingModals;
    static void RegisterModalInterface(IModalInterface* target) {
        ModalFacade::RegisterModalInterface(target);
    }
    static IModalInterface* modalInterface() { return ModalFacade::modalInterface(); }
    template <class T>
    static T* ShowModal(const std::string& path, UIData data, UICompleteCallback callback, bool hideOthers) {
        return ModalFacade::ShowModal<T>(path, std::move(data), std::move(callback), hideOthers);
    }
    template <class T>
    static T* ShowAnnounce(const std::string& path, UIData data, UICompleteCallback callback) {
        return ModalFacade::ShowAnnounce<T>(path, std::move(data), std::move(callback));
    }
    template <class T>
    static bool IsShowModal() {
        return ModalFacade::IsShowModal<T>();
    }
    template <class T>
    static bool IsActiveModal() {
        return ModalFacade::IsActiveModal<T>();
    }
    static TRUIBase* ShowLoading(bool hideOthers, LoadingStyle style) {
        return ModalFacade::ShowLoading(hideOthers, style);
    }
    static void ShowMessageModal(const std::string& message, const std::string& title,
                                 std::function<void()> onOk, std::function<void()> onCancel = {},
                                 bool hideOtherModals = true) {
        ModalFacade::ShowMessageModal(message, title, std::move(onOk), std::move(onCancel), hideOtherModals);
    }
    static void ShowShop(UIData data, bool showHeader) { ModalFacade::ShowShop(std::move(data), showHeader); }
    static ModalWaitingScenario* ShowWaitingScenario(bool timer, WaitingVisibility menuButton) {
        return ModalFacade::ShowWaitingScenario(timer, menuButton);
    }
    static TRUIBase* ShowSyncFailureModal(ChoiceFailureReason reason, UICompleteCallback callback) {
        return ModalFacade::ShowSyncFailureModal(reason, std::move(callback));
    }
    static ModalList* ShowChangeLanguage(std::function<void()> onChanged) {
        return ModalFacade::ShowChangeLanguage(std::move(onChanged));
    }

private:
    static void LoadScene(const std::string& sceneName, SceneCallback executeOnLoad);
    // Runs the action one frame from now.
    void RunOnNextFrame(std::function<void()> action);
    platform::routine::Routine OnNextFrame(std::function<void()> action);
    // The additive load; one frame after it finished, the load-finished step.
    platform::routine::Routine LoadSceneRoutine(std::string sceneName);
    platform::routine::Routine AfterSeconds(double seconds, std::function<void()> action);
    static void UnloadSceneAndAssets(const std::string& sceneName);
    // The load-finished step: the pending callbacks, then the responders.
    static void FinishLoad(const std::string& sceneName, bool loaded);

    void OnSoloLoginAnswer(const RoomConfirmResponse& response, const std::function<void()>& successCallback,
                           const std::function<void()>& failedCallback);
    void CheckUserName();
    void OnSoloStartSucceeded();
    void OnSoloStartFailed();

    std::string currentScene;
    int m_soloFailures = 0;
};

}  // namespace game
