/*
 * Takes one hint button from a press to an opened hint. A press on an open hint goes straight to
 * the dialog, while a locked one passes the checks in OnClickHint, in group play waits for the
 * partner's agreement, and then reaches RequestPurchaseHint. The answer to the purchase comes back
 * in OnPurchased or OnPurchaseFailed, and Update sends a failed one again after its delay. m_state
 * ties these steps together: a press counts in IDLE alone, and an answer to the agreement counts
 * in WAIT_SYNC alone. Callbacks hold a reference to the button and check it first, since the
 * button may be gone by then.
 */
#include "pages/CryptoHintBtnItem.h"

#include "api/ApiManager.h"
#include "base/ServerLogContext.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "engine/RunningStory.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "pages/CryptoSelectHintDialogItem.h"
#include "pages/CryptographPageWindow.h"
#include "pages/ItemSearch.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/RetrySchedule.h"

namespace game {

using platform::log::Log;
using platform::scene::GameObject;
using platform::ui::Button;
using platform::ui::Text;

namespace {

// A child that is not found gives an empty reference, which Show skips, so a template may lack a
// part without breaking the others.
platform::Ref<GameObject> Part(const platform::scene::Transform& root, const char* name) {
    return platform::Ref<GameObject>(FindDescendant(root, name));
}

void Show(const platform::Ref<GameObject>& part, bool on) {
    if (GameObject* o = part.Get()) o->SetActive(on);
}

// The hint of this number in the page's puzzle; null when there is none.
CryptographHintData* FindHint(CryptographPageWindow* page, std::int32_t hintNo) {
    if (!page || !page->CryptoData()) return nullptr;
    for (CryptographHintData& hint : page->CryptoData()->HintDataList)
        if (hint.HintNo == hintNo) return &hint;
    return nullptr;
}

}  // namespace

void CryptoHintBtnItem::Awake() {
    // When SetParam came first, going on here would replace the hint it stored with the blank one.
    if (m_bound) return;
    Bind();
    m_state = HintButtonState::IDLE;
    CryptographHintData blank;
    // Number 0 matches none of the three number images, so all of them stay off until a real hint
    // is set.
    blank.HintNo = 0;
    SetParam(false, blank);
}

void CryptoHintBtnItem::Bind() {
    m_bound = true;
    const auto& root = GetTransform();
    m_imageHint[0] = Part(root, NameImageHint1);
    m_imageHint[1] = Part(root, NameImageHint2);
    m_imageHint[2] = Part(root, NameImageHint3);
    m_verticalLine = Part(root, NameVerticalLine);
    m_imageAnswer = Part(root, NameImageAnswer);
    m_assetBtn = Part(root, NameAssetBtn);
    m_openBtn = Part(root, NameOpenBtn);
    m_numDisable = Part(root, NameNumDisable);
    m_btnDisable = Part(root, NameBtnDisable);
    m_imageRuby = Part(root, NameImageRuby);
    m_textHint = platform::Ref<Text>(FindDescendantComponent<Text>(root, NameTextHint));
    m_rubyNum = platform::Ref<Text>(FindDescendantComponent<Text>(root, NameRubyNum));
    m_button = platform::Ref<Button>(FindDescendantComponent<Button>(root, NameBtnHint));
    if (Button* button = m_button.Get()) {
        // Listeners already on the button are dropped, so that one press leads to one OnClickHint.
        button->OnClick.Clear();
        button->OnClick.Add([self = platform::Ref<CryptoHintBtnItem>(this)] {
            if (self) self->OnClickHint();
        });
    } else {
        Log::Error("Hint button {} has no \"{}\"", GetGameObject().Name(), NameBtnHint);
    }
}

void CryptoHintBtnItem::SetParent(CryptoSelectHintDialogItem* dialog) {
    m_parent = platform::Ref<CryptoSelectHintDialogItem>(dialog);
}

CryptoSelectHintDialogItem* CryptoHintBtnItem::Parent() const { return m_parent.Get(); }

CryptographPageWindow* CryptoHintBtnItem::Page() const {
    CryptoSelectHintDialogItem* dialog = m_parent.Get();
    return dialog ? dialog->Parent() : nullptr;
}

std::string CryptoHintBtnItem::TitleKey(const CryptographHintData& hint) {
    if (hint.IsAnswer) return "GSD11_ANSWER";
    switch (hint.HintNo) {
        case 1: return "GSD11_HINT1";
        case 2: return "GSD11_HINT2";
        case 3: return "GSD11_HINT3";
        default: return {};
    }
}

void CryptoHintBtnItem::SetParam(bool enabled, const CryptographHintData& hint) {
    // Set up before its object first woke (a copy made inactive): bound here, and Awake keeps it.
    if (!m_bound) Bind();
    m_enabled = enabled;
    m_hint = hint;
    ShowChildren();
}

void CryptoHintBtnItem::ShowChildren() {
    // Index i stands for hint number i + 1: HintNo 2 turns on m_imageHint[1] and turns the other
    // two off.
    for (int i = 0; i < 3; ++i) Show(m_imageHint[i], m_hint.HintNo == i + 1);
    Show(m_verticalLine, m_hint.HintNo == 2 || m_hint.HintNo == 3);
    if (Text* title = m_textHint.Get()) {
        const std::string key = TitleKey(m_hint);
        // An empty key gives an empty title without a lookup.
        title->SetContent(key.empty() ? std::string() : MasterDataManager::Localised(key));
    }
    Show(m_imageAnswer, m_hint.IsAnswer);
    // Exactly one of these two parts is wanted at a time, so both follow the same flag, one of
    // them inverted.
    Show(m_assetBtn, m_hint.IsLock);
    Show(m_openBtn, !m_hint.IsLock);
    if (Text* price = m_rubyNum.Get()) price->SetContent(std::to_string(m_hint.UnlockRubyNum));
    Show(m_numDisable, !m_enabled);
    Show(m_btnDisable, !m_enabled);
    if (Button* button = m_button.Get()) button->SetInteractable(m_enabled);
}

void CryptoHintBtnItem::OnClickHint() {
    // Any state but IDLE swallows the press, so a second tap during an agreement, a request or a
    // retry delay cannot start a second purchase.
    if (!m_enabled || m_state != HintButtonState::IDLE) return;
    CryptoSelectHintDialogItem* dialog = m_parent.Get();
    // An open hint costs nothing, so it skips the time and ruby checks below.
    if (!m_hint.IsLock) {
        if (dialog) dialog->OnClickHint(m_hint);
        return;
    }
    UserDataManager* user = UserDataManager::Instance();
    if (!user) return;
    CryptographPageWindow* page = Page();
    if (page && page->IsDispTimeIsUp()) {
        if (dialog) dialog->OnClickClose();
        return;
    }
    // A balance equal to the price is enough: with a price of 5, 5 rubies go on and 4 lead to the
    // shop. The state is still IDLE at this point, so the button can be pressed again after the
    // shop.
    if (user->UserStatus().Ruby < m_hint.UnlockRubyNum) {
        auto shop = std::make_shared<UIDataMap>();
        (*shop)["tab"] = std::string("ruby");
        (*shop)["not_enough"] = std::string();
        ModalFacade::ShowShop(shop, false);
        return;
    }
    // The count belongs to one press; automatic retries go through RequestPurchaseHint and keep
    // it.
    m_failures = 0;
    const RunningStory* story = RunningStory::Current();
    // Without a running story there is no partner to ask, so this counts as one device;
    // RequestPurchaseHint then finds no story and gives up. A puzzle marked solo also skips the
    // agreement inside a group story.
    const bool oneDevice = !story || story->IsSoloPlay();
    const bool soloPuzzle = page && page->CryptoData() && page->CryptoData()->IsSoloPlay;
    if (oneDevice || soloPuzzle) {
        RequestPurchaseHint();
        return;
    }
    // The page's controller: a second device in one process passes its own to the page.
    GroupScenarioPlaybackController* playback =
        page ? page->Playback() : GroupScenarioPlaybackController::OfRunningStory();
    if (!playback) {
        Log::Error("Hint {}: a group game without its playback controller; nothing is bought", m_hint.HintNo);
        return;
    }
    // Set before the choice is sent, because both callbacks ignore an answer that arrives in any
    // other state.
    m_state = HintButtonState::WAIT_SYNC;
    m_waiting = platform::Ref<TRUIBase>(ModalFacade::ShowWaitingScenario(true, WaitingVisibility::Invisible));
    if (TRUIBase* waiting = m_waiting.Get())
        if (auto* block = FindDescendantComponent<Button>(waiting->GetTransform(), "BtnBlock"))
            block->GetGameObject().SetActive(true);
    // Each pause needs the resume in EndWaitSync. The controller is remembered in m_syncWith, so
    // that the one paused here is also the one resumed.
    playback->PauseInGame();
    m_syncWith = platform::Ref<GroupScenarioPlaybackController>(playback);
    const platform::Ref<CryptoHintBtnItem> self(this);
    const bool accepted = playback->SelectChoiceOutGame(
        m_hint.HintNo + OutGameChoiceBase,
        [self] {
            CryptoHintBtnItem* button = self.Get();
            // An answer that comes after the wait has ended elsewhere is dropped; otherwise a
            // withdrawn agreement could still buy the hint.
            if (!button || button->m_state != HintButtonState::WAIT_SYNC) return;
            button->EndWaitSync();
            button->m_state = HintButtonState::NEED_REQUEST_PURCHASE_HINT;
            button->RequestPurchaseHint();
        },
        [self](ChoiceFailureReason reason) {
            CryptoHintBtnItem* button = self.Get();
            if (!button || button->m_state != HintButtonState::WAIT_SYNC) return;
            button->EndWaitSync();
            button->m_state = HintButtonState::IDLE;
            // A withdrawn agreement closes the selection dialog without a message; other reasons
            // are shown to the player.
            if (reason == ChoiceFailureReason::Cancel) {
                if (CryptoSelectHintDialogItem* d = button->m_parent.Get()) d->OnClickClose();
                return;
            }
            ModalFacade::ShowSyncFailureModal(reason, nullptr);
        });
    if (!accepted) {
        // No answer would ever come: the notice would block the page for good.
        Log::Warning("Hint {}: the group playback refused the agreement (not playing); the press is undone",
                     m_hint.HintNo);
        EndWaitSync();
        m_state = HintButtonState::IDLE;
    }
}

// Leaves m_state alone, so a caller that lives on sets the next state itself. Both references are
// emptied, which makes a second call do nothing.
void CryptoHintBtnItem::EndWaitSync() {
    if (TRUIBase* waiting = m_waiting.Get()) waiting->Hide();
    m_waiting = {};
    if (GroupScenarioPlaybackController* playback = m_syncWith.Get()) playback->ResumeInGame();
    m_syncWith = {};
}

void CryptoHintBtnItem::OnTimeIsUp() { RequestCancelChoiceWaitSync(); }

void CryptoHintBtnItem::RequestCancelChoiceWaitSync() {
    if (m_state != HintButtonState::WAIT_SYNC) return;
    if (GroupScenarioPlaybackController* playback = m_syncWith.Get()) {
        // When the controller takes the request, nothing is reset here: the failure callback still
        // needs WAIT_SYNC to end the wait and close the dialog.
        if (playback->RequestCancelChoiceOutGame()) return;
    }
    // Nothing runs that could answer with Cancel: end the wait here.
    Log::Warning("Hint {}: no out-of-story choice to withdraw; the wait ends here", m_hint.HintNo);
    EndWaitSync();
    m_state = HintButtonState::IDLE;
}

// Reached from a solo press, from an agreement and from a retry in Update. The state changes
// first, so that Update does not send the same purchase again in the next frame.
void CryptoHintBtnItem::RequestPurchaseHint() {
    m_state = HintButtonState::WAIT_REQUEST_PURCHASE_HINT;
    CryptographPageWindow* page = Page();
    // Looked up again in the page's list, since m_hint is a copy taken at the last SetParam.
    const CryptographHintData* hint = FindHint(page, m_hint.HintNo);
    const RunningStory* story = RunningStory::Current();
    const UserSaveData* save = story ? story->LoadedSave() : nullptr;
    MasterDataManager* master = MasterDataManager::Instance();
    ApiManager* api = ApiManager::Instance();
    // The product is found by the episode of the loaded save together with the hint's key; without
    // a loaded save the episode is 0.
    const LocalProductData* product =
        hint && master ? master->GetLocalProduct(save ? save->EpisodeId : 0, hint->HintKey) : nullptr;
    if (!hint || !product || !api || !story || !story->PlayerIdentity()) {
        // The message names the first thing absent in this order, and an absent story is reported
        // as the player identity.
        Log::Error("Hint {} cannot be bought: no {}", m_hint.HintNo,
                   !hint      ? "such hint in the puzzle"
                   : !product ? "product of its key"
                   : !api     ? "API manager"
                              : "player identity");
        m_state = HintButtonState::IDLE;
        return;
    }
    m_loading = platform::Ref<TRUIBase>(ModalFacade::ShowLoading(true, LoadingStyle::Normal));
    ServerLogContext::UseSituation = 2;
    const platform::Ref<CryptoHintBtnItem> self(this);
    api->RequestLocalPurchase(
        *story->PlayerIdentity(), *product, 1,
        [self] {
            if (CryptoHintBtnItem* button = self.Get()) button->OnPurchased();
        },
        [self] {
            if (CryptoHintBtnItem* button = self.Get()) button->OnPurchaseFailed();
        });
}

void CryptoHintBtnItem::OnPurchased() {
    m_state = HintButtonState::IDLE;
    m_failures = 0;
    CryptoSelectHintDialogItem* dialog = m_parent.Get();
    // Refreshes the page's hints before the lock is read below; with the old data the bought hint
    // would still look locked.
    if (dialog) dialog->UpdateHintBtnAll();
    if (TRUIBase* loading = m_loading.Get()) loading->Hide();
    m_loading = {};
    const CryptographHintData* hint = FindHint(Page(), m_hint.HintNo);
    if (!hint || hint->IsLock) {
        // The server took the purchase but the hint is still not owned: buying again on its own
        // would spend the rubies again.
        Log::Error("Hint {}: the purchase went through but the hint is still locked; nothing more is bought",
                   m_hint.HintNo);
        ModalFacade::ShowMessageModal(MasterDataManager::Localised("GSD11_HINT_STILL_LOCKED"),
                                      MasterDataManager::Localised("TITLE_ERROR"), nullptr);
        return;
    }
    // Spending is added only once the hint is seen to be open, so failed tries leave the sum
    // unchanged.
    ServerLogContext::RubyUse += hint->UnlockRubyNum;
    switch (hint->HintNo) {
        case 1: ServerLogContext::IsHint1 = 1; break;
        case 2: ServerLogContext::IsHint2 = 1; break;
        case 3: ServerLogContext::IsHint3 = 1; break;
        default: break;
    }
    // The bought hint opens at once, without a second press.
    if (dialog) dialog->OnClickHint(*hint);
}

void CryptoHintBtnItem::OnPurchaseFailed() {
    if (TRUIBase* loading = m_loading.Get()) loading->Hide();
    m_loading = {};
    ++m_failures;
    // A delay means another try, no delay means the tries are used up. The total in the log is one
    // more than the number of delays, because the first send has none: two delays would make three
    // tries.
    if (const auto delay = RetrySchedule::DelayAfter(m_failures)) {
        Log::Warning("Hint {}: the purchase failed ({} of {}); sending it again in {} s", m_hint.HintNo,
                     m_failures, RetrySchedule::Delays.size() + 1, *delay);
        // The loading modal is already hidden, but this state keeps presses out until Update sends
        // the purchase.
        m_state = HintButtonState::NEED_REQUEST_PURCHASE_HINT;
        m_sendIn = *delay;
        return;
    }
    Log::Error("Hint {}: the purchase failed {} times; the button is free again", m_hint.HintNo, m_failures);
    m_failures = 0;
    m_state = HintButtonState::IDLE;
    ModalFacade::ShowMessageModal(MasterDataManager::Localised("GSD11_HINT_PURCHASE_FAILED"),
                                  MasterDataManager::Localised("TITLE_ERROR"), nullptr);
}

void CryptoHintBtnItem::Update() {
    if (m_state != HintButtonState::NEED_REQUEST_PURCHASE_HINT) return;
    // With a delay of 2 s and frames of 0.5 s, the fourth update sends the purchase.
    m_sendIn -= platform::loop::Time::UnscaledDeltaTime();
    if (m_sendIn <= 0) {
        m_sendIn = 0;
        RequestPurchaseHint();
    }
}

void CryptoHintBtnItem::OnDestroy() {
    if (m_state == HintButtonState::WAIT_SYNC) {
        if (GroupScenarioPlaybackController* playback = m_syncWith.Get())
            playback->RequestCancelChoiceOutGame();
        // Done whatever the controller answered, since a destroyed button can no longer rely on
        // its callback to hide the notice and resume play.
        EndWaitSync();
    }
    // A purchase on its way is not withdrawn; its callbacks will find no button, so the modal has
    // to be hidden here.
    if (TRUIBase* loading = m_loading.Get()) loading->Hide();
    platform::scene::Behaviour::OnDestroy();
}

}  // namespace game
