/*
 * Runs the game-over page as a state machine. Update takes it from Init, where the prices are
 * requested, through the fade-in and the reveal to Ope, the one state in which the buttons act.
 * Continue and skip check the holdings, wait in WaitSync for the group's agreement, send the
 * recovery, point the loaded save at the chosen command, save it and start the story again. The
 * title button asks first, then restarts the episode from its beginning. Requests go through
 * SendWithRetry, and their callbacks test a reference to the page before using it, since the page
 * may be gone by then.
 */
#include "pages/GameOverPageWindow.h"

#include <utility>

#include "api/ApiManager.h"
#include "api/GroupEpisodeRecords.h"
#include "api/StorySession.h"
#include "base/AudioManager.h"
#include "base/ServerLogContext.h"
#include "data/DeviceInfoUtil.h"
#include "data/MasterDataManager.h"
#include "data/MasterDataRecords.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "pages/ItemSearch.h"
#include "pages/PageData.h"
#include "platform/boot/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "ui/AssetInfo.h"
#include "ui/FrameAssetNumber.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabTables.h"
#include "ui/RetrySchedule.h"

namespace game {

using platform::Ref;
using platform::log::Log;
using platform::scene::GameObject;

namespace {

// The object of this name among the page's descendants, inactive ones included; null when none.
GameObject* Named(platform::scene::Transform& root, const char* name) { return FindDescendant(root, name); }

}  // namespace

// Looks for the price display on the button's "numberframe" or, failing that, below it, inactive
// objects included. When the button, the frame or the component is missing the view stays empty,
// and its setters and Hide do nothing.
GameOverCostView::GameOverCostView(GameObject* root) {
    GameObject* frame = root ? FindDescendant(root->GetTransform(), "numberframe") : nullptr;
    if (!frame) return;
    FrameAssetNumber* number = frame->GetComponent<FrameAssetNumber>();
    if (!number) number = frame->GetComponentInChildren<FrameAssetNumber>(true);
    m_assetNumber = Ref<FrameAssetNumber>(number);
}

FrameAssetNumber* GameOverCostView::Display() const { return m_assetNumber.Get(); }

// Any group other than the ruby group shows the ticket icon, because the display knows just these
// two.
void GameOverCostView::SetCurrency(std::int32_t assetGroupId) {
    if (FrameAssetNumber* number = Display())
        number->SetRubyFlag(assetGroupId == GameOverPageWindow::AssetGroupRuby);
}

void GameOverCostView::SetAssetNum(std::int32_t amount) {
    if (FrameAssetNumber* number = Display()) number->SetAssetNum(amount);
}

// Switches off the object that carries the number, so the icon and the amount below it vanish
// together while the button itself stays.
void GameOverCostView::Hide() {
    if (FrameAssetNumber* number = Display()) number->GetGameObject().SetActive(false);
}

void GameOverPageWindow::Describe(platform::scene::Schema<GameOverPageWindow>& s) {
    s.Asset("button_yellow_image", &GameOverPageWindow::button_yellow_image);
    s.Asset("button_blue_image", &GameOverPageWindow::button_blue_image);
    s.Asset("m_seGameOver", &GameOverPageWindow::m_seGameOver);
    s.Method("OnClickContinue", &GameOverPageWindow::OnClickContinue);
    s.Method("OnClickSkip", &GameOverPageWindow::OnClickSkip);
    s.Method("OnClickTitleBack", &GameOverPageWindow::OnClickTitleBack);
    s.Method("OnClickMenu", &GameOverPageWindow::OnClickMenu);
    // The reveal runs on "parent"; the prices need both priced buttons.
    s.RequiresChild("parent");
    s.RequiresChild("ContinueButton");
    s.RequiresChild("SkipButton");
}

void GameOverPageWindow::Open() {
    TRUIWindow::Open();
    SetRefResolutionNewForWindow();
    PlaceBelowFadeScreen();
    BindElements();
    // The page can be opened again, so the results of an earlier run are cleared before Init
    // starts a new request; a price left in m_entry would otherwise count as received data.
    m_isEntryReceived = false;
    m_isDemoFinished = false;
    m_entry.reset();
    m_playback = PageData::Get<Ref<GroupScenarioPlaybackController>>(data, KeyPlayback);
    if (GroupScenarioPlaybackController* playback = Playback()) playback->PauseInGame();
    // The present value is passed as the default, so a command id missing from the page data
    // leaves the earlier one in place.
    m_continueCommandId = PageData::Get<int>(data, PARAM_CONTINUE_COMMANDID, m_continueCommandId);
    m_skipCommandId = PageData::Get<int>(data, PARAM_SKIP_COMMANDID, m_skipCommandId);
    m_state = GameOverState::Init;
}

void GameOverPageWindow::Resume() {
    TRUIWindow::Resume();
    SetRefResolutionNewForWindow();
}

void GameOverPageWindow::OnFinal() {
    TRUIWindow::OnFinal();
    // The waiting modal is an object of its own, so it is hidden while the page still holds the
    // reference to it.
    HideWaiting();
    platform::scene::Destroy(GetGameObject());
}

// Moves the page directly before the fade screen among their common siblings, so that the fade is
// drawn over the page. Without a parent, a fade screen or a common parent, the order stays as it
// is.
void GameOverPageWindow::PlaceBelowFadeScreen() {
    platform::scene::Transform* parent = GetTransform().Parent();
    GameObject* fade = GameOverPageHooks::FadeScreen ? GameOverPageHooks::FadeScreen() : nullptr;
    if (!parent || !fade) return;
    // The fade screen's own place among the page's siblings (its ancestor there, when it sits
    // deeper under the page's parent).
    platform::scene::Transform* sibling = &fade->GetTransform();
    while (sibling && sibling->Parent() != parent) sibling = sibling->Parent();
    if (!sibling) return;
    // Taking the page out of the list shifts later siblings down by one. With the page at 2 and
    // the fade at 5, the page goes to 4 and the fade stays at 5; with the page at 7 and the fade
    // at 3, the page goes to 3 and pushes the fade to 4.
    const int i = sibling->GetSiblingIndex();
    if (i < 1)
        GetTransform().SetAsFirstSibling();
    else
        GetTransform().SetSiblingIndex(GetTransform().GetSiblingIndex() < i ? i - 1 : i);
}

void GameOverPageWindow::BindElements() {
    platform::scene::Transform& root = GetTransform();
    GameObject* continueButton = Named(root, "ContinueButton");
    GameObject* skipButton = Named(root, "SkipButton");
    // Cleared first because emplace keeps an existing entry, which would leave the views of an
    // earlier Open in place. Key 1 is the continue price and key 2 the skip price; ShowCosts uses
    // the same keys.
    m_costViews.clear();
    m_costViews.emplace(1, GameOverCostView(continueButton));
    m_costViews.emplace(2, GameOverCostView(skipButton));
    m_continueButtonImage = Ref<platform::ui::Image>(
        continueButton ? continueButton->GetComponent<platform::ui::Image>() : nullptr);
    m_skipButtonImage =
        Ref<platform::ui::Image>(skipButton ? skipButton->GetComponent<platform::ui::Image>() : nullptr);
    GameObject* titleButton = Named(root, "TitleButton");
    if (GameObject* label = titleButton ? FindDescendant(titleButton->GetTransform(), "label") : nullptr)
        if (auto* text = label->GetComponent<platform::ui::Text>())
            if (MasterDataManager* master = MasterDataManager::Instance())
                text->SetContent(master->I18N("GSD14_G01_BUTTON_TITLEBACK"));
    m_rubyInfo = Ref<GameObject>(Named(root, "AssetInfo_ruby"));
    m_ticketInfo = Ref<GameObject>(Named(root, "AssetInfo_ticket"));
    // Each holdings panel counts its own currency.
    for (const auto& [panel, ruby] :
         {std::pair{m_rubyInfo.Get(), true}, std::pair{m_ticketInfo.Get(), false}})
        if (AssetInfo* info = panel ? panel->GetComponent<AssetInfo>() : nullptr) info->SetRubyFlag(ruby);
    m_demoRoot = Ref<GameObject>(Named(root, "parent"));
    // Hidden until StartGameOverDemo reveals it, so neither the buttons nor unfilled prices show
    // while the entry request is running.
    if (GameObject* demo = m_demoRoot.Get()) demo->SetActive(false);
    // The four handlers, bound once: the page may be opened again.
    if (m_bound) return;
    m_bound = true;
    const Ref<GameOverPageWindow> self(this);
    const std::pair<const char*, void (GameOverPageWindow::*)()> handlers[] = {
        {"ContinueButton", &GameOverPageWindow::OnClickContinue},
        {"SkipButton", &GameOverPageWindow::OnClickSkip},
        {"TitleButton", &GameOverPageWindow::OnClickTitleBack},
        {"MenuButton", &GameOverPageWindow::OnClickMenu}};
    for (const auto& [name, handler] : handlers) {
        // The button on the object or, where its price sits beside the pressable part, below it.
        GameObject* object = Named(root, name);
        auto* button = object ? object->GetComponentInChildren<platform::ui::Button>(true) : nullptr;
        if (!button) {
            Log::Error("The game-over page has no button \"{}\"", name);
            continue;
        }
        // The handler is copied into the lambda under a new name, since the loop's binding ends
        // with the iteration. The reference to the page is tested on each click.
        button->OnClick.Add([self, onClick = handler] {
            if (GameOverPageWindow* page = self.Get()) (page->*onClick)();
        });
    }
}

// A controller passed in the page data wins over the running story's. The result can be null,
// which the callers treat as play without a group.
GroupScenarioPlaybackController* GameOverPageWindow::Playback() const {
    if (m_playback) return m_playback.Get();
    return GroupScenarioPlaybackController::OfRunningStory();
}

// The failure is logged here, so callers only need to test for null. The record is looked up on
// each call instead of being kept by the page.
const DramaMasterData* GameOverPageWindow::Drama() const {
    const MasterDataManager* master = MasterDataManager::Instance();
    const std::string package = DeviceInfoUtil::GetPackageName();
    const DramaMasterData* drama = master ? master->GetDramaMasterData(package) : nullptr;
    if (!drama) Log::Error("The game-over page has no drama record for the package '{}'", package);
    return drama;
}

// Returns a pointer into the story session's own data, so callers fetch it right before a request
// and do not store it. Null, already logged, when there is no session or it has no identity.
const GroupScenarioIdentity* GameOverPageWindow::Identity() const {
    const StorySession* story = StorySession::Current();
    if (!story || !story->PlayerIdentity()) {
        Log::Error("The game-over page's request has no player identity");
        return nullptr;
    }
    return &*story->PlayerIdentity();
}

// Only Init, Send_GameOver and GameOverDemo move on from here. The other states wait for a
// callback or a click, so a lost callback would leave the page where it is.
void GameOverPageWindow::Update() {
    switch (m_state) {
        case GameOverState::Init:
            SendApi_GameOverEntry();
            m_state = GameOverState::Send_GameOver;
            // The amounts of an earlier game over must not be logged with this one; RecordAssetUse
            // fills them in again once a recovery goes ahead.
            ServerLogContext::GameOverTicketUse = 0;
            ServerLogContext::GameOverRubyUse = 0;
            break;
        case GameOverState::Send_GameOver: {
            if (!m_isEntryReceived) break;
            // Set before the fade starts: without a fade hook the reveal runs at once and sets
            // GameOverDemo itself, which a later assignment would overwrite.
            m_state = GameOverState::WaitFadeIn;
            if (m_seGameOver)
                AudioManager::Play(m_seGameOver, "ui_se", AudioPlayMode::ADD, AudioGroupType::SFX, 0);
            const Ref<GameOverPageWindow> self(this);
            auto revealed = [self] {
                if (GameOverPageWindow* page = self.Get()) page->StartGameOverDemo();
            };
            if (GameOverPageHooks::FadeIn)
                GameOverPageHooks::FadeIn(FadeInSeconds, std::move(revealed));
            else
                revealed();
            break;
        }
        case GameOverState::GameOverDemo:
            if (m_isDemoFinished) m_state = GameOverState::Ope;
            break;
        default: break;
    }
}

// Sends a request through RetrySchedule, which is given the attempt and the final action. An
// attempt has to call exactly one of its two callbacks, also when it cannot send at all; otherwise
// its loading modal would stay up and the schedule would not learn the outcome.
void GameOverPageWindow::SendWithRetry(
    const char* what, std::function<void(std::function<void()>, std::function<void()>)> attempt,
    std::function<void()> onSuccess) {
    RetrySchedule::Run(
        *this, what,
        [attempt = std::move(attempt)](std::function<void()> succeeded, std::function<void()> failed) {
            // Each send waits behind the loading modal; the waits between sends do not.
            Ref<TRUIBase> loading(ModalFacade::ShowLoading(true, LoadingStyle::Normal));
            // Both callbacks share this reference. The test covers a modal that was destroyed or
            // hidden by something else in the meantime.
            auto hide = [loading] {
                if (TRUIBase* shown = loading.Get(); shown && shown->GetGameObject().ActiveSelf())
                    shown->Hide();
            };
            attempt(
                [hide, succeeded = std::move(succeeded)] {
                    // Hidden before success is reported, because what follows may open a loading
                    // modal of its own, as the recovery does when it goes on to the save.
                    hide();
                    succeeded();
                },
                [hide, failed = std::move(failed)] {
                    hide();
                    failed();
                });
        },
        std::move(onSuccess));
}

void GameOverPageWindow::SendApi_GameOverEntry() {
    m_isEntryReceived = false;
    const Ref<GameOverPageWindow> self(this);
    SendWithRetry(
        "The game-over prices",
        [self](std::function<void()> ok, std::function<void()> failed) {
            // The page, the API and the records are looked up again for each attempt, since they
            // can appear or vanish between two sends. A missing one counts as a failed attempt.
            GameOverPageWindow* page = self.Get();
            ApiManager* api = ApiManager::Instance();
            const DramaMasterData* drama = page ? page->Drama() : nullptr;
            const GroupScenarioIdentity* identity = page ? page->Identity() : nullptr;
            if (!api || !drama || !identity) {
                failed();
                return;
            }
            api->RequestGameOverEntry(
                *identity, drama->DramaId,
                [self, ok](const GameOverEntryResponse& entry) {
                    // Stored before ok is called, because the success action below reads the
                    // prices from m_entry.
                    if (GameOverPageWindow* p = self.Get()) p->m_entry = entry;
                    ok();
                },
                failed);
        },
        [self] {
            GameOverPageWindow* page = self.Get();
            if (!page || !page->m_entry) return;
            // Lets Update leave Send_GameOver on its next run, so the reveal cannot begin before
            // the prices have arrived.
            page->m_isEntryReceived = true;
            page->ShowCosts(*page->m_entry);
        });
}

// Fills in the prices and picks the button images by currency. When the drama's ChapterLockType is
// 1, both prices and both holdings panels are hidden.
void GameOverPageWindow::ShowCosts(const GameOverEntryResponse& entry) {
    const DramaMasterData* drama = Drama();
    const bool locked = drama && drama->ChapterLockType == 1;
    const std::pair<int, std::pair<std::int32_t, std::int32_t>> prices[] = {
        {1, {entry.ContinueAssetGroupId, entry.ContinueAssetNum}},
        {2, {entry.SkipAssetGroupId, entry.SkipAssetNum}}};
    for (const auto& [key, price] : prices) {
        GameOverCostView& view = m_costViews[key];
        if (locked) {
            view.Hide();
            continue;
        }
        view.SetCurrency(price.first);
        view.SetAssetNum(price.second);
    }
    const bool continueRuby = entry.ContinueAssetGroupId == AssetGroupRuby;
    const bool skipRuby = entry.SkipAssetGroupId == AssetGroupRuby;
    // A holdings panel shows when at least one button uses its currency: two ruby prices show the
    // ruby panel alone, ruby and ticket show both, and two ticket prices show the ticket panel
    // alone.
    if (GameObject* ruby = m_rubyInfo.Get()) ruby->SetActive((continueRuby || skipRuby) && !locked);
    if (GameObject* ticket = m_ticketInfo.Get()) ticket->SetActive(!(continueRuby && skipRuby) && !locked);
    if (platform::ui::Image* image = m_continueButtonImage.Get())
        image->SetSprite(continueRuby ? button_yellow_image : button_blue_image);
    if (platform::ui::Image* image = m_skipButtonImage.Get())
        image->SetSprite(skipRuby ? button_yellow_image : button_blue_image);
}

// Called when the fade-in has ended. It fades in the "parent" object with a tween whose end sets
// m_isDemoFinished; Update then opens the buttons by moving to Ope.
void GameOverPageWindow::StartGameOverDemo() {
    m_isDemoFinished = false;
    m_state = GameOverState::GameOverDemo;
    GameObject* demo = m_demoRoot.Get();
    if (!demo || !platform::boot::Engine::HasCurrent()) {
        // The buttons would never act: the page is usable at once instead.
        Log::Error("The game-over page has no \"parent\" to reveal; its buttons act at once");
        m_isDemoFinished = true;
        return;
    }
    demo->SetActive(true);
    auto* group = demo->GetComponent<platform::ui::CanvasGroup>();
    if (!group) group = &demo->AddComponent<platform::ui::CanvasGroup>();
    // The object is already active, so it has to be transparent during the tween's delay or it
    // would flash up before fading in.
    group->SetAlpha(0);
    const Ref<platform::ui::CanvasGroup> fading(group);
    const Ref<GameOverPageWindow> self(this);
    platform::boot::Engine::Current()
        .GetTweens()
        .Value(*demo, 0, 1, DemoSeconds)
        .SetName(DemoTween)
        .SetDelay(DemoDelaySeconds)
        .OnUpdate([fading](float alpha) {
            // The tween may still report after the group has been destroyed, so the reference is
            // tested on each step.
            if (fading) fading->SetAlpha(alpha);
        })
        .OnComplete([self] {
            if (GameOverPageWindow* page = self.Get()) page->m_isDemoFinished = true;
        });
}

// Returns true when the price can be paid or cannot be judged here, that is without user data or
// for a group that is neither ticket nor ruby. With 2 tickets held, a price of 3 opens the shop on
// the ticket tab and returns false, while a price of 2 passes.
bool GameOverPageWindow::CheckAssetEnough(std::int32_t assetGroupId, std::int32_t price) {
    UserDataManager* user = UserDataManager::Instance();
    if (!user) return true;
    std::int32_t held = 0;
    const char* tab = nullptr;
    if (assetGroupId == AssetGroupTicket) {
        held = user->UserStatus().Ticket;
        // The currency is noted for the server log even when the holdings fall short and the shop
        // opens.
        ServerLogContext::UseType = CurrencyKind::Ticket;
        tab = "ticket";
    } else if (assetGroupId == AssetGroupRuby) {
        held = user->UserStatus().Ruby;
        ServerLogContext::UseType = CurrencyKind::Ruby;
        tab = "ruby";
    }
    if (!tab || held >= price) return true;
    auto shop = std::make_shared<UIDataMap>();
    (*shop)["tab"] = std::string(tab);
    (*shop)["not_enough"] = std::string();
    ModalFacade::ShowShop(std::move(shop), true);
    return false;
}

// Sets the figure of the one currency that was used; the other keeps the 0 that Update gave it in
// Init.
void GameOverPageWindow::RecordAssetUse(std::int32_t assetGroupId, std::int32_t amount) {
    if (assetGroupId == AssetGroupTicket) ServerLogContext::GameOverTicketUse = amount;
    if (assetGroupId == AssetGroupRuby) ServerLogContext::GameOverRubyUse = amount;
}

void GameOverPageWindow::OnClickContinue() { OnClickRecover(false); }
void GameOverPageWindow::OnClickSkip() { OnClickRecover(true); }

void GameOverPageWindow::OnClickRecover(bool skip) {
    // Leaving Ope below is what makes a second click do nothing while the first one is being
    // handled.
    if (m_state != GameOverState::Ope || !m_entry) return;
    const std::int32_t group = skip ? m_entry->SkipAssetGroupId : m_entry->ContinueAssetGroupId;
    const std::int32_t price = skip ? m_entry->SkipAssetNum : m_entry->ContinueAssetNum;
    // Checked before anything is shown or sent, so a player who is short of the currency stays in
    // Ope and can click again after the shop.
    if (!CheckAssetEnough(group, price)) return;
    m_waiting = Ref<TRUIBase>(ModalFacade::ShowWaitingScenario(true, WaitingVisibility::Invisible));
    // Set before the choice is handed to the playback, because both callbacks act only in WaitSync
    // and would be ignored if they came during the call.
    m_state = GameOverState::WaitSync;
    GroupScenarioPlaybackController* playback = Playback();
    // Without a group client there is nobody to agree with, so the choice counts as agreed at
    // once.
    if (!playback || !playback->Client()) {
        OnRecoverAgreed(skip);
        return;
    }
    const Ref<GameOverPageWindow> self(this);
    const bool accepted = playback->SelectChoiceOutGame(
        skip ? ChoiceIdSkip : ChoiceIdContinue,
        [self, skip] {
            // The state test drops a late or repeated answer, so one click cannot send the
            // recovery twice.
            if (GameOverPageWindow* page = self.Get(); page && page->m_state == GameOverState::WaitSync)
                page->OnRecoverAgreed(skip);
        },
        [self](ChoiceFailureReason reason) {
            GameOverPageWindow* page = self.Get();
            if (!page || page->m_state != GameOverState::WaitSync) return;
            // The page returns to its usable state before the failure message appears; nothing has
            // been recorded or sent, so the player may choose again.
            page->HideWaiting();
            page->m_state = GameOverState::Ope;
            ModalFacade::ShowSyncFailureModal(reason, nullptr);
        });
    if (!accepted) {
        // No callback would ever come: the page would wait behind the modal for good.
        Log::Warning(
            "The game-over {} was refused by the group playback (state {}); the page is usable again",
            skip ? "skip" : "continue", static_cast<int>(playback->State()));
        HideWaiting();
        m_state = GameOverState::Ope;
    }
}

// Requires m_entry to be set, which OnClickRecover has checked before either way into here.
void GameOverPageWindow::OnRecoverAgreed(bool skip) {
    RecordAssetUse(skip ? m_entry->SkipAssetGroupId : m_entry->ContinueAssetGroupId,
                   skip ? m_entry->SkipAssetNum : m_entry->ContinueAssetNum);
    HideWaiting();
    // Leaving WaitSync makes any further answer from the playback count for nothing while the
    // recovery is being sent.
    m_state = GameOverState::Send_Select;
    SendApi_GameOverRecover(skip);
}

void GameOverPageWindow::HideWaiting() { ModalFacade::HideKept(m_waiting); }

// Sends the agreed skip or continue and, once the server has accepted it, changes the save in
// memory and passes it to SaveAndGameStart.
void GameOverPageWindow::SendApi_GameOverRecover(bool skip) {
    const Ref<GameOverPageWindow> self(this);
    SendWithRetry(
        skip ? "The game-over skip" : "The game-over continue",
        [self, skip](std::function<void()> ok, std::function<void()> failed) {
            GameOverPageWindow* page = self.Get();
            ApiManager* api = ApiManager::Instance();
            const DramaMasterData* drama = page ? page->Drama() : nullptr;
            const GroupScenarioIdentity* identity = page ? page->Identity() : nullptr;
            if (!api || !drama || !identity) {
                failed();
                return;
            }
            if (skip)
                api->RequestGameOverSkip(*identity, drama->DramaId, ok, failed);
            else
                api->RequestGameOverContinue(*identity, drama->DramaId, ok, failed);
        },
        [self, skip] {
            GameOverPageWindow* page = self.Get();
            if (!page) return;
            // None keeps the buttons inactive through the save that follows, so a paid recovery
            // cannot be started a second time.
            page->m_state = GameOverState::None;
            const StorySession* story = StorySession::Current();
            UserSaveData* save = story ? story->LoadedSave() : nullptr;
            if (!save) {
                Log::Error("The game-over {} was paid but no save is loaded to go on from",
                           skip ? "skip" : "continue");
                return;
            }
            // This is where continue and skip part: the save is given the command id the page
            // received for the choice, and that changed save is what goes to the server and to the
            // local store.
            save->CommandId = skip ? page->m_skipCommandId : page->m_continueCommandId;
            page->SaveAndGameStart();
        });
}

// Sends the changed save to the server and, after success, writes it locally, starts the drama's
// first listed episode and hides the page.
void GameOverPageWindow::SaveAndGameStart() {
    const StorySession* story = StorySession::Current();
    // The host of a group sends GameOverHost; solo players, other members and a group without a
    // client send GameOver. The type is fixed here, so each retry sends the same one.
    GroupEventType type = GroupEventType::GameOver;
    if (story && !story->IsSoloPlay()) {
        const GroupScenarioPlaybackController* playback = Playback();
        const RealtimeSession* client = playback ? playback->Client() : nullptr;
        if (client && client->IsLocalPlayerHost()) type = GroupEventType::GameOverHost;
    }
    const Ref<GameOverPageWindow> self(this);
    SendWithRetry(
        "The game-over save",
        [self, type](std::function<void()> ok, std::function<void()> failed) {
            GameOverPageWindow* page = self.Get();
            ApiManager* api = ApiManager::Instance();
            const StorySession* current = StorySession::Current();
            // The save is read again for each attempt, so a retry sends its present content.
            const UserSaveData* save = current ? current->LoadedSave() : nullptr;
            const GroupScenarioIdentity* identity = page ? page->Identity() : nullptr;
            if (!api || !save || !identity) {
                if (!save) Log::Error("The game-over save has no loaded save to send");
                failed();
                return;
            }
            api->RequestGroupEpisodeSave(*identity, type, *save, ok, failed);
        },
        [self] {
            GameOverPageWindow* page = self.Get();
            if (!page) return;
            const StorySession* current = StorySession::Current();
            const UserSaveData* save = current ? current->LoadedSave() : nullptr;
            if (!save) return;
            // A local write that is impossible or fails is logged but does not stop the start,
            // because the server has already accepted the save.
            if (!GameOverPageHooks::WriteSave)
                Log::Error("The game-over save of drama {} is not written: nothing writes saves",
                           save->DramaId);
            else if (!GameOverPageHooks::WriteSave(*save))
                Log::Error("The game-over save of drama {} could not be written", save->DramaId);
            const DramaMasterData* drama = page->Drama();
            if (drama && !drama->EpisodeList.empty() && GameOverPageHooks::StartEpisode)
                GameOverPageHooks::StartEpisode(drama->DramaId, drama->EpisodeList.front().EpisodeId);
            else
                Log::Error("The story cannot start again after the game over: {}",
                           drama ? "nothing starts episodes" : "no drama with episodes");
            page->Hide();
        });
}

// Asks before restarting. None marks the time the question is open: OK leads on to Send_Select,
// cancel leads back to Ope, and both act only while the state is still None.
void GameOverPageWindow::OnClickTitleBack() {
    if (m_state != GameOverState::Ope) return;
    MasterDataManager* master = MasterDataManager::Instance();
    // Without master data the key itself is shown, so the dialog still has some text.
    auto text = [master](const char* key) { return master ? master->I18N(key) : std::string(key); };
    const Ref<GameOverPageWindow> self(this);
    auto dialog = std::make_shared<UIDataMap>();
    (*dialog)[ModalMessage::PARAM_TITLE_TEXT] = text("GSD14_G01_DLG_9_TITLE");
    (*dialog)[ModalMessage::PARAM_MESSAGE_TEXT] = text("GSD14_G01_DLG_9_DESC");
    (*dialog)[ModalMessage::PARAM_OKBTN_TEXT] = text("GSD14_G01_DLG_9_BUTTON_OK");
    (*dialog)[ModalMessage::PARAM_CANCELBTN_TEXT] = text("COMMON_CLOSE_BUTTON");
    (*dialog)[ModalMessage::PARAM_CALLBACK_OK] = UIAction([self] {
        GameOverPageWindow* page = self.Get();
        if (!page || page->m_state != GameOverState::None) return;
        // Set before the request, so that a second OK or a cancel afterwards fails the state test
        // and changes nothing.
        page->m_state = GameOverState::Send_Select;
        page->SendApi_GameOverReStart();
    });
    (*dialog)[ModalMessage::PARAM_CALLBACK_CANCEL] = UIAction([self] {
        if (GameOverPageWindow* page = self.Get(); page && page->m_state == GameOverState::None)
            page->m_state = GameOverState::Ope;
    });
    // Set before the dialog is shown, because its callbacks test for None; it also stops the
    // page's other buttons behind the dialog.
    m_state = GameOverState::None;
    if (!ModalFacade::ShowModal<ModalMessage>(ModalPrefabTable::MODAL_MESSAGE(), std::move(dialog), nullptr,
                                              true)) {
        Log::Error("The game-over page's restart question could not be shown");
        // With no dialog there would be no callback to leave None, so the page is made usable
        // again here.
        m_state = GameOverState::Ope;
    }
}

// Asks the server to put the drama's first listed episode back to its start. Only after success
// are local saves deleted, so a failing request leaves them as they were.
void GameOverPageWindow::SendApi_GameOverReStart() {
    const Ref<GameOverPageWindow> self(this);
    SendWithRetry(
        "The episode's restart",
        [self](std::function<void()> ok, std::function<void()> failed) {
            GameOverPageWindow* page = self.Get();
            ApiManager* api = ApiManager::Instance();
            const DramaMasterData* drama = page ? page->Drama() : nullptr;
            const GroupScenarioIdentity* identity = page ? page->Identity() : nullptr;
            if (!api || !drama || drama->EpisodeList.empty() || !identity) {
                failed();
                return;
            }
            api->RequestGameOverRestart(*identity, drama->DramaId, drama->EpisodeList.front().EpisodeId, ok,
                                        failed);
        },
        [self] {
            GameOverPageWindow* page = self.Get();
            if (!page) return;
            // The buttons stay inactive while StartFromTheBeginning clears the saves and starts
            // the episode.
            page->m_state = GameOverState::None;
            page->StartFromTheBeginning();
        });
}

void GameOverPageWindow::StartFromTheBeginning() {
    const DramaMasterData* drama = Drama();
    if (!drama || drama->EpisodeList.empty()) return;
    const std::int32_t episodeId = drama->EpisodeList.front().EpisodeId;
    // The server has put the episode back to its start; the local saves of it go the same way,
    // so that the start reads the first chapter from its beginning.
    if (StorySession* story = StorySession::Current()) {
        const UserSaveData* save = story->LoadedSave();
        // The slot is read before anything is deleted. A loaded save of this drama in slot 2 gives
        // 2; with no save, a save of another drama or a slot of 0, slot 1 is used.
        const std::int32_t slot =
            save && save->DramaId == drama->DramaId && save->SaveSlot > 0 ? save->SaveSlot : 1;
        story->DeleteSaveData(drama->DramaId, episodeId, slot);
        // The backup goes with the save, so that no local copy of the old progress is left in this
        // slot.
        story->DeleteBackupData(drama->DramaId, episodeId, slot);
    }
    if (GameOverPageHooks::StartEpisode)
        GameOverPageHooks::StartEpisode(drama->DramaId, episodeId);
    else
        Log::Error("The episode was restarted but nothing starts episodes");
    Hide();
}

// Null for keys other than 1 and 2, and before the first Open. The pointer goes into the map,
// which the next Open clears, so it should not be kept.
const GameOverCostView* GameOverPageWindow::CostView(int key) const {
    const auto it = m_costViews.find(key);
    return it == m_costViews.end() ? nullptr : &it->second;
}

// The state stays Ope, as the menu does not use up the player's choice. While a request or a
// question is pending the click is ignored.
void GameOverPageWindow::OnClickMenu() {
    if (m_state != GameOverState::Ope) return;
    if (GameOverPageHooks::OpenMenu)
        GameOverPageHooks::OpenMenu();
    else
        Log::Error("The game-over page's menu cannot open: there is no in-game menu");
}

}  // namespace game
