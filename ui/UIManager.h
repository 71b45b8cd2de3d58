// UIManager: the UI of the out-game scenes, built in layers under one UI canvas: one screen at
// a time, page windows above it with a back history, the header and footer the current window
// brings, a stack of modals and the announce banners. It fades the UI canvas, sets the UI
// camera's backdrop while a modal is on top and fits the canvas scalers to the device; the
// modal stack, announces, backdrop, fade and scaler switches it shares with the in-game UI
// manager live in its UILayerStack. The screens call its static operations, which act on the
// live instance and do nothing without one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "base/ManagerSingleton.h"
#include "platform/core/OrderedMap.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "platform/templates/TemplateAsset.h"
#include "ui/AnnounceController.h"
#include "ui/IModalHost.h"
#include "ui/TRUIManager.h"
#include "ui/UILayerStack.h"
#include "ui/UIOrderStack.h"

namespace game {

class TRUIAnnounce;

struct WindowHistoryEntry {
    std::string Path;
    UIData Data;  // the arguments the window was first opened with; its callback is not kept
};

class UIManager : public ManagerSingleton<UIManager>, public IModalHost {
    PF_COMPONENT(UIManager, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<UIManager>& s);

    // DeviceInfoUtil's fixed reference layout.
    static constexpr glm::vec2 ReferenceResolution{828.0f, 1472.0f};

    // Layers, set in the manager's template. The screen, window, header and footer layers lie
    // under m_CanvasObj; the modal and announce layers under canvases of their own.
    platform::Ref<platform::scene::Transform> m_ScreenObj;
    platform::Ref<platform::scene::Transform> m_windowObj;
    platform::Ref<platform::scene::Transform> m_HeaderObj;
    platform::Ref<platform::scene::Transform> m_FooterObj;
    platform::Ref<platform::scene::Transform> m_ModalObj;
    platform::Ref<platform::scene::Transform> m_AnnounceObj;
    platform::Ref<platform::scene::Transform> m_CanvasObj;
    // Carries the Blur and ScreenOverlay effects of the modal backdrop.
    platform::Ref<platform::render::Camera> UICamera;
    std::string m_startScreenName;     // the first screen, under "Screens/"
    float fadeCanvasInterval = 0.25f;  // seconds
    bool clearInterfaces = false;      // empty every layer at creation

    void Awake() override;
    void Start() override;
    // The back key closes the top modal, or with none open steps back through the windows.
    void Update() override;

    // Screens.

    // Closes the windows, then shows the screen of the path (made once, under the screen
    // layer) with the arguments and hides every other active screen.
    static void ChangeScreen(const std::string& path, UIData data, UICompleteCallback callback);
    static TRUIBase* FindScreen(const std::string& path);
    static TRUIBase* GetActiveScreen();

    // Page windows.

    // Hides the screen layer, loads the window (once, under the window layer), records it in
    // the history unless it is on top already, shows it and hides every other active window.
    // A template that does not load leaves the current window in place.
    static void ChangeWindow(const std::string& path, UIData data, UICompleteCallback callback);
    // Back to the previous window with the arguments it was first opened with, or from the
    // last one to the last screen.
    static void OnBackWindow();
    static void RemoveHistory();
    static void CloseAllWindows();
    static TRUIBase* FindWindow(const std::string& path);
    static TRUIBase* GetActiveWindow();
    void ResumeActiveWindow();
    static void OpenCharacterPage(std::int32_t characterId);
    const std::vector<WindowHistoryEntry>& History() const { return m_history; }

    // Headers and footers, made once per template name.

    static void ChangeHeader(const platform::templates::TemplateAsset& header);
    static void ChangeFooter(const platform::templates::TemplateAsset& footer);
    static void HideHeaders();
    static void HideFooters();
    static TRUIBase* GetActiveFooter();

    // Announces.

    static TRUIBase* ShowAnnounce(const std::string& path, UIData data, UICompleteCallback callback);
    static TRUIBase* ShowAnnounce(TRUIBase& announce, UIData data, UICompleteCallback callback);
    static void HideAnnounce(int order);
    static void CloseAllAnnounces();
    static void EnableAnnounce(bool visible);
    const AnnounceController& Announces() const { return m_layers.Announces(); }

    // Layers and the canvas.

    static void EnableScreen(bool on);
    static void EnableModal(bool on);
    void Activate(bool on);
    // Fades the UI canvas in or out over fadeCanvasInterval from its starting end; the
    // callback runs at the end. Already there: nothing happens and the callback is not called.
    void FadeCanvas(bool show, std::function<void()> callback = {});
    // Fades the UI canvas and then runs `then`: at once when there is no UI manager or the
    // canvas is already there, as FadeCanvas reports no end then.
    static void FadeCanvasThen(bool show, std::function<void()> then);
    void FadeCanvasDirectly(bool show);
    void SetFadeCanvasInterval(float seconds) { fadeCanvasInterval = seconds; }
    platform::render::Camera* GetCamera() const { return UICamera.Get(); }
    // Destroys everything on the layers; the history and the last screen stay.
    static void ClearAllItem();

