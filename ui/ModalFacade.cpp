// The modal façade: the registered modal interface, the hosts a request goes to, the routed
// common dialogs, the data of the shop, waiting and sync-failure modals and the change of
// language.
#include "ui/ModalFacade.h"

#include "api/ApiManager.h"
#include "base/ServerLogContext.h"
#include "data/MasterDataManager.h"
#include "platform/log/Log.h"
#include "ui/ModalList.h"
#include "ui/ModalMessage.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabTables.h"
#include "ui/UIManager.h"

namespace game {

// The cast to Component lets the screen be held by a Ref, which turns null by itself when the
// screen is destroyed. A target that is null or not a Component stores null and so clears the
// screen registered before.
void ModalFacade::RegisterModalInterface(IModalInterface* target) {
    s_modalInterface =
        platform::Ref<platform::scene::Component>(dynamic_cast<platform::scene::Component*>(target));
}

IModalInterface* ModalFacade::modalInterface() {
    return dynamic_cast<IModalInterface*>(s_modalInterface.Get());
}

IModalHost* ModalFacade::OutGameHost() { return UIManager::Instance(); }

// A living in-game host is passed over while TakesModals is false; the modal then goes to the
// out-game manager.
IModalHost* ModalFacade::CurrentHost() {
    if (IModalHost* game = IModalHost::InGame(); game && game->TakesModals()) return game;
    return OutGameHost();
}

// Unlike CurrentHost this does not ask TakesModals, so IsShowModal and IsActiveModal search the
// in-game stack even while new modals would open on the out-game one.
IModalHost* ModalFacade::StackHost() {
    if (IModalHost* game = IModalHost::InGame()) return game;
    return OutGameHost();
}

// The reference is emptied even when the modal was already closing, so a second call does nothing.
// ScopedLoading relies on this when Hide is called before its destructor.
void ModalFacade::HideKept(platform::Ref<TRUIBase>& modal) {
    if (TRUIBase* shown = modal.Get(); shown && !shown->IsClosing()) shown->Hide();
    modal = {};
}

TRUIBase* ModalFacade::ShowLoading(bool hideOthers, LoadingStyle style) {
    IModalInterface* target = modalInterface();
    return target ? target->ShowLoading(hideOthers, style) : nullptr;
}

void ModalFacade::ShowMessageModal(const std::string& message, const std::string& title,
                                   std::function<void()> onOk, std::function<void()> onCancel,
                                   bool hideOtherModals) {
    using platform::log::Log;
    // The callbacks are passed on without being moved, because the two fallbacks below still need
    // them when no dialog opens here.
    if (IModalInterface* target = modalInterface())
        if (target->ShowMessageModal(message, title, onOk, onCancel, hideOtherModals)) return;
    if (IModalHost* host = CurrentHost()) {
        const std::string builtIn = std::string(ModalPrefabTable::Folder) + "ModalMessage";
        // The close callback is null because onOk and onCancel travel inside the message data.
        if (ShowModalOn<ModalMessage>(*host, builtIn, ModalMessage::MessageData(message, title, onOk, onCancel),
                                      nullptr, hideOtherModals)) {
            Log::Warning("The message \"{}\" is shown in the built-in message dialog", message);
            return;
        }
    }
    // The label follows the choice made below: with only onCancel set it reads "cancel", otherwise
    // "OK". With neither callback it reads "OK" and nothing runs.
    Log::Warning("No dialog can show the message \"{}\" (title \"{}\"); it is answered as its {} button",
                 message, title, onOk || !onCancel ? "OK" : "cancel");
    if (onOk)
        onOk();
    else if (onCancel)
        onCancel();
}

void ModalFacade::ShowShop(UIData data, bool showHeader) {
    IModalInterface* target = modalInterface();
    // Leaving here keeps both the caller's map and the noted purchase situation unchanged when no
    // shop can be asked for.
    if (!target) return;
    if (!data) data = std::make_shared<UIDataMap>();
    (*data)["showHeader"] = showHeader;
    // Only the presence of the key counts: "not_enough" holding false still selects the
    // short-balance situation.
    ServerLogContext::IsSituation = data->contains("not_enough")
                                              ? ServerLogContext::PurchaseSituationShort
                                              : ServerLogContext::PurchaseSituationOpened;
    target->ShowShop(std::move(data));
}

ModalWaitingScenario* ModalFacade::ShowWaitingScenario(bool timer, WaitingVisibility menuButton) {
    auto data = std::make_shared<UIDataMap>();
    if (timer) (*data)[ModalWaitingScenario::TIMER_ENABLE] = std::string();
    // The value is stored as a WaitingVisibility, so a reader must ask for exactly that type, not
    // for an integer.
    if (menuButton != WaitingVisibility::None) (*data)[ModalWaitingScenario::MENU_BTN] = menuButton;
    return ShowModal<ModalWaitingScenario>(ModalPrefabTable::MODAL_WAITING_SCENARIO(), std::move(data),
                                           nullptr, false);
}

// A null result does not by itself mean failure: for Cancel the callback has already run by the
// time this returns.
TRUIBase* ModalFacade::ShowSyncFailureModal(ChoiceFailureReason reason, UICompleteCallback callback) {
    if (reason == ChoiceFailureReason::Cancel) {
        if (callback) callback(std::make_shared<UIDataMap>());
        return nullptr;
    }
    // Any reason other than Cancel and NotMatch gets the time-is-up texts.
    const bool unmatched = reason == ChoiceFailureReason::NotMatch;
    auto data = std::make_shared<UIDataMap>();
    (*data)[ModalMessage::PARAM_TITLE_TEXT] =
        MasterDataManager::Localised(unmatched ? "GSD17_DLG_UNMATCH_TITLE" : "GSD17_DLG_TIME_IS_UP_TITLE");
    (*data)[ModalMessage::PARAM_MESSAGE_TEXT] =
        MasterDataManager::Localised(unmatched ? "GSD17_DLG_UNMATCH_DETAIL" : "GSD17_DLG_TIME_IS_UP_DETAIL");
    return ShowModal<ModalMessage>(ModalPrefabTable::MODAL_MESSAGE(), std::move(data), std::move(callback),
                                   false);
}

ModalList* ModalFacade::ShowChangeLanguage(std::function<void()> onChanged) {
    UIManager* ui = UIManager::Instance();
    MasterDataManager* master = MasterDataManager::Instance();
    if (!ui || !master) {
        platform::log::Log::Error("The language list needs the out-game UI manager and the master data");
        return nullptr;
    }
    // The list as offered: the index a pick reports refers to it, whatever the master data
    // holds by then.
    std::vector<LanguageData> languages = master->LanguageList();
    const LanguageData* preselect = master->GetDefaultLanguage();
    std::vector<std::string> titles;
    titles.reserve(languages.size());
    // Titles keep the order of languages, so index 1 means the same entry in both. They must be
    // copied before languages is moved into the handler below.
    for (const LanguageData& language : languages) titles.push_back(language.Title);

    auto data = std::make_shared<UIDataMap>();
    (*data)["message"] = std::string("Choose your language");
    (*data)["defaultValue"] = preselect ? std::any(preselect->Title) : std::any(nullptr);
    (*data)["onSelect"] = UIIndexAction([languages = std::move(languages), onChanged](int index) {
        // With three languages, 0 to 2 pass; -1 and 3 are logged and nothing is sent.
        if (index < 0 || static_cast<std::size_t>(index) >= languages.size()) {
            platform::log::Log::Error("Language choice {} is not in the list of {}", index, languages.size());
            return;
        }
        ApiManager* api = ApiManager::Instance();
        if (!api) {
            platform::log::Log::Error("No API manager to send the language choice");
            return;
        }
        // Held by a Ref because the answer arrives later: the modal may be gone by then, or may
        // never have opened, and both callbacks test for that.
        platform::Ref<TRUIBase> loading(ShowLoading(true, LoadingStyle::Normal));
        api->RequestLanguageSelect(
            languages[static_cast<std::size_t>(index)].LanguageId,
            [loading, onChanged] {
                // The loading modal is told to hide before onChanged runs, so whatever onChanged
                // does starts with it already dismissed.
                if (loading) loading->Hide();
                if (onChanged) onChanged();
            },
            [loading] {
                // A failed request only removes the loading modal; onChanged does not run.
                if (loading) loading->Hide();
            });
    });
    (*data)["options"] = std::move(titles);
    (*data)["allowHide"] = true;
    // Loaded directly under the modal layer instead of through ShowModal, so IsShowModal and
    // FindOpenModal, which search the stacks, do not report this list.
    return TRUIManager::LoadUIBase<ModalList>(ModalPrefabTable::MODAL_LANGUAGE(), ui->m_ModalObj.Get(),
                                              std::move(data), true);
}

}  // namespace game
