/*
 * Offers the debug manager's actions as the buttons of a modal. Describe gives the scene schema
 * the button methods by name, Show puts the modal on screen, and Init maps its buttons once. Each
 * button method only hands a DebugManager member function to Run, which does the shared work. The
 * modal keeps no state of its own beyond the flag m_bound.
 */
#include "devtools/DebugMenuModal.h"

#include "devtools/DebugManager.h"
#include "platform/log/Log.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"

namespace game {

using platform::log::Log;

// A new action needs its name here, a forwarding method below and a declaration in the header, all
// under the developer build's condition, because the members named here do not exist outside it.
void DebugMenuModal::Describe(platform::scene::Schema<DebugMenuModal>& s) {
#if SORVANE_DEVELOPER_BUILD
    s.Method("AddRubies", &DebugMenuModal::AddRubies);
    s.Method("AddTickets", &DebugMenuModal::AddTickets);
    s.Method("AddPoint", &DebugMenuModal::AddPoint);
    s.Method("InitUser", &DebugMenuModal::InitUser);
    s.Method("InitAsset", &DebugMenuModal::InitAsset);
    s.Method("OpenEnding", &DebugMenuModal::OpenEnding);
    s.Method("OpenOnlyTrueEndingAndPrepareToJumpTitle",
             &DebugMenuModal::OpenOnlyTrueEndingAndPrepareToJumpTitle);
    s.Method("PurchaseChapterUnlock", &DebugMenuModal::PurchaseChapterUnlock);
    s.Method("RestoreChapterUnlock", &DebugMenuModal::RestoreChapterUnlock);
    s.Method("ResetPurchase", &DebugMenuModal::ResetPurchase);
    s.Method("DeleteCache", &DebugMenuModal::DeleteCache);
#else
    (void)s;
#endif
}

DebugMenuModal* DebugMenuModal::Show() {
#if SORVANE_DEVELOPER_BUILD
    // The build flag decides whether the menu is compiled in. This check decides at run time, so a
    // developer build that is not a debug build still returns null.
    if (!DebugManager::IsDebugBuild()) {
        Log::Warning("DebugMenuModal: the debug menu opens only in a debug build");
        return nullptr;
    }
    DebugMenuModal* menu =
        ModalFacade::ShowModal<DebugMenuModal>(ModalPrefabTable::MODAL_DEBUG_MENU(), nullptr, nullptr, true);
    if (!menu) Log::Error("DebugMenuModal: the debug menu could not be shown");
    return menu;
#else
    Log::Warning("DebugMenuModal: this build has no debug menu");
    return nullptr;
#endif
}

void DebugMenuModal::Init() {
    TRUIModal::Init();
    // The base Init runs on every call, but the mapping runs only on the first.
    if (m_bound) return;
    m_bound = true;
    GenericBtnsMap();
}

#if SORVANE_DEVELOPER_BUILD

// The menu hides before the action starts. The manager is looked up at each tap and not stored;
// without one the menu still closes, and name serves only the log line.
void DebugMenuModal::Run(void (DebugManager::*action)(), const char* name) {
    Hide();
    if (DebugManager* debug = DebugManager::Instance())
        (debug->*action)();
    else
        Log::Error("DebugMenuModal: {} has no debug manager to run it", name);
}

void DebugMenuModal::AddRubies() { Run(&DebugManager::AddRubies, "AddRubies"); }
void DebugMenuModal::AddTickets() { Run(&DebugManager::AddTickets, "AddTickets"); }
void DebugMenuModal::AddPoint() { Run(&DebugManager::AddPoint, "AddPoint"); }
void DebugMenuModal::InitUser() { Run(&DebugManager::InitUser, "InitUser"); }
void DebugMenuModal::InitAsset() { Run(&DebugManager::InitAsset, "InitAsset"); }
void DebugMenuModal::OpenEnding() { Run(&DebugManager::OpenEnding, "OpenEnding"); }
void DebugMenuModal::OpenOnlyTrueEndingAndPrepareToJumpTitle() {
    Run(&DebugManager::OpenOnlyTrueEndingAndPrepareToJumpTitle, "OpenOnlyTrueEndingAndPrepareToJumpTitle");
}
void DebugMenuModal::PurchaseChapterUnlock() {
    Run(&DebugManager::PurchaseChapterUnlock, "PurchaseChapterUnlock");
}
void DebugMenuModal::RestoreChapterUnlock() {
    Run(&DebugManager::RestoreChapterUnlock, "RestoreChapterUnlock");
}
void DebugMenuModal::ResetPurchase() { Run(&DebugManager::ResetPurchase, "ResetPurchase"); }
void DebugMenuModal::DeleteCache() { Run(&DebugManager::DeleteCache, "DeleteCache"); }

#endif  // SORVANE_DEVELOPER_BUILD

}  // namespace game
