/*
 * Shows both players' chosen avatars side by side and takes the pair from the OK button to the
 * start of the group game. OnOpen fills the own plate and starts WaitOtherdNamed, which polls the
 * partner's published state and then enables OK; from there Update watches for the partner
 * stepping back. OK runs WaitPlayerSync, which publishes the decision, waits for the partner's,
 * sends the choice to the server and ends in RestartEpisode. m_deciding bars OK and Back while
 * that routine runs.
 */
#include "outgame/AvatarCharacterConfirmPageWindow.h"

#include <utility>

#include "api/ApiManager.h"
#include "base/SceneHelpers.h"
#include "base/ServerLogContext.h"
#include "data/DeviceInfoUtil.h"
#include "data/IndividualScenarioSaveData.h"
#include "data/MasterDataManager.h"
#include "data/UserSaveData.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/RealtimePlayer.h"
#include "outgame/AvatarCharacterData.h"
#include "outgame/GroupRoads.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/RetrySchedule.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;
using platform::routine::Wait;

namespace {

constexpr const char* LogName = "AvatarCharacterConfirmPage";

// FinalDecision counts as named too, because the partner may already have pressed OK before this
// page first looks at its state.
bool IsNamedOrDecided(AvatarSyncState state) {
    return state == AvatarSyncState::Named || state == AvatarSyncState::FinalDecision;
}

AvatarSyncState StateOf(const RealtimePlayer& player) {
    return static_cast<AvatarSyncState>(player.PlayerProperties.AvatarState.GetValue());
}

// Looked up afresh on each call and may be null, so callers test the result before use.
const DramaMasterData* CurrentDrama() {
    const DramaMasterData* drama = MasterDataManager::CurrentDrama();
    if (!drama)
        Log::Error("{}: no drama record of the current package \"{}\"", LogName,
                   DeviceInfoUtil::GetPackageName());
    return drama;
}

// The identity the server is told: the one the room check confirmed, else the room's.
std::optional<GroupScenarioIdentity> ConfirmedIdentity() {
    if (GroupRoads* roads = GroupRoads::Current())
        if (auto identity = roads->Identity()) return identity;
    // With no confirmed identity and no manager the result is empty, which SendAvatarChoice treats
    // as a failed attempt.
    const GroupScenarioManager* manager = GroupScenarioManager::Instance();
    return manager ? manager->GetGroupScenarioIdentity() : std::nullopt;
}

}  // namespace

// Plate

AvatarPlayerPlate AvatarPlayerPlate::Find(platform::scene::GameObject& plate) {
    platform::scene::Transform* root = &plate.GetTransform();
    auto object = [root](const char* name) {
        platform::scene::Transform* t = SceneHelpers::Child(root, name, true);
        return platform::Ref<platform::scene::GameObject>(t ? &t->GetGameObject() : nullptr);
    };
    AvatarPlayerPlate out;
    out.silhouette = object("ImageSilhouette");
    out.character = platform::Ref<platform::ui::Image>(
        SceneHelpers::Child<platform::ui::Image>(root, "ImageCharacter", true));
    out.namePlate = platform::Ref<platform::ui::Image>(
        SceneHelpers::Child<platform::ui::Image>(root, "ImageNamePlate", true));
    out.name =
        platform::Ref<platform::ui::Text>(SceneHelpers::Child<platform::ui::Text>(root, "TextName", true));
    out.waiting = object("ImageWaiting");
    // A missing part is logged but the plate is still returned, because SetAvatar and SetWaiting
    // test each part before they touch it.
    if (!out.silhouette || !out.character || !out.namePlate || !out.name || !out.waiting)
        Log::Error(
            "{}: the plate {} lacks one of ImageSilhouette, ImageCharacter, ImageNamePlate, TextName, "
            "ImageWaiting",
            LogName, plate.Name());
    return out;
}

// The counterpart of SetWaiting. Both set the same parts, so a plate can switch between the two
// states any number of times without keeping anything of the other one.
void AvatarPlayerPlate::SetAvatar(const std::string& playerName,
                                  std::shared_ptr<platform::render::Sprite> sprite) {
    m_waiting = false;
    if (silhouette) silhouette->SetActive(false);
    if (character) {
        character->GetGameObject().SetActive(true);
        // The size is read before the sprite is moved into the image below; after the move the
        // pointer would be empty. A null sprite leaves the size as it was.
        if (sprite)
            if (platform::scene::RectTransform* rect = character->GetTransform().AsRect())
                rect->SetSizeDelta({sprite->GetRect().width, sprite->GetRect().height});
        character->SetSprite(std::move(sprite));
    }
    if (namePlate) namePlate->SetColor(AvatarCharacterConfirmPageWindow::NamedColor);
    if (name) name->SetContent(playerName);
    if (waiting) waiting->SetActive(false);
}

