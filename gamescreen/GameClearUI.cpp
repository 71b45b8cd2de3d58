/*
 * Runs the chapter-clear sequence as a chain of routines, where a panel's tap or a modal's end
 * starts the next step. ClearEventStart stores the finish callback and starts the ruby panel; its
 * tap leads through AfterClear and ChapterPurchesCheckEnd to NextEpisodeProcess, whose button ends
 * in NextChapterFinish. Each panel keeps a ButtonState and a one-shot OnFinished, which its
 * process must set before the tap can move the sequence on. The panels share one asset counter,
 * switched between rubies and tickets. Callbacks that may run later hold a Ref to the screen
 * instead of `this`, so they do nothing once it is gone.
 */
#include "gamescreen/GameClearUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "api/ApiManager.h"
#include "api/StorySession.h"
#include "base/AudioManager.h"
#include "base/ServerLogContext.h"
#include "data/DeviceInfoUtil.h"
#include "data/GameClearInfo.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "gamescreen/GameUIManager.h"
#include "groupplay/GroupPlayHooks.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimePlayer.h"
#include "outgame/ModalCommonMenu.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "ui/AssetInfo.h"
#include "ui/FrameAssetNumber.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/ModalReview.h"
#include "ui/ModalTicketBounusAd.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabTables.h"
#include "ui/RetrySchedule.h"

