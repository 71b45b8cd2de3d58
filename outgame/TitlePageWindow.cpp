/*
 * Drives the title page as a small state machine over asynchronous requests. Each opening resets
 * the page, asks for the player data and then for the ending list, and the answers decide which
 * buttons appear. A tap on a game or ending button leaves IDLE, which blocks the others; a new
 * game passes through the agreement in group play, then the start-over request, and ends in END.
 * The window is kept between visits, so callbacks hold a Ref that may have become null and check
 * the opening number or the state before they touch the page.
 */
#include "outgame/TitlePageWindow.h"

#include <memory>
#include <utility>
#include <vector>

#include "api/ApiManager.h"
#include "api/ServerLogger.h"
#include "base/SceneHelpers.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserScenarioSaveData.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "outgame/EndingListPageWindow.h"
#include "outgame/GroupRoads.h"
#include "outgame/ModalCommonMenu.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Button.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabTables.h"
#include "ui/RetrySchedule.h"
#include "ui/UIDataValues.h"
#include "ui/UIManager.h"

namespace game {

// The flag is static and outlives the page objects, so it needs a reset of its own to return to
// false.
PF_STATIC_RESET(TitlePageWindow_Reset, [] { TitlePageWindow::ShowSoloTutorial = false; });

using platform::log::Log;
using State = TitlePageState;

namespace {

// May return null, which each caller has to handle. Callbacks call it again when they run instead
// of keeping a pointer from the time of the tap.
GroupRoads* Roads() {
    GroupRoads* roads = GroupRoads::Current();
    if (!roads) Log::Error("Title page: no group roads are installed");
    return roads;
}

// The current package's drama id; 0 (logged) without a drama record.
std::int32_t CurrentDramaId() {
    const DramaMasterData* drama = MasterDataManager::CurrentDrama();
    if (!drama) Log::Error("Title page: the current package has no drama record");
    return drama ? drama->DramaId : 0;
}

// The room's identity of the player, made the game's, in group play.
void RebuildGroupIdentity(GroupRoads& roads) {
    // The room is asked only in group play, since the solo test short-circuits. A failure is
    // logged and the restart goes on with the identity the game already has.
    if (!roads.IsSolo() && !roads.TakeRoomIdentity())
        Log::Warning("Title page: no group room to take the player's identity from");
}

// The game's identity of the player; without one the player alone, as the solo login makes it.
GroupScenarioIdentity IdentityOf(std::int32_t playerId) {
    // The solo identity, with an explicitly empty partner list, is built first and replaced as a
    // whole when the game knows one; the playerId argument then has no effect.
    GroupScenarioIdentity identity;
    identity.PlayerId = playerId;
    identity.PartnerMatchingIdentifiers = std::vector<std::string>{};
    GroupRoads* roads = Roads();
    const std::optional<GroupScenarioIdentity> known = roads ? roads->Identity() : std::nullopt;
    if (known)
        identity = *known;
    else
        Log::Warning("Title page: the game has no identity of the player; starting over as player {} alone",
                     playerId);
    return identity;
}

}  // namespace

void TitlePageWindow::Describe(platform::scene::Schema<TitlePageWindow>& s) {
    // Four handlers are listed under two names, for instance PlaySolo and OnClickNewSoloGame; the
    // unlock and menu handlers have one name each. Templates bind by these strings, so renaming
    // one breaks its button without a compile error.
    s.Method("NewGame", &TitlePageWindow::OnClickNewGame)
        .Method("PlaySolo", &TitlePageWindow::OnClickNewSoloGame)
        .Method("PlayGroup", &TitlePageWindow::OnClickNewGroupGame)
        .Method("EndingList", &TitlePageWindow::OnClicEndingList)
        .Method("OnClickNewGame", &TitlePageWindow::OnClickNewGame)
        .Method("OnClickNewSoloGame", &TitlePageWindow::OnClickNewSoloGame)
        .Method("OnClickNewGroupGame", &TitlePageWindow::OnClickNewGroupGame)
        .Method("OnClickUnlockEnding", &TitlePageWindow::OnClickUnlockEnding)
        .Method("OnClicEndingList", &TitlePageWindow::OnClicEndingList)
        .Method("OnClickMenu", &TitlePageWindow::OnClickMenu);
    // These are the six names Remap looks up; keep the two lists in step.
    s.RequiresChild(BtnEndingList)
        .RequiresChild(BtnNewGame)
        .RequiresChild(BtnPlaySolo)
        .RequiresChild(BtnPlayGroup)
        .RequiresChild(ImageNew)
        .RequiresChild(PanelEndingReleased);
}

// Accepts null, so the result of a Ref's Get() can be passed directly. A button's transform still
// needs a check first, because GetTransform() is called on the button itself.
void TitlePageWindow::SetShown(platform::scene::Transform* t, bool shown) {
    if (t) t->GetGameObject().SetActive(shown);
}

void TitlePageWindow::SetInteractable(platform::ui::Button* button, bool on) {
    if (button) button->SetInteractable(on);
}

// Looks the controls up again at each opening. A missing one is logged and leaves a null Ref,
// which the rest of the page tolerates, so an incomplete template loses a control but does not
// stop the page.
void TitlePageWindow::Remap() {
    platform::scene::Transform* root = &GetTransform();
    const auto button = [root](const char* name) {
        auto* found = SceneHelpers::Child<platform::ui::Button>(root, name, true);
        if (!found) Log::Error("Title page: no button {}", name);
        return platform::Ref<platform::ui::Button>(found);
    };
    const auto child = [root](const char* name) {
        auto* found = SceneHelpers::Child(root, name, true);
        if (!found) Log::Error("Title page: no child {}", name);
        return platform::Ref<platform::scene::Transform>(found);
    };
    m_btnEndingList = button(BtnEndingList);
    m_btnNewGame = button(BtnNewGame);
    m_btnPlaySolo = button(BtnPlaySolo);
    m_btnPlayGroup = button(BtnPlayGroup);
    m_imageNew = child(ImageNew);
    m_panelEndingReleased = child(PanelEndingReleased);
}

// Resets everything the previous visit left, hides the buttons and starts the chain of requests.
// Player data that arrives leads to GetEndingList; a failure goes straight to UpdateTitleButtons
// with no list, which still offers a new game.
void TitlePageWindow::Open() {
    TRUIWindow::Open();
    SetRefResolutionNewForWindow();
    // The window is kept and opened again: its buttons are bound once.
    if (!std::exchange(m_buttonsBound, true)) GenericBtnsMap();
    Remap();
    if (UIManager* ui = UIManager::Instance()) ui->FadeCanvas(true);

    // Must come before the request below captures the number. An answer sent for opening 1 that
    // arrives during opening 2 compares 1 with 2 and is dropped.
    ++m_opening;
    hasOpenEndings = false;
    isEndingNew = false;
    isReleasePanelShown = false;
    endingList.reset();
    // Most taps end in END, and this is where a reopened page starts accepting them again.
    state = State::IDLE;
    HideLoading();
    HideWaiting();
    SetInteractable(m_btnEndingList.Get(), false);
    // The buttons stay hidden until UpdateTitleButtons runs, so the player cannot choose before
    // the page knows what to offer. The menu button is not in this list and stays usable.
    for (platform::ui::Button* b :
         {m_btnEndingList.Get(), m_btnNewGame.Get(), m_btnPlaySolo.Get(), m_btnPlayGroup.Get()})
        if (b) SetShown(&b->GetTransform(), false);
    SetShown(m_imageNew.Get(), false);
    SetShown(m_panelEndingReleased.Get(), false);

    ApiManager* api = ApiManager::Instance();
    // Without a client no answer will ever come, so the buttons are laid out at once from what is
    // known locally.
    if (!api) {
        Log::Error("Title page: no API client");
        UpdateTitleButtons();
        return;
    }
    std::shared_ptr<UserScenarioSaveData> save = EndingListPageWindow::RequestSave(true);
    platform::Ref<TitlePageWindow> self(this);
    const int opening = m_opening;
    // Gives the page only while it exists and is still in the opening that sent the request;
    // otherwise null, and the answer is ignored.
    const auto current = [self, opening] {
        return self && self->m_opening == opening ? self.Get() : nullptr;
    };
    api->RequestGetPlayerData(
        *save,
        [current] {
            if (TitlePageWindow* page = current()) page->GetEndingList();
        },
        [current] {
            if (TitlePageWindow* page = current()) page->UpdateTitleButtons();
        });
}

void TitlePageWindow::Resume() {
    TRUIWindow::Resume();
    SetRefResolutionNewForWindow();
}

// Second step of the chain. It needs the player record that the first request filled in, because
// the request takes the PlayerId. When it returns early or the request fails, the buttons stay
// hidden as Open left them.
void TitlePageWindow::GetEndingList() {
    UserDataManager* users = UserDataManager::Instance();
    GroupRoads* roads = Roads();
    std::shared_ptr<UserScenarioSaveData> save = roads ? roads->ScenarioSave() : nullptr;
    ApiManager* api = ApiManager::Instance();
    if (!users || !users->PlayerData) {
        Log::Warning("Title page: the player data came without a player record; the page waits");
        return;
    }
    if (!save || !api) return;
    platform::Ref<TitlePageWindow> self(this);
    const int opening = m_opening;
    api->RequestGetEndingList(
        users->PlayerData->PlayerId, *save,
        [self, opening](const std::optional<EndingListResponse>& answer) {
            TitlePageWindow* page = self.Get();
            if (!page || page->m_opening != opening) return;
            // An empty answer becomes a present list with no entries, not a missing one.
            // UpdateTitleButtons counts zero endings either way, but opens the ending tutorial
            // only when a list is present.
            page->endingList = answer ? *answer : EndingListResponse{};
            // Has to run after the list is stored, whose size it reads, and before the buttons are
            // updated, which use its flags and playerId.
            page->ReadEndingState();
            page->UpdateTitleButtons();
        },
        [] { Log::Warning("Title page: the ending list did not come; only the menu is offered"); });
}

void TitlePageWindow::ReadEndingState() {
    // Cleared first, so that a missing player record leaves both flags false; playerId keeps its
    // earlier value in that case.
    hasOpenEndings = false;
    isEndingNew = false;
    const UserDataManager* users = UserDataManager::Instance();
    if (!users || !users->PlayerData) return;
    const PlayerEndingSaveData& player = *users->PlayerData;
    // Reaching an ending is not enough: the drama must have several. One open id with three
    // endings gives true, the same id with a single ending gives false.
    hasOpenEndings = !player.OpenEndingIds.empty() && endingList && endingList->Endings.size() > 1;
    isEndingNew = player.IsEndingNew;
    playerId = player.PlayerId;
}

// Works from three inputs: the mode, the package names and the ending list. Later steps override
// earlier ones, so their order matters: a button shown near the top may be hidden again further
// down.
void TitlePageWindow::UpdateTitleButtons() {
    GroupRoads* roads = Roads();
    const bool solo = roads && roads->IsSolo();
    const std::vector<std::string> packages = roads ? roads->PackageNames() : std::vector<std::string>{};

    if (m_btnEndingList) SetShown(&m_btnEndingList->GetTransform(), true);
    // Only the switch to the other mode is shown. Index 0 is the solo package and index 1 the
    // group package, as the two switch handlers use them.
    if (packages.size() > 1) {
        platform::ui::Button* other = solo ? m_btnPlayGroup.Get() : m_btnPlaySolo.Get();
        if (other) {
            SetShown(&other->GetTransform(), true);
            other->SetInteractable(true);
        }
    }
    // Overrides the step above: with two packages whose first name is empty, group play would show
    // the solo button, and this hides it again.
    if ((packages.empty() || packages[0].empty()) && m_btnPlaySolo)
        SetShown(&m_btnPlaySolo->GetTransform(), false);
    if (m_btnNewGame) {
        SetShown(&m_btnNewGame->GetTransform(), true);
        m_btnNewGame->SetInteractable(true);
    }

    const std::size_t endings = endingList ? endingList->Endings.size() : 0;
    // Covers a missing list, an empty one and a single ending alike; the ending list button shown
    // above is taken away again.
    if (endings <= 1) {
        SetShown(m_panelEndingReleased.Get(), false);
        if (m_btnEndingList) SetShown(&m_btnEndingList->GetTransform(), false);
        // Without a list (the player data did not come) the page cannot tell whether the drama
        // has a single ending, so the ending tutorial waits for a visit that knows.
        if (endingList && solo && ShowSoloTutorial)
            UIManager::ChangeWindow(EndingTutorialPage, nullptr, nullptr);
        return;
    }
    ShowSoloTutorial = false;
    // Several endings exist but none is open to the player: the list button stays visible and
    // cannot be pressed.
    if (!hasOpenEndings) {
        SetInteractable(m_btnEndingList.Get(), false);
        SetShown(m_imageNew.Get(), false);
        return;
    }
    SetInteractable(m_btnEndingList.Get(), true);
    SetShown(m_imageNew.Get(), isEndingNew);
    UserDataManager* users = UserDataManager::Instance();
    // The panel appears until the user's local data marks it as displayed for this player. The
    // mark is not set here but when the player leaves through the panel or the ending list;
    // starting a new game leaves it unset, so the panel returns on the next visit.
    if (users && !users->UserLocal().IsEndingReleaseDisplayed(playerId)) {
        isReleasePanelShown = true;
        SetShown(m_panelEndingReleased.Get(), true);
    }
}

// Solo play, or a page without group roads, starts over at once. Group play first asks for the
// partner's agreement and starts over in the callback.
void TitlePageWindow::OnClickNewGame() {
    if (state != State::IDLE) return;
    GroupRoads* roads = Roads();
    if (!roads || roads->IsSolo()) {
        state = State::NEED_REQUEST_START_OVER;
        RequestStartOver();
        return;
    }
    m_waiting = platform::Ref<TRUIBase>(ModalFacade::ShowWaitingScenario(true, WaitingVisibility::Invisible));
    // Set before the agreement is requested, because both callbacks act only in WAIT_SYNC; one
    // that ran inside the call would otherwise be dropped.
    state = State::WAIT_SYNC;
    GroupScenarioPlaybackController* playback = roads->Playback();
    platform::Ref<TitlePageWindow> self(this);
    const auto agreed = [self] {
        TitlePageWindow* page = self.Get();
        // Whichever callback comes first moves the state on, so a later one for the same request
        // finds another state and does nothing.
        if (!page || page->state != State::WAIT_SYNC) return;
        page->HideWaiting();
        page->state = State::NEED_REQUEST_START_OVER;
        page->RequestStartOver();
    };
    const auto failed = [self](ChoiceFailureReason reason) {
        TitlePageWindow* page = self.Get();
        if (!page || page->state != State::WAIT_SYNC) return;
        page->HideWaiting();
        page->state = State::IDLE;
        ModalFacade::ShowSyncFailureModal(reason, nullptr);
    };
    // A missing playback controller short-circuits to false and is handled like a refusal.
    const bool asked = playback && playback->SelectChoiceOutGame(NewGameChoice, agreed, failed);
    if (!asked) {
        // No callback will come: the page takes its taps again at once.
        Log::Warning("Title page: the playback controller refused the agreement on a new game");
        HideWaiting();
        state = State::IDLE;
    }
}

void TitlePageWindow::RequestStartOver() {
    const DramaMasterData* drama = MasterDataManager::CurrentDrama();
    // front() on an empty list is undefined, so a drama without episodes stops here and the page
    // accepts taps again.
    if (!drama || drama->EpisodeList.empty()) {
        Log::Error("Title page: no drama with episodes to start over");
        state = State::IDLE;
        return;
    }
    const std::int32_t dramaId = drama->DramaId;
    const std::int32_t episodeId = drama->EpisodeList.front().EpisodeId;
    state = State::WAIT_REQUEST_START_OVER;
    // Taken once and copied into the send function, so each retry sends the same identity even if
    // the game's identity changes in between.
    GroupScenarioIdentity identity = IdentityOf(playerId);
    platform::Ref<TitlePageWindow> self(this);
    RetrySchedule::Run(
        *this, "The start-over request",
        [self, identity, dramaId, episodeId](std::function<void()> succeeded, std::function<void()> failed) {
            TitlePageWindow* page = self.Get();
            ApiManager* api = ApiManager::Instance();
            // Reports neither success nor failure: the page has gone or moved on, so this attempt
            // must not lead to another one.
            if (!page || page->state != State::WAIT_REQUEST_START_OVER) return;
            if (!api) {
                Log::Error("Title page: no API client to start over with");
                // A missing client counts as a failed send and so goes through the same retry
                // schedule as a network failure.
                failed();
                return;
            }
            page->ShowLoading();
            api->RequestStartOver(
                identity, dramaId, episodeId,
                [self, succeeded] {
                    // The loading modal is hidden before the outcome is reported, so it is not
                    // left up during the wait between two tries; the next try shows it again.
                    if (TitlePageWindow* p = self.Get()) p->HideLoading();
                    succeeded();
                },
                [self, failed] {
                    if (TitlePageWindow* p = self.Get()) p->HideLoading();
                    failed();
                });
        },
        [self, dramaId] {
            // A page opened again meanwhile starts nothing.
            if (TitlePageWindow* page = self.Get(); page && page->state == State::WAIT_REQUEST_START_OVER)
                page->OnStartOverDone(dramaId);
        });
}

void TitlePageWindow::OnStartOverDone(std::int32_t dramaId) {
    // Keeps further taps out while the canvas fades; the page does not return to IDLE until it is
    // opened again.
    state = State::END;
    HideLoading();
    GroupRoads* roads = Roads();
    // Sent before the fade, so it uses the identity the game had up to now and not the one
    // RebuildGroupIdentity may put in its place.
    if (isEndingNew)
        if (ApiManager* api = ApiManager::Instance())
            if (auto identity = roads ? roads->Identity() : std::nullopt)
                api->RequestDisplayedEndingList(*identity, dramaId);
    // Captures nothing from the page, so the restart does not depend on the page surviving the
    // fade. The identity is rebuilt before RestartEpisode so that the restart runs with it.
    UIManager::FadeCanvasThen(false, [] {
        GroupRoads* r = Roads();
        if (!r) return;
        RebuildGroupIdentity(*r);
        r->RestartEpisode();
    });
}

// Switches from group to solo play. Work that needs the current session comes first, then the room
// is left, and the package change and the new login wait for the callback of LeaveRoom.
void TitlePageWindow::OnClickNewSoloGame() {
    GroupRoads* roads = Roads();
    if (state != State::IDLE || !roads) return;
    state = State::END;
    ShowLoading();
    if (GroupScenarioPlaybackController* playback = roads->Playback()) playback->EndGame();
    ServerLogger::LogScenarioMoveToSs();
    // Must precede the package change, since both the identity and the drama id are read from the
    // current game.
    if (isEndingNew)
        if (ApiManager* api = ApiManager::Instance())
            if (auto identity = roads->Identity())
                api->RequestDisplayedEndingList(*identity, CurrentDramaId());
    roads->SetSolo(true);
    platform::Ref<TitlePageWindow> self(this);
    roads->LeaveRoom([self] {
        GroupRoads* r = Roads();
        if (!r) return;
        if (GroupScenarioManager* group = GroupScenarioManager::Instance()) group->DeleteClient();
        const std::vector<std::string> packages = r->PackageNames();
        // The package is switched before the local data is loaded, so the load runs under the solo
        // package.
        r->SetPackageName(packages.empty() ? std::string() : packages[0], true);
        if (UserDataManager* users = UserDataManager::Instance()) users->LoadUserLocalData();
        // The page may be gone by now; the login is reloaded either way.
        if (TitlePageWindow* page = self.Get()) page->HideLoading();
        r->ReloadLoginFromEnding();
    });
}

// Switches to the group package without leaving a room first, so it all runs inside the tap. With
// two packages it takes the second, packages[1].
void TitlePageWindow::OnClickNewGroupGame() {
    GroupRoads* roads = Roads();
    if (state != State::IDLE || !roads) return;
    state = State::END;
    const std::vector<std::string> packages = roads->PackageNames();
    roads->SetPackageName(packages.size() > 1 ? packages[1] : std::string(), false);
    if (UserDataManager* users = UserDataManager::Instance()) users->LoadUserLocalData();
    ServerLogger::LogScenarioMoveToGs();
    // Clears the drama id in the shared save before the login is reloaded, so the id of the
    // package being left is not carried along.
    if (std::shared_ptr<UserScenarioSaveData> save = roads->ScenarioSave()) save->DramaID = 0;
    roads->ReloadLoginFromEnding();
}

// Writes the mark only if this opening showed the panel. A failed save is logged and does not hold
// the player up; the mark then exists in memory only.
void TitlePageWindow::RecordReleasePanelShown() {
    if (!isReleasePanelShown) return;
    UserDataManager* users = UserDataManager::Instance();
    if (!users) return;
    users->UserLocal().MarkEndingReleaseDisplayed(playerId);
    if (!users->SaveUserLocalData()) Log::Error("Title page: the shown release notice was not saved");
}

void TitlePageWindow::OnClickUnlockEnding() {
    ServerLogger::LogScenarioUnlockEnding();
    if (state != State::IDLE) return;
    state = State::END;
    RecordReleasePanelShown();
    GroupRoads* roads = Roads();
    const std::vector<std::string> packages = roads ? roads->PackageNames() : std::vector<std::string>{};
    // Without a named solo package the page does not go to the tutorial: it returns to IDLE,
    // closes the panel and enables the buttons. The notice has already been recorded, so it does
    // not come back on the next visit once saved.
    if (packages.empty() || packages[0].empty()) {
        state = State::IDLE;
        SetShown(m_panelEndingReleased.Get(), false);
        SetInteractable(m_btnPlaySolo.Get(), true);
        SetInteractable(m_btnEndingList.Get(), true);
        return;
    }
    UIManager::FadeCanvasThen(false, [] { UIManager::ChangeWindow(EndingTutorialPage, nullptr, nullptr); });
}

// Recording comes before the fade because the callback captures no page and could not do it later.
void TitlePageWindow::OnClicEndingList() {
    if (state != State::IDLE) return;
    state = State::END;
    RecordReleasePanelShown();
    UIManager::FadeCanvasThen(false, [] {
        auto args = std::make_shared<UIDataMap>();
        (*args)[EndingListPageWindow::KeyIsTitle] = true;
        UIManager::ChangeWindow(EndingListPageWindow::PagePath, std::move(args), nullptr);
    });
}

// Neither reads nor changes the state, so the menu can open while the page is waiting for
// something.
void TitlePageWindow::OnClickMenu() {
    ModalFacade::ShowModal<ModalCommonMenu>(ModalPrefabTable::MODAL_COMMON_MENU(), nullptr, nullptr, true);
}

void TitlePageWindow::ShowLoading() {
    // A loading modal that is still up is reused, so repeated calls do not stack modals; one that
    // is closing or inactive is replaced by a new one.
    if (m_loading && m_loading->GetGameObject().ActiveSelf() && !m_loading->IsClosing()) return;
    m_loading = platform::Ref<TRUIBase>(ModalFacade::ShowLoading(true, LoadingStyle::Normal));
}

// Open calls this and HideWaiting on each visit, including the first, when nothing has been kept
// yet.
void TitlePageWindow::HideLoading() { ModalFacade::HideKept(m_loading); }

void TitlePageWindow::HideWaiting() { ModalFacade::HideKept(m_waiting); }

}  // namespace game
