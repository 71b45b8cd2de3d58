// GameUIManager: the UI of a running chapter. So far it holds the in-game window table, its
// modal stack and its announce queue, which the closing windows, modals and announces report to.
#pragma once

#include <map>

#include "app/ManagerSingleton.h"
#include "ui/UIOrderStack.h"

namespace game {

class GameUIManager : public ManagerSingleton<GameUIManager> {
    PF_COMPONENT(GameUIManager, platform::scene::Behaviour)
public:
    // The static operations act on the live instance and do nothing without one.
    // Drops the window of that order; the remaining one with the highest order is activated
    // and resumed.
    static void HideWindow(int order);
    // Pushes a loaded modal on the stack and opens it; null without a live manager.
    static TRUIBase* ShowModal(TRUIBase& modal, UIData data, UICompleteCallback callback);
    static void HideModal(int order);
    // Queues a loaded announce; null without a live manager.
    static TRUIBase* ShowAnnounce(TRUIBase& announce, UIData data, UICompleteCallback callback);
    static void HideAnnounce(int order);

    const UIOrderStack& Modals() const { return m_modals; }
    const UIOrderStack& Announces() const { return m_announces; }

private:
    std::map<int, platform::Ref<TRUIBase>> m_windows;
    UIOrderStack m_modals;
    UIOrderStack m_announces;
};

}  // namespace game
