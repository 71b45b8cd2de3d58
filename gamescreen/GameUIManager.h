// GameUIManager: the root of everything drawn over the canvas while a chapter plays. It owns
// the layers of the in-game UI, loads the game-screen components once per chapter (text box,
// HUD, chapter-clear screen, event timer, loading display, fade screen), keeps the in-game
// modal stack (in the UILayerStack it shares with the out-game UI manager) and window table,
// forwards announces, opens the story pages the runner needs (GameUIManagerPages.cpp) and
// carries the state flags the runner, the pages and the HUD share. As the in-game modal host,
// closing modals, windows and announces report back here.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "base/ManagerSingleton.h"
#include "engine/ChoiceProgress.h"
#include "gamescreen/FadeScreenUI.h"
#include "pages/GameEventTimer.h"
#include "gamescreen/IGameText.h"
#include "gamescreen/ScenarioRef.h"
#include "gamescreen/TapEvent.h"
#include "base/ChoiceAnswerType.h"
#include "base/CryptographData.h"
#include "platform/core/Signal.h"
#include "platform/render/Camera.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Transform.h"
#include "ui/AnnounceController.h"
#include "ui/IModalHost.h"
#include "ui/TRUIManager.h"
#include "ui/TRUIModal.h"
#include "ui/TRUIRoles.h"
#include "ui/TRUIWindow.h"
#include "ui/UILayerStack.h"
#include "ui/UIOrderStack.h"

namespace game {

class ChoiceStartCommand;
class CommandV1;
class MessageCommand;
class ChoiceSelectPageWindow;
class QTEPageWindow;
class GameQuestionnairePageWindow;
class EndingListPageWindow;
class EndingRankPageWindow;
class FirstQuestionnairePageWindow;

class IGameClearUI;
class IGameUI;
class ModalWaitingScenario;
enum class WaitingVisibility : std::int32_t;

class GameUIManager : public ManagerSingleton<GameUIManager>, public IModalHost, public ChoiceProgress {
    PF_COMPONENT(GameUIManager, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<GameUIManager>& s);

    // Layers and scene parts, set in the game scene (BuildScreen makes them when absent).
    platform::Ref<platform::scene::Transform> UIWrap;          // components and windows
    platform::Ref<platform::scene::Transform> ModalWrap;       // the modal stack; has a canvas group
    platform::Ref<platform::scene::Transform> ErrorModalWrap;  // error messages outside the stack
    platform::Ref<platform::scene::Transform> AnnounceWrap;
    platform::Ref<platform::render::Camera> UICamera;       // carries the Blur and ScreenOverlay
    platform::Ref<platform::scene::Transform> m_CanvasObj;  // the game canvas; has a canvas group
    platform::Ref<game::TapEvent> TapEvent;
    float fadeCanvasInterval = 0.25f;  // seconds of FadeCanvas

    void Awake() override;
    void Start() override;

    // Makes the layers that the scene did not set (a canvas with the window, modal, error and
    // announce layers, a tap detector), then LoadComponents. Used where no game scene sets them.
    void BuildScreen();
    void Activate(bool on);
    void EnableModal(bool on);
    void EnableAnnounce(bool on);

    // Components; null until loaded (and after Clear).
    IGameText* GameText() const;
    // The header HUD (or the footer in its place).
    IGameUI* HUD() const;
    // The chapter-clear screen.
    IGameClearUI* ClearScreen() const;
    GameEventTimer* EventTimer() const { return m_eventTimer.Get(); }
    FadeScreenUI* FadeScreen() const { return m_fadeScreen.Get(); }
    TRUIBase* Loading() const { return m_loading.Get(); }
    // The debug information overlay; the developer tools show and hide it.
    TRUIGameComponent* InGameDebugUI() const { return m_inGameDebugUI.Get(); }
    TRUIBase* Popup() const { return m_popup.Get(); }
    void SetPopup(TRUIBase* popup) { m_popup = platform::Ref<TRUIBase>(popup); }

