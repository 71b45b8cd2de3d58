// Opening a modal template on whichever UI manager the game runs: the in-game manager while a
// chapter plays (the game manager's in-game flag), the out-game manager otherwise. The modal
// classes' own Show operations and the modal façade use it.
#pragma once

#include <string>

#include "app/GameManager.h"
#include "gamescreen/GameUIManager.h"
#include "ui/TRUIManager.h"
#include "ui/TRUIModal.h"
#include "ui/UIManager.h"

namespace game::modal_routing {

// True while a chapter plays and the in-game UI manager lives.
inline bool InGame() {
    GameManager* game = GameManager::Instance();
    return game && game->m_isInGame && GameUIManager::Instance();
}

// The template loaded under the in-game manager's object and pushed on its stack.
template <class T>
T* ShowOnGameUI(const std::string& path, UIData data, UICompleteCallback callback, bool hideOthers) {
    GameUIManager* manager = GameUIManager::Instance();
    if (!manager) return nullptr;
    T* modal = TRUIManager::LoadUIBase<T>(path, &manager->GetTransform(), nullptr, false);
    if (!modal) return nullptr;
    if (auto* asModal = dynamic_cast<TRUIModal*>(static_cast<TRUIBase*>(modal)))
        asModal->HideOtherModals = hideOthers;
    GameUIManager::ShowModal(*modal, std::move(data), std::move(callback));
    return modal;
}

template <class T>
T* ShowAnnounceOnGameUI(const std::string& path, UIData data, UICompleteCallback callback) {
    GameUIManager* manager = GameUIManager::Instance();
    if (!manager) return nullptr;
    T* announce = TRUIManager::LoadUIBase<T>(path, &manager->GetTransform(), nullptr, false);
    if (announce) GameUIManager::ShowAnnounce(*announce, std::move(data), std::move(callback));
    return announce;
}

// Whether the stack holds a T (an active one, when asked).
template <class T>
bool StackHolds(const UIOrderStack& stack, bool activeOnly) {
    for (const auto& [order, e] : stack.Entries())
        if (e.ui && dynamic_cast<const T*>(e.ui.Get()) && (!activeOnly || e.ui->GetGameObject().ActiveSelf()))
            return true;
    return false;
}

// In game: the in-game manager; otherwise the out-game manager. Null without either.
template <class T>
T* ShowOnCurrentUI(const std::string& path, UIData data, UICompleteCallback callback, bool hideOthers) {
    if (InGame()) return ShowOnGameUI<T>(path, std::move(data), std::move(callback), hideOthers);
    return UIManager::ShowModal<T>(path, std::move(data), std::move(callback), hideOthers);
}

}  // namespace game::modal_routing
