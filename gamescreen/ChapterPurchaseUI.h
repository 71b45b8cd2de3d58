// ChapterPurchaseUI: the panel that offers the chapter unlock in group play. The chapter-clear
// screen loads it from "CHAPTER_PURCHASE_UI" under its own parent after chapter 1 of a
// chapter-locked drama when neither partner has every chapter. The server's product lock
// decides which device buys: the holder buys through the purchase manager and tells the partner
// the result (event 17); the other device waits behind the invisible waiting modal until that
// news comes, and closes when it says the purchase went through. Once the chapter product is
// owned both panels close and hand back to the chapter-clear screen's next-chapter panel. The
// panel also restores an earlier purchase and leaves the group play for the title.
//
// Every button takes one tap and then rests for a second. The unlock itself is the server's:
// a purchase counts only when the user status it returned has every chapter unlocked. Multi-touch
// is off while a panel is enabled. A closed panel stays in the scene, deactivated.
//
// The template's parts are found by name: the buttons "BtnOnClickBuyChapter",
// "BtnOnClickRestore" (hidden at creation) and "BtnOnClickReturnToStartMenu".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "data/MasterDataRecords.h"
#include "platform/core/Object.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "ui/TRUIRoles.h"

namespace game {

class GameClearUI;
class GroupScenarioManager;
class ModalWaitingScenario;
class RealtimeSession;

class ChapterPurchaseUI : public TRUIGameComponent {
    PF_COMPONENT(ChapterPurchaseUI, TRUIGameComponent)
public:
    static void Describe(platform::scene::Schema<ChapterPurchaseUI>& s);

    // The shop's asset group of the chapter unlock.
    static constexpr std::int32_t ChapterProductGroup = 5;
    // Seconds a button rests after a tap.
    static constexpr double EnableDelay = 1.0;

    static constexpr const char* NameBuy = "BtnOnClickBuyChapter";
    static constexpr const char* NameRestore = "BtnOnClickRestore";
    static constexpr const char* NameReturn = "BtnOnClickReturnToStartMenu";

    // The realtime layer's hook for the partner's purchase end (event 17): the panels of the
    // device whose session heard it take it. Installed while a panel lives.
    static void ReceiveChapterPurchaseEndEvent(RealtimeSession& receiver, bool purchased);

    // The chapter product: the first product of the shop list in asset group 5; none without
    // a shop list or such a product.
    static std::optional<ShopProductData> ChapterProduct();

    // Asks the server for the product's lock (lock true) or releases it (false). `success` runs
    // when the server grants it, `failed` when it refuses or there is no product or server
    // client, `lost` when the request failed on the way (network, unreadable answer).
    static void LockRequest(const std::optional<ShopProductData>& product, bool lock,
                            std::function<void()> success, std::function<void()> failed,
                            std::function<void()> lost);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Button handlers.
    void OnClickBuyChapter();
    void OnClickRestore();
    void OnClickReturnToStartMenu();

    // Hides the loading modal and the waiting modal when they are up.
    void HideLoading();
    // When the panel is active: deactivates it and lets the chapter-clear screen go on at its
    // next-chapter panel.
    void Close();

    // The device whose room the panel reads and sends to: the group manager given here, else
    // the live one.
    void SetGroup(GroupScenarioManager& group);
    RealtimeSession* Client() const;

    bool ButtonsEnabled() const { return m_buttonsEnabled; }
    bool PartnerEndReceived() const { return m_partnerEndReceived; }
    bool PartnerPurchased() const { return m_partnerPurchased; }
    bool IsWaitingForPartner() const { return m_waitRoutine.has_value(); }
    TRUIBase* LoadingModal() const { return m_loadingModal.Get(); }
    ModalWaitingScenario* WaitingModal() const { return m_waitingModal.Get(); }
    platform::scene::GameObject* RestoreButton() const { return restoreButton.Get(); }

private:
    // Button guard: false (ignored) while the buttons rest; otherwise starts the rest.
    bool TakeTap();
    platform::routine::Routine EnableButton();
    void OnPartnerPurchaseEnd(bool purchased);
    void StartWaitingForPartner();
    platform::routine::Routine WaitPartnerChapterPurches();
    void HideLoadingModal();
    // The lock request never came back: the panel is usable again.
    void LockLost();

    void Buy(const ShopProductData& product);
    void OnPurchased(const ShopProductData& product);
    void OnPurchaseFailed(const ShopProductData& product);
    void Restore(const ShopProductData& product);
    void OnRestored(const ShopProductData& product);
    void OnRestoreFailed(const ShopProductData& product);
    // Tells the partner how the purchase or restore ended (event 17).
    void SendPurchaseEnd(bool purchased);
    // The chapter-clear screen beside the panel, else the in-game UI's.
    GameClearUI* ClearScreen() const;

    platform::Ref<platform::scene::GameObject> restoreButton;
    bool m_partnerEndReceived = false;
    bool m_partnerPurchased = false;
    std::optional<platform::routine::RoutineHandle> m_waitRoutine;
    platform::Ref<TRUIBase> m_loadingModal;
    platform::Ref<ModalWaitingScenario> m_waitingModal;
    bool m_buttonsEnabled = true;
    platform::Ref<GroupScenarioManager> m_group;
};

}  // namespace game
