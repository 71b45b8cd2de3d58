#include "outgame/AvatarCharacterPageWindowBase.h"

#include <any>

#include "data/MasterDataManager.h"
#include "groupplay/RealtimePlayer.h"
#include "outgame/ModalCommonMenu.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabTables.h"

namespace game {

namespace {

std::string I18N(const char* key) { return MasterDataManager::Localised(key); }

}  // namespace

void AvatarCharacterPageWindowBase::Describe(platform::scene::Schema<AvatarCharacterPageWindowBase>& s) {
    s.Method("OnClickMenu", &AvatarCharacterPageWindowBase::OnClickMenu);
}

void AvatarCharacterPageWindowBase::OnOpen() {
    TRUIWindow::OnOpen();
    SetRefResolutionNewForWindow();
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
    if (!Partner() || PartnerState() != AvatarSyncState::Ready) return false;
    IsTryShowModalReturnCharacterSelectEnable = false;
    platform::Ref<AvatarCharacterPageWindowBase> self(this);
    auto message = ModalMessage::MessageData(
        I18N("GSD06_DLG_3C_DETAIL"), I18N("GSD06_DLG_3C_TITLE"),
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
    IsTryShowModalReturnCharacterSelectEnable = false;
    platform::Ref<AvatarCharacterPageWindowBase> self(this);
    auto message = ModalMessage::MessageData(
        I18N("GSD06_DLG_3B_DETAIL"), I18N("GSD06_DLG_3B_TITLE"),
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