// The sprite and the name are cleared as well as hidden, so nothing of a partner who stepped back
// remains on the plate.
void AvatarPlayerPlate::SetWaiting() {
    m_waiting = true;
    if (silhouette) silhouette->SetActive(true);
    if (character) {
        character->GetGameObject().SetActive(false);
        character->SetSprite(nullptr);
    }
    if (namePlate) namePlate->SetColor(AvatarCharacterConfirmPageWindow::WaitingColor);
    if (name) name->SetContent("");
    if (waiting) waiting->SetActive(true);
}

// Page

void AvatarCharacterConfirmPageWindow::Describe(
    platform::scene::Schema<AvatarCharacterConfirmPageWindow>& s) {
    s.Method("Ok", &AvatarCharacterConfirmPageWindow::OnClicOk)
        .Method("Back", &AvatarCharacterConfirmPageWindow::OnClickBack);
}

// Look 2 gives "style_2". SendAvatarChoice sends this form as the resource's look id and the bare
// "2" in the avatar info.
std::string AvatarCharacterConfirmPageWindow::StyleResourceName(int looksId) {
    return "style_" + std::to_string(looksId);
}

void AvatarCharacterConfirmPageWindow::FindParts() {
    platform::scene::Transform* root = &GetTransform();
    auto object = [root](const char* name) {
        platform::scene::Transform* t = SceneHelpers::Child(root, name, true);
        return platform::Ref<platform::scene::GameObject>(t ? &t->GetGameObject() : nullptr);
    };
    m_btnOk =
        platform::Ref<platform::ui::Button>(SceneHelpers::Child<platform::ui::Button>(root, "BtnOk", true));
    m_locatorLeft = object("LocatorAvatarLeft");
    m_locatorRight = object("LocatorAvatarRight");
    // Rebuilt on each opening in a fixed order: index 0 is the own plate, index 1 the partner's. A
    // plate that is not found still gets an empty entry, so the indices hold and plates[0] is
    // valid in OnOpen.
    plates.clear();
    for (const char* name : {"AvaterSelf", "AvaterOther"}) {
        platform::scene::Transform* t = SceneHelpers::Child(root, name, true);
        if (!t) Log::Error("{}: {} has no plate {}", LogName, GetGameObject().Name(), name);
        plates.push_back(t ? AvatarPlayerPlate::Find(t->GetGameObject()) : AvatarPlayerPlate{});
        plates.back().SetWaiting();
    }
    if (!m_btnOk) Log::Error("{}: {} has no BtnOk", LogName, GetGameObject().Name());
}

void AvatarCharacterConfirmPageWindow::OnOpen() {
    AvatarCharacterPageWindowBase::OnOpen();
    IsTryShowModalReturnCharacterSelectEnable = true;
    // A decision or a wait of an earlier opening has nothing more to do on this one.
    StopAllRoutines();
    // A stopped routine does not reach its own clean-up, so the waiting display and m_deciding are
    // reset here. Without this a decision cut off by closing the page would leave both buttons
    // dead.
    HideWaiting();
    m_deciding = false;
    m_loggedBadPartner.reset();
    FindParts();
    // Must follow FindParts, which sets m_btnOk. OK stays off until WaitOtherdNamed has shown the
    // partner.
    SetOkInteractable(false);
    watchPartnerUnnamed = false;
    if (Screen) {
        const AvatarSetting self = Screen->SelfAvatarSetting();
        plates[0].SetAvatar(self.playerName, GetStyleSprite(self.avatarIndex, self.looksID));
    }
    // The handle is kept so that CheckPartnerUnnamed can stop this wait before it starts another.
    m_waitNamed = StartRoutine(WaitOtherdNamed());
}

void AvatarCharacterConfirmPageWindow::Update() {
    AvatarCharacterPageWindowBase::Update();
    // The flag is set at the end of WaitOtherdNamed, so the watch begins once the partner's plate
    // has been filled.
    if (watchPartnerUnnamed) CheckPartnerUnnamed();
}

bool AvatarCharacterConfirmPageWindow::IsOkInteractable() const { return m_btnOk && m_btnOk->Interactable(); }

