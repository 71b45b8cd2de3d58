/*
 * Lets the player pick a language from a drop-down and sends the pick to the server. Show loads
 * the dialog, fills in its settings and hands it to the current host; Init then builds the list
 * and routes button taps by object name to the methods registered in Describe. SelectLanguage
 * turns the drop-down's index back into a language id through m_languages, so that list and the
 * shown titles must keep the same order. Close and SelectLanguage both do nothing once the dialog
 * is closing.
 */
#include "app/ModalLanguageIndividual.h"

#include "api/ApiManager.h"
#include "app/GlobalSceneManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/log/Log.h"
#include "platform/routine/Invoker.h"
#include "ui/ButtonPunch.h"
#include "ui/ModalFacade.h"
#include "ui/ModalLanguage.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIManager.h"

namespace game {

using platform::log::Log;
using platform::ui::Button;

namespace {
constexpr const char* kButtonPrefix = "Btn";
}

void ModalLanguageIndividual::Describe(platform::scene::Schema<ModalLanguageIndividual>& s) {
    s.Method("Close", &ModalLanguageIndividual::Close);
    s.Method("SelectLanguage", &ModalLanguageIndividual::SelectLanguage);
    // The names of the template's buttons, which its ModalLanguage binds too.
    s.Method("Select", &ModalLanguageIndividual::SelectLanguage);
    s.Method("Hide", &ModalLanguageIndividual::Close);
}

ModalLanguageIndividual* ModalLanguageIndividual::Show(std::function<void()> onClose) {
    IModalHost* host = ModalFacade::CurrentHost();
    if (!host) {
        Log::Error("ModalLanguageIndividual: no UI manager to open the language dialog on");
        return nullptr;
    }
    auto* modal = TRUIManager::LoadUIBase<ModalLanguageIndividual>(ModalPrefabTable::MODAL_LANGUAGE(),
                                                                   host->FacadeModalLayer(), nullptr, false);
    if (!modal) return nullptr;
    // Stored before OpenModal, so the callback is in place however early the dialog is closed.
    if (onClose) modal->m_onClose = std::move(onClose);
    // The template's own dialog says whether the modals below stay shown.
    if (const auto* list = modal->GetComponent<ModalLanguage>())
        modal->HideOtherModals = list->HideOtherModals;
    // Held as a Ref across OpenModal: should the dialog be destroyed during that call, Get gives
    // null instead of a dangling pointer.
    const platform::Ref<ModalLanguageIndividual> shown(modal);
    host->OpenModal(*modal, nullptr, nullptr);
    return shown.Get();
}

void ModalLanguageIndividual::Init() {
    TRUIModal::Init();
    m_dropdown = platform::Ref<platform::ui::Dropdown>(
        GetGameObject().GetComponentInChildren<platform::ui::Dropdown>(true));
    if (!m_dropdown) {
        Log::Error("ModalLanguageIndividual: the template has no drop-down list");
        return;
    }
    const MasterDataManager* master = MasterDataManager::Instance();
    m_languages = master ? master->LanguageList() : std::vector<LanguageData>{};
    std::vector<std::string> titles;
    titles.reserve(m_languages.size());
    for (const LanguageData& language : m_languages) titles.push_back(language.Title);
    m_dropdown->SetOptions(std::move(titles));
    UserDataManager* user = UserDataManager::Instance();
    const std::int32_t lang = user ? user->UserStatus().Lang : 0;
    // Stays 0 when the user's language is not found. With ids 1, 3 and 5 and a user language of 3,
    // the loop stops at index 1.
    int index = 0;
    for (std::size_t i = 0; i < m_languages.size(); ++i)
        if (m_languages[i].LanguageId == lang) {
            index = static_cast<int>(i);
            break;
        }
    // Set without notifying, so preselecting the entry does not look like a choice made by the
    // player.
    m_dropdown->SetValueWithoutNotify(index);

    platform::Ref<ModalLanguageIndividual> self(this);
    GenericBtnsMap([self](Button& button) {
        if (self) self->OnButton(button);
    });
}

void ModalLanguageIndividual::OnButton(Button& button) {
    PunchButton(button.GetGameObject(), PunchAmount, PunchSeconds);
    const std::string& name = button.GetGameObject().Name();
    // Only names longer than the prefix pass, since a bare "Btn" would leave an empty method name.
    // "BtnHide" becomes "Hide", which Describe maps to Close.
    if (name.size() <= std::string_view(kButtonPrefix).size() || !name.starts_with(kButtonPrefix)) return;
    platform::routine::Invoker::CallByName(*this, name.substr(std::string_view(kButtonPrefix).size()));
}

void ModalLanguageIndividual::Close() {
    if (IsClosing()) return;
    std::function<void()> onClose = m_onClose;
    if (onClose)
        Hide(std::move(onClose));
    else
        Hide();
}

void ModalLanguageIndividual::SelectLanguage() {
    if (IsClosing()) return;
    // A missing drop-down gives -1 and so falls into the same refusal as an index past the end.
    // With three languages 0 to 2 are accepted; with an empty list nothing is.
    const int index = m_dropdown ? m_dropdown->Value() : -1;
    if (index < 0 || static_cast<std::size_t>(index) >= m_languages.size()) {
        Log::Error(
            "ModalLanguageIndividual: the chosen entry {} is not in the list of {} languages; nothing is "
            "sent",
            index, m_languages.size());
        return;
    }
    RequestLanguageSelect(m_languages[static_cast<std::size_t>(index)].LanguageId);
}

void ModalLanguageIndividual::RequestLanguageSelect(std::int32_t languageId) {
    ApiManager* api = ApiManager::Instance();
    if (!api) {
        Log::Error("ModalLanguageIndividual: no API manager to send the language choice");
        return;
    }
    platform::Ref<TRUIBase> loading(GlobalSceneManager::ShowLoading(true, LoadingStyle::Normal));
    // Both callbacks capture the loading modal but not the dialog, so the answer can be handled
    // even if the dialog has gone by then. Whichever one runs takes the loading modal down.
    api->RequestLanguageSelect(
        languageId,
        [loading]() mutable {
            ModalFacade::HideKept(loading);
            GlobalSceneManager::ReloadLoginScene();
        },
        [loading]() mutable { ModalFacade::HideKept(loading); });
}

}  // namespace game
