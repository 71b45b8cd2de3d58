/*
 * Takes the ending list from its request to the start of an ending, with m_state deciding what may
 * happen next. Open starts SendGetEndingList, which ends in Init; Update then shows a notice if no
 * ending is reached, builds the rows and enters Wait, where Back and the rows respond. A row click
 * checks tickets or rubies, confirms unless m_isTitle is set, and enters Sync_ticket or Sync_ruby.
 * SyncEndingList starts the ending directly in solo play; in group play the partner must agree
 * first, and Sync_ruby adds an unlock request.
 */
#include "outgame/EndingListPageWindow.h"

#include <algorithm>
#include <memory>
#include <string>

#include "api/ApiManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserScenarioSaveData.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "outgame/AdItem.h"
#include "outgame/EndingListManager.h"
#include "outgame/GroupRoads.h"
#include "outgame/ModalCommonMenu.h"
#include "outgame/ModalEndingList.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "ui/IModalHost.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/UIDataValues.h"
#include "ui/UIManager.h"

namespace game {

using platform::Ref;
using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;

namespace {

// Relative to the page's own transform. The EndingListManager is expected on this same object.
constexpr const char* ScrollViewPath = "SafeArea/Middle/Scroll View";

// Points into the drama's own EpisodeList, so it must not be kept beyond a change of that list.
// Null without a drama or without episodes.
const EpisodeMasterData* FirstEpisode(const DramaMasterData* drama) {
    return drama && !drama->EpisodeList.empty() ? &drama->EpisodeList.front() : nullptr;
}

// When true, StartOrOpenShop lets a row start whatever the player's tickets or rubies. No current
// drama counts as not free.
bool ChapterLockFree() {
    const DramaMasterData* drama = MasterDataManager::CurrentDrama();
    return drama && drama->ChapterLockType == 1;
}

}  // namespace

void EndingListPageWindow::Describe(platform::scene::Schema<EndingListPageWindow>& s) {
    s.Ref("m_TitleText", &EndingListPageWindow::m_TitleText)
        .Ref("m_DetailText", &EndingListPageWindow::m_DetailText)
        .Ref("m_AdItem", &EndingListPageWindow::m_AdItem)
        .Method("OnClickBack", &EndingListPageWindow::OnClickBack)
        .Method("OnClickMenu", &EndingListPageWindow::OnClickMenu)
        .Method("OnClickCloseModal", &EndingListPageWindow::OnClickCloseModal)
        .Method("Close", &EndingListPageWindow::Close);
}

void EndingListPageWindow::Awake() {
    TRUIWindow::Awake();
    // "BtnOnClickBack", "BtnOnClickMenu" call their methods by name.
    GenericBtnsMap();
}

void EndingListPageWindow::Open() {
    TRUIWindow::Open();
    SetRefResolutionNewForWindow();
    // None keeps Update idle until the new answer has arrived.
    m_state = EndingListState::None;
    HideWaiting();
    // The rows of the last opening stay hidden until the new list is built.
    if (m_scrollView) m_scrollView->GetGameObject().SetActive(false);
    if (AdItem* ad = m_AdItem.Get()) ad->Init();
    // The page is kept and opened again, so the last opening's request may still be running; left
    // alone, it could overwrite the new list and state.
    if (m_listRoutine.IsValid() && !m_listRoutine.IsDone()) StopRoutine(m_listRoutine);
    m_listRoutine = StartRoutine(SendGetEndingList());
    if (m_isUIManager)
        if (UIManager* ui = UIManager::Instance()) ui->FadeCanvas(true);
}

void EndingListPageWindow::Init() {
    TRUIWindow::Init();
    // One key at most is read: with both present, "is_title" is ignored. The current value serves
    // as the fallback.
    if (ui_data::Find(data, KeyIsUIManager))
        m_isUIManager = ui_data::FlagOf(data, KeyIsUIManager, m_isUIManager);
    else if (ui_data::Find(data, KeyIsTitle))
        m_isTitle = ui_data::FlagOf(data, KeyIsTitle, m_isTitle);
    if (!m_list) {
        if (platform::scene::Transform* view = GetTransform().Find(ScrollViewPath)) {
            m_scrollView = Ref<platform::scene::Transform>(view);
            m_list = Ref<EndingListManager>(view->GetGameObject().GetComponent<EndingListManager>());
        }
        if (!m_list) Log::Error("EndingListPage: no {} with its EndingListManager", ScrollViewPath);
    }
    if (EndingListManager* list = m_list.Get()) {
        // This has to be set before SetItem runs, which copies the reference into each row's click
        // handlers.
        list->m_EndingListPage = Ref<EndingListPageWindow>(this);
        list->Init();
    }
    if (m_TitleText) m_TitleText->SetContent(MasterDataManager::Localised("GSD15_TITLE"));
    if (m_DetailText) m_DetailText->SetContent(MasterDataManager::Localised("GSD15_DETAIL"));
}

void EndingListPageWindow::Resume() {
    TRUIWindow::Resume();
    SetRefResolutionNewForWindow();
}

// Judged by the player data, not by the list from the server; missing player data counts as
// nothing reached.
bool EndingListPageWindow::AnyReached() {
    const UserDataManager* users = UserDataManager::Instance();
    return users && users->PlayerData && !users->PlayerData->OpenEndingIds.empty();
}

// The drama id and the nickname are written into the record that ScenarioSave returned, not into a
// copy made here.
std::shared_ptr<UserScenarioSaveData> EndingListPageWindow::RequestSave(bool currentDrama) {
    GroupRoads* roads = GroupRoads::Current();
    std::shared_ptr<UserScenarioSaveData> save = roads ? roads->ScenarioSave() : nullptr;
    if (!save) {
        Log::Warning("The ending requests have no group save to send; an empty one goes");
        save = std::make_shared<UserScenarioSaveData>();
    }
    // An id of 0 counts as not set; any other id stays unless currentDrama asks for a replacement.
    if (currentDrama || save->DramaID == 0)
        if (const DramaMasterData* drama = MasterDataManager::CurrentDrama()) save->DramaID = drama->DramaId;
    if (save->PartnerMatchingIdentifier.empty())
        if (const GroupScenarioManager* group = GroupScenarioManager::Instance())
            save->PartnerMatchingIdentifier = group->GetPartnerNickname();
    return save;
}

Routine EndingListPageWindow::SendGetEndingList() {
    ScopedLoading loading{Ref<TRUIBase>(ModalFacade::ShowLoading(true, LoadingStyle::Gauge))};
    std::shared_ptr<UserScenarioSaveData> save = RequestSave();

    ApiManager* api = ApiManager::Instance();
    UserDataManager* users = UserDataManager::Instance();
    if (!api) Log::Error("EndingListPage: no API client; the list stays empty");
    if (api && users && !users->PlayerData) {
        // Success and failure both set the flag, so a failed request does not hold up the list.
        // The callbacks share ownership of it, so an answer that comes after the routine was
        // stopped still has a flag to write to.
        auto answered = std::make_shared<bool>(false);
        api->RequestGetPlayerData(
            *save, [answered] { *answered = true; }, [answered] { *answered = true; });
        // A raw pointer is enough here, because the suspended routine holds its own shared_ptr.
        co_yield Wait::Until([a = answered.get()] { return *a; });
    }
    // Looked up again because frames have passed during the wait. Without player data m_playerId
    // keeps its former value, -1 at first.
    users = UserDataManager::Instance();
    if (users && users->PlayerData) m_playerId = users->PlayerData->PlayerId;

    // Cleared before asking, so that a failed request leaves no list from the last opening.
    m_endingListResponse.reset();
    api = ApiManager::Instance();
    if (api) {
        auto answered = std::make_shared<bool>(false);
        auto received = std::make_shared<std::optional<EndingListResponse>>();
        api->RequestGetEndingList(
            m_playerId, *save,
            [answered, received](const std::optional<EndingListResponse>& response) {
                *received = response;
                *answered = true;
            },
            [answered] { *answered = true; });
        co_yield Wait::Until([a = answered.get()] { return *a; });
        m_endingListResponse = std::move(*received);
    }
    // The sort fixes which ending each row index means, so it comes before any row is built.
    // Entries of equal priority keep the order in which they were received.
    if (m_endingListResponse)
        std::stable_sort(
            m_endingListResponse->Endings.begin(), m_endingListResponse->Endings.end(),
            [](const EndingListEntry& a, const EndingListEntry& b) { return a.Priority < b.Priority; });
    loading.Hide();
    // Also reached without a list: Update still goes on to Wait, so Back works although no rows
    // are shown.
    m_state = EndingListState::Init;
}

// Takes one step a frame at most. The Sync states fall to the default, as the agreement's
// callbacks and SendOpenEnding take the page out of them.
void EndingListPageWindow::Update() {
    switch (m_state) {
        case EndingListState::Init:
            if (!AnyReached()) {
                m_notice = Ref<ModalEndingList>(ModalEndingList::Show());
                m_state = EndingListState::Modal;
            } else {
                m_state = EndingListState::OpenList;
            }
            break;
        case EndingListState::Modal:
            // A notice that was destroyed, hidden or never created lets the list continue.
            if (!m_notice || !m_notice->GetGameObject().ActiveInHierarchy())
                m_state = EndingListState::OpenList;
            break;
        case EndingListState::OpenList:
            BuildEndingList();
            m_state = EndingListState::Wait;
            break;
        default: break;
    }
}

// Row i shows Endings[i]. With OpenEndingIds holding just 3, ending 3 gets reached true and ending
// 5 false, while both get anyReached true, so 5 is offered for rubies instead of being shown as
// unknown.
void EndingListPageWindow::BuildEndingList() {
    const bool anyReached = AnyReached();
    // The scroll view, hidden by Open, then stays hidden.
    if (!m_endingListResponse) return;
    EndingListManager* list = m_list.Get();
    if (!list) return;
    if (m_scrollView) m_scrollView->GetGameObject().SetActive(true);
    const std::vector<EndingListEntry>& endings = m_endingListResponse->Endings;
    list->SetCount(static_cast<int>(endings.size()));
    const UserDataManager* users = UserDataManager::Instance();
    for (std::size_t i = 0; i < endings.size(); ++i) {
        const EndingListEntry& e = endings[i];
        bool reached = false;
        if (users && users->PlayerData) {
            const std::vector<std::int32_t>& open = users->PlayerData->OpenEndingIds;
            reached = std::find(open.begin(), open.end(), e.EndingId) != open.end();
        }
        list->SetItem(static_cast<int>(i), e.TitleKey.value_or(""), e.DetailKey.value_or(""), e.EndingId,
                      e.EndingType, e.Priority, e.OpenRubyNum, reached, anyReached);
    }
}

// The controls

void EndingListPageWindow::OnClickBack() {
    if (m_state != EndingListState::Wait) return;
    // Leaving Wait makes a second click on Back, or a click on a row, do nothing while the page
    // goes away.
    m_state = EndingListState::None;
    if (m_isUIManager && UIManager::Instance())
        UIManager::OnBackWindow();
    else
        Hide();
}

void EndingListPageWindow::OnClickMenu() { ModalCommonMenu::Show(nullptr); }

// Moves straight on to the list instead of leaving it to Update to notice that the notice is gone.
void EndingListPageWindow::OnClickCloseModal() {
    if (m_state != EndingListState::Modal) return;
    IModalHost* inGame = IModalHost::InGame();
    if (inGame && inGame->TakesModals())
        inGame->CloseModals();
    else
        UIManager::CloseAllModals();
    m_state = EndingListState::OpenList;
}

// Unlike OnClickBack this ignores m_state, so it also works while the list is loading.
void EndingListPageWindow::Close() {
    if (IModalHost* inGame = IModalHost::InGame()) inGame->CloseModals();
    if (GetGameObject().ActiveSelf()) Hide();
}

void EndingListPageWindow::OnClickRead(int index) {
    UserDataManager* users = UserDataManager::Instance();
    // One ticket is enough; missing user data counts as having none.
    StartOrOpenShop(index, users && users->UserStatus().Ticket > 0, EndingListState::Sync_ticket, "ticket");
}

void EndingListPageWindow::OnClickOpenFlag(int index) {
    UserDataManager* users = UserDataManager::Instance();
    const std::int32_t price = m_list ? m_list->GetRuby(index) : 0;
    // An exact balance is enough: with a price of 30, 30 rubies start the unlock and 29 open the
    // shop. Missing user data counts as 0 rubies.
    StartOrOpenShop(index, (users ? users->UserStatus().Ruby : 0) >= price, EndingListState::Sync_ruby,
                    "ruby");
}

void EndingListPageWindow::StartOrOpenShop(int index, bool enough, EndingListState next, const char* tab) {
    if (m_state != EndingListState::Wait) return;
    // This only chooses between starting and the shop; nothing is deducted here.
    if (enough || ChapterLockFree()) {
        StartEnding(index, next);
        return;
    }
    auto shop = std::make_shared<UIDataMap>();
    (*shop)["tab"] = std::string(tab);
    (*shop)["not_enough"] = std::string();
    // The state stays Wait, so the row can be clicked again after the shop.
    ModalFacade::ShowShop(std::move(shop), true);
}

void EndingListPageWindow::StartEnding(int index, EndingListState next) {
    if (m_isTitle) {
        m_state = next;
        SyncEndingList(index);
        return;
    }
    const Ref<EndingListPageWindow> self(this);
    // The state also stays Wait while the dialog is open, so cancelling has nothing to undo.
    ModalFacade::ShowMessageModal(
        MasterDataManager::Localised("GSD15_P10_DLG_DETAIL"),
        MasterDataManager::Localised("GSD15_P10_DLG_TITLE"),
        [self, index, next] {
            EndingListPageWindow* page = self.Get();
            // A second answer, or one after the page moved on, starts nothing.
            if (!page || page->m_state != EndingListState::Wait) return;
            // Set before SyncEndingList, because the partner's answer is handled according to
            // m_state.
            page->m_state = next;
            page->SyncEndingList(index);
        },
        [] {});
}

void EndingListPageWindow::SyncEndingList(int index) {
    const std::int32_t endingId = m_list ? m_list->GetEndingId(index) : 0;
    GroupRoads* roads = GroupRoads::Current();
    // Checked before the partner is asked, since StartFirstEpisode would refuse for the same
    // reasons after both had agreed.
    if (!roads || !FirstEpisode(MasterDataManager::CurrentDrama())) {
        Log::Error("EndingListPage: ending {} cannot start: {}", endingId,
                   roads ? "the current drama has no episode" : "no game to start it in");
        m_state = EndingListState::Wait;
        return;
    }
    if (roads->IsSolo()) {
        // Solo play sends no unlock request: the game start carries the ending.
        StartFirstEpisode(endingId, false);
        return;
    }
    GroupScenarioPlaybackController* playback = roads->Playback();
    if (!playback) {
        Log::Error("EndingListPage: no group playback to agree on ending {} with the partner", endingId);
        m_state = EndingListState::Wait;
        return;
    }
    // The modal and the pause come before the request, so that either callback finds both in place
    // to undo.
    m_waiting = Ref<TRUIBase>(ModalFacade::ShowWaitingScenario(true, WaitingVisibility::Invisible));
    playback->PauseInGame();
    const Ref<EndingListPageWindow> self(this);
    const Ref<GroupScenarioPlaybackController> controller(playback);
    // Ending 7 goes out as choice 1007. The callbacks hold references, not plain pointers, because
    // the answer may come after the page or the playback is gone.
    const bool accepted = playback->SelectChoiceOutGame(
        endingId + GroupChoiceBase,
        [self, controller, endingId] {
            EndingListPageWindow* page = self.Get();
            // Comes before the check of the page: the playback must run again even when the page
            // no longer exists.
            if (GroupScenarioPlaybackController* c = controller.Get()) c->ResumeInGame();
            if (!page) return;
            page->HideWaiting();
            // An unreached ending must be unlocked on the server first. The state stays Sync_ruby
            // until that routine ends, which keeps Back and the rows off meanwhile.
            if (page->m_state == EndingListState::Sync_ruby) {
                page->StartRoutine(page->SendOpenEnding(endingId));
                return;
            }
            if (page->m_state == EndingListState::Sync_ticket) page->StartFirstEpisode(endingId, true);
            page->m_state = EndingListState::Wait;
        },
        [self, controller](ChoiceFailureReason reason) {
            if (GroupScenarioPlaybackController* c = controller.Get()) c->ResumeInGame();
            EndingListPageWindow* page = self.Get();
            if (!page) return;
            page->HideWaiting();
            page->m_state = EndingListState::Wait;
            ModalFacade::ShowSyncFailureModal(reason, nullptr);
        });
    if (!accepted) {
        // No callback would ever come: the page would wait behind the modal for good.
        Log::Warning("EndingListPage: the group playback refused the agreement on ending {} (state {})",
                     endingId, static_cast<int>(playback->State()));
        // Does by hand what the callbacks would have done: resume, hide the modal, return to Wait.
        playback->ResumeInGame();
        HideWaiting();
        m_state = EndingListState::Wait;
    }
}

Routine EndingListPageWindow::SendOpenEnding(std::int32_t endingId) {
    ScopedLoading loading{Ref<TRUIBase>(ModalFacade::ShowLoading(true, LoadingStyle::Gauge))};
    // Empty means no answer yet, true unlocked, false failed. One flag thus serves both for
    // waiting and for the result.
    auto outcome = std::make_shared<std::optional<bool>>();
    if (ApiManager* api = ApiManager::Instance()) {
        api->RequestOpenEnding(
            endingId, m_playerId, *RequestSave(), [outcome] { *outcome = true; },
            [outcome] { *outcome = false; });
        co_yield Wait::Until([o = outcome.get()] { return o->has_value(); });
    } else {
        Log::Error("EndingListPage: no API client to unlock ending {}", endingId);
        *outcome = false;
    }
    // The pause runs after a failure too, with the loading display still up.
    co_yield Wait::Seconds(OpenEndingPauseSeconds);
    loading.Hide();
    // The first star reaches the optional and the second its bool. With one star the test would
    // ask merely whether an answer came, and a failure would start the ending.
    if (!**outcome) {
        // Not unlocked: the save stays and nothing starts; the list can be used again.
        Log::Warning("EndingListPage: ending {} was not unlocked; nothing starts", endingId);
        m_state = EndingListState::Wait;
        co_return;
    }
    const UserDataManager* users = UserDataManager::Instance();
    const DramaMasterData* drama = MasterDataManager::CurrentDrama();
    GroupRoads* roads = GroupRoads::Current();
    if (users && users->PlayerData && users->PlayerData->IsEndingNew && drama) {
        const std::optional<GroupScenarioIdentity> identity = roads ? roads->Identity() : std::nullopt;
        // Sent without waiting for an answer; if it cannot be sent, the ending starts all the
        // same.
        if (ApiManager* api = ApiManager::Instance(); api && identity)
            api->RequestDisplayedEndingList(*identity, drama->DramaId);
        else
            Log::Warning("EndingListPage: the new endings cannot be marked seen without a group identity");
    }
    StartFirstEpisode(endingId, true);
    m_state = EndingListState::Wait;
}

// Shared last step of solo and group play; groupIdentity is true on both group paths and false in
// solo play.
void EndingListPageWindow::StartFirstEpisode(std::int32_t endingId, bool groupIdentity) {
    GroupRoads* roads = GroupRoads::Current();
    const DramaMasterData* drama = MasterDataManager::CurrentDrama();
    const EpisodeMasterData* first = FirstEpisode(drama);
    if (!roads || !first) {
        Log::Error("EndingListPage: ending {} cannot start without a game and a first episode", endingId);
        return;
    }
    ClearCallback();
    // The old save goes before the start is requested; in the other order the deletion could hit
    // what the new game has saved.
    roads->DeleteSlotSave(drama->DramaId, first->EpisodeId);
    if (groupIdentity) roads->TakeRoomIdentity();
    roads->RequestGroupGameStart(drama->DramaId, first->EpisodeId, endingId, false);
}

// Open calls this too, when m_waiting may hold nothing.
void EndingListPageWindow::HideWaiting() { ModalFacade::HideKept(m_waiting); }

}  // namespace game