void AvatarCharacterConfirmPageWindow::SetOkInteractable(bool on) {
    if (m_btnOk) m_btnOk->SetInteractable(on);
}

// The gate for indexing m_spriteStyles: with three styles, looks 0 to 2 pass and -1 or 3 do not. A
// missing screen, manager or character also counts as unknown.
bool AvatarCharacterConfirmPageWindow::IsKnownLook(int avatarIndex, int looksId) const {
    AvatarCharacterDataManager* manager = Screen ? Screen->AvatarDataManager() : nullptr;
    const AvatarCharacterData* character = manager ? manager->At(avatarIndex) : nullptr;
    return character && looksId >= 0 && looksId < static_cast<int>(character->m_spriteStyles.size());
}

std::shared_ptr<platform::render::Sprite> AvatarCharacterConfirmPageWindow::GetStyleSprite(
    int avatarIndex, int looksId) const {
    if (!IsKnownLook(avatarIndex, looksId)) return nullptr;
    // The chain needs no null tests, since IsKnownLook has just proved the screen, the manager and
    // the character to be there.
    return Screen->AvatarDataManager()->At(avatarIndex)->m_spriteStyles[static_cast<std::size_t>(looksId)];
}

bool AvatarCharacterConfirmPageWindow::IsPartnerLookKnown(const RealtimePlayer& partner) {
    const int index = partner.PlayerProperties.AvatarIndex.GetValue();
    const int looks = partner.PlayerProperties.AvatarLooksID.GetValue();
    if (IsKnownLook(index, looks)) return true;
    // This is polled every frame while the page waits. Remembering the last bad pair gives one
    // warning for it instead of one per frame; a different bad pair is logged again.
    if (m_loggedBadPartner != std::make_pair(index, looks)) {
        // Published by the other device: a value outside this device's list keeps the plate waiting.
        Log::Warning(
            "{}: the partner's character {} with look {} is not in the character list; "
            "the plate waits",
            LogName, index, looks);
        m_loggedBadPartner = std::make_pair(index, looks);
    }
    return false;
}

// With an unknown look the plate is left as it is, not emptied.
void AvatarCharacterConfirmPageWindow::ShowPartner(const RealtimePlayer& partner) {
    if (plates.size() < 2 || !IsPartnerLookKnown(partner)) return;
    plates[1].SetAvatar(partner.PlayerProperties.AvatarPlayerName.GetValue(),
                        GetStyleSprite(partner.PlayerProperties.AvatarIndex.GetValue(),
                                       partner.PlayerProperties.AvatarLooksID.GetValue()));
}

bool AvatarCharacterConfirmPageWindow::SetupOtherLooks() {
    if (!Screen || plates.size() < 2) return false;
    const auto others = Screen->GetOtherRealtimePlayers();
    // An empty list must count as not ready, or the loops below would pass with nobody there and
    // OK would be enabled without a partner.
    if (!others || others->empty()) return false;
    // States and looks are checked for all the others before any plate is drawn, so a false result
    // leaves the plates unchanged.
    for (const RealtimePlayer* other : *others)
        if (!other || !IsNamedOrDecided(StateOf(*other))) return false;
    for (const RealtimePlayer* other : *others)
        if (!IsPartnerLookKnown(*other)) return false;
    for (const RealtimePlayer* other : *others) ShowPartner(*other);
    return true;
}

platform::routine::Routine AvatarCharacterConfirmPageWindow::WaitOtherdNamed() {
    while (!SetupOtherLooks()) co_yield Wait::NextFrame();
    // OK and the watch are switched on together, so wherever OK can be pressed a partner stepping
    // back is also noticed.
    SetOkInteractable(true);
    watchPartnerUnnamed = true;
}

void AvatarCharacterConfirmPageWindow::CheckPartnerUnnamed() {
    // SyncCompleted is what OnClickBack publishes on the partner's device, so seeing it here means
    // that the partner left this page. An absent partner changes nothing.
    if (!Partner() || PartnerState() != AvatarSyncState::SyncCompleted) return;
    if (plates.size() >= 2) plates[1].SetWaiting();
    SetOkInteractable(false);
    // Cleared so that the next frame does not restart the wait again; the new WaitOtherdNamed sets
    // it once the partner is named.
    watchPartnerUnnamed = false;
    StopRoutine(m_waitNamed);
    m_waitNamed = StartRoutine(WaitOtherdNamed());
}

