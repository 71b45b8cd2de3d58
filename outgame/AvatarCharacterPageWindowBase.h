// AvatarCharacterPageWindowBase: the common base of the four avatar pages. It takes the avatar
// screen from the page arguments on every opening, watches (while asked to) for a partner who
// went back to character select, asks before the local player goes back, and opens the common
// menu.
#pragma once

#include "outgame/IAvatarScreen.h"
#include "ui/TRUIWindow.h"

namespace game {

class ModalWaitingScenario;
class RealtimePlayer;

class AvatarCharacterPageWindowBase : public TRUIWindow {
    PF_COMPONENT(AvatarCharacterPageWindowBase, TRUIWindow)
public:
    static void Describe(platform::scene::Schema<AvatarCharacterPageWindowBase>& s);

    // The window's opening, the page's buttons bound by name (once: pages are kept and opened
    // again), the canvas faded in, then OnOpen.
    void Open() override;
    void OnOpen() override;
    void Resume() override;

    // The partner's state is Ready: the dialog "GSD06_DLG_3C_TITLE", whose OK opens character
    // select; true when it opened. False without a partner or while the partner is elsewhere.
    bool TryShowModalReturnCharacterSelect();
    // The dialog "GSD06_DLG_3B_TITLE": OK opens character select, Cancel watches again.
    void OnClickBackCharacterSelect();
    void OnClickMenu();

    // Null before the first opening, or when the arguments carried no screen (logged).
    IAvatarScreen* Screen = nullptr;
    bool IsTryShowModalReturnCharacterSelectEnable = false;

    // The partner: the first of the screen's other players; null without one.
    RealtimePlayer* Partner() const;
    // The partner's published avatar state; Ready without a partner.
    AvatarSyncState PartnerState() const;

protected:
    void Update() override;
    // The waiting modal for the partner (no timer, an invisible menu button), one at a time.
    void ShowWaiting();
    void HideWaiting();

private:
    platform::Ref<ModalWaitingScenario> m_waitingModal;
    bool m_buttonsMapped = false;
};

}  // namespace game
