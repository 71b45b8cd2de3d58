// DebugMenuModal: the developer's debug menu, one button a debug manager action ("Btn<Action>"
// in its template). A tap closes the menu and runs the action. The buttons' methods exist only
// in the developer build and the menu opens only there, in a debug build; the desktop
// program's developer key opens it through Show.
#pragma once

#include "ui/TRUIModal.h"

namespace game {

class DebugManager;

class DebugMenuModal : public TRUIModal {
    PF_COMPONENT(DebugMenuModal, TRUIModal)
public:
    static void Describe(platform::scene::Schema<DebugMenuModal>& s);

    // Opens the menu on the current UI manager; null (logged) outside a developer build, outside a
    // debug build or without a UI manager.
    static DebugMenuModal* Show();

    // Binds the buttons, once.
    void Init() override;

#if SORVANE_DEVELOPER_BUILD
    void AddRubies();
    void AddTickets();
    void AddPoint();
    void InitUser();
    void InitAsset();
    void OpenEnding();
    void OpenOnlyTrueEndingAndPrepareToJumpTitle();
    void PurchaseChapterUnlock();
    void RestoreChapterUnlock();
    void ResetPurchase();
    void DeleteCache();
#endif

private:
    bool m_bound = false;
#if SORVANE_DEVELOPER_BUILD
    // Closes the menu, then runs the action on the live debug manager (logged without one).
    void Run(void (DebugManager::*action)(), const char* name);
#endif
};

}  // namespace game
