/*
 * Forwards static calls to the live manager, whose window map and two order stacks hold the open
 * UI. Without an instance, the show calls return null and the hide calls do nothing.
 */
#include "ui/GameUIManager.h"

namespace game {

void GameUIManager::HideWindow(int order) {
    GameUIManager* m = Instance();
    // An order not in the map stops here, so no window is resumed for it.
    if (!m || m->m_windows.erase(order) == 0 || m->m_windows.empty()) return;
    // The map sorts by order: with 1, 3 and 7 held, hiding 7 resumes 3.
    if (const auto& top = m->m_windows.rbegin()->second) {
        top->GetGameObject().SetActive(true);
        top->Resume();
    }
}

TRUIBase* GameUIManager::ShowModal(TRUIBase& modal, UIData data, UICompleteCallback callback) {
    GameUIManager* m = Instance();
    return m ? &m->m_modals.ShowModal(*m, modal, std::move(data), std::move(callback)) : nullptr;
}
void GameUIManager::HideModal(int order) {
    if (GameUIManager* m = Instance()) m->m_modals.HideModal(order);
}
TRUIBase* GameUIManager::ShowAnnounce(TRUIBase& announce, UIData data, UICompleteCallback callback) {
    GameUIManager* m = Instance();
    return m ? &m->m_announces.ShowAnnounce(*m, announce, std::move(data), std::move(callback)) : nullptr;
}
void GameUIManager::HideAnnounce(int order) {
    if (GameUIManager* m = Instance()) m->m_announces.HideAnnounce(order);
}

}  // namespace game