    // Loads each component that is absent, in order: text box, HUD, chapter-clear screen (then
    // hidden), event timer, loading display, fade screen, debug information overlay; then
    // RefreshTextBoxVisibility. A template that does not load is logged with its key and leaves
    // its component absent.
    void LoadComponents();
    // The text box, the event timer and the fade screen only.
    void LoadComponentsEditor();
    // Destroys what the layers hold without callbacks, empties the stacks and resets the
    // chapter's flags.
    void Clear();

    // Modal stack.

    // Loads the template under ModalWrap and pushes it; null (logged with the path) when it
    // does not load, and then nothing enters the stack.
    TRUIBase* ShowModal(const std::string& path, UIData data, UICompleteCallback callback, bool hideOthers);
    template <class T>
    T* ShowModal(const std::string& path, UIData data, UICompleteCallback callback, bool hideOthers) {
        T* modal = TRUIManager::LoadUIBase<T>(path, ModalWrap.Get(), nullptr, false);
        if (!modal) {
            LogMissing("modal", path);
            return nullptr;
        }
        UILayerStack::SetHideOthers(*modal, hideOthers);
        ShowModal(static_cast<TRUIBase&>(*modal), std::move(data), std::move(callback));
        return modal;
    }
    // Pushes a loaded modal on the live manager's stack: order = highest + 1 (1 on an empty
    // stack); null without a live manager or when the modal closed while it opened.
    static TRUIBase* ShowModal(TRUIBase& modal, UIData data, UICompleteCallback callback);
    // Called by every closing modal; an order not held only re-applies the top's state.
    static void HideModal(int order);
    void CloseAllModals();
    void SwitchUIState(UIOverlayType type);
    UIOverlayType OverlayState() const { return m_layers.Backdrop(); }
    bool IsModalActivated(const platform::scene::TypeInfo& type) const;
    template <class T>
    bool IsShowModal() const {
        return m_layers.Modals().Holds<T>(false);
    }
    template <class T>
    bool IsActiveModal() const {
        return m_layers.Modals().Holds<T>(true);
    }
    const UIOrderStack& Modals() const override { return m_layers.Modals(); }
    // Whether the game canvas takes raycasts (false while a modal covers it).
    bool CanvasReceivesRaycasts() const;

    // Windows.

    TRUIBase* ShowWindow(const std::string& path, UIData data, UICompleteCallback callback, bool hideOthers);
    TRUIBase* ShowWindow(TRUIBase& window, UIData data, UICompleteCallback callback, bool hideOthers);
    static void HideWindow(int order);
    void CloseAllWindow();
    const std::map<int, platform::Ref<TRUIBase>>& Windows() const { return m_windows; }

    // Announces.

    TRUIBase* ShowAnnounce(const std::string& path, UIData data, UICompleteCallback callback);
    static TRUIBase* ShowAnnounce(TRUIBase& announce, UIData data, UICompleteCallback callback);
    static void HideAnnounce(int order);
    void CloseAllAnnounces();
    const AnnounceController& Announces() const { return m_layers.Announces(); }

    // Common modals.

    // The message modal with "title", "message", "cbOk", "cbCancel"; the last argument is unused.
    bool ShowMessageModal(const std::string& message, const std::string& title, std::function<void()> onOk,
                          std::function<void()> onCancel, bool flag) override;
    void ShowShop(UIData data) override;
    TRUIBase* ShowLoading(bool hideOthers, LoadingStyle style) override;
    // The generic forms of the modal façade: the copy gets a `kind` component when it has none.
    TRUIBase* ShowModal(const std::string& path, UIData data, UICompleteCallback callback, bool hideOthers,
                        const platform::scene::TypeInfo& kind) override;
    TRUIBase* ShowAnnounce(const std::string& path, UIData data, UICompleteCallback callback,
                           const platform::scene::TypeInfo& kind) override;
    // The partner-waiting modal, through the modal façade (it comes back here).
    ModalWaitingScenario* ShowWaitingScenario(bool timerEnable, WaitingVisibility menuButton);

