/*
 * Gives the avatar pages one shared life cycle: an opening binds the buttons, fades the canvas in
 * and reads the screen pointer from the window arguments, and the partner queries and dialog
 * callbacks then go through that pointer. Update polls the partner's published state while the
 * watch flag is up; the first Ready it sees lowers the flag and raises a dialog. The back button
 * lowers the same flag before its own dialog, and both dialogs lead to character select through
 * the same ChangeWindow call. Dialog callbacks hold a Ref to the page and look it up again when
 * they run.
 */
#include "outgame/AvatarCharacterPageWindowBase.h"

#include <any>

#include "data/MasterDataManager.h"
#include "groupplay/RealtimePlayer.h"
#include "outgame/ModalCommonMenu.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabTables.h"
#include "ui/UIManager.h"

namespace game {

void AvatarCharacterPageWindowBase::Describe(platform::scene::Schema<AvatarCharacterPageWindowBase>& s) {
    s.Method("OnClickMenu", &AvatarCharacterPageWindowBase::OnClickMenu);
}

void AvatarCharacterPageWindowBase::Open() {
    TRUIWindow::Open();
    if (!m_buttonsMapped) {
        m_buttonsMapped = true;
        GenericBtnsMap();
    }
    if (UIManager* ui = UIManager::Instance()) ui->FadeCanvas(true);
    OnOpen();
}

void AvatarCharacterPageWindowBase::ShowWaiting() {
    // An earlier modal is closed first, because overwriting the Ref would leave it open with
    // nothing here able to hide it.
    HideWaiting();
    m_waitingModal = platform::Ref<ModalWaitingScenario>(
        ModalFacade::ShowWaitingScenario(false, WaitingVisibility::Invisible));
}

void AvatarCharacterPageWindowBase::HideWaiting() {
    // A modal already on its way out is not hidden twice. The Ref is dropped in either case, so a
    // repeated call does nothing.
    if (ModalWaitingScenario* waiting = m_waitingModal.Get(); waiting && !waiting->IsClosing())
        waiting->Hide();
    m_waitingModal.Reset();
}

void AvatarCharacterPageWindowBase::OnOpen() {
    TRUIWindow::OnOpen();
    SetRefResolutionNewForWindow();
    // Cleared before the lookup, so that a reopening without the argument ends with null and not
    // with the pointer of the previous opening.
    Screen = nullptr;
    if (data)
        if (const auto it = data->find(IAvatarScreen::WINDOW_ARGS_AVATAR_SCREEN); it != data->end())
            if (auto* const* screen = std::any_cast<IAvatarScreen*>(&it->second)) Screen = *screen;
    if (!Screen)
        platform::log::Log::Error("The avatar page {} opened without its screen", GetGameObject().Name());
}

void AvatarCharacterPageWindowBase::Resume() {
    TRUIWindow::Resume();
    SetRefResolutionNewForWindow();
}

RealtimePlayer* AvatarCharacterPageWindowBase::Partner() const {
    if (!Screen) return nullptr;
    const auto others = Screen->GetOtherRealtimePlayers();
    return others && !others->empty() ? others->front() : nullptr;
}

AvatarSyncState AvatarCharacterPageWindowBase::PartnerState() const {
    const RealtimePlayer* partner = Partner();
    if (!partner) return AvatarSyncState::Ready;
    return static_cast<AvatarSyncState>(partner->PlayerProperties.AvatarState.GetValue());
}

void AvatarCharacterPageWindowBase::Update() {
    if (IsTryShowModalReturnCharacterSelectEnable) TryShowModalReturnCharacterSelect();
}

bool AvatarCharacterPageWindowBase::TryShowModalReturnCharacterSelect() {
    // PartnerState also answers Ready when nobody is there, so Partner is tested first; otherwise
    // a lone player would get the dialog.
    if (!Partner() || PartnerState() != AvatarSyncState::Ready) return false;
    // Lowered before the modal opens, since Update would otherwise open another one on each later
    // call while the partner stays Ready.
    IsTryShowModalReturnCharacterSelectEnable = false;
    platform::Ref<AvatarCharacterPageWindowBase> self(this);
    auto message = ModalMessage::MessageData(
        MasterDataManager::Localised("GSD06_DLG_3C_DETAIL"),
        MasterDataManager::Localised("GSD06_DLG_3C_TITLE"),
        [self] {
            if (AvatarCharacterPageWindowBase* page = self.Get(); page && page->Screen)
                page->Screen->ChangeWindow(AvatarPage::CharacterSelect);
        },
        nullptr);
    ModalFacade::ShowModal<ModalMessage>(ModalPrefabTable::MODAL_MESSAGE(), std::move(message), nullptr,
                                         true);
    return true;
}

void AvatarCharacterPageWindowBase::OnClickBackCharacterSelect() {
    // The watch pauses here so that Update cannot open the partner's dialog over this one. OK
    // leaves it off, as the page is being left.
    IsTryShowModalReturnCharacterSelectEnable = false;
    platform::Ref<AvatarCharacterPageWindowBase> self(this);
    auto message = ModalMessage::MessageData(
        MasterDataManager::Localised("GSD06_DLG_3B_DETAIL"),
        MasterDataManager::Localised("GSD06_DLG_3B_TITLE"),
        [self] {
            if (AvatarCharacterPageWindowBase* page = self.Get(); page && page->Screen)
                page->Screen->ChangeWindow(AvatarPage::CharacterSelect);
        },
        [self] {
            if (AvatarCharacterPageWindowBase* page = self.Get())
                page->IsTryShowModalReturnCharacterSelectEnable = true;
        });
    ModalFacade::ShowModal<ModalMessage>(ModalPrefabTable::MODAL_MESSAGE(), std::move(message), nullptr,
                                         true);
}

void AvatarCharacterPageWindowBase::OnClickMenu() {
    ModalFacade::ShowModal<ModalCommonMenu>(ModalPrefabTable::MODAL_COMMON_MENU(), nullptr, nullptr, true);
}

}  // namespace game
