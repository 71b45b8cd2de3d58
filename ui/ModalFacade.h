// ModalFacade: the one place every screen asks for a modal. A request goes to the in-game UI
// manager while a chapter plays, else to the out-game UI manager, else to the screen
// registered last as the modal interface; the common dialogs (loading, message, shop) go to the
// registered interface. Pages, screens, group play and the scene manager call it;
// GlobalSceneManager keeps its modal operations as forwards to it.
#pragma once

#include <functional>
#include <string>

#include "platform/core/StaticRegistry.h"
#include "ui/IModalHost.h"
#include "ui/IModalInterface.h"
#include "ui/TRUIManager.h"
#include "ui/TRUIModal.h"
#include "ui/UIData.h"

namespace game {

class ModalList;
class ModalWaitingScenario;
enum class WaitingVisibility : std::int32_t;

class ModalFacade {
public:
    // Consulted by the UI managers before they hide other modals (see BackHidingOverride).
    static inline BackHidingOverride overrideBackHidingModals = BackHidingOverride::DISABLED;

    // The last screen registered wins; nothing unregisters. Null once that screen is gone.
    static void RegisterModalInterface(IModalInterface* modalInterface);
    static IModalInterface* modalInterface();

    // On the current host (loaded onto its façade layer and pushed on its stack), else the
    // registered interface; null when none opened it.
    template <class T>
    static T* ShowModal(const std::string& path, UIData data, UICompleteCallback callback, bool hideOthers) {
        if (IModalHost* host = CurrentHost())
            return ShowModalOn<T>(*host, path, std::move(data), std::move(callback), hideOthers);
        if (IModalInterface* target = modalInterface())
            return dynamic_cast<T*>(
                target->ShowModal(path, std::move(data), std::move(callback), hideOthers, T::StaticType()));
        return nullptr;
    }
    template <class T>
    static T* ShowAnnounce(const std::string& path, UIData data, UICompleteCallback callback) {
        if (IModalHost* host = CurrentHost()) {
            T* announce = TRUIManager::LoadUIBase<T>(path, host->FacadeAnnounceLayer(), nullptr, false);
            if (announce) host->OpenAnnounce(*announce, std::move(data), std::move(callback));
            return announce;
        }
        if (IModalInterface* target = modalInterface())
            return dynamic_cast<T*>(
                target->ShowAnnounce(path, std::move(data), std::move(callback), T::StaticType()));
        return nullptr;
    }
    // The modal classes' own Show operations: on the current host only; null without one.
    template <class T>
    static T* ShowOnCurrentUI(const std::string& path, UIData data, UICompleteCallback callback,
                              bool hideOthers) {
        IModalHost* host = CurrentHost();
        return host ? ShowModalOn<T>(*host, path, std::move(data), std::move(callback), hideOthers) : nullptr;
    }
    // The in-game host whenever it lives (in a chapter or not), else the out-game one.
    template <class T>
    static bool IsShowModal() {
        IModalHost* host = StackHost();
        return host && host->Modals().Holds<T>(false);
    }
    template <class T>
    static bool IsActiveModal() {
        IModalHost* host = StackHost();
        return host && host->Modals().Holds<T>(true);
    }
    // The open T on the in-game UI manager's stack, else on the out-game one's; null when
    // neither holds one.
    template <class T>
    static T* FindOpenModal() {
        for (IModalHost* host : {IModalHost::InGame(), OutGameHost()})
            if (T* modal = host ? host->Modals().template Find<T>(false) : nullptr) return modal;
        return nullptr;
    }

    // The registered interface's; null without one.
    static TRUIBase* ShowLoading(bool hideOthers, LoadingStyle style);
    // Hides a kept modal unless it is gone or closing already, and forgets it.
    static void HideKept(platform::Ref<TRUIBase>& modal);
    // The registered interface's dialog. When it has none or its dialog does not open, the
    // built-in message template on the current host; when that cannot open either, the
    // dialog's default answer at once: onOk, else onCancel. Either way one of the callbacks
    // runs once the message is answered, so no caller waits for ever; each fallback is logged.
    static void ShowMessageModal(const std::string& message, const std::string& title,
                                 std::function<void()> onOk, std::function<void()> onCancel = {},
                                 bool hideOtherModals = true);
    // Sets (or replaces) "showHeader" in the caller's data, notes why the shop opened for the
    // server log, and asks the registered interface; nothing without one.
    static void ShowShop(UIData data, bool showHeader);
    // The waiting modal: "timer_enable" for the decision timer, "menu_btn" unless None.
    static ModalWaitingScenario* ShowWaitingScenario(bool timer, WaitingVisibility menuButton);
    // Cancel: the callback at once with an empty map, no dialog. Otherwise the localised
    // failure dialog, whose close reports to the callback.
    static TRUIBase* ShowSyncFailureModal(ChoiceFailureReason reason, UICompleteCallback callback);
    // The language list (the master data's languages, the default one preselected) under the
    // out-game modal layer, beside the modal stack. A confirmed pick is sent to the server
    // behind the loading modal; onChanged runs once the server has taken it. Null without an
    // out-game UI manager.
    static ModalList* ShowChangeLanguage(std::function<void()> onChanged);
    // The in-game host while a chapter plays, else the out-game UI manager; null without either.
    static IModalHost* CurrentHost();

private:
    // The template loaded onto the host's façade layer and pushed on its stack.
    template <class T>
    static T* ShowModalOn(IModalHost& host, const std::string& path, UIData data, UICompleteCallback callback,
                          bool hideOthers) {
        T* modal = TRUIManager::LoadUIBase<T>(path, host.FacadeModalLayer(), nullptr, false);
        if (!modal) return nullptr;
        if (auto* asModal = dynamic_cast<TRUIModal*>(static_cast<TRUIBase*>(modal)))
            asModal->HideOtherModals = hideOthers;
        host.OpenModal(*modal, std::move(data), std::move(callback));
        return modal;
    }
    // The in-game host whenever it lives, else the out-game UI manager.
    static IModalHost* StackHost();
    // The out-game UI manager; null without one.
    static IModalHost* OutGameHost();

    static inline platform::Ref<platform::scene::Component> s_modalInterface;
    static inline const bool s_resetRegistered = (platform::StaticRegistry::Add([] {
                                                      s_modalInterface.Reset();
                                                      overrideBackHidingModals = BackHidingOverride::DISABLED;
                                                  }),
                                                  true);
};

// The loading modal a routine shows, hidden however the routine ends (or earlier, by Hide).
struct ScopedLoading {
    platform::Ref<TRUIBase> Loading;
    void Hide() { ModalFacade::HideKept(Loading); }
    ~ScopedLoading() { Hide(); }
};

}  // namespace game
