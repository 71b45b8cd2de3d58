/*
 * Offers solo or group play and carries the choice into the login. Open prepares the page each
 * time it is shown: free or paid pictures from the build configuration, and a language button when
 * there is a choice of languages. Both play buttons end in Choose, which checks everything it
 * needs, records the package and passes control to the login screen. The m_chosen flag links the
 * two, being cleared by Open and set by Choose, so each opening accepts one successful choice.
 */
#include "app/SelectPlayModePageWindow.h"

#include <string>
#include <utility>

#include "api/ServerLogger.h"
#include "app/GameManager.h"
#include "app/LoginScreen.h"
#include "data/MVPConfigAsset.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/ModalFacade.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;

void SelectPlayModePageWindow::Describe(platform::scene::Schema<SelectPlayModePageWindow>& s) {
    s.Ref("bg", &SelectPlayModePageWindow::bg)
        .Ref("soloPlayImg", &SelectPlayModePageWindow::soloPlayImg)
        .Ref("groupPlayImg", &SelectPlayModePageWindow::groupPlayImg)
        .Ref("selectLanguageButton", &SelectPlayModePageWindow::selectLanguageButton)
        .Asset("buttonSpriteList", &SelectPlayModePageWindow::buttonSpriteList)
        .Method("OnClickSoloPlayButton", &SelectPlayModePageWindow::OnClickSoloPlayButton)
        .Method("OnClickGroupButton", &SelectPlayModePageWindow::OnClickGroupButton)
        .Method("OnClickSelectLanguageButton", &SelectPlayModePageWindow::OnClickSelectLanguageButton);
}

void SelectPlayModePageWindow::ExecuteAfterOneFrame() {
    TRUIWindow::ExecuteAfterOneFrame();
    // Found ahead of the first tap; Choose repeats the lookup if this one came back empty.
    loginScreen = platform::Ref<LoginScreen>(LoginScreen::BesideWindow(*this));
}

void SelectPlayModePageWindow::Open() {
    // The exchange returns the old flag and sets it in one step, so GenericBtnsMap runs on the
    // first opening only; a repeat could bind the handlers twice.
    TRUIWindow::Open();
    // The window is kept and opened again: its buttons are bound once.
    if (!std::exchange(m_buttonsBound, true)) GenericBtnsMap();
    m_chosen = false;
    const MVPConfigAsset* config = MVPConfigAsset::current ? &*MVPConfigAsset::current : nullptr;
    if (!config) Log::Warning("SelectPlayModePage: no build configuration; both modes show as paid");
    // Without a configuration the condition is false, which selects the paid picture.
    ShowSprite(soloPlayImg.Get(), config && config->freeSoloScenario);
    ShowSprite(groupPlayImg.Get(), config && config->freeGroupScenario);
    if (selectLanguageButton) {
        const MasterDataManager* master = MasterDataManager::Instance();
        // A single language leaves nothing to choose, so the button appears from two upwards;
        // without master data it is hidden.
        selectLanguageButton->GetGameObject().SetActive(master && master->LanguageList().size() > 1);
    }
    SetRefResolutionNewForWindow();
    if (UIManager* ui = UIManager::Instance()) ui->FadeCanvas(true);
}

void SelectPlayModePageWindow::Resume() {
    TRUIWindow::Resume();
    SetRefResolutionNewForWindow();
}

void SelectPlayModePageWindow::ShowSprite(platform::ui::Image* image, bool free) const {
    if (!image) return;
    // Both a list that is too short and an empty slot in it are refused, and the image then keeps
    // the picture it already had.
    const auto index = static_cast<std::size_t>(free ? FreeSprite : PaidSprite);
    if (index >= buttonSpriteList.size() || !buttonSpriteList[index]) {
        Log::Error("SelectPlayModePage: {} has no {} picture", GetGameObject().Name(),
                   free ? "free" : "paid");
        return;
    }
    image->SetSprite(buttonSpriteList[index]);
}

void SelectPlayModePageWindow::OnClickSoloPlayButton() { Choose(SoloPackage, true); }

void SelectPlayModePageWindow::OnClickGroupButton() { Choose(GroupPackage, false); }

void SelectPlayModePageWindow::OnClickSelectLanguageButton() {
    if (m_chosen) return;
    if (!ModalFacade::ShowChangeLanguage({})) Log::Error("SelectPlayModePage: the language list cannot open");
}

void SelectPlayModePageWindow::Choose(int index, bool solo) {
    // Taps queued in one frame reach the page after it deactivated: the first choice holds.
    if (m_chosen) return;
    GameManager* game = GameManager::Instance();
    const auto at = static_cast<std::size_t>(index);
    // Any missing piece becomes an empty name: no game manager, a list too short for the index, or
    // a blank entry. With one package in the list, index 1 fails the test 1 > 1. A non-empty name
    // therefore also proves that game is not null further down.
    const std::string name =
        game && game->PackageNameList.size() > at ? game->PackageNameList[at] : std::string();
    if (name.empty()) {
        Log::Error("SelectPlayModePage: there is no {} package to play", solo ? "solo" : "group");
        return;
    }
    if (!loginScreen) loginScreen = platform::Ref<LoginScreen>(LoginScreen::BesideWindow(*this));
    if (!loginScreen) {
        Log::Error("SelectPlayModePage: no login screen to continue the login with");
        return;
    }
    // Set only after every check has passed, so a refused tap leaves the page usable and the
    // player can try again.
    m_chosen = true;
    // The package is set first, so loading the local user data, logging the choice and checking
    // the login all happen with it in place. The page deactivates itself last, once the login
    // screen has taken over.
    game->SetPackageName(name, solo);
    if (UserDataManager* users = UserDataManager::Instance()) users->LoadUserLocalData();
    ServerLogger::LogScenarioChoice(name);
    loginScreen->CheckTavrelLogin();
    GetGameObject().SetActive(false);
}

}  // namespace game