    // The modal host. It takes the façade's modals while a chapter plays (the game manager's
    // in-game flag); the façade loads modals onto the modal layer, which keeps taking taps while
    // the game canvas under it does not, and announces onto the UI canvas, each once built, else
    // onto its own object. Closing modals, announces and windows report to the static
    // HideModal, HideAnnounce and HideWindow.
    bool TakesModals() const override;
    platform::scene::Transform* FacadeModalLayer() override;
    platform::scene::Transform* FacadeAnnounceLayer() override;
    TRUIBase* OpenModal(TRUIBase& modal, UIData data, UICompleteCallback callback) override;
    TRUIBase* OpenAnnounce(TRUIBase& announce, UIData data, UICompleteCallback callback) override;
    void CloseModals() override { CloseAllModals(); }
    void OnModalClosed(int order) override { HideModal(order); }
    void OnAnnounceClosed(int order) override { HideAnnounce(order); }
    void OnWindowClosed(int order) override { HideWindow(order); }

    // Story pages. Each opens its window over the others and returns it when it has the page
    // type; the questionnaire and ending pages are kept and re-opened.

    ChoiceSelectPageWindow* OpenChoiceSelect(const ChoiceStartCommand* cmd, ChoiceAnswerType answerType,
                                             bool isFirstTime, int currentLife, std::vector<int> selectedIds);
    QTEPageWindow* OpenQTE(const CommandV1* cmd);
    QTEPageWindow* OpenBarrageQTE(const CommandV1* cmd);
    void OpenCryptograph(const CryptographData& data, std::function<void(const CryptographResult&)> onResult,
                         UICompleteCallback callback);
    void OpenGameOver(int continueId, int skipId, UICompleteCallback callback);
    EndingListPageWindow* OpenEndingList(UICompleteCallback callback);
    EndingRankPageWindow* OpenEndingRank(UIData data, UICompleteCallback callback);
    GameQuestionnairePageWindow* OpenQuestionnaire(bool isOverStory);
    FirstQuestionnairePageWindow* OpenFirstQuestionnairePage(UIData data, UICompleteCallback callback);
    void OpenQuestion(const ChoiceStartCommand* cmd);
    EndingListPageWindow* EndingListUI() const;
    EndingRankPageWindow* EndingRankUI() const;
    GameQuestionnairePageWindow* GameQuestionnaireUI() const;
    FirstQuestionnairePageWindow* FirstQuestionnairePageUI() const;

    // The chapter end; nothing while no chapter-clear screen is loaded.

    // Hands the screen the chapter just played and those that may follow, opens it and starts
    // its sequence; onFinish receives the chosen next chapter.
    void ShowGameClearUI(const ScenarioRef& current, std::vector<ScenarioRef> next,
                         std::function<void(const ScenarioRef&)> onFinish);
    // Opens the screen on its ticket panel for `count` tickets; when the panel is done the
    // screen hides and onFinished runs.
    void ShowGetTicket(std::int32_t count, std::function<void()> onFinished);

    // Text box forwards; nothing while no text box is loaded.

    void AddTextDialog(const std::string& speaker, const std::string& namePlateColor,
                       const std::string& speakerObjectId, const std::string& position);
    void ChangeSpeakerText(const std::string& name);
    // Types at 0.01 s per character.
    void ChangeText(const std::string& text, bool flag);
    void ChangeTextDialogPosition(const std::string& position, bool flag);
    void ClearTextDialog();
    void RestartTextAnimation();
    void RestoreLogHistory(const std::vector<const MessageCommand*>& messages);
    static constexpr float SecondsPerCharacter = 0.01f;

    // State flags.

    // The progress of the open blocks comes with ChoiceProgress.
    bool LockedNext = false;
    bool IsMenuPlayVideo = false;
    bool FirstVisibleSetup = false;
    platform::Signal<> OnDramaAccelerate;
    platform::Signal<> OnDramaAccelerateStops;