    // Canvas scalers: the configured layout ("Old") or the fixed reference layout ("New").
    void SetRefResolutionOldForWindow();
    void SetRefResolutionNewForWindow();
    void SetRefResolutionOldForModal();
    void SetRefResolutionNewForModal();
    void SetRefResolutionNewForAnnounce();
    static void SetCanvasScaler(platform::scene::Transform* target, glm::vec2 resolution, float match) {
        UILayerStack::SetCanvasScaler(target, resolution, match);
    }
    static void ResetOffsets(platform::scene::Transform* target) { UILayerStack::ResetOffsets(target); }

    // Modals.

    // Puts a loaded modal on top with the next order, hiding the ones below when it asks to,
    // opens it, sets the backdrop and stops the UI canvas from taking touches.
    static TRUIBase* ShowModal(TRUIBase& modal, UIData data, UICompleteCallback callback);
    // Loads the template under the modal layer first; null when it does not load.
    static TRUIBase* ShowModal(const std::string& path, UIData data, UICompleteCallback callback,
                               bool hideOthers);
    template <class T>
    static T* ShowModal(const std::string& path, UIData data, UICompleteCallback callback, bool hideOthers) {
        UIManager* m = Instance();
        if (!m) return nullptr;
        T* modal = TRUIManager::LoadUIBase<T>(path, m->m_ModalObj.Get(), nullptr, false);
        if (!modal) return nullptr;
        UILayerStack::SetHideOthers(*modal, hideOthers);
        ShowModal(static_cast<TRUIBase&>(*modal), std::move(data), std::move(callback));
        return modal;
    }
    // Called by the closing modal before its callbacks run: the next one comes back.
    static void HideModal(int order);
    // Closes the active modals with their callbacks, then destroys the rest without.
    static void CloseAllModals();
    template <class T>
    bool IsShowModal() const {
        return m_layers.Modals().Holds<T>(false);
    }
    template <class T>
    bool IsActiveModal() const {
        return m_layers.Modals().Holds<T>(true);
    }
    // The UI camera's backdrop: blur and a multiplied grey overlay as the type asks.
    void SwitchUIState(UIOverlayType type);
    // Calls back at once; there is no ticket animation.
    void ShowGiftTicketAnim(std::function<void()> callback);
    // The heart prize modal; the callback runs when it closes.
    void ShowGiftHeartAnim(std::function<void()> callback);
    TRUIBase* ShowLoading(bool hideOthers, LoadingStyle style) override;
    // The message dialog with "title", "message", "cbOk" and "cbCancel"; it always hides the
    // modals below (hideOthers is kept for the callers and changes nothing).
    bool ShowMessageModal(const std::string& message, const std::string& title, std::function<void()> ok,
                          std::function<void()> cancel, bool hideOthers) override;
    // The asset shop with the caller's data, hiding the others.
    void ShowShop(UIData data) override;
    // The modal façade's generic forms.
    TRUIBase* ShowModal(const std::string& path, UIData data, UICompleteCallback callback, bool hideOthers,
                        const platform::scene::TypeInfo& kind) override;
    TRUIBase* ShowAnnounce(const std::string& path, UIData data, UICompleteCallback callback,
                           const platform::scene::TypeInfo& kind) override;
    // The input dialog; ok receives the accepted text.
    static TRUIBase* ShowInputModal(const std::string& message, std::function<void(const std::string&)> ok,
                                    std::function<bool(const std::string&)> validator,
                                    const std::string& placeholder, const std::string& defaultValue);
    const UIOrderStack& Modals() const override { return m_layers.Modals(); }

    // The modal host: the façade loads onto the modal and announce layers; closing modals and
    // announces report to the static HideModal and HideAnnounce.
    platform::scene::Transform* FacadeModalLayer() override { return m_ModalObj.Get(); }
    platform::scene::Transform* FacadeAnnounceLayer() override { return m_AnnounceObj.Get(); }
    TRUIBase* OpenModal(TRUIBase& modal, UIData data, UICompleteCallback callback) override;
    TRUIBase* OpenAnnounce(TRUIBase& announce, UIData data, UICompleteCallback callback) override;
    void CloseModals() override { CloseAllModals(); }
    void OnModalClosed(int order) override { HideModal(order); }
    void OnAnnounceClosed(int order) override { HideAnnounce(order); }

private:
    using Parts = platform::OrderedMap<std::string, platform::Ref<TRUIBase>>;
    static void ChangePart(Parts& parts, platform::scene::Transform* layer,
                           const platform::templates::TemplateAsset& part);
    static void HideParts(Parts& parts);
    static TRUIBase* FirstActive(const Parts& parts);
    void SetCanvasBlocksRaycasts(bool on);
    static glm::vec2 ConfiguredResolution();
    static float ConfiguredMatch();

    Parts m_screens;
    Parts m_windows;
    Parts m_headers;
    Parts m_footers;
    std::vector<WindowHistoryEntry> m_history;
    std::optional<std::string> m_lastScreenPath;
    UILayerStack m_layers;
};

}  // namespace game
