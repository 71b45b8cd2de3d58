/*
 * Asks the server for the ending list and shows the ending reached on one of two panels. Each
 * opening blanks the page; ExecuteAfterOneFrame then takes the ending id from the window data and
 * starts a numbered request, for the player data first when none is held, then for the list. The
 * current request ends in ShowRank whether it succeeds or fails, and ShowRank moves the state to
 * Wait, in which the controls act. Answers carrying an older request number are dropped, so a kept
 * page does not show the result of an earlier opening.
 */
#include "outgame/EndingRankPageWindow.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "api/ApiManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "outgame/EndingListPageWindow.h"
#include "outgame/GroupRoads.h"
#include "outgame/ModalCommonMenu.h"
#include "outgame/TitlePageWindow.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Text.h"
#include "ui/ModalFacade.h"
#include "ui/UIDataValues.h"

namespace game {

using platform::log::Log;

namespace {

void ShowPanel(platform::scene::Transform* panel, bool on) {
    if (panel) panel->GetGameObject().SetActive(on);
}

void SetText(platform::ui::Text* text, const std::string& content) {
    if (text) text->SetContent(content);
}

// A missing key and an empty one both give an empty text, so the field is blanked and nothing is
// looked up.
std::string TextOfKey(const std::optional<std::string>& key) {
    return key && !key->empty() ? MasterDataManager::Localised(*key) : std::string();
}

}  // namespace

void EndingRankPageWindow::Describe(platform::scene::Schema<EndingRankPageWindow>& s) {
    s.Ref("m_TrueEnd", &EndingRankPageWindow::m_TrueEnd)
        .Ref("m_AlternateEnd", &EndingRankPageWindow::m_AlternateEnd)
        .Ref("m_TitleTrue", &EndingRankPageWindow::m_TitleTrue)
        .Ref("m_TitleAlternate", &EndingRankPageWindow::m_TitleAlternate)
        .Ref("m_Detail", &EndingRankPageWindow::m_Detail)
        .Method("OnClickContinue", &EndingRankPageWindow::OnClickContinue)
        .Method("OnClickMenu", &EndingRankPageWindow::OnClickMenu);
}

void EndingRankPageWindow::Open() {
    ShowPanel(m_TrueEnd.Get(), false);
    ShowPanel(m_AlternateEnd.Get(), false);
    SetText(m_TitleTrue.Get(), "");
    SetText(m_TitleAlternate.Get(), "");
    SetText(m_Detail.Get(), "");
    state = EndingRankState::None;
    TRUIWindow::Open();
    SetRefResolutionNewForWindow();
    // The page is kept and opened again: its buttons are bound once.
    if (!std::exchange(m_buttonsBound, true)) GenericBtnsMap();
}

void EndingRankPageWindow::Resume() {
    TRUIWindow::Resume();
    SetRefResolutionNewForWindow();
}

void EndingRankPageWindow::ExecuteAfterOneFrame() {
    TRUIWindow::ExecuteAfterOneFrame();
    // Without the key the page keeps the ending id it had; a key whose value is not a 32-bit
    // integer is logged. The range test comes before the cast, which would turn 5000000000 into
    // 705032704 and pass it for another ending.
    if (ui_data::Find(data, KeyEndingId)) {
        const std::optional<long long> id = ui_data::IntOf(data, KeyEndingId);
        if (id && *id >= std::numeric_limits<std::int32_t>::min() &&
            *id <= std::numeric_limits<std::int32_t>::max())
            endingId = static_cast<std::int32_t>(*id);
        else
            Log::Error("EndingRankPage: \"{}\" holds no ending id; the page keeps ending {}", KeyEndingId,
                       endingId);
    }
    // Set before the request: with no API client RequestEndingList reaches ShowRank at once, and
    // setting Init after it would overwrite Wait and leave the controls idle.
    state = EndingRankState::Init;
    RequestEndingList();
}

void EndingRankPageWindow::OnDestroy() {
    HideLoading();
    TRUIWindow::OnDestroy();
}

void EndingRankPageWindow::RequestEndingList() {
    // If request 1 is still waiting when the next opening makes request 2, its answer carries 1,
    // differs from m_request and is dropped.
    const std::uint32_t request = ++m_request;
    // Emptied so that a failed request brings ShowRank no list, and not the one fetched before.
    endingList.reset();
    HideLoading();
    m_loading = platform::Ref<TRUIBase>(ModalFacade::ShowLoading(false, LoadingStyle::Gauge));

    std::shared_ptr<UserScenarioSaveData> save = EndingListPageWindow::RequestSave();

    ApiManager* api = ApiManager::Instance();
    UserDataManager* users = UserDataManager::Instance();
    if (!api) {
        Log::Error("EndingRankPage: no API client; the ending list cannot be asked for");
        ShowRank();
        return;
    }
    platform::Ref<EndingRankPageWindow> self(this);
    if (users && !users->PlayerData) {
        // Either answer goes on to the list: a failure leaves the player id as it was.
        auto next = [self, request, save] {
            if (EndingRankPageWindow* page = self.Get(); page && page->m_request == request)
                page->RequestList(request, *save);
        };
        api->RequestGetPlayerData(*save, next, next);
        return;
    }
    RequestList(request, *save);
}

void EndingRankPageWindow::RequestList(std::uint32_t request, const UserScenarioSaveData& save) {
    // Read here because a player data answer may have just filled it; with none, the last id is
    // sent, 0 on a page that has had none.
    if (const UserDataManager* users = UserDataManager::Instance(); users && users->PlayerData)
        playerId = users->PlayerData->PlayerId;
    ApiManager* api = ApiManager::Instance();
    if (!api) {
        ShowRank();
        return;
    }
    platform::Ref<EndingRankPageWindow> self(this);
    api->RequestGetEndingList(
        playerId, save,
        [self, request](const std::optional<EndingListResponse>& list) {
            EndingRankPageWindow* page = self.Get();
            if (!page || page->m_request != request) return;
            page->endingList = list;
            page->ShowRank();
        },
        [self, request] {
            EndingRankPageWindow* page = self.Get();
            if (!page || page->m_request != request) return;
            page->ShowRank();
        });
}

void EndingRankPageWindow::ShowRank() {
    HideLoading();
    // Set before the early returns, so Continue and Menu work even when no list came and both
    // panels stay hidden.
    state = EndingRankState::Wait;
    if (!endingList) return;
    const auto& endings = endingList->Endings;
    const auto found = std::find_if(endings.begin(), endings.end(),
                                    [&](const EndingListEntry& e) { return e.EndingId == endingId; });
    // An ending missing from the list shows the alternate panel, with title and detail still empty
    // from Open.
    if (found == endings.end()) {
        Log::Warning("EndingRankPage: ending {} is not in the drama's ending list", endingId);
        ShowPanel(m_AlternateEnd.Get(), true);
        ShowPanel(m_TrueEnd.Get(), false);
        return;
    }
    // Any type other than TrueEnding counts as an alternate ending. Only the title of the panel
    // shown is filled, while the detail text serves both.
    const bool isTrue = found->EndingType == EndingListEntry::TrueEnding;
    ShowPanel(m_TrueEnd.Get(), isTrue);
    ShowPanel(m_AlternateEnd.Get(), !isTrue);
    SetText(isTrue ? m_TitleTrue.Get() : m_TitleAlternate.Get(), TextOfKey(found->TitleKey));
    SetText(m_Detail.Get(), TextOfKey(found->DetailKey));
}

void EndingRankPageWindow::HideLoading() { ModalFacade::HideKept(m_loading); }

void EndingRankPageWindow::OnClickContinue() {
    // A second tap of the same frame arrives after the page has hidden: its close runs once.
    if (state != EndingRankState::Wait || IsClosing()) return;
    const GroupRoads* roads = GroupRoads::Current();
    if (roads && roads->IsSolo()) TitlePageWindow::ShowSoloTutorial = true;
    // The state stays at Wait, so the IsClosing test above is what refuses a second tap. The
    // tutorial flag has to be set by now, since hiding leads on to the title.
    Hide();
}

void EndingRankPageWindow::OnClickMenu() {
    if (state != EndingRankState::Wait) return;
    ModalCommonMenu::Show(nullptr);
}

}  // namespace game