void AvatarCharacterConfirmPageWindow::OnClicOk() {
    // m_deciding keeps a second press from starting a second decision. The button's state is
    // tested too, so a call made before the partner is named does nothing.
    if (m_deciding || !Screen || !IsOkInteractable()) return;
    StartRoutine(WaitPlayerSync());
}

void AvatarCharacterConfirmPageWindow::OnClickBack() {
    if (m_deciding || !Screen) return;
    // Tells the partner's page to put this player's plate back to waiting.
    Screen->SetSyncState(AvatarSyncState::SyncCompleted);
    Screen->ChangeWindow(AvatarPage::StyleSelect);
}

// Runs the decision in stages: publish it, wait for the partner's, have the server accept the
// choice, wait until the partner's is accepted too, then restart. The early ends hide the waiting
// display and clear m_deciding, so the player can press again. On the full path the flag stays set
// until the next OnOpen.
platform::routine::Routine AvatarCharacterConfirmPageWindow::WaitPlayerSync() {
    m_deciding = true;
    IsTryShowModalReturnCharacterSelectEnable = false;
    ShowWaiting();
    Screen->SetSyncState(AvatarSyncState::FinalDecision);

    // The own FinalDecision has to leave the queue before the partner's answer is looked at. If
    // TryShowModalReturnCharacterSelect returns true, the decision is given up.
    while (!Screen->IsSyncStateQueueEmpty()) {
        if (TryShowModalReturnCharacterSelect()) {
            HideWaiting();
            m_deciding = false;
            co_return;
        }
        co_yield Wait::NextFrame();
    }
    // The partner's OK; an absent partner is waited for.
    while (true) {
        // Named stands in for an absent partner because it matches neither the break nor the
        // step-back test below, so the loop simply goes on.
        const AvatarSyncState partner = Partner() ? PartnerState() : AvatarSyncState::Named;
        // CharaChoiceReqComp counts as well: the partner may have passed through FinalDecision
        // between two looks of this loop, and waiting for FinalDecision alone would then never
        // end.
        if (Partner() &&
            (partner == AvatarSyncState::FinalDecision || partner == AvatarSyncState::CharaChoiceReqComp))
            break;
        if (TryShowModalReturnCharacterSelect()) {
            HideWaiting();
            m_deciding = false;
            co_return;
        }
        if (Partner() && partner == AvatarSyncState::SyncCompleted) {
            // The partner went back to its look page: this page waits for its new name.
            Screen->SetSyncState(AvatarSyncState::Named);
            // The partner's plate and the OK button are not touched here, since Update still runs
            // CheckPartnerUnnamed during a decision and resets them there.
            IsTryShowModalReturnCharacterSelectEnable = true;
            HideWaiting();
            m_deciding = false;
            co_return;
        }
        // The result is not needed; the call keeps the partner's plate at the name and look last
        // published.
        SetupOtherLooks();
        co_yield Wait::NextFrame();
    }

    // Members, not locals: what a routine keeps across its waits lives on the page.
    m_choice = Screen->SelfAvatarSetting();
    // The partner may have dropped out since the loop ended, and the next line dereferences it, so
    // nothing that waits may come between the two.
    co_yield Wait::Until([this] { return Partner() != nullptr; });
    ShowPartner(*Partner());

    // Reset before the send, so that an answer cannot be overwritten, however soon it comes.
    m_choiceAccepted = false;
    // A send of an earlier decision that the player restarts from the network message later
    // does not count for this one.
    const int decision = ++m_decision;
    // If decision 1 is answered while m_decision is already 2, the comparison fails and
    // m_choiceAccepted stays as it was. The first operand keeps an acceptance already received
    // from being undone by such a late answer.
    SendAvatarChoice(m_choice,
                     [this, decision] { m_choiceAccepted = m_choiceAccepted || decision == m_decision; });
    co_yield Wait::Until([this] { return m_choiceAccepted; });

    // Published after the server's acceptance, not before. As both devices wait for this state
    // from each other, neither restarts the episode until both choices are accepted.
    Screen->SetSyncState(AvatarSyncState::CharaChoiceReqComp);
    co_yield Wait::Until(
        [this] { return Partner() && PartnerState() == AvatarSyncState::CharaChoiceReqComp; });
    HideWaiting();
    RestartEpisode();
}