namespace game {

using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;
using platform::scene::GameObject;

namespace {

// The screen that takes the partner's chapter-purchase flag.
platform::Ref<GameClearUI> s_receiver;
PF_STATIC_RESET(GameClearUI_Receiver, [] { s_receiver = nullptr; });

// The two values of CostAssetGroupId that ShowNextChapterCost can display; with another group the
// cost stays hidden.
constexpr std::int32_t AssetGroupRuby = 2;
constexpr std::int32_t AssetGroupTicket = 3;
constexpr std::int32_t LockedByChapter = 1;  // ChapterLockType of a drama sold chapter by chapter

// Message keys are used exactly as spelled here and below, "CHPATER" included; a corrected
// spelling would look up a different key.
std::string I18N(const std::string& key) { return MasterDataManager::Localised(key); }

// The localised format text with its one placeholder "{0}" replaced.
std::string Format(const std::string& format, const std::string& value) {
    std::string out = format;
    // The 3 is the length of "{0}". "{0} done" with "Chapter 2" gives "Chapter 2 done"; a text
    // without the placeholder comes back unchanged.
    if (const auto at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, value);
    return out;
}

// An empty Ref is skipped, here and in the two helpers below, so a template that lacks a part
// still runs the rest of the sequence.
void SetShown(const platform::Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
// For a component Ref: switches the whole object that owns the component, not the component alone.
template <class C>
void SetShown(const platform::Ref<C>& part, bool shown) {
    if (part) part->GetGameObject().SetActive(shown);
}
template <class C>
void SetText(const platform::Ref<C>& text, const std::string& content) {
    if (text) text->SetContent(content);
}

// The user status, or null when no user data manager lives (the panels then skip their
// count-ups).
const UserProfileRecord* UserStatus() {
    // The pointer leads into the manager's own record, so the routines fetch it again after a wait
    // instead of keeping it.
    UserDataManager* user = UserDataManager::Instance();
    return user ? &user->UserStatus() : nullptr;
}

// Gives 0 when there is no master data or no entry for this package; the drama then counts as not
// sold by chapter, since 0 differs from LockedByChapter.
std::int32_t ChapterLockType() {
    const MasterDataManager* master = MasterDataManager::Instance();
    const DramaMasterData* drama =
        master ? master->GetDramaMasterData(DeviceInfoUtil::GetPackageName()) : nullptr;
    return drama ? drama->ChapterLockType : 0;
}

// A missing story session counts as solo, so no step then waits for a partner.
bool IsSolo() {
    const StorySession* story = StorySession::Current();
    return !story || story->IsSoloPlay();
}

// Read twice in one sequence: EpisodeClearProcess uses it to decide on the ruby fly-in, and
// ChapterPurchesCheckEnd to decide whether the ticket video is offered.
ClearBonusEntry ClearBonus() {
    const UserDataManager* user = UserDataManager::Instance();
    return user ? user->EpisodeClearBonusData() : ClearBonusEntry{};
}

VideoBonusEntry VideoBonus() {
    const UserDataManager* user = UserDataManager::Instance();
    return user ? user->EpisodeClearVideoBonusData() : VideoBonusEntry{};
}

// One enabled kind of ad is enough; without a user data manager the answer is no, and the ticket
// offer is skipped.
bool AnyAdNetworkEnabled() {
    const UserDataManager* user = UserDataManager::Instance();
    return user && (user->IsRewardedAdsEnabled() || user->IsVideoAdsEnabled());
}

}  // namespace

void GameClearUI::Describe(platform::scene::Schema<GameClearUI>& s) {
    // The setter puts the clip into the nested ruby panel, where EpisodeClearProcess picks it up.
    s.Asset("clearSE", &GameClearUI::SetClearSE);
    s.Method("OnInGameMenu", &GameClearUI::OnInGameMenu);
    s.Method("OnClickRubyBonus", &GameClearUI::OnClickRubyBonus);
    s.Method("OnClickTicketBonus", &GameClearUI::OnClickTicketBonus);
    s.Method("OnClickNextChapterNext", &GameClearUI::OnClickNextChapterNext);
}

// Static, so it can be installed as the hook without an instance; s_receiver leads it to the live
// screen. With no screen the flag is dropped and only the warning remains.
void GameClearUI::ReceiveChapterPurchaseEvent(bool allChaptersUnlocked) {
    if (GameClearUI* screen = s_receiver.Get())
        screen->OnPartnerChapterPurchase(allChaptersUnlocked);
    else
        Log::Warning("GameClearUI: the partner's chapter-purchase flag came with no chapter-clear screen");
}

// The parts are looked up first because BindButtons and the counter setup work on the Refs that
// FindParts fills.
void GameClearUI::Awake() {
    FindParts();
    BindButtons();
    if (m_common.assetInfo) m_common.assetInfo->SyncTiming = AssetSyncTiming::Manual;
    // The partner flags are cleared here and not when the wait begins, so a flag that arrives
    // before WaitPartnerChapterPurchesData starts still counts.
    m_partnerDataReceived = false;
    m_partnerAllChaptersUnlocked = false;
    // The screen created last becomes the receiver and replaces an earlier one.
    s_receiver = platform::Ref<GameClearUI>(this);
    GroupPlayHooks::OnChapterPurchase = &GameClearUI::ReceiveChapterPurchaseEvent;
}

void GameClearUI::OnDestroy() {
    // The hook is removed only if this screen is the receiver or no receiver lives. A newer screen
    // that has already taken over keeps its hook when the older one is destroyed.
    if (s_receiver.Get() == this || !s_receiver) {
        s_receiver = nullptr;
        GroupPlayHooks::OnChapterPurchase = nullptr;
    }
}

void GameClearUI::FindParts() {
    // Later calls return at once, so the lookups and the error messages below happen once per
    // screen.
    if (m_partsFound) return;
    m_partsFound = true;
    // Finds the object through its Transform; a missing name gives an empty Ref instead of a
    // failure.
    auto object = [this](const char* name) {
        auto* t = GetElement<platform::scene::Transform>(name);
        return platform::Ref<GameObject>(t ? &t->GetGameObject() : nullptr);
    };
    m_common.assetInfo = platform::Ref<AssetInfo>(GetElement<AssetInfo>(NameAssetInfo));
    m_common.Menu = platform::Ref<platform::ui::Button>(GetElement<platform::ui::Button>(NameMenu));

    BonusRuby& r = m_rubyBonus;
    r.Parent = object(NameRubyBonus);
    r.Title = GetElement<platform::ui::Image>("RubyTitle");
    r.RubyImages = object("RubyImages");
    r.RubyImage = GetElement<platform::ui::Image>("RubyImage");
    r.RubyEffectImage = GetElement<platform::ui::Image>("RubyEffectImage");
    r.RubyNumMulti = GetElement<platform::ui::Image>("RubyNumMulti");
    r.RubyNumText = GetElement<platform::ui::Text>("RubyNumText");
    r.TextHigh = GetElement<platform::ui::Text>("TextHigh");
    r.TextLow = GetElement<platform::ui::Text>("TextLow");
    r.Button = GetElement<platform::ui::Button>("RubyButton");

    BonusTickt& t = m_ticketBonus;
    t.Parent = object(NameTicketBonus);
    t.Title = GetElement<platform::ui::Image>("TicktTitle");
    t.TicktImages = object("TicktImages");
    t.TicktImage = GetElement<platform::ui::Image>("TicktImage");
    t.TicktEffectImage = GetElement<platform::ui::Image>("TicktEffectImage");
    t.TicktNumMulti = GetElement<platform::ui::Image>("TicktNumMulti");
    t.TicktNumText = GetElement<platform::ui::Text>("TicktNumText");
    t.Button = GetElement<platform::ui::Button>("TicktButton");

    NextChapter& n = m_nextEpisdode;
    n.Parent = object(NameNextChapter);
    n.Title = GetElement<platform::ui::Image>("NextTitle");
    n.Text = GetElement<platform::ui::Text>("NextText");
    n.Button = GetElement<platform::ui::Button>("NextButton");
    // The cost display has no name of its own here; it is whichever FrameAssetNumber is found
    // under the next-chapter button.
    if (n.Button) m_nextCost = n.Button->GetGameObject().GetComponentInChildren<FrameAssetNumber>(true);

    // Only the five top-level parts are reported when missing. A missing inner part, such as
    // "RubyEffectImage", stays an empty Ref, and the code that uses it skips its step.
    for (const char* name : {NameAssetInfo, NameMenu, NameRubyBonus, NameTicketBonus, NameNextChapter})
        if (!GetElement<platform::scene::Transform>(name))
            Log::Error("GameClearUI: the template has no part named {}", name);
}

// Meant to run once: OnClick.Add adds a handler, so a second call would make one tap run each
// handler twice.
void GameClearUI::BindButtons() {
    const platform::Ref<GameClearUI> self(this);
    auto bind = [self](const platform::Ref<platform::ui::Button>& button, void (GameClearUI::*handler)()) {
        if (!button) return;
        // The click holds a Ref, so a tap that arrives after the screen is destroyed finds no
        // screen and does nothing.
        button->OnClick.Add([self, handler] {
            if (GameClearUI* screen = self.Get()) (screen->*handler)();
        });
    };
    bind(m_common.Menu, &GameClearUI::OnInGameMenu);
    bind(m_rubyBonus.Button, &GameClearUI::OnClickRubyBonus);
    bind(m_ticketBonus.Button, &GameClearUI::OnClickTicketBonus);
    bind(m_nextEpisdode.Button, &GameClearUI::OnClickNextChapterNext);
}

void GameClearUI::SetMenuInteractable(bool on) {
    if (m_common.Menu) m_common.Menu->SetInteractable(on);
}

void GameClearUI::SetAddButtonInteractable(bool on) {
    if (m_common.assetInfo && m_common.assetInfo->BtnAssetAdd)
        m_common.assetInfo->BtnAssetAdd->SetInteractable(on);
}

// An empty list gives a default ScenarioRef, so callers need no check for a missing next chapter.
ScenarioRef GameClearUI::OfferedScenario() const {
    return NextScenarios.empty() ? ScenarioRef{} : NextScenarios.front();
}

// Interfaces

void GameClearUI::ClearEventStart(std::function<void(const ScenarioRef&)> onFinish) {
    // Kept in the member because the last step, NextEpisodeProcess, needs it and may be started
    // from several places: after the partner exchange, after the tickets or after the purchase
    // panel.
    OnClearEventFinished = std::move(onFinish);
    const platform::Ref<GameClearUI> self(this);
    // AfterClear does not run when the routine ends; it becomes the ruby panel's OnFinished and
    // waits for the tap.
    StartRoutine(EpisodeClearProcess([self] {
        if (GameClearUI* screen = self.Get()) screen->AfterClear();
    }));
}

// A separate entry to the ticket panel: it leaves OnClearEventFinished alone and ends in
// `onFinished`, run by the panel's tap, or without a tap when `count` is below 1.
void GameClearUI::GetTicketEventStart(std::int32_t count, std::function<void()> onFinished) {
    StartRoutine(TicketProcess(count, std::move(onFinished)));
}

// Joins the sequence at its last step and passes a copy of the stored callback, so the member
// stays filled. It also serves as the way on when the purchase panel cannot be loaded.
void GameClearUI::ChaptterPurchaseEnd() {
    GetGameObject().SetActive(true);
    StartRoutine(NextEpisodeProcess(OnClearEventFinished));
}

// Only records the answer; WaitPartnerChapterPurchesData polls the flag once per frame and acts on
// it.
void GameClearUI::OnPartnerChapterPurchase(bool allChaptersUnlocked) {
    m_partnerDataReceived = true;
    m_partnerAllChaptersUnlocked = allChaptersUnlocked;
}

// Buttons

void GameClearUI::OnInGameMenu() { ModalCommonMenu::Show(nullptr); }

void GameClearUI::OnClickRubyBonus() {
    if (m_rubyBonus.ButtonState == ClearButtonState::CantTouch) return;
    m_rubyBonus.ButtonState = ClearButtonState::CantTouch;
    SetShown(m_rubyBonus.Parent, false);
    // The callback is taken out of the panel before it runs. It can therefore run only once, and
    // it may start a step that fills OnFinished again without having that new value cleared
    // afterwards. The same order is used in the other two panels.
    auto finished = std::move(m_rubyBonus.OnFinished);
    m_rubyBonus.OnFinished = nullptr;
    if (finished) finished();
}

// Besides the button, TicketProcess calls this directly when there are no tickets to show.
void GameClearUI::OnClickTicketBonus() {
    if (m_ticketBonus.ButtonState == ClearButtonState::CantTouch) return;
    m_ticketBonus.ButtonState = ClearButtonState::CantTouch;
    SetShown(m_ticketBonus.Parent, false);
    auto finished = std::move(m_ticketBonus.OnFinished);
    m_ticketBonus.OnFinished = nullptr;
    if (finished) finished();
}

void GameClearUI::OnClickNextChapterNext() {
    NextChapter& panel = m_nextEpisdode;
    if (panel.ButtonState == ClearButtonState::CantTouch) return;
    // The add button and the panel are locked for the whole choice; each path that does not lead
    // to the next chapter must unlock both again.
    SetAddButtonInteractable(false);
    panel.ButtonState = ClearButtonState::CantTouch;
    const ScenarioRef next = OfferedScenario();
    const UserProfileRecord* status = UserStatus();
    // Without a user status the player counts as having 0 tickets, so a chapter with a cost above
    // 0 leads to the shop.
    const std::int32_t tickets = status ? status->Ticket : 0;
    // With 2 tickets and a cost of 3 the shop opens and the panel is unlocked for another try;
    // with 3 tickets the choice goes on.
    if (tickets < next.CostAssetNum) {
        SetAddButtonInteractable(true);
        panel.ButtonState = ClearButtonState::CanTouch;
        auto shop = std::make_shared<UIDataMap>();
        (*shop)["tab"] = std::string("ticket");
        (*shop)["not_enough"] = std::string();
        ModalFacade::ShowShop(shop, false);  // without the out-game header, as in the story pages
        return;
    }
    ServerLogContext::ResetGameOverCause();
    const platform::Ref<GameClearUI> self(this);
    // Finishes from the counter's callback, so the panel stays up until the count-down has ended.
    // Without a counter there is nothing to wait for and it finishes at once. `next` is captured
    // by value, so the chapter that was tapped is the one handed on.
    auto countDownThenFinish = [self, tickets, next] {
        GameClearUI* screen = self.Get();
        if (!screen) return;
        AssetInfo* counter = screen->m_common.assetInfo.Get();
        if (!counter) {
            screen->NextChapterFinish(next);
            return;
        }
        counter->SyncTiming = AssetSyncTiming::Manual;
        counter->SetAssetNum(tickets - 1, true, [self, next] {
            if (GameClearUI* s = self.Get()) s->NextChapterFinish(next);
        });
    };
    // Solo play has nobody to agree with, so the waiting modal and the sync are skipped.
    if (IsSolo()) {
        countDownThenFinish();
        return;
    }
    GroupScenarioPlaybackController* controller = GroupScenarioPlaybackController::OfRunningStory();
    platform::Ref<ModalWaitingScenario> waiting(
        ModalFacade::ShowWaitingScenario(true, WaitingVisibility::None));
    // Receives the outcome of the sync, and is also called directly below with false when the sync
    // cannot start. The waiting modal is closed first, even if this screen is already gone.
    auto done = [self, waiting, next, countDownThenFinish](bool ok) {
        if (ModalWaitingScenario* modal = waiting.Get()) modal->Hide();
        GameClearUI* screen = self.Get();
        if (!screen) return;
        if (!ok) {
            GameUIManager* ui = GameUIManager::Instance();
            // After a failed sync the button comes back in the message's callback, not before, so
            // the panel cannot be tapped again while the message is open.
            auto message = ModalMessage::MessageData(
                I18N("GSD18_DLG_2_MESSAGE"), I18N("GSD18_DLG_2_TITLE"),
                [self] {
                    if (GameClearUI* s = self.Get()) {
                        s->m_nextEpisdode.ButtonState = ClearButtonState::CanTouch;
                        s->SetAddButtonInteractable(true);
                    }
                },
                nullptr);
            // If the message cannot open, its callback would never run and the panel would stay
            // locked, so the button is given back here instead.
            if (!ui || !TRUIManager::LoadUIBase<ModalMessage>(ModalPrefabTable::MODAL_MESSAGE(),
                                                              ui->ErrorModalWrap.Get(), message, true)) {
                Log::Error("GameClearUI: the next-chapter sync failed and its message does not open");
                screen->m_nextEpisdode.ButtonState = ClearButtonState::CanTouch;
                screen->SetAddButtonInteractable(true);
            }
            return;
        }
        if (screen->m_common.assetInfo) screen->m_common.assetInfo->SyncTiming = AssetSyncTiming::Manual;
        // A drama sold chapter by chapter has no ticket count-down after the agreement and
        // finishes directly.
        if (ChapterLockType() != LockedByChapter)
            countDownThenFinish();
        else
            screen->NextChapterFinish(next);
    };
    if (!controller) {
        Log::Error("GameClearUI: group play has no playback controller; the next chapter cannot be agreed");
        done(false);
        return;
    }
    // `done` arrives later when the request is accepted; a refusal is turned into a failed result
    // here, so the waiting modal still closes.
    if (!controller->StartSyncNextScenarioChoice(done)) {
        Log::Error("GameClearUI: the playback controller refused the next-chapter choice");
        done(false);
    }
}

// The selection is stored before the callback runs, so SelectedScenario already names the new
// chapter inside it.
void GameClearUI::NextChapterFinish(const ScenarioRef& next) {
    SetShown(m_nextEpisdode.Parent, false);
    m_selectedScenario = next;
    auto finished = std::move(m_nextEpisdode.OnFinished);
    m_nextEpisdode.OnFinished = nullptr;
    if (finished) finished(m_selectedScenario);
}

// The sequence

Routine GameClearUI::EpisodeClearProcess(std::function<void()> after) {
    BonusRuby& panel = m_rubyBonus;
    panel.OnFinished = std::move(after);
    // Locked until the last line of this routine; a tap during the fly-in is ignored by
    // OnClickRubyBonus.
    panel.ButtonState = ClearButtonState::CantTouch;
    SetMenuInteractable(false);
    if (panel.clearSE)
        AudioManager::Play(panel.clearSE, ClearSEChannel, AudioPlayMode::ONCE, AudioGroupType::SFX, 0);
    if (AssetInfo* counter = m_common.assetInfo.Get()) {
        counter->GetGameObject().SetActive(true);
        // The one counter shows rubies in this step; TicketProcess and NextEpisodeProcess set the
        // flag to false for tickets.
        counter->SetRubyFlag(true);
        counter->UpdateParam();
        counter->SyncTiming = AssetSyncTiming::Manual;
    }
    SetAddButtonInteractable(false);
    // For chapter 3 the key is "MASTER_CHPATER_3", and its text fills the placeholder of the
    // chapter-complete message.
    const std::string text = Format(I18N("GSD17_L27_CHAPTER_COMPLETE"),
                                    I18N("MASTER_CHPATER_" + std::to_string(CurrentScenario.ChapterId)));
    // Both labels get the same text and only one is visible: TextHigh when there is no bonus,
    // TextLow above the ruby amount once RubyProcess switches them.
    SetText(panel.TextHigh, text);
    SetText(panel.TextLow, text);
    SetShown(panel.TextHigh, true);
    SetShown(panel.TextLow, false);
    SetShown(panel.Parent, true);
    SetShown(panel.RubyImages, false);
    const ClearBonusEntry bonus = ClearBonus();
    // The whole ruby animation runs before this routine continues; without a granted bonus it is
    // skipped and the panel shows just the chapter text.
    if (bonus.Granted()) co_yield Wait::For(RubyProcess(bonus.AssetNum));
    SetMenuInteractable(true);
    // The tap is taken only once the status holds the granted bonus.
    co_yield Wait::For(WaitUserStatus());
    panel.ButtonState = ClearButtonState::CanTouch;
}

Routine GameClearUI::RubyProcess(std::int32_t amount) {
    BonusRuby& panel = m_rubyBonus;
    SetShown(panel.TextHigh, false);
    SetShown(panel.TextLow, true);
    SetText(panel.RubyNumText, std::to_string(amount));
    SetShown(panel.RubyImages, true);
    // Without a user status there is no total to count up to, so the amount stays visible without
    // a fly-in or count-up.
    if (!UserStatus()) co_return;
    co_yield Wait::Seconds(FlyInDelay);
    AssetInfo* counter = m_common.assetInfo.Get();
    co_yield Wait::For(FlyIn(panel.RubyImage.Get(), panel.RubyEffectImage.Get(),
                             counter ? counter->AssetIconRuby.Get() : nullptr));
    // Counter and status are fetched again because either may have gone during the fly-in.
    counter = m_common.assetInfo.Get();
    const UserProfileRecord* status = UserStatus();
    if (!counter || !status) co_return;
    // The flag is shared with the callback, so it stays valid whichever of the routine and the
    // callback ends first.
    auto counted = std::make_shared<bool>(false);
    // The target is the total held now plus the bonus: 30 rubies and a bonus of 5 count up to 35.
    // It relies on running before EpisodeClearProcess refreshes the status; after the refresh the
    // bonus would be added twice.
    counter->SetAssetNum(status->Ruby + amount, true, [counted] { *counted = true; });
    while (!*counted) co_yield Wait::NextFrame();
}

void GameClearUI::AfterClear() {
    const StorySession* story = StorySession::Current();
    const UserSaveData* save = story ? story->LoadedSave() : nullptr;
    // At the chapter end the loaded save still names the chapter just played.
    const std::int32_t chapterId = save ? save->ChapterId : CurrentScenario.ChapterId;
    // Only chapter 1 of a drama sold by chapter stops here. In group play that chapter leads to
    // the partner exchange; chapter 2 of the same drama, or chapter 1 of another kind, goes
    // straight on.
    if (chapterId == 1 && ChapterLockType() == LockedByChapter) {
        if (IsSolo()) return;  // only the menu button stays usable
        StartRoutine(WaitPartnerChapterPurchesData());
        return;
    }
    ChapterPurchesCheckEnd();
}

Routine GameClearUI::WaitPartnerChapterPurchesData() {
    platform::Ref<ModalWaitingScenario> waiting(
        ModalFacade::ShowWaitingScenario(false, WaitingVisibility::Invisible));
    const UserProfileRecord* status = UserStatus();
    // An unknown status counts as not unlocked.
    const bool own = status && status->AllChapterUnlocked;
    GroupScenarioManager* group = GroupScenarioManager::Instance();
    RealtimeSession* client = group ? group->Client() : nullptr;
    RealtimePlayer* local = client ? client->GetLocalPlayer() : nullptr;
    // `local` can be set only when `client` is, so testing it first covers both pointers. The wait
    // begins only if the flag was really sent, and ends at once if the partner's flag has already
    // come.
    if (local && client->Client() && local->SendChapterPurchaseEvent(*client->Client(), own)) {
        while (!m_partnerDataReceived) co_yield Wait::NextFrame();
    } else {
        Log::Error("GameClearUI: no room to send the chapter-purchase flag to; the partner counts as locked");
    }
    if (ModalWaitingScenario* modal = waiting.Get()) modal->Hide();
    // One player with the chapters unlocked is enough for both to go on; the purchase message
    // appears only when neither has them.
    if (own || m_partnerAllChaptersUnlocked) {
        ChapterPurchesCheckEnd();
        co_return;
    }
    // Chooses between the host's and the guest's texts; without a group manager the guest's are
    // used.
    const bool host = group && group->IsHost();
    const platform::Ref<GameClearUI> self(this);
    ModalFacade::ShowMessageModal(
        I18N(host ? "CHAPTER_PURCHASE_HOST_POPUP_DETAIL" : "CHAPTER_PURCHASE_GUEST_POPUP_DETAIL"),
        I18N(host ? "CHAPTER_PURCHASE_HOST_POPUP_TITLE" : "CHAPTER_PURCHASE_GUEST_POPUP_TITLE"), [self] {
            GameClearUI* screen = self.Get();
            if (!screen) return;
            // The purchase panel is loaded under this screen's parent, beside the screen and not
            // inside it.
            platform::scene::Transform* parent = screen->GetTransform().Parent();
            const std::string path = EngineV1PrefabTable::CHAPTER_PURCHASE_UI();
            // If the panel cannot be shown, nobody would report its closing, so the sequence is
            // continued from here.
            if (path.empty() || !parent || !TRUIManager::LoadUIBase(path, parent, nullptr, true)) {
                Log::Error(
                    "GameClearUI: the chapter purchase panel ({}) does not load; going on to the "
                    "next chapter",
                    path);
                screen->ChaptterPurchaseEnd();
            }
        });
}

void GameClearUI::ChapterPurchesCheckEnd() {
    // The ticket video needs all three: a clear bonus was granted, some ad kind is enabled, and
    // the drama is not sold by chapter. Otherwise the next-chapter panel follows directly.
    if (ClearBonus().Granted() && AnyAdNetworkEnabled() && ChapterLockType() != LockedByChapter) {
        const platform::Ref<GameClearUI> self(this);
        // The steps are nested: the modal reports a count, TicketProcess shows it, and its
        // OnFinished starts the last panel. A count of 0 passes through the same chain, so
        // declining the video does not stop the sequence.
        StartRoutine(TicketAdBounusProcess([self](std::int32_t count) {
            GameClearUI* screen = self.Get();
            if (!screen) return;
            screen->StartRoutine(screen->TicketProcess(count, [self] {
                if (GameClearUI* s = self.Get())
                    s->StartRoutine(s->NextEpisodeProcess(s->OnClearEventFinished));
            }));
        }));
        return;
    }
    StartRoutine(NextEpisodeProcess(OnClearEventFinished));
}

Routine GameClearUI::TicketAdBounusProcess(std::function<void(std::int32_t)> result) {
    GameUIManager* ui = GameUIManager::Instance();
    ModalTicketBounusAd* modal = ui ? ui->ShowModal<ModalTicketBounusAd>(
                                          ModalPrefabTable::MODAL_TICKET_BONUS_AD(), nullptr, nullptr, true)
                                    : nullptr;
    // `result` must run on this path too, since the rest of the sequence hangs on it; 0 stands for
    // no tickets.
    if (!modal) {
        Log::Error("GameClearUI: the ticket-bonus modal does not open; no tickets are offered");
        result(0);
        co_return;
    }
    // The optional tells "no report yet" from "reported 0", which a plain number starting at 0
    // could not.
    auto reported = std::make_shared<std::optional<std::int32_t>>();
    modal->OnFinished = [reported](std::int32_t, std::int32_t assetNum) { *reported = assetNum; };
    modal->SetTicketNum(VideoBonus().AssetNum);
    const platform::Ref<ModalTicketBounusAd> alive(modal);
    // A modal destroyed without a report counts as closed: no tickets.
    while (!*reported && alive) co_yield Wait::NextFrame();
    // A report of 3 passes on 3; a modal that vanished without one passes on 0.
    result(reported->value_or(0));
}

Routine GameClearUI::TicketProcess(std::int32_t count, std::function<void()> finished) {
    BonusTickt& panel = m_ticketBonus;
    // Must be set before the early paths below, because OnClickTicketBonus takes the callback from
    // the panel.
    panel.OnFinished = std::move(finished);
    panel.ButtonState = ClearButtonState::CantTouch;
    SetMenuInteractable(false);
    if (AssetInfo* counter = m_common.assetInfo.Get()) {
        counter->SetRubyFlag(false);
        counter->UpdateParam();
        counter->SyncTiming = AssetSyncTiming::Manual;
    }
    SetAddButtonInteractable(false);
    // With no tickets the panel is never opened. The state has to be CanTouch before the direct
    // call, or OnClickTicketBonus would return early and `finished` would never run.
    if (count < 1) {
        co_yield Wait::NextFrame();
        SetMenuInteractable(true);
        panel.ButtonState = ClearButtonState::CanTouch;
        OnClickTicketBonus();
        co_return;
    }
    SetText(panel.TicktNumText, std::to_string(count));
    SetShown(panel.Parent, true);
    // The amount is shown but not counted up; the panel is unlocked here because the code at the
    // end is not reached.
    if (!UserStatus()) {
        SetMenuInteractable(true);
        panel.ButtonState = ClearButtonState::CanTouch;
        co_return;
    }
    co_yield Wait::Seconds(FlyInDelay);
    AssetInfo* counter = m_common.assetInfo.Get();
    co_yield Wait::For(FlyIn(panel.TicktImage.Get(), panel.TicktEffectImage.Get(),
                             counter ? counter->AssetIconTicket.Get() : nullptr));
    counter = m_common.assetInfo.Get();
    // If the counter or the status is gone, only the count-up is skipped; the panel below is still
    // unlocked. Holding 4 tickets with a count of 3 counts up to 7.
    if (const UserProfileRecord* status = UserStatus(); counter && status) {
        auto counted = std::make_shared<bool>(false);
        counter->SetAssetNum(status->Ticket + count, true, [counted] { *counted = true; });
        while (!*counted) co_yield Wait::NextFrame();
    }
    SetMenuInteractable(true);
    panel.ButtonState = ClearButtonState::CanTouch;
}

Routine GameClearUI::NextEpisodeProcess(std::function<void(const ScenarioRef&)> finish) {
    // The review comes only after chapter 4, and only while the store's own check allows it. The
    // loop runs until the modal is destroyed; a modal that did not open ends it immediately.
    if (CurrentScenario.ChapterId == 4 && ModalReviewStore::IsOpenPopup()) {
        const platform::Ref<ModalReviewStore> review(ModalFacade::ShowModal<ModalReviewStore>(
            ModalPrefabTable::MODAL_REVIEW_STORE(), nullptr, nullptr, true));
        while (review) co_yield Wait::NextFrame();
    }
    // Refreshed before the panel appears, so the tap compares the chapter's cost with a current
    // ticket number.
    co_yield Wait::For(WaitUserStatus());
    if (AssetInfo* counter = m_common.assetInfo.Get()) {
        counter->SetRubyFlag(false);
        // Ends the Manual timing of the earlier panels; OnClickNextChapterNext sets Manual again
        // for its count-down.
        counter->SyncTiming = AssetSyncTiming::Update;
    }
    SetAddButtonInteractable(true);
    NextChapter& panel = m_nextEpisdode;
    panel.OnFinished = std::move(finish);
    panel.ButtonState = ClearButtonState::CantTouch;
    const ScenarioRef next = OfferedScenario();
    const std::string id = std::to_string(next.ChapterId);
    // For chapter 5 this joins the texts of "MASTER_CHPATER_SHORT_5" and "MASTER_CHPATER_NAME_5"
    // with a space.
    SetText(panel.Text, I18N("MASTER_CHPATER_SHORT_" + id) + " " + I18N("MASTER_CHPATER_NAME_" + id));
    SetShown(panel.Parent, true);
    ShowNextChapterCost(next);
    // Unlocked last, after the callback, text and cost are all in place.
    panel.ButtonState = ClearButtonState::CanTouch;
}

void GameClearUI::ShowNextChapterCost(const ScenarioRef& next) {
    FrameAssetNumber* cost = m_nextCost.Get();
    // A drama sold by chapter charges no tickets at this point, so both the cost and the asset
    // counter are hidden.
    if (ChapterLockType() == LockedByChapter) {
        if (cost) {
            cost->SetAssetNum(0);
            cost->GetGameObject().SetActive(false);
        }
        SetShown(m_common.assetInfo, false);
        return;
    }
    if (!cost) return;
    cost->SetAssetNum(next.CostAssetNum);
    // Ruby and ticket costs are shown with their own picture; for another group the number is set
    // but its object is hidden.
    const bool known = next.CostAssetGroupId == AssetGroupTicket || next.CostAssetGroupId == AssetGroupRuby;
    cost->GetGameObject().SetActive(known);
    if (known) cost->SetRubyFlag(next.CostAssetGroupId == AssetGroupRuby);
}

Routine GameClearUI::FlyIn(platform::ui::Image* from, platform::ui::Image* effect,
                           platform::scene::Transform* to) {
    // A missing image or target makes this end at once, and the waiting caller goes on to its
    // count-up.
    if (!from || !effect || !to) co_return;
    // The raw pointers are used only before the first wait; afterwards the moving image is reached
    // through this Ref, which shows whether it still exists. Start and target are also read once,
    // so a counter that moves during the flight is not followed.
    const platform::Ref<platform::ui::Image> image(effect);
    const glm::vec3 start = from->GetTransform().Position();
    const glm::vec3 target = to->Position();
    const glm::vec3 startScale(1), targetScale(0);
    effect->GetTransform().SetPosition(start);
    effect->GetTransform().SetLocalScale(startScale);
    effect->GetGameObject().SetActive(true);
    double t = 0;
    while (true) {
        if (!image) co_return;
        platform::scene::Transform& moved = image->GetTransform();
        // Tested before the position is computed, so the last step lands exactly on the target
        // even when a long frame overshoots the time. The image is then hidden at scale 0; the
        // next flight restores its position and scale.
        if (t >= FlyInSeconds) {
            moved.SetPosition(target);
            moved.SetLocalScale(targetScale);
            image->GetGameObject().SetActive(false);
            co_return;
        }
        // The position moves evenly while the scale follows the fifth power, so the image shrinks
        // mostly near the end. At half the time it is halfway there with scale 1 - 0.03125 =
        // 0.96875; at 0.9 of the time the scale is about 0.41.
        const float f = static_cast<float>(std::clamp(t / FlyInSeconds, 0.0, 1.0));
        const float eased = static_cast<float>(std::pow(t / FlyInSeconds, 5));
        moved.SetPosition(start + (target - start) * f);
        moved.SetLocalScale(startScale + (targetScale - startScale) * eased);
        t += platform::loop::Time::DeltaTime();
        co_yield Wait::NextFrame();
    }
}

Routine GameClearUI::WaitUserStatus() {
    // Shared with the success callback, which may run after this routine has been dropped.
    auto done = std::make_shared<bool>(false);
    RetrySchedule::Run(
        *this, "The user status refresh",
        [](std::function<void()> succeeded, std::function<void()> failed) {
            ApiManager* api = ApiManager::Instance();
            // Without a client the refresh is reported as succeeded, so the waiting panels
            // continue with the status they have instead of retrying.
            if (!api) {
                Log::Warning("GameClearUI: no server client to refresh the user status");
                succeeded();
                return;
            }
            api->RequestUserStatus(std::move(succeeded), std::move(failed));
        },
        [done] { *done = true; });
    while (!*done) co_yield Wait::NextFrame();
}

}  // namespace game
