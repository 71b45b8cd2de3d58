/*
 * Lets two players each choose a character and moves on when their choices differ. An opening
 * rebuilds the carousel hidden, then a setup routine agrees on the default names: it draws them
 * and sends them out the first time, and applies the published list again on a return. Each
 * centred item is written into the screen's own avatar setting, which is what Next later compares
 * with the partner's published index. Next runs a handshake of sync states, then either shows a
 * dialog and returns to Ready, or plays the out animation and opens the style page. The routines
 * hold their place between frames by yielding, and an opening stops those left from the one
 * before.
 */
#include "outgame/AvatarCharacterSelectPageWindow.h"

#include <algorithm>
#include <any>
#include <memory>

#include "base/SceneHelpers.h"
#include "data/MasterDataManager.h"
#include "groupplay/RealtimePlayer.h"
#include "outgame/AvatarCharacterAvatarItem.h"
#include "outgame/AvatarCharacterData.h"
#include "outgame/AvatarCharacterScrollViewItem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/formats/Json.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabTables.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;
using platform::scene::Transform;

namespace {

// Accepts null, so that a page without the blocking object still runs through its steps.
void SetActive(platform::scene::GameObject* object, bool on) {
    if (object) object->SetActive(on);
}

}  // namespace

void AvatarCharacterSelectPageWindow::Describe(platform::scene::Schema<AvatarCharacterSelectPageWindow>& s) {
    s.Method("OnClickNext", &AvatarCharacterSelectPageWindow::OnClickNext);
}

// ---- Opening ----

void AvatarCharacterSelectPageWindow::OnOpen() {
    AvatarCharacterPageWindowBase::OnOpen();
    FindParts();
    // A reopening starts the page over: the routines of the last opening end here.
    StopRoutine(m_setupRoutine);
    StopRoutine(m_nextRoutine);
    // A routine stopped midway never reaches its own HideWaiting, so the modal it opened is closed
    // here.
    HideWaiting();
    // This page has no partner-returned check: it is where a partner returns to.
    IsTryShowModalReturnCharacterSelectEnable = false;
    if (!Screen) return;
    BuildCarousel();
    Screen->SetSyncState(AvatarSyncState::Ready);
    // Comes after BuildCarousel, whose closing report can already write a look through
    // OnAvatarChanged. Later reports write the centred item's look again.
    Screen->SetSelfAvatarLooksID(1);
    ResetLayout();
    m_setupRoutine = StartRoutine(InitializeDefaultName());
}

void AvatarCharacterSelectPageWindow::Hide() {
    // The waiting modal is opened through ModalFacade and not as part of this page, so it is
    // closed explicitly before the page goes.
    HideWaiting();
    AvatarCharacterPageWindowBase::Hide();
}

void AvatarCharacterSelectPageWindow::FindParts() {
    Transform* root = &GetTransform();
    m_animator =
        platform::Ref<platform::anim::Animator>(GetGameObject().GetComponent<platform::anim::Animator>());
    m_carousel = platform::Ref<AvatarCharacterScrollViewItem>(
        SceneHelpers::Child<AvatarCharacterScrollViewItem>(root, CarouselName, true));
    Transform* block = SceneHelpers::Child(root, BlockAllName, true);
    m_blockAll = platform::Ref<platform::scene::GameObject>(block ? &block->GetGameObject() : nullptr);
    m_title = platform::Ref<Transform>(SceneHelpers::Child(root, TitleName, true));
    if (!m_carousel) Log::Error("AvatarCharacterSelectPage: no carousel \"{}\"", CarouselName);
    AvatarCharacterScrollViewItem* carousel = m_carousel.Get();
    // FindParts runs at every opening, but a carousel gets one listener: a second would write the
    // setting twice for each report. Should the lookup find a different carousel object, that one
    // is subscribed in its turn.
    if (carousel && m_subscribedCarousel.Get() != carousel) {
        m_subscribedCarousel = platform::Ref<AvatarCharacterScrollViewItem>(carousel);
        platform::Ref<AvatarCharacterSelectPageWindow> self(this);
        carousel->OnAvatarChanged.Add([self](AvatarCharacterAvatarItem& item) {
            if (AvatarCharacterSelectPageWindow* page = self.Get()) page->OnAvatarChanged(item);
        });
    }
}

