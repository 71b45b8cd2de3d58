/*
 * Fills the tutorial's texts, follows the swipe and turns one tap on start into the next step of
 * the login. Awake gives the scroll its page count and listens to it, so each change it reports
 * runs ChangePage, which can reveal the start button. The state gates that button: Open shuts the
 * gate, the end of the fade opens it, and OnClickStart shuts it again before it asks the login
 * screen for the play mode.
 */
#include "app/TitleTutorialPageWindow.h"

#include <string>
#include <utility>

#include "app/LoginScreen.h"
#include "data/MasterDataManager.h"
#include "outgame/ModalCommonMenu.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Text.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"
#include "ui/ScrollRectSnap.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;

void TitleTutorialPageWindow::Describe(platform::scene::Schema<TitleTutorialPageWindow>& s) {
    s.Ref("buttonTarget", &TitleTutorialPageWindow::buttonTarget)
        .Ref("scrollRectSnap", &TitleTutorialPageWindow::scrollRectSnap)
        .Ref("m_startText", &TitleTutorialPageWindow::m_startText)
        .Ref("tutorialTextList", &TitleTutorialPageWindow::tutorialTextList)
        .Method("OnClickStart", &TitleTutorialPageWindow::OnClickStart)
        .Method("OnClickMenu", &TitleTutorialPageWindow::OnClickMenu)
        .Method("ChangePage", &TitleTutorialPageWindow::ChangePage);
}

void TitleTutorialPageWindow::Awake() {
    TRUIWindow::Awake();
    if (tutorialTextList.size() != TutorialTextKeys.size())
        Log::Warning("TitleTutorialPage: {} tutorial texts for {} pages", tutorialTextList.size(),
                     TutorialTextKeys.size());
    // Stops at the shorter of the two lists, so a mismatch only warns: two texts for three keys
    // fill indices 0 and 1. A null entry is skipped and the ones after it still get their text.
    for (std::size_t i = 0; i < tutorialTextList.size() && i < TutorialTextKeys.size(); ++i)
        if (platform::ui::Text* text = tutorialTextList[i].Get())
            text->SetContent(MasterDataManager::Localised(TutorialTextKeys[i]));
    if (platform::ui::Text* start = m_startText.Get())
        start->SetContent(MasterDataManager::Localised(StartTextKey));
    ScrollRectSnap* snap = scrollRectSnap.Get();
    if (!snap) {
        Log::Error("TitleTutorialPage: no snap scroll; the start button cannot be reached");
        return;
    }
    snap->ChangePageNum(PageCount, 0);
    // The listener keeps a Ref and tests it on each call, so a scroll change reported after the
    // window is gone does nothing.
    platform::Ref<TitleTutorialPageWindow> self(this);
    m_pageListener = snap->OnValueChanged.Add([self](glm::vec2) {
        if (self) self.Get()->ChangePage();
    });
}

void TitleTutorialPageWindow::OnDestroy() {
    // Uses the id that Add returned in Awake.
    if (ScrollRectSnap* snap = scrollRectSnap.Get()) snap->OnValueChanged.Remove(m_pageListener);
    TRUIWindow::OnDestroy();
}

void TitleTutorialPageWindow::Init() { TRUIWindow::Init(); }

void TitleTutorialPageWindow::Open() {
    TRUIWindow::Open();
    SetRefResolutionNewForWindow();
    // The window is kept and opened again: its buttons are bound once.
    if (!std::exchange(m_buttonsBound, true)) GenericBtnsMap();
    // Start waits for the end of this opening's fade-in.
    state = TitleTutorialPageState::None;
    // The fade ends on a later call, by which time the window may be gone; the Ref is tested
    // before the state is written.
    platform::Ref<TitleTutorialPageWindow> self(this);
    UIManager::FadeCanvasThen(true, [self] {
        if (self) self.Get()->state = TitleTutorialPageState::Idle;
    });
}

void TitleTutorialPageWindow::Resume() {
    TRUIWindow::Resume();
    SetRefResolutionNewForWindow();
}

void TitleTutorialPageWindow::ChangePage() {
    const ScrollRectSnap* snap = scrollRectSnap.Get();
    if (!snap) return;
    platform::scene::GameObject* button = buttonTarget.Get();
    // hIndex counts from 0: with hPageNum 3, index 1 leaves the button hidden and index 2 shows
    // it. Nothing here hides it again, and the ActiveSelf test spares a repeated SetActive on
    // later scroll changes.
    if (button && !button->ActiveSelf() && snap->hIndex >= snap->hPageNum - 1) button->SetActive(true);
    currentPage = snap->hIndex;
}

void TitleTutorialPageWindow::OnClickStart() {
    if (state != TitleTutorialPageState::Idle) return;
    // Cleared before the login screen is asked, so a second tap during or after the choice returns
    // at the check above. The two failure paths set Idle again; otherwise the next Open's fade has
    // to do it.
    state = TitleTutorialPageState::None;
    loginScreen = platform::Ref<LoginScreen>(LoginScreen::BesideWindow(*this));
    LoginScreen* screen = loginScreen.Get();
    if (!screen) {
        Log::Error("TitleTutorialPage: no login screen beside the windows; the login cannot go on");
        state = TitleTutorialPageState::Idle;
        return;
    }
    // With both packages the play-mode page takes over; with one the login goes on; a choice
    // that failed (logged) leaves the page to be tapped again.
    switch (screen->ChoosePlayMode()) {
        case LoginScreen::PlayModeChoice::PageOpened: break;
        case LoginScreen::PlayModeChoice::Continued: GetGameObject().SetActive(false); break;
        case LoginScreen::PlayModeChoice::Failed: state = TitleTutorialPageState::Idle; break;
    }
}

void TitleTutorialPageWindow::OnClickMenu() {
    ModalFacade::ShowModal<ModalCommonMenu>(ModalPrefabTable::MODAL_COMMON_MENU(), nullptr, nullptr, true);
}

}  // namespace game
