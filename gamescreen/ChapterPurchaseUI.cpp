/*
 * Runs the purchase and the restore as chains of callbacks. A tap passes TakeTap, then LockRequest
 * asks the server for the product: a grant leads to Buy or Restore, a refusal to the wait for the
 * partner, a lost request back to the buttons. The endings after a grant hide the loading modal,
 * release the lock and tell the partner the result. Callbacks hold a Ref to the panel and look it
 * up again, because the panel may be destroyed before an answer arrives. The list of live panels
 * routes the partner's news to those on the receiving session.
 */
#include "gamescreen/ChapterPurchaseUI.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "api/ApiManager.h"
#include "api/ServerLogger.h"
#include "api/ShopRecords.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "gamescreen/GameClearUI.h"
#include "gamescreen/GameUIManager.h"
#include "groupplay/GroupPlayHooks.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/RealtimePlayer.h"
#include "groupplay/RealtimeSession.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/loop/Input.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Button.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PurchaseManager.h"

namespace game {

using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;
using platform::scene::GameObject;

namespace {

// The live panels, which the partner's purchase end reaches.
std::vector<platform::Ref<ChapterPurchaseUI>> s_panels;
// Panels enabled now: multi-touch is off while there is one.
int s_enabledPanels = 0;
// Both statics outlive the panels, so they are reset together. A count left at 1 would make the
// next OnEnable skip turning multi-touch off.
PF_STATIC_RESET(ChapterPurchaseUI_Panels, [] {
    s_panels.clear();
    s_enabledPanels = 0;
});

std::string I18N(const std::string& key) { return MasterDataManager::Localised(key); }

// Without a user data manager this is false, so the callers take their failure path rather than
// count a purchase as done.
bool AllChaptersUnlocked() {
    UserDataManager* user = UserDataManager::Instance();
    return user && user->UserStatus().AllChapterUnlocked;
}

}  // namespace

void ChapterPurchaseUI::Describe(platform::scene::Schema<ChapterPurchaseUI>& s) {
    s.Method("OnClickBuyChapter", &ChapterPurchaseUI::OnClickBuyChapter);
    s.Method("OnClickRestore", &ChapterPurchaseUI::OnClickRestore);
    s.Method("OnClickReturnToStartMenu", &ChapterPurchaseUI::OnClickReturnToStartMenu);
}

// Statics

void ChapterPurchaseUI::ReceiveChapterPurchaseEndEvent(RealtimeSession& receiver, bool purchased) {
    // Copied: a panel may close, and another be made, while it takes the news.
    const auto panels = s_panels;
    bool taken = false;
    for (const auto& ref : panels) {
        ChapterPurchaseUI* panel = ref.Get();
        // A panel without a session has a null Client(), which never equals the receiver's
        // address, so it is passed over like one on another session.
        if (!panel || panel->Client() != &receiver) continue;
        panel->OnPartnerPurchaseEnd(purchased);
        taken = true;
    }
    if (!taken)
        Log::Warning("ChapterPurchaseUI: the partner's purchase end came with no purchase panel open");
}

std::optional<ShopProductData> ChapterPurchaseUI::ChapterProduct() {
    const MasterDataManager* master = MasterDataManager::Instance();
    if (!master || !master->ShopProductResponseData || !master->ShopProductResponseData->ProductList)
        return {};
    // The product is returned as a copy, so callbacks can keep it whatever later happens to the
    // list.
    for (const ShopProductData& product : *master->ShopProductResponseData->ProductList)
        if (product.AssetGroupId == ChapterProductGroup) return product;
    return {};
}

// The early exits call `failed` before this returns, so callers must have their state and modals
// ready first. Each callback may be empty and is tested before use. `success` is reached only past
// the product check, which is why callers may dereference their optional inside it.
void ChapterPurchaseUI::LockRequest(const std::optional<ShopProductData>& product, bool lock,
                                    std::function<void()> success, std::function<void()> failed,
                                    std::function<void()> lost) {
    if (!product) {
        if (failed) failed();
        return;
    }
    ApiManager* api = ApiManager::Instance();
    if (!api) {
        Log::Error("ChapterPurchaseUI: no server client to ask for the product lock");
        if (failed) failed();
        return;
    }
    api->RequestProductLock(
        product->Sku, lock,
        [success = std::move(success), failed = std::move(failed)](bool granted) {
            // The answer is read the same way for a release. Callers that release pass one
            // function for all three results, so they go on whatever the server says.
            const auto& next = granted ? success : failed;
            if (next) next();
        },
        [lock, lost = std::move(lost)] {
            Log::Warning("ChapterPurchaseUI: the product {} request did not come back",
                         lock ? "lock" : "release");
            if (lost) lost();
        });
}

// Life cycle

void ChapterPurchaseUI::Awake() {
    // A missing restore button leaves an empty Ref here; the binding loop below is what logs it.
    auto* restore = GetElement<platform::scene::Transform>(NameRestore);
    restoreButton = platform::Ref<GameObject>(restore ? &restore->GetGameObject() : nullptr);
    if (GameObject* button = restoreButton.Get()) button->SetActive(false);
    const platform::Ref<ChapterPurchaseUI> self(this);
    const std::pair<const char*, void (ChapterPurchaseUI::*)()> bindings[] = {
        {NameBuy, &ChapterPurchaseUI::OnClickBuyChapter},
        {NameRestore, &ChapterPurchaseUI::OnClickRestore},
        {NameReturn, &ChapterPurchaseUI::OnClickReturnToStartMenu}};
    for (const auto& [name, handler] : bindings) {
        auto* button = GetElement<platform::ui::Button>(name);
        if (!button) {
            Log::Error("ChapterPurchaseUI: the template has no button named {}", name);
            continue;
        }
        // The button keeps a Ref and a member pointer rather than `this`, so a tap that comes
        // after the panel is destroyed does nothing.
        button->OnClick.Add([self, handler = handler] {
            if (ChapterPurchaseUI* panel = self.Get()) (panel->*handler)();
        });
    }
    // A group given through SetGroup before Awake is kept; the live manager is only the fallback.
    if (!m_group) m_group = platform::Ref<GroupScenarioManager>(GroupScenarioManager::Instance());
    s_panels.push_back(self);
    // Every panel installs the same static function, so a second panel changes nothing. OnDestroy
    // removes it with the last one.
    GroupPlayHooks::OnChapterPurchaseEnd = &ChapterPurchaseUI::ReceiveChapterPurchaseEndEvent;
}

void ChapterPurchaseUI::OnEnable() {
    // Only the step from 0 to 1 turns multi-touch off. With two panels the count goes 1, 2 and
    // back 1, 0, and multi-touch returns at the last step alone.
    if (s_enabledPanels++ == 0) platform::loop::Input::SetMultiTouchEnabled(false);
}

void ChapterPurchaseUI::OnDisable() {
    // The count is tested before it is lowered: after a static reset with a panel still enabled it
    // would otherwise reach -1, and the next OnEnable would miss its step from 0.
    if (s_enabledPanels > 0 && --s_enabledPanels == 0) platform::loop::Input::SetMultiTouchEnabled(true);
}

void ChapterPurchaseUI::OnDestroy() {
    // Dead references go together with this panel, so that the empty test below means no live
    // panel is left to take the hook's news.
    std::erase_if(s_panels,
                  [this](const platform::Ref<ChapterPurchaseUI>& p) { return !p || p.Get() == this; });
    if (s_panels.empty()) GroupPlayHooks::OnChapterPurchaseEnd = nullptr;
}

void ChapterPurchaseUI::SetGroup(GroupScenarioManager& group) {
    m_group = platform::Ref<GroupScenarioManager>(&group);
}

RealtimeSession* ChapterPurchaseUI::Client() const {
    const GroupScenarioManager* group = m_group.Get();
    return group ? group->Client() : nullptr;
}

// Buttons

bool ChapterPurchaseUI::TakeTap() {
    // The buttons share this one flag, and it drops before the routine starts, so a second tap in
    // the same frame is refused on whichever button it lands.
    if (!m_buttonsEnabled) return false;
    m_buttonsEnabled = false;
    StartRoutine(EnableButton());
    return true;
}

Routine ChapterPurchaseUI::EnableButton() {
    co_yield Wait::Seconds(EnableDelay);
    m_buttonsEnabled = true;
}

void ChapterPurchaseUI::OnClickBuyChapter() {
    if (!TakeTap()) return;
    const std::optional<ShopProductData> product = ChapterProduct();
    // IsRestore is false from here until the attempt ends. The refused and lost paths below set it
    // back to true, as do OnPurchased and the failure message's callback.
    PurchaseContext::IsRestore = false;
    const platform::Ref<ChapterPurchaseUI> self(this);
    LockRequest(
        product, true,
        [self, product] {
            if (ChapterPurchaseUI* panel = self.Get()) panel->Buy(*product);
        },
        [self] {
            // The partner buys (or no product is sold here): this device buys nothing.
            PurchaseContext::IsRestore = true;
            if (ChapterPurchaseUI* panel = self.Get()) panel->StartWaitingForPartner();
        },
        [self] {
            PurchaseContext::IsRestore = true;
            if (ChapterPurchaseUI* panel = self.Get()) panel->LockLost();
        });
}

void ChapterPurchaseUI::OnClickRestore() {
    if (!TakeTap()) return;
    // The loading modal goes up before the lock is asked for, while the buy path shows it only
    // after the grant. That is why the refused path here has to hide it before the wait starts.
    m_loadingModal = platform::Ref<TRUIBase>(ModalFacade::ShowLoading(false, LoadingStyle::Normal));
    const std::optional<ShopProductData> product = ChapterProduct();
    // Empty callbacks are set before the lock request; Restore passes the real pair once the lock
    // is granted.
    if (PurchaseManager* store = PurchaseManager::Instance()) store->SetRestoreCallback(nullptr, nullptr);
    const platform::Ref<ChapterPurchaseUI> self(this);
    LockRequest(
        product, true,
        [self, product] {
            if (ChapterPurchaseUI* panel = self.Get()) panel->Restore(*product);
        },
        [self] {
            if (ChapterPurchaseUI* panel = self.Get()) {
                panel->HideLoadingModal();
                panel->StartWaitingForPartner();
            }
        },
        [self] {
            if (ChapterPurchaseUI* panel = self.Get()) panel->LockLost();
        });
}

void ChapterPurchaseUI::OnClickReturnToStartMenu() {
    if (!TakeTap()) return;
    ServerLogger::LogMatchingBreak(0);
    // The hook may be unset. The panel then stays open, and its buttons come back after their
    // rest.
    if (auto end = GroupPlayHooks::EndMatching)
        end(true);
    else
        Log::Error("ChapterPurchaseUI: nothing ends the matching; the panel stays");
}

// Buying

void ChapterPurchaseUI::Buy(const ShopProductData& product) {
    // The modal is shown before the store is looked up, so each way out, a missing store included,
    // ends in a handler that hides it.
    m_loadingModal = platform::Ref<TRUIBase>(ModalFacade::ShowLoading(false, LoadingStyle::Normal));
    PurchaseManager* store = PurchaseManager::Instance();
    if (!store) {
        Log::Error("ChapterPurchaseUI: no purchase manager to buy {}", product.Sku);
        OnPurchaseFailed(product);
        return;
    }
    const platform::Ref<ChapterPurchaseUI> self(this);
    // The callbacks own copies of the product, because the reference passed in may be gone by the
    // time the store answers.
    store->BuyNonConsumable(
        product.Sku,
        [self, product] {
            if (ChapterPurchaseUI* panel = self.Get()) panel->OnPurchased(product);
        },
        [self, product] {
            if (ChapterPurchaseUI* panel = self.Get()) panel->OnPurchaseFailed(product);
        });
}

void ChapterPurchaseUI::OnPurchased(const ShopProductData& product) {
    // The store's word is not the unlock: the server's user status is.
    if (!AllChaptersUnlocked()) {
        Log::Warning("ChapterPurchaseUI: the purchase of {} went through but the chapters are still locked",
                     product.Sku);
        // Still locked is handled as a failed purchase: the player sees the failure message, the
        // partner is told false and this panel stays open.
        OnPurchaseFailed(product);
        return;
    }
    PurchaseContext::IsRestore = true;
    HideLoadingModal();
    // The partner is told at once, without waiting for the lock's release.
    SendPurchaseEnd(true);
    ModalFacade::ShowMessageModal(I18N("CHAPTER_PURCHASE_COMPLETE_DETAIL"),
                                  I18N("CHAPTER_PURCHASE_COMPLETE_TITLE"), nullptr, nullptr, false);
    const platform::Ref<ChapterPurchaseUI> self(this);
    auto close = [self] {
        if (ChapterPurchaseUI* panel = self.Get()) panel->Close();
    };
    // The panel closes when the release is answered. The same `close` serves all three results, so
    // a refused or lost release cannot keep it open.
    LockRequest(product, false, close, close, close);
}

void ChapterPurchaseUI::OnPurchaseFailed(const ShopProductData& product) {
    HideLoadingModal();
    const platform::Ref<ChapterPurchaseUI> self(this);
    // The release and the partner's news hang on this message's callback, so the lock is held and
    // the partner keeps waiting while the message is up.
    ModalFacade::ShowMessageModal(
        I18N("PURCHASE_FAILED"), I18N("PURCHASE_FAILED_TITLE"),
        [self, product] {
            PurchaseContext::IsRestore = true;
            auto tellPartner = [self] {
                if (ChapterPurchaseUI* panel = self.Get()) panel->SendPurchaseEnd(false);
            };
            // The partner hears of the failure after the release is answered, so when the release
            // is granted the lock is already free as its wait ends.
            LockRequest(product, false, tellPartner, tellPartner, tellPartner);
        },
        nullptr, true);
}

// Restoring

void ChapterPurchaseUI::Restore(const ShopProductData& product) {
    // The loading modal is already up from OnClickRestore; OnRestored and OnRestoreFailed take it
    // down.
    PurchaseManager* store = PurchaseManager::Instance();
    if (!store) {
        Log::Error("ChapterPurchaseUI: no purchase manager to restore {}", product.Sku);
        OnRestoreFailed(product);
        return;
    }
    const platform::Ref<ChapterPurchaseUI> self(this);
    store->RestorePurchases(
        [self, product] {
            if (ChapterPurchaseUI* panel = self.Get()) panel->OnRestored(product);
        },
        [self, product] {
            if (ChapterPurchaseUI* panel = self.Get()) panel->OnRestoreFailed(product);
        });
}

void ChapterPurchaseUI::OnRestored(const ShopProductData& product) {
    ApiManager* api = ApiManager::Instance();
    if (!api) {
        Log::Error("ChapterPurchaseUI: no server client to confirm the restore");
        OnRestoreFailed(product);
        return;
    }
    const platform::Ref<ChapterPurchaseUI> self(this);
    // The store's success only starts the check. The user status is requested again first, and the
    // unlock flag read in the callback decides, so a store account without the unlock ends as a
    // failed restore.
    api->RequestUserStatus(
        [self, product] {
            ChapterPurchaseUI* panel = self.Get();
            if (!panel) return;
            if (!AllChaptersUnlocked()) {
                panel->OnRestoreFailed(product);
                return;
            }
            PurchaseContext::IsRestore = true;
            panel->HideLoadingModal();
            panel->SendPurchaseEnd(true);
            auto close = [self] {
                if (ChapterPurchaseUI* p = self.Get()) p->Close();
            };
            LockRequest(product, false, close, close, close);
        },
        [self, product] {
            if (ChapterPurchaseUI* panel = self.Get()) panel->OnRestoreFailed(product);
        });
}

// No message is shown here, unlike after a failed purchase, so the release starts at once.
void ChapterPurchaseUI::OnRestoreFailed(const ShopProductData& product) {
    HideLoadingModal();
    PurchaseContext::IsRestore = true;
    const platform::Ref<ChapterPurchaseUI> self(this);
    auto tellPartner = [self] {
        if (ChapterPurchaseUI* panel = self.Get()) panel->SendPurchaseEnd(false);
    };
    LockRequest(product, false, tellPartner, tellPartner, tellPartner);
}

// The partner

void ChapterPurchaseUI::SendPurchaseEnd(bool purchased) {
    RealtimeSession* client = Client();
    RealtimePlayer* local = client ? client->GetLocalPlayer() : nullptr;
    // The order of the tests matters: a local player implies a session, so `client` may be used
    // from the second test on.
    if (!local || !client->Client() || !local->SendChapterPurchaseEndEvent(*client->Client(), purchased))
        Log::Warning("ChapterPurchaseUI: no room to tell the partner the purchase ended ({})", purchased);
}

void ChapterPurchaseUI::OnPartnerPurchaseEnd(bool purchased) {
    m_partnerEndReceived = true;
    m_partnerPurchased = purchased;
    HideLoadingModal();
    // The wait is stopped here instead of being left to see the flag on a later frame, and
    // clearing the handle makes IsWaitingForPartner false at once.
    if (m_waitRoutine) {
        StopRoutine(*m_waitRoutine);
        m_waitRoutine.reset();
    }
    HideLoading();
    // After a false result the panel stays open with the modals gone, so the player can try again.
    if (purchased) Close();
}

void ChapterPurchaseUI::StartWaitingForPartner() {
    // A stopped routine never reaches the reset at its own end, so the old handle is replaced
    // here.
    if (m_waitRoutine) StopRoutine(*m_waitRoutine);
    m_waitRoutine = StartRoutine(WaitPartnerChapterPurches());
}

Routine ChapterPurchaseUI::WaitPartnerChapterPurches() {
    // An end the partner sent before this wait belongs to an earlier attempt: only a new one
    // ends this wait.
    m_partnerEndReceived = false;
    // The earlier modal is hidden before its Ref is overwritten, since nothing here could reach it
    // afterwards.
    if (ModalWaitingScenario* shown = m_waitingModal.Get()) shown->Hide();
    m_waitingModal = platform::Ref<ModalWaitingScenario>(
        ModalFacade::ShowWaitingScenario(false, WaitingVisibility::Invisible));
    // The block button is switched on separately from the modal's visibility. A modal without one
    // is still used.
    if (ModalWaitingScenario* modal = m_waitingModal.Get())
        if (auto* block = modal->GetElement<platform::ui::Button>("BtnBlock"))
            block->GetGameObject().SetActive(true);
    while (!m_partnerEndReceived) co_yield Wait::NextFrame();
    m_waitRoutine.reset();
}

void ChapterPurchaseUI::LockLost() {
    HideLoadingModal();
    // The buttons are given back right away, even if their rest is still running.
    m_buttonsEnabled = true;
}

// Closing

void ChapterPurchaseUI::HideLoadingModal() {
    // The member is emptied before Hide runs, so a repeated or nested call finds nothing left to
    // hide.
    if (TRUIBase* loading = std::exchange(m_loadingModal, nullptr).Get()) loading->Hide();
}

void ChapterPurchaseUI::HideLoading() {
    HideLoadingModal();
    if (ModalWaitingScenario* waiting = std::exchange(m_waitingModal, nullptr).Get()) waiting->Hide();
}

void ChapterPurchaseUI::Close() {
    // This test lets only the first call through. The release's answer and the partner's news can
    // both lead here, and the chapter-clear screen must be moved on once.
    if (!GetGameObject().ActiveSelf()) return;
    GetGameObject().SetActive(false);
    if (GameClearUI* screen = ClearScreen())
        screen->ChaptterPurchaseEnd();
    else
        Log::Error("ChapterPurchaseUI: no chapter-clear screen to go on with");
}

GameClearUI* ChapterPurchaseUI::ClearScreen() const {
    // The panel's siblings are searched in child order before the in-game UI is asked. The cast
    // there gives null when its clear screen is of another type.
    if (const platform::scene::Transform* parent = GetTransform().Parent())
        for (int i = 0; i < parent->ChildCount(); ++i)
            if (auto* screen = parent->GetChild(i).GetGameObject().GetComponent<GameClearUI>()) return screen;
    const GameUIManager* ui = GameUIManager::Instance();
    return ui ? dynamic_cast<GameClearUI*>(ui->ClearScreen()) : nullptr;
}

}  // namespace game
