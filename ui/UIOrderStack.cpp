/*
 * Shows and hides UIs held in one ordered map, used in two ways: modals form a stack whose highest
 * order is resumed, announces a queue whose lowest order opens next. Both show methods store the
 * entry, then record the manager, and initialise last, so a UI already has its order when it
 * opens.
 */
#include "ui/UIOrderStack.h"

#include "ui/TRUIManager.h"
#include "ui/TRUIModal.h"

namespace game {

TRUIBase& UIOrderStack::ShowModal(platform::scene::Component& manager, TRUIBase& modal, UIData data,
                                  UICompleteCallback callback) {
    const auto* asModal = dynamic_cast<const TRUIModal*>(&modal);
    if (asModal && asModal->HideOtherModals)
        for (const auto& [order, e] : m_entries)
            if (e.ui) e.ui->GetGameObject().SetActive(false);
    // Push takes copies, so the entry keeps its data when the originals are moved into
    // InitialiseUI below.
    Push(modal, data, callback);
    modal.SetPushedBy(&manager);
    TRUIManager::InitialiseUI(modal, std::move(data), std::move(callback));
    return modal;
}

void UIOrderStack::HideModal(int order) {
    // An order not held stops here, so the top is not resumed without a removal.
    if (!Remove(order)) return;
    if (UIStackEntry* top = Highest(); top && top->ui) {
        top->ui->GetGameObject().SetActive(true);
        top->ui->Resume();
    }
}

TRUIBase& UIOrderStack::ShowAnnounce(platform::scene::Component& manager, TRUIBase& announce, UIData data,
                                     UICompleteCallback callback) {
    // The announce itself is left out, so its own active object does not make it wait.
    const bool another = AnyActive(&announce);
    Push(announce, data, callback);
    announce.SetPushedBy(&manager);
    if (another)
        announce.GetGameObject().SetActive(false);
    else
        TRUIManager::InitialiseUI(announce, std::move(data), std::move(callback));
    return announce;
}

void UIOrderStack::HideAnnounce(int order) {
    if (!Remove(order)) return;
    UIStackEntry* next = Lowest();
    if (!next || !next->ui) return;
    // Copies: initialising may close announces and change the map.
    const UIStackEntry entry = *next;
    TRUIManager::InitialiseUI(*entry.ui, entry.data, entry.callback);
}

}  // namespace game
