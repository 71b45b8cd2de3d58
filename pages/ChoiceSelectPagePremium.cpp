// The choice page's premium side: which options are premium, the currency counter shown while
// one is on the page, and the present help balloon shown once per user in group games.
#include "data/UserDataManager.h"
#include "engine/ChoiceCommands.h"
#include "engine/RunningStory.h"
#include "pages/ChoiceSelectPageWindow.h"
#include "pages/ModalBalloonHelp.h"
#include "platform/log/Log.h"
#include "ui/AssetInfo.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"

namespace game {

// An owned product no longer makes its option premium, so that option gets the button kind its
// flag or picture calls for.
bool ChoiceSelectPageWindow::IsPremiumOption(const ChoiceItemCommand& option) {
    const LocalProductData* product = ChoiceBtnItem::FindProduct(&option);
    return product && !ChoiceBtnItem::IsOwned(product);
}

// Runs after the options were built, since they decide m_hasPremium.
void ChoiceSelectPageWindow::SetupPremium() {
    m_balloonPending = false;
    platform::scene::GameObject* asset = m_assetInfo.Get();
    if (asset) asset->SetActive(m_hasPremium);
    if (!m_hasPremium) return;
    if (asset)
        if (AssetInfo* counter = asset->GetComponent<AssetInfo>()) {
            counter->SetRubyFlag(true);
            counter->UpdateParam();
        }
    UserDataManager* user = UserDataManager::Instance();
    const RunningStory* story = RunningStory::Current();
    // Without a running story the game counts as solo, which keeps the balloon away.
    const bool solo = !story || story->IsSoloPlay();
    // Only noted here; UpdatePremium shows the balloon once the buttons have appeared.
    if (user && !user->UserLocal().IsViewedBallonHelpPresent() && !solo) m_balloonPending = true;
}

void ChoiceSelectPageWindow::UpdatePremium() {
    if (!m_balloonPending || m_pages.empty()) return;
    const ChoicePageItem* first = m_pages.front().Get();
    // Holds the balloon back until the first page's buttons have faded in; a first page destroyed
    // since does not hold it back.
    if (first && !first->IsFinishAnim()) return;
    // Cleared before the call, so the balloon is asked for once even if showing it fails.
    m_balloonPending = false;
    ShowPresentBalloonHelp(0);
}

void ChoiceSelectPageWindow::ShowPresentBalloonHelp(float delay) {
    UserDataManager* user = UserDataManager::Instance();
    if (!user) {
        platform::log::Log::Error("The present help balloon needs the user's local data");
        return;
    }
    if (user->UserLocal().IsViewedBallonHelpPresent()) return;
    // Marked and saved before the balloon shows, so another call returns above. A failed save is
    // only logged and the balloon still shows.
    user->UserLocal().IsViewedBallonHelpPresent(true);
    if (!user->SaveUserLocalData()) platform::log::Log::Error("The present help balloon flag was not saved");
    auto data = std::make_shared<UIDataMap>();
    (*data)[ModalBalloonHelp::PARAM_HELPTYPE] = std::string(ModalBalloonHelp::HELPTYPE_PRESENT);
    (*data)[ModalBalloonHelp::PARAM_STARTDELAY] = delay;
    ModalFacade::ShowModal<ModalBalloonHelp>(ModalPrefabTable::MODAL_BALLOON_HELP(), std::move(data), nullptr,
                                             false);
}

}  // namespace game
