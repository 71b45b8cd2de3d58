/*
 * Explains the ending list in the wording of the play mode and, on Start, fades out and moves on.
 * Open picks the panel and begins the fade-in, whose end makes the page Idle; a Start tap takes it
 * back to None, and Leave runs after the fade-out. Which way Leave goes depends on the static flag
 * TitlePageWindow::ShowSoloTutorial, which the solo ending page sets and Leave clears.
 */
#include "outgame/EndingTutorialPageWindow.h"

#include <memory>
#include <utility>

#include "data/MasterDataManager.h"
#include "outgame/EndingListPageWindow.h"
#include "outgame/GroupRoads.h"
#include "outgame/TitlePageWindow.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace game {

namespace {

void SetKey(platform::ui::Text* text, const char* key) {
    if (text) text->SetContent(MasterDataManager::Localised(key));
}

}  // namespace

void EndingTutorialPageWindow::Describe(platform::scene::Schema<EndingTutorialPageWindow>& s) {
    s.Ref("gsObj", &EndingTutorialPageWindow::gsObj)
        .Ref("ssObj", &EndingTutorialPageWindow::ssObj)
        .Ref("gsTitle", &EndingTutorialPageWindow::gsTitle)
        .Ref("gsDescription", &EndingTutorialPageWindow::gsDescription)
        .Ref("ssTitle", &EndingTutorialPageWindow::ssTitle)
        .Ref("ssDescription", &EndingTutorialPageWindow::ssDescription)
        .Ref("startBtnText", &EndingTutorialPageWindow::startBtnText)
        .Method("OnClickStart", &EndingTutorialPageWindow::OnClickStart);
}

void EndingTutorialPageWindow::Init() { TRUIWindow::Init(); }

void EndingTutorialPageWindow::Open() {
    TRUIWindow::Open();
    SetRefResolutionNewForWindow();
    if (!std::exchange(m_buttonsBound, true)) GenericBtnsMap();
    SetKey(startBtnText.Get(), "COMMON_START_BUTTON");
    const GroupRoads* roads = GroupRoads::Current();
    // With no current GroupRoads the page counts as group play and shows the gs panel.
    const bool solo = roads && roads->IsSolo();
    if (ssObj) ssObj->GetGameObject().SetActive(solo);
    if (gsObj) gsObj->GetGameObject().SetActive(!solo);
    if (solo) {
        SetKey(ssTitle.Get(), "GSD15_ENDING_TUTORIAL_SS_TITLE");
        SetKey(ssDescription.Get(), "GSD15_ENDING_TUTORIAL_SS_DESCRIPTION");
    } else {
        SetKey(gsTitle.Get(), "GSD15_ENDING_TUTORIAL_GS_TITLE");
        SetKey(gsDescription.Get(), "GSD15_ENDING_TUTORIAL_GS_DESCRIPTION");
    }
    // Start waits for the fade-in, also on a page opened again.
    state = EndingTutorialState::None;
    platform::Ref<EndingTutorialPageWindow> self(this);
    UIManager::FadeCanvasThen(true, [self] {
        // A fade-in that ends while the page is already closing must not make Start accept taps.
        if (EndingTutorialPageWindow* page = self.Get(); page && !page->IsClosing())
            page->state = EndingTutorialState::Idle;
    });
}

void EndingTutorialPageWindow::Resume() {
    TRUIWindow::Resume();
    SetRefResolutionNewForWindow();
}

void EndingTutorialPageWindow::OnClickStart() {
    if (state != EndingTutorialState::Idle) return;
    // Cleared before the fade-out begins, so a second tap during it is refused and does not call
    // Leave again.
    state = EndingTutorialState::None;
    platform::Ref<EndingTutorialPageWindow> self(this);
    UIManager::FadeCanvasThen(false, [self] {
        if (EndingTutorialPageWindow* page = self.Get()) page->Leave();
    });
}

void EndingTutorialPageWindow::Leave() {
    if (TitlePageWindow::ShowSoloTutorial) {
        // Cleared on use: left set, the next Start would go back again instead of opening the
        // ending list.
        TitlePageWindow::ShowSoloTutorial = false;
        UIManager::OnBackWindow();
        return;
    }
    // Back from the list skips this page.
    UIManager::RemoveHistory();
    auto args = std::make_shared<UIDataMap>();
    (*args)[EndingListPageWindow::KeyIsTitle] = true;
    UIManager::ChangeWindow(EndingListPageWindow::PagePath, args, nullptr);
}

}  // namespace game