void AvatarCharacterSelectPageWindow::BuildCarousel() {
    AvatarCharacterScrollViewItem* carousel = m_carousel.Get();
    if (!carousel) return;
    std::vector<AvatarListEntry> entries;
    if (const AvatarCharacterDataManager* manager = Screen->AvatarDataManager()) {
        for (const auto& record : manager->AvatarDatas()) {
            if (!record) continue;
            AvatarListEntry entry;
            entry.Set(*record, 0);
            entries.push_back(std::move(entry));
        }
    } else {
        Log::Error("AvatarCharacterSelectPage: the screen has no character list");
    }
    carousel->InitContent(entries, true, true);
    // Hidden while the names are being settled; the opening routines show it once SetupDefaultName
    // has finished.
    ShowCarousel(false);
}

void AvatarCharacterSelectPageWindow::ResetLayout() {
    if (platform::anim::Animator* animator = m_animator.Get()) {
        // Back to the pose before the out animation, then still until the next Next.
        if (animator->Controller()) {
            animator->Play(PageOutState, 0, 0);
            // A step of zero length lets the animator take up the start of the state, without
            // moving time on, before it is switched off below.
            animator->Advance(0);
        }
        animator->SetEnabled(false);
    }
    // StartOutAnim switches the block on and leaves it on, so a reopened page would stay covered
    // without this.
    SetActive(m_blockAll.Get(), false);
    if (AvatarCharacterScrollViewItem* carousel = m_carousel.Get())
        if (auto* rect = carousel->GetTransform().AsRect()) {
            // Anchored across the parent's whole width, at half its height.
            rect->SetAnchorMin({0.0f, 0.5f});
            rect->SetAnchorMax({1.0f, 0.5f});
        }
    if (Transform* title = m_title.Get())
        if (auto* rect = title->AsRect()) {
            // Only x is centred; the title's y anchors are read back and written unchanged.
            rect->SetAnchorMin({0.5f, rect->AnchorMin().y});
            rect->SetAnchorMax({0.5f, rect->AnchorMax().y});
        }
}

void AvatarCharacterSelectPageWindow::ShowCarousel(bool on) {
    if (AvatarCharacterScrollViewItem* carousel = m_carousel.Get()) carousel->GetGameObject().SetActive(on);
}

// ---- The local choice ----

void AvatarCharacterSelectPageWindow::OnAvatarChanged(AvatarCharacterAvatarItem& item) {
    if (!Screen) return;
    // The setting is copied, changed and written back whole, so that fields which do not come from
    // the item keep their values.
    AvatarSetting setting = Screen->SelfAvatarSetting();
    setting.characterID = item.CharacterID();
    setting.genderIdentities = item.GenderIdentities();
    setting.avatarIndex = item.Index;
    setting.defaultNameIndex = item.DefaultNameIndex;
    setting.looksID = static_cast<std::uint8_t>(item.LookdID());
    Screen->SetSelfAvatarSetting(setting);
}

// ---- Default names ----

std::vector<std::uint8_t> AvatarCharacterSelectPageWindow::DefaultNameIndexes() const {
    std::vector<std::uint8_t> indexes;
    // One value for each carousel page, wrap-around copies included: three characters give five
    // values. A missing item still adds a 0, because ApplyDefaultNames matches values to items by
    // position.
    if (const AvatarCharacterScrollViewItem* carousel = m_carousel.Get())
        for (const auto& item : carousel->Avatars()) indexes.push_back(item ? item->DefaultNameIndex : 0);
    return indexes;
}

void AvatarCharacterSelectPageWindow::DrawDefaultNames() {
    std::vector<int> pools[3];
    // A pool is picked by the numeric value of the item's gender, so this order must follow the
    // values of that enum.
    const int sizes[3] = {UnknownNameCount, MaleNameCount, FemaleNameCount};
    for (int gender = 0; gender < 3; ++gender)
        for (int i = 0; i < sizes[gender]; ++i) pools[gender].push_back(i);
    m_drawnIndexes.clear();
    AvatarCharacterScrollViewItem* carousel = m_carousel.Get();
    if (!carousel) return;
    for (const auto& item : carousel->Avatars()) {
        if (!item) {
            // The placeholder keeps m_drawnIndexes in step with the carousel's items, since both
            // are later read by the same position.
            m_drawnIndexes.push_back(0);
            continue;
        }
        const int gender = static_cast<int>(item->GenderIdentities());
        std::uint8_t drawn = 0;
        // Within one gender no index repeats until its pool is used up; then 0.
        if (gender >= 0 && gender < 3 && !pools[gender].empty()) {
            std::vector<int>& pool = pools[gender];
            // The result is a position in the pool, not the name index itself. From a pool of 0,
            // 2, 5 position 1 draws 2 and leaves 0, 5, so a later item of that gender cannot draw
            // 2 again.
            const int at = platform::Random::Shared().Range(0, static_cast<int>(pool.size()));
            drawn = static_cast<std::uint8_t>(pool[static_cast<std::size_t>(at)]);
            pool.erase(pool.begin() + at);
        }
        item->DefaultNameIndex = drawn;
        m_drawnIndexes.push_back(drawn);
    }
}

