// LoginScreen: the screen of the login scene. It runs the start-up and login sequence: the
// platform sign-in (once a process), the tracking consent, the login token, the package group,
// the start-up login, the first choice of language, the text table, the user timers, the
// first-run questionnaire, the play-mode choice, the full login, the drama's character ids, the
// free-space check and the branch into the solo scenario, the first-run scene or matching.
// While the login scene is up it is also the modal interface of the scene manager: the loading
// modals and the message dialogs others ask for open on the UI manager's modal layer.
// Every request of the chain is sent again after a failure, on a later frame after a wait that
// grows with the failures in a row (LoginManager::RetryDelay: 1 s up to 10 s).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Transform.h"
#include "ui/IModalInterface.h"
#include "ui/SceneUIRoot.h"
#include "ui/TRUIWindow.h"

namespace game {

class DramaManifest;
struct DramaMasterData;
struct DramaPackageInfo;

class LoginScreen : public TRUIWindow, public IModalInterface {
    PF_COMPONENT(LoginScreen, TRUIWindow)
public:
    // The title music starts this long after the platform sign-in answered.
    static constexpr double BgmDelaySeconds = 0.6;
    static constexpr const char* QuestionnairePage = "Windows/FirstQuestionnairePage";
    static constexpr const char* TitleTutorialPage = "Windows/TitleTutorialPage";
    static constexpr const char* SelectPlayModePage = "Windows/SelectPlayModePage";
    static constexpr const char* QuestionnaireKey = "QuestionnaireResponse";
    static constexpr const char* LanguageMessage = "Please choose the language.";
    static constexpr int FirstQuestionnaireId = 1;

    // Set once the platform sign-in has been started in this process; never cleared.
    static inline bool IsPlatformLogin = false;

    bool isFinishTutorial = false;
    // From the package-group step until the start-up login succeeded.
    bool isStartupLogin = false;
    platform::Ref<platform::scene::Transform> m_modalObj;       // the UI manager's modal root
    platform::Ref<platform::scene::Transform> m_WindowWrapObj;  // the UI manager's window root
    bool isLanguageListRequested = false;
    bool isPlatformLoginPending = true;
    platform::Ref<TRUIBase> loadingModal;  // the loading modal ShowLoading opened last

    // Loads the splash behind the screen.
    void Awake() override;
    // The start routine: canvas match, roots, build configuration, modal interface, Login,
    // the volumes.
    void Start() override;
    void OnDestroy() override;

    // Continues the chain at the account login: at once for a user the server knows, after the
    // language step for a new one. The title tutorial and the play-mode pages call it too.
    void CheckTavrelLogin();
    // The play-mode choice: the page with both packages, the one package made current
    // otherwise, its local settings loaded, then the full login; nothing with neither (logged).
    enum class PlayModeChoice { PageOpened, Continued, Failed };
    PlayModeChoice ChoosePlayMode();
    // The login screen beside a window of the login scene: among the children of the window's
    // grandparent (the canvas that holds the screen and window layers); null when there is none.
    static LoginScreen* BesideWindow(const platform::scene::Component& window);
    // Fetches the questionnaire on host and, when it came and is not answered, opens the
    // questionnaire page with it; callback runs when the page closes (without a callback the
    // window history steps back), or at once when nothing is to be answered.
    static platform::routine::Routine SendQuestionnaire(int questionId, platform::scene::Behaviour& host,
                                                        std::function<void()> callback);

    // The modal interface while the login scene is up.
    bool ShowMessageModal(const std::string& message, const std::string& title, std::function<void()> ok,
                          std::function<void()> cancel, bool hideOthers) override;
    void ShowShop(UIData data) override;
    TRUIBase* ShowLoading(bool hideOthers, LoadingStyle style) override;
    // Hides the last loading modal with the callback as its hide callback; without one the
    // callback runs at once.
    void HideLoading(std::function<void()> callback = {});
    TRUIBase* ShowModal(const std::string& path, UIData data, UICompleteCallback callback, bool hideOthers,
                        const platform::scene::TypeInfo& kind) override;
    TRUIBase* ShowAnnounce(const std::string& path, UIData data, UICompleteCallback callback,
                           const platform::scene::TypeInfo& kind) override;

    // What the package list makes of the package names: index 0 the solo package, index 1
    // the group package (a later entry of a kind wins), and the package made current with its
    // solo flag: the last group entry, else the first entry; none for an empty list.
    struct PackageChoice {
        std::array<std::string, 2> Names;
        std::optional<std::string> Current;
        bool CurrentIsSolo = false;
    };
    static PackageChoice ChoosePackages(const std::vector<DramaPackageInfo>& list);
    // The character node ids by character index, sized the largest index + 1 (indices no
    // character names stay empty); none for a manifest without characters.
    static std::optional<std::vector<std::string>> CharacterNodeIdsOf(const DramaManifest& manifest);
    // The game starts without a warning when the free space reaches the required space, or
    // cannot be measured.
    static bool HasRequiredSpace(int available, int required);
    // Measures the free space (DeviceInfoUtil::GetAvailableSpace while unset).
    static inline std::function<int()> AvailableSpace;

private:
    void ShowSplashScreen();
    platform::routine::Routine StartUp();
    void Login();
    void OauthLogin();
    void SelectPackageGroup();
    void StartTavrelLogin(std::function<void()> onFinish);
    platform::routine::Routine TavrelLogin(std::function<void()> onFinish);
    void OnTavrelLoginSucceeded(bool startup, const std::function<void()>& onFinish);
    void LanguageSelect(std::function<void()> onFinish);
    void ShowLanguageWindow(std::function<void()> onClose);
    void RequestLanguageSelect(std::int32_t languageId, std::function<void()> onFinish);
    void RequestI18nMaster(std::function<void()> onFinish);
    void OnStartUpLoginComplete();
    void AfterStartUpLogin();
    void AfterQuestionnaire();
    void OnLoginChainComplete();
    void StartGameAfterLogin();
    // Opens the window; false (logged) when its template is missing.
    static bool OpenWindow(const std::string& path, UIData data, UICompleteCallback callback);
    platform::routine::Routine PlayBgmOutGame();
    // Runs on the login manager, which outlives the login scene that the road to the next
    // scene unloads (on this screen without one).
    static platform::routine::Routine LoadCharacterNodeIds(std::int32_t dramaId);
    // Runs `again` on a later frame after the wait `failures` (counted up here) calls for.
    void RetryLater(int& failures, std::function<void()> again);
    platform::routine::Routine AfterSeconds(double seconds, std::function<void()> action);

    bool m_started = false;
    bool m_splashShown = false;
    int m_packageFailures = 0;
    int m_loginFailures = 0;
    int m_languageSelectFailures = 0;
    int m_i18nFailures = 0;
};

// The root of the login scene. On a device's start (the global scene's login manager lives) it
// builds the scene's UI from its template: the UI manager with its layers, which opens the login
// screen. A login scene loaded without the global scene's managers stays empty.
class LoginSceneRoot : public SceneUIRoot {
    PF_COMPONENT(LoginSceneRoot, SceneUIRoot)
public:
    static constexpr const char* LoginUiTemplate = "Prefabs/Screens/LoginSceneUI";

    LoginSceneRoot() { UiTemplate = LoginUiTemplate; }
    void Awake() override;
};

}  // namespace game
