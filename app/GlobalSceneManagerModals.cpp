// The modal half of GlobalSceneManager: the registered modal interface, the routed common
// dialogs and the data of the shop, waiting and sync-failure modals.
#include "api/ServerLogContext.h"
#include "app/GlobalSceneManager.h"
#include "data/MasterDataManager.h"
#include "ui/ModalMessage.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabTables.h"

namespace game {

namespace {

// Without a master data manager the key itself comes back, so a dialog still has some text in
// place of an empty line.
std::string Localised(const char* key) {
    MasterDataManager* master = MasterDataManager::Instance();
    return master ? master->I18N(key) : std::string(key);
}

}  // namespace

// The target is held through its Component side, in a Ref that can be asked later whether the
// object is still there. A null target, or one that is not a Component, casts to null and so
// clears the registration.
void GlobalSceneManager::RegisterModalInterface(IModalInterface* target) {
    s_modalInterface =
        platform::Ref<platform::scene::Component>(dynamic_cast<platform::scene::Component*>(target));
}

// Casts back from the stored Component to the interface. The answer is null when nothing is
// registered, so the forwards below test it before they call.
IModalInterface* GlobalSceneManager::modalInterface() {
    return dynamic_cast<IModalInterface*>(s_modalInterface.Get());
}

TRUIBase* GlobalSceneManager::ShowLoading(bool hideOthers, LoadingStyle style) {
    IModalInterface* target = modalInterface();
    return target ? target->ShowLoading(hideOthers, style) : nullptr;
}

void GlobalSceneManager::ShowMessageModal(const std::string& message, const std::string& title,
                                          std::function<void()> onOk, std::function<void()> onCancel,
                                          bool hideOtherModals) {
    if (IModalInterface* target = modalInterface())
        target->ShowMessageModal(message, title, std::move(onOk), std::move(onCancel), hideOtherModals);
}

// Without a registered modal interface this returns before it touches the log context, so a shop
// that cannot open leaves the last purchase situation as it was.
void GlobalSceneManager::ShowShop(UIData data, bool showHeader) {
    IModalInterface* target = modalInterface();
    if (!target) return;
    // The caller may pass null for no arguments; the map has to exist before "showHeader" is
    // written into it.
    if (!data) data = std::make_shared<UIDataMap>();
    (*data)["showHeader"] = showHeader;
    // The presence of the key "not_enough" decides, not its value. The situation is set before the
    // shop opens, so whatever is logged from inside the shop finds it in place.
    ServerLogContext::PurchaseSituation = data->contains("not_enough")
                                              ? ServerLogContext::PurchaseSituationShort
                                              : ServerLogContext::PurchaseSituationOpened;
    target->ShowShop(std::move(data));
}

ModalWaitingScenario* GlobalSceneManager::ShowWaitingScenario(bool timer, WaitingVisibility menuButton) {
    auto data = std::make_shared<UIDataMap>();
    // An option goes into the map just when it is wanted: with timer false and menuButton None the
    // modal gets an empty map.
    if (timer) (*data)[ModalWaitingScenario::TIMER_ENABLE] = std::string();
    if (menuButton != WaitingVisibility::None) (*data)[ModalWaitingScenario::MENU_BTN] = menuButton;
    return ShowModal<ModalWaitingScenario>(ModalPrefabTable::MODAL_WAITING_SCENARIO(), std::move(data),
                                           nullptr, false);
}

TRUIBase* GlobalSceneManager::ShowSyncFailureModal(ChoiceFailureReason reason, UICompleteCallback callback) {
    // A cancelled choice shows no modal. The callback still runs, before this returns, with an
    // empty map, so a null result here does not mean that the caller's chain has stopped.
    if (reason == ChoiceFailureReason::Cancel) {
        if (callback) callback(std::make_shared<UIDataMap>());
        return nullptr;
    }
    // NotMatch has its own pair of texts; a reason other than NotMatch and Cancel gets the
    // time-is-up pair.
    const bool unmatched = reason == ChoiceFailureReason::NotMatch;
    auto data = std::make_shared<UIDataMap>();
    (*data)[ModalMessage::PARAM_TITLE_TEXT] =
        Localised(unmatched ? "GSD17_DLG_UNMATCH_TITLE" : "GSD17_DLG_TIME_IS_UP_TITLE");
    (*data)[ModalMessage::PARAM_MESSAGE_TEXT] =
        Localised(unmatched ? "GSD17_DLG_UNMATCH_DETAIL" : "GSD17_DLG_TIME_IS_UP_DETAIL");
    return ShowModal<ModalMessage>(ModalPrefabTable::MODAL_MESSAGE(), std::move(data), std::move(callback),
                                   false);
}

}  // namespace game