// An empty result means the text is no JSON array at all. Inside an array a bad element becomes an
// empty value and keeps its place, so the ones after it still meet their own items: [3, 300, 2.5,
// 7] gives 3, empty, empty, 7.
std::optional<std::vector<std::optional<std::uint8_t>>> AvatarCharacterSelectPageWindow::ParseDefaultNameList(
    const std::string& text) {
    const auto parsed = platform::formats::Json::Parse(text);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    std::vector<std::optional<std::uint8_t>> values;
    for (const auto& v : *parsed) {
        std::optional<std::uint8_t> value;
        // Unsigned numbers are integers too.
        if (v.is_number_integer()) {
            const auto n = v.get<std::int64_t>();
            // Checked before the cast, which would otherwise wrap 300 round to 44.
            if (n >= 0 && n <= 255) value = static_cast<std::uint8_t>(n);
        }
        values.push_back(value);
    }
    return values;
}

void AvatarCharacterSelectPageWindow::ApplyDefaultNames(const RealtimePlayer* publisher) {
    AvatarCharacterScrollViewItem* carousel = m_carousel.Get();
    if (!carousel) return;
    const auto& items = carousel->Avatars();
    // The items are new at every opening: the page's own draw first, for the items the
    // published list does not cover.
    for (std::size_t i = 0; i < items.size() && i < m_drawnIndexes.size(); ++i)
        if (items[i]) items[i]->DefaultNameIndex = m_drawnIndexes[i];
    if (!publisher) {
        Log::Warning(
            "AvatarCharacterSelectPage: no player published default names; this device keeps its own");
        return;
    }
    const std::string text = publisher->PlayerProperties.AvatarDefaultNameIndexList.GetValue();
    const auto values = ParseDefaultNameList(text);
    // Compared with the last list warned about, so that applying the same text again at a later
    // opening adds no second warning.
    const bool logOnce = m_loggedBadList != text;
    if (!values) {
        if (logOnce)
            Log::Warning(
                "AvatarCharacterSelectPage: the published default names \"{}\" are no JSON array; ignored",
                text);
        m_loggedBadList = text;
        return;
    }
    // Seven values for five items apply five and count two as extra. Three values for five items
    // leave the last two with the page's own draw.
    const std::size_t n = std::min(values->size(), items.size());
    std::size_t bad = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!(*values)[i]) {
            ++bad;
            continue;
        }
        if (items[i]) items[i]->DefaultNameIndex = *(*values)[i];
    }
    const std::size_t extra = values->size() - n;
    if ((bad > 0 || extra > 0) && logOnce) {
        Log::Warning(
            "AvatarCharacterSelectPage: of the published default names \"{}\", {} not from 0 to 255 and "
            "{} past the {} items were ignored",
            text, bad, extra, items.size());
        m_loggedBadList = text;
    }
}

RealtimePlayer* AvatarCharacterSelectPageWindow::FirstPublisher() const {
    const auto players = Screen ? Screen->GetRealtimePlayers() : std::nullopt;
    if (!players) return nullptr;
    // The first player in list order with state 1 wins, even when several have published. Devices
    // settle on the same names as long as they see the same order and states.
    for (RealtimePlayer* player : *players)
        if (player && player->PlayerProperties.AvatarDefaultNameIndexState.GetValue() == 1) return player;
    return nullptr;
}