    void SetTextBoxHidden(bool hidden);
    bool TextBoxHidden() const { return m_textBoxHidden; }
    void SetUIHidden(bool hidden);
    bool UIHidden() const { return m_uiHidden; }
    void SetPaused(bool paused);
    bool Paused() const { return m_paused; }
    // Shows the text box (and the HUD) exactly when it is neither hidden nor paused.
    void RefreshTextBoxVisibility();
    // The HUD shows exactly when the UI is not hidden.
    void UpdateUIVisible();
    // Tells the HUD of a tap on the game screen.
    void ShowUI();

    // Advances the runner unless LockedNext, stops auto play, then tells the HUD.
    void Next();
    // False while a rewarded video plays, a modal shows or the ending list shows.
    bool IsMenuEnd() const;
    // Runs the action the first frame IsMenuEnd holds (at once when it already does).
    void SetMenuEndEvent(std::function<void()> action);

    // Input routines, started by their callers.

    // The player's name input; a second one while one is open ends after a frame.
    platform::routine::Routine OpenInputNickName(bool allowHide);
    static bool IsNameInputOpen() { return s_nameInputOpen; }
    // Back to no input open (the static registry's reset between runs).
    static void ResetStatics() { s_nameInputOpen = false; }
    // A developer input of the command id to jump to.
    platform::routine::Routine OpenInputJumpCommand();

    // The game canvas.

    // Fades the game canvas in or out over fadeCanvasInterval, then runs onComplete; already
    // at the target it runs onComplete at once.
    void FadeCanvas(bool fadeIn, std::function<void()> onComplete);
    void FadeCanvasDirectly(bool visible);
    void SetFadeCanvasInterval(float seconds) { fadeCanvasInterval = seconds; }
    float GetCanvasScale() const;
    void SetRefResolutionNewForWindow();
    void SetRefResolutionNewForModal();
    void SetRefResolutionNewForAnnounce();
    void SetRefResolutionOldForWindow();
    void SetRefResolutionOldForModal();

private:
    static void LogMissing(const char* what, const std::string& path);
    static bool IsWaitingModal(const TRUIBase& ui);
    void SetCanvasBlocksRaycasts(bool on);
    void ApplyTopModal();
    TRUIBase* PushModal(TRUIBase& modal, UIData data, UICompleteCallback callback);
    TRUIBase* LiveTopModal();
    TRUIBase* LoadComponent(const char* key, const std::string& path);
    // The component of the key when it is a T; one that loads but is not (what names a T) is
    // logged and dropped.
    template <class T>
    TRUIBase* LoadComponentAs(const char* key, const std::string& path, const char* what);
    void LoadTextBox();
    void LoadHUD();
    void LoadClearScreen();
    void LoadEventTimer();
    void LoadFadeScreen();
    void LoadInGameDebugUI();
    template <class T>
    T* OpenPage(const std::string& path, UIData data, UICompleteCallback callback);
    platform::routine::Routine WaitMenuEnd(std::function<void()> action);

    UILayerStack m_layers;
    std::map<int, platform::Ref<TRUIBase>> m_windows;
    platform::Ref<TRUIBase> m_gameText;
    platform::Ref<platform::scene::Component> m_hud;
    platform::Ref<TRUIBase> m_clearScreen;
    platform::Ref<GameEventTimer> m_eventTimer;
    platform::Ref<FadeScreenUI> m_fadeScreen;
    platform::Ref<TRUIBase> m_loading;
    platform::Ref<TRUIGameComponent> m_inGameDebugUI;
    platform::Ref<TRUIBase> m_popup;
    platform::Ref<TRUIBase> m_gameQuestionnaireUI;
    platform::Ref<TRUIBase> m_endingListUI;
    platform::Ref<TRUIBase> m_endingRankUI;
    platform::Ref<TRUIBase> m_firstQuestionnaireUI;
    bool m_textBoxShown = false;
    bool m_textBoxHidden = true;
    bool m_uiHidden = true;
    bool m_paused = false;
    static inline bool s_nameInputOpen = false;
};

}  // namespace game