// The avatar data is built once and captured by value, so a retry sends the same choice even if
// m_choice has changed. The drama, the identity and the server client are looked up inside each
// attempt, so one that was missing at first can be found on a retry.
void AvatarCharacterConfirmPageWindow::SendAvatarChoice(const AvatarSetting& choice,
                                                        std::function<void()> done) {
    ServerLogAvatarInfo info;
    info.character = choice.characterID;
    info.look = std::to_string(choice.looksID);
    info.name = choice.playerName;
    CharaResourceId resource;
    resource.CharacterId = choice.characterID;
    resource.LookId = StyleResourceName(choice.looksID);
    RetrySchedule::Run(
        *this, "The avatar choice",
        [info, resource](std::function<void()> succeeded, std::function<void()> failed) {
            const DramaMasterData* drama = CurrentDrama();
            const std::optional<GroupScenarioIdentity> identity = ConfirmedIdentity();
            ApiManager* api = ApiManager::Instance();
            if (!drama || !identity || !api) {
                Log::Error("{}: the avatar choice cannot be sent ({})", LogName,
                           !drama      ? "no drama"
                           : !identity ? "no group identity"
                                       : "no server client");
                // An attempt that sends nothing must still report failure, or the retry schedule
                // would get no answer to act on.
                failed();
                return;
            }
            api->RequestAvaterChoice(*identity, drama->DramaId, info, resource, std::move(succeeded),
                                     std::move(failed));
        },
        std::move(done));
}

// Resets the story on the server and then starts the drama's first episode as a group game.
// Without a drama, an episode or a group save it logs and returns before anything is requested.
void AvatarCharacterConfirmPageWindow::RestartEpisode() {
    const DramaMasterData* drama = CurrentDrama();
    if (!drama || drama->EpisodeList.empty()) {
        Log::Error("{}: the drama has no first episode to start", LogName);
        return;
    }
    // Just the two ids are carried into the callback, which therefore does not rely on the drama
    // record still being there when the answer comes.
    const std::int32_t dramaId = drama->DramaId;
    const std::int32_t episodeId = drama->EpisodeList.front().EpisodeId;
    GroupRoads* roads = GroupRoads::Current();
    std::shared_ptr<UserSaveData> save = roads ? roads->GroupSave(dramaId, episodeId) : nullptr;
    if (!save) {
        Log::Error("{}: no group save of drama {} episode {}; the game does not start", LogName, dramaId,
                   episodeId);
        return;
    }
    platform::Ref<TRUIBase> loading(ModalFacade::ShowLoading(true, LoadingStyle::Normal));
    // The request captures the shared save, which keeps it alive over all attempts. The loading
    // display is held by reference and tested before it is hidden, as it may be gone by then.
    RetrySchedule::Run(
        *this, "The story reset",
        [save](std::function<void()> succeeded, std::function<void()> failed) {
            ApiManager* api = ApiManager::Instance();
            if (!api) {
                Log::Error("{}: no server client for the story reset", LogName);
                failed();
                return;
            }
            api->RequestUserStoryReset(*save, std::move(succeeded), std::move(failed));
        },
        [loading, dramaId, episodeId] {
            if (loading) loading->Hide();
            // Asked for again instead of reusing the pointer from above, since the shell may have
            // changed while the request was under way.
            GroupRoads* shell = GroupRoads::Current();
            if (!shell) {
                Log::Error("{}: no game shell to start the group game", LogName);
                return;
            }
            const GroupScenarioManager* manager = GroupScenarioManager::Instance();
            if (std::optional<GroupScenarioIdentity> identity =
                    manager ? manager->GetGroupScenarioIdentity() : std::nullopt) {
                // The pair the room check confirmed stays the pair the server hears of.
                if (const auto confirmed = shell->Identity()) {
                    // An empty confirmed identifier does not replace the one from the manager.
                    if (!confirmed->GetPartnerMatchingIdentifier().empty())
                        identity->PartnerMatchingIdentifiers = confirmed->PartnerMatchingIdentifiers;
                    // Filled in when the manager has no valid number: 0 with a confirmed 2 becomes
                    // 2, while 1 with a confirmed 2 stays 1.
                    if (identity->PlayerId < 1) identity->PlayerId = confirmed->PlayerId;
                }
                // Set before the start request below, so the game starts with the merged identity.
                // If the manager has none, the shell keeps its own and the start is still
                // requested.
                shell->SetIdentity(*identity);
            }
            shell->RequestGroupGameStart(dramaId, episodeId, 0, false);
        });
}

}  // namespace game
