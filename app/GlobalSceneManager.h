// GlobalSceneManager: the manager of the long-lived global scene. Its static modal operations
// are the one place every screen asks for a modal: they route to the in-game UI manager while
// a chapter plays, else to the out-game UI manager, else to the registered IModalInterface
// (GlobalSceneManagerModals.cpp).
#pragma once

#include <functional>
#include <string>

#include "app/ManagerSingleton.h"
#include "ui/IModalInterface.h"
#include "ui/ModalRouting.h"

namespace game {

class ModalWaitingScenario;
enum class WaitingVisibility : std::int32_t;

class GlobalSceneManager : public ManagerSingleton<GlobalSceneManager> {
    PF_COMPONENT(GlobalSceneManager, ManagerSingleton<GlobalSceneManager>)

public:
    void Awake() override;

    // The instance's modal, or, without an instance, the same log line and answer.
    static void Show(const std::string& message, const std::string& title, std::function<void()> onOk);

    // ---- Modal façade

    // Consulted by the UI managers before they hide other modals (see BackHidingOverride).
    static inline BackHidingOverride overrideBackHidingModals = BackHidingOverride::DISABLED;

    // The last screen registered wins; nothing unregisters. Null once that screen is gone.
    static void RegisterModalInterface(IModalInterface* modalInterface);
    static IModalInterface* modalInterface();

    // In game the in-game manager, else the out-game manager, else the registered interface;
    // null when none opened it.
    template <class T>
    static T* ShowModal(const std::string& path, UIData data, UICompleteCallback callback, bool hideOthers) {
        if (modal_routing::InGame())
            return modal_routing::ShowOnGameUI<T>(path, std::move(data), std::move(callback), hideOthers);
        if (UIManager::Instance())
            return UIManager::ShowModal<T>(path, std::move(data), std::move(callback), hideOthers);
        if (IModalInterface* target = modalInterface())
            return dynamic_cast<T*>(
                target->ShowModal(path, std::move(data), std::move(callback), hideOthers, T::StaticType()));
        return nullptr;
    }
    template <class T>
    static T* ShowAnnounce(const std::string& path, UIData data, UICompleteCallback callback) {
        if (modal_routing::InGame())
            return modal_routing::ShowAnnounceOnGameUI<T>(path, std::move(data), std::move(callback));
        if (UIManager* ui = UIManager::Instance()) {
            T* announce = TRUIManager::LoadUIBase<T>(path, ui->m_AnnounceObj.Get(), nullptr, false);
            if (announce) UIManager::ShowAnnounce(*announce, std::move(data), std::move(callback));
            return announce;
        }
        if (IModalInterface* target = modalInterface())
            return dynamic_cast<T*>(
                target->ShowAnnounce(path, std::move(data), std::move(callback), T::StaticType()));
        return nullptr;
    }
    // The in-game manager whenever it lives (in a chapter or not), else the out-game one.
    template <class T>
    static bool IsShowModal() {
        if (GameUIManager* game = GameUIManager::Instance())
            return modal_routing::StackHolds<T>(game->Modals(), false);
        if (UIManager* ui = UIManager::Instance()) return ui->IsShowModal<T>();
        return false;
    }
    template <class T>
    static bool IsActiveModal() {
        if (GameUIManager* game = GameUIManager::Instance())
            return modal_routing::StackHolds<T>(game->Modals(), true);
        if (UIManager* ui = UIManager::Instance()) return ui->IsActiveModal<T>();
        return false;
    }

    // The registered interface's; null or nothing without one.
    static TRUIBase* ShowLoading(bool hideOthers, LoadingStyle style);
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

private:
    static inline platform::Ref<platform::scene::Component> s_modalInterface;
    static inline const bool s_resetRegistered = (platform::StaticRegistry::Add([] {
                                                      s_modalInterface.Reset();
                                                      overrideBackHidingModals = BackHidingOverride::DISABLED;
                                                  }),
                                                  true);
};

}  // namespace game