// The local player's rank among the actor numbers in ascending order, so gaps do not matter: of 4
// and 7, the player with 7 gets 1. Without a player list or a local player the answer is 0.
int AvatarCharacterSelectPageWindow::LocalActorPosition() const {
    const auto players = Screen ? Screen->GetRealtimePlayers() : std::nullopt;
    if (!players) return 0;
    std::vector<int> actors;
    int local = -1;
    bool hasLocal = false;
    for (const RealtimePlayer* player : *players) {
        if (!player) continue;
        actors.push_back(player->ActorNumber);
        if (player->IsLocal) {
            local = player->ActorNumber;
            hasLocal = true;
        }
    }
    if (!hasLocal) return 0;
    std::sort(actors.begin(), actors.end());
    const auto at = std::find(actors.begin(), actors.end(), local);
    return at == actors.end() ? 0 : static_cast<int>(at - actors.begin());
}

Routine AvatarCharacterSelectPageWindow::InitializeDefaultName() {
    // The flag outlives an opening, so a return neither draws nor sends a second list.
    if (defaultNamesDrawn) {
        // Back from a later page: the agreed names again, and the character chosen before.
        co_yield Wait::For(SetupDefaultName());
        ShowCarousel(true);
        if (AvatarCharacterScrollViewItem* carousel = m_carousel.Get(); carousel && Screen) {
            carousel->SetAvatarIndex(Screen->SelfAvatarSetting().avatarIndex);
            // If the chosen page was also the last one reported, the scroll brings no new report;
            // forcing one writes the setting from the item now shown.
            carousel->ForceCallScrollValueChanged();
        }
        co_return;
    }
    DrawDefaultNames();
    // Raised before the sync begins, so that an opening which interrupts it goes on with the names
    // already drawn.
    defaultNamesDrawn = true;
    co_yield Wait::For(SyncDefaultName());
}

Routine AvatarCharacterSelectPageWindow::SyncDefaultName() {
    ShowWaiting();
    // Taken once, before the retries, so each attempt sends the same list. Sending is tried again
    // every frame until it is accepted, and then any player's published list, not necessarily this
    // one's, ends the second wait. Neither wait has a time limit.
    const std::vector<std::uint8_t> indexes = DefaultNameIndexes();
    while (!Screen->SendEventFromAvatarDefaultName(indexes)) co_yield Wait::NextFrame();
    while (!FirstPublisher()) co_yield Wait::NextFrame();
    co_yield Wait::For(SetupDefaultName());
    // The lower actor number starts on the first character, the other on the second.
    for (;;) {
        // LocalActorPosition answers 0 without a player list, which would put this player on the
        // first character whatever the actor number, so a list is awaited before it is asked.
        const auto players = Screen->GetRealtimePlayers();
        if (players && !players->empty()) break;
        co_yield Wait::NextFrame();
    }
    ShowCarousel(true);
    if (AvatarCharacterScrollViewItem* carousel = m_carousel.Get())
        carousel->SetAvatarIndex(LocalActorPosition());
    HideWaiting();
}

// Shared by the first opening and a return. The first has already waited for a publisher; a return
// waits just for players, so FirstPublisher may give null and ApplyDefaultNames then keeps the
// page's own draw.
Routine AvatarCharacterSelectPageWindow::SetupDefaultName() {
    for (;;) {
        const auto players = Screen->GetRealtimePlayers();
        if (players && !players->empty()) break;
        co_yield Wait::NextFrame();
    }
    ApplyDefaultNames(FirstPublisher());
    // The centred item's name index changed under the local choice.
    if (AvatarCharacterScrollViewItem* carousel = m_carousel.Get()) carousel->ForceCallScrollValueChanged();
}

// ---- Next ----

void AvatarCharacterSelectPageWindow::OnClickNext() {
    // A second WaitPlayerSync beside a running one would publish its states and open its modal
    // again, and m_nextRoutine would refer to the later one alone.
    if (!Screen || IsWaitingForPartner() || IsSettingUpDefaultNames()) return;
    m_nextRoutine = StartRoutine(WaitPlayerSync());
}

// Needs a Screen. One partner with the same index is enough for true. With five characters the
// indexes 0 to 4 count, while -1 or 5 is logged and passed over; without a character list the
// count is 0, so nothing can match.
bool AvatarCharacterSelectPageWindow::PartnerChoseSameCharacter(const AvatarSetting& self) {
    const auto others = Screen->GetOtherRealtimePlayers();
    const AvatarCharacterDataManager* manager = Screen->AvatarDataManager();
    const int count = manager ? static_cast<int>(manager->AvatarDatas().size()) : 0;
    for (const RealtimePlayer* other : others ? *others : std::vector<RealtimePlayer*>{}) {
        const int index = other->PlayerProperties.AvatarIndex.GetValue();
        if (index < 0 || index >= count) {
            Log::Warning(
                "AvatarCharacterSelectPage: player {} published the character {} outside the {} characters; "
                "no match",
                other->NickName, index, count);
            continue;
        }
        if (index == self.avatarIndex) return true;
    }
    return false;
}

// The handshake publishes Sync, waits until each partner is marked as selected, publishes
// SyncCompleted and then compares the choices. After each publication it waits for the state queue
// to empty before going on. The waits have no time limit and the waiting modal stays up through
// them.
Routine AvatarCharacterSelectPageWindow::WaitPlayerSync() {
    ShowWaiting();
    Screen->SetSyncState(AvatarSyncState::Sync);
    while (!Screen->IsSyncStateQueueEmpty()) co_yield Wait::NextFrame();
    // Every partner has left Ready.
    for (;;) {
        const auto others = Screen->GetOtherRealtimePlayers();
        // all_of is true for an empty list, so emptiness is tested on its own; otherwise a player
        // left alone would pass as if the partner had chosen.
        if (others && !others->empty() &&
            std::all_of(others->begin(), others->end(), [](const RealtimePlayer* p) {
                return p->PlayerProperties.AvatarIsAvatarSelected.GetValue() == 1;
            }))
            break;
        co_yield Wait::NextFrame();
    }
    Screen->SetSyncState(AvatarSyncState::SyncCompleted);
    while (!Screen->IsSyncStateQueueEmpty()) co_yield Wait::NextFrame();
    const AvatarSetting self = Screen->SelfAvatarSetting();
    for (;;) {
        // The partner can drop out of the list while the queue empties. Comparing with nobody
        // would find no match and let the page change, so a partner is awaited again.
        const auto others = Screen->GetOtherRealtimePlayers();
        if (others && !others->empty()) break;
        co_yield Wait::NextFrame();
    }
    if (PartnerChoseSameCharacter(self)) {
        // Both devices make this comparison: both show the dialog and both choose again. The
        // waiting modal goes first, so the dialog does not hide it half-closed.
        HideWaiting();
        auto message =
            ModalMessage::MessageData(MasterDataManager::Localised("GSD06_DLG_3A_DETAIL"),
                                      MasterDataManager::Localised("GSD06_DLG_3A_TITLE"), nullptr, nullptr);
        ModalFacade::ShowModal<ModalMessage>(
            ModalPrefabTable::MODAL_MESSAGE(), std::move(message), [](const UIData&) {}, true);
        // Withdraws the SyncCompleted published above, so that the next tap on Next starts the
        // handshake from Ready.
        Screen->SetSyncState(AvatarSyncState::Ready);
        co_return;
    }
    HideWaiting();
    // The window changes after this wait, so the out animation is played to its end while the page
    // is still shown.
    co_yield Wait::For(StartOutAnim());
    auto args = std::make_shared<UIDataMap>();
    (*args)[IAvatarScreen::WINDOW_ARGS_IN_ANIM] = 1;
    Screen->ChangeWindow(AvatarPage::StyleSelect, std::move(args));
}

Routine AvatarCharacterSelectPageWindow::StartOutAnim() {
    // Raised before the animator is looked at, so the page is blocked even when there is nothing
    // to play. ResetLayout lowers it at the next opening.
    SetActive(m_blockAll.Get(), true);
    platform::anim::Animator* animator = m_animator.Get();
    // Ending here completes the caller's wait, and the page changes without an animation.
    if (!animator || !animator->Controller()) co_return;
    animator->SetEnabled(true);
    animator->Play(PageOutState, 0, 0);
    // Tested right after Play, because the loop below would otherwise measure the time of some
    // other state. A normalized time of 1 is one full run of the state. The loop reads m_animator
    // afresh each frame, since the object may go away during the wait.
    if (!animator->GetCurrentStateInfo(0).IsName(PageOutState)) {
        Log::Warning("AvatarCharacterSelectPage: no animation state \"{}\"; the page changes at once",
                     PageOutState);
        co_return;
    }
    while (m_animator && m_animator->GetCurrentStateInfo(0).NormalizedTime < 1.0f) co_yield Wait::NextFrame();
}

}  // namespace game
