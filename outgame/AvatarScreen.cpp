/*
 * Holds the local avatar choice, opens the avatar pages and shares the choice with the partner
 * through realtime player properties. States passed to SetSyncState wait in a queue; each Update
 * looks at the head and, if an active partner's state allows it, writes the choice with that state
 * and drops the head once the local property reads back the same. Default names take a separate
 * path, where only the first player in nickname order publishes. Awake loads the character list
 * before Start queues Ready and opens the first page, and every page receives this object through
 * its opening arguments.
 */
#include "outgame/AvatarScreen.h"

#include <algorithm>
#include <any>
#include <array>
#include <memory>

#include "data/UserDataManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimePlayer.h"
#include "groupplay/RealtimeRoom.h"
#include "groupplay/RealtimeSession.h"
#include "outgame/AvatarCharacterData.h"
#include "outgame/GroupRoads.h"
#include "platform/formats/Json.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "ui/PrefabManager.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;

namespace {

// Indexed by the number of the AvatarPage value, so the entries must stay in the order of that
// enum.
constexpr std::array<const char*, 4> kPagePaths = {
    "Windows/AvatarCharacterSelectPage",
    "Windows/AvatarCharacterSelectStylePage",
    "Windows/AvatarCharacterInputNamePage",
    "Windows/AvatarCharacterConfirmPage",
};

// The room's players in the order of their keys (nicknames), compared byte by byte: the same
// order on both devices, whatever order each saw them enter in.
std::vector<RealtimePlayer*> PlayersInTableOrder(RealtimeRoom& room) {
    std::vector<RealtimePlayer*> players;
    players.reserve(room.Players.size());
    for (const auto& player : room.Players)
        if (player) players.push_back(player.get());
    // Both devices get the same order as long as the nicknames differ; equal ones keep the order
    // of room.Players.
    std::stable_sort(players.begin(), players.end(), [](const RealtimePlayer* a, const RealtimePlayer* b) {
        return a->NickName < b->NickName;
    });
    return players;
}

// A range test, which relies on Ready being the lowest state and CharaChoiceReqComp the highest.
bool IsKnownState(int state) {
    return state >= static_cast<int>(AvatarSyncState::Ready) &&
           state <= static_cast<int>(AvatarSyncState::CharaChoiceReqComp);
}

}  // namespace

void AvatarScreen::Describe(platform::scene::Schema<AvatarScreen>& /*s*/) {}

// A value past the last entry opens the first page. A negative one becomes a huge index in the
// cast and ends there too.
const char* AvatarScreen::PagePath(AvatarPage page) {
    const auto index = static_cast<std::size_t>(page);
    return index < kPagePaths.size() ? kPagePaths[index] : kPagePaths[0];
}

// ---- The local choice ----

AvatarSetting AvatarScreen::SelfAvatarSetting() const { return m_selfAvatarSetting; }
void AvatarScreen::SetSelfAvatarSetting(const AvatarSetting& setting) { m_selfAvatarSetting = setting; }
AvatarCharacterData* AvatarScreen::SelfAvatarCharacterData() const { return m_selfAvatarCharacterData.Get(); }
void AvatarScreen::SetSelfAvatarCharacterData(AvatarCharacterData* record) {
    m_selfAvatarCharacterData = platform::Ref<AvatarCharacterData>(record);
}
int AvatarScreen::SelfAvatarLooksID() const { return m_selfAvatarLooksID; }
void AvatarScreen::SetSelfAvatarLooksID(int looksId) { m_selfAvatarLooksID = looksId; }
AvatarCharacterDataManager* AvatarScreen::AvatarDataManager() const { return m_avatarDataManager.Get(); }

void AvatarScreen::SetGroupManager(GroupScenarioManager* group) {
    m_groupManager = platform::Ref<GroupScenarioManager>(group);
}

GroupScenarioManager* AvatarScreen::GroupManager() const {
    if (GroupScenarioManager* own = m_groupManager.Get()) return own;
    return GroupScenarioManager::Instance();
}

// ---- Lifecycle ----

void AvatarScreen::Awake() {
    TRUIWindow::Awake();
    const platform::Ref<platform::scene::GameObject> loaded =
        PrefabManager::LoadPrefab(DataTemplate, &GetTransform());
    // A failed load stores null, so users of AvatarDataManager have to test it.
    AvatarCharacterDataManager* manager =
        loaded ? loaded->GetComponentInChildren<AvatarCharacterDataManager>(true) : nullptr;
    m_avatarDataManager = platform::Ref<AvatarCharacterDataManager>(manager);
    if (!manager)
        Log::Error("AvatarScreen: the character list {} did not load; no character can be chosen",
                   DataTemplate);
}

void AvatarScreen::Start() {
    TRUIWindow::Start();
    // Each page's opening fades the canvas back in.
    if (UIManager* ui = UIManager::Instance()) ui->FadeCanvasDirectly(false);
    // Comes before the first page opens, so that states the page queues line up behind Ready
    // instead of being cleared by it.
    SetSyncState(AvatarSyncState::Ready);
    GroupRoads* roads = GroupRoads::Current();
    const GroupScenarioManager* group = GroupManager();
    // The identity is stored only when both the room's identity and the roads exist. Otherwise a
    // warning is logged and the page opens all the same.
    if (const auto identity = group ? group->GetGroupScenarioIdentity() : std::nullopt; identity && roads)
        roads->SetIdentity(*identity);
    else
        Log::Warning("AvatarScreen: no group identity to store (roads {}, room {})", roads != nullptr,
                     identity.has_value());
    ChangeWindow(AvatarPage::CharacterSelect);
    if (GroupScenarioPlaybackController* playback = roads ? roads->Playback() : nullptr)
        playback->Initialize(false);
    else
        Log::Warning("AvatarScreen: no group playback controller to initialise");
}

void AvatarScreen::Update() {
    TRUIWindow::Update();
    UpdateSyncState();
}

// ---- Pages ----

void AvatarScreen::ChangeWindow(AvatarPage page, UIData args) {
    // The caller's map is extended rather than replaced, so its other keys, such as the
    // entry-animation one, reach the page. The pointer is stored as IAvatarScreen*, the type a
    // page has to read it as.
    if (!args) args = std::make_shared<UIDataMap>();
    (*args)[WINDOW_ARGS_AVATAR_SCREEN] = static_cast<IAvatarScreen*>(this);
    const std::string path = PagePath(page);
    if (windowOpener)
        windowOpener(path, std::move(args));
    else
        UIManager::ChangeWindow(path, std::move(args), nullptr);
}

// ---- The state queue ----

void AvatarScreen::SetSyncState(AvatarSyncState state) {
    // Ready starts the sequence afresh: with Sync and SyncCompleted still waiting, it leaves a
    // queue holding Ready alone. Other states are appended without a check for duplicates.
    if (state == AvatarSyncState::Ready) syncStateQueue.clear();
    syncStateQueue.push_back(state);
}

bool AvatarScreen::IsSyncStateQueueEmpty() const { return syncStateQueue.empty(); }

// From SyncCompleted to FinalDecision the partner may be at most one state behind: Named needs a
// partner at SyncCompleted or later. Ready is held back only while the partner is at Sync, and
// Sync needs a partner at Ready or Sync, so one already at SyncCompleted blocks it. The
// comparisons rely on the enum's numbers rising in step order. With an unknown partner state only
// CharaChoiceReqComp passes.
bool AvatarScreen::IsAllowed(AvatarSyncState head, AvatarSyncState partner) {
    const int p = static_cast<int>(partner);
    if (!IsKnownState(p)) return head == AvatarSyncState::CharaChoiceReqComp;
    switch (head) {
        case AvatarSyncState::Ready: return partner != AvatarSyncState::Sync;
        case AvatarSyncState::Sync:
            return partner == AvatarSyncState::Ready || partner == AvatarSyncState::Sync;
        case AvatarSyncState::SyncCompleted: return p >= static_cast<int>(AvatarSyncState::Sync);
        case AvatarSyncState::Named: return p >= static_cast<int>(AvatarSyncState::SyncCompleted);
        case AvatarSyncState::FinalDecision: return p >= static_cast<int>(AvatarSyncState::Named);
        case AvatarSyncState::CharaChoiceReqComp: return true;
    }
    return false;
}

// Publishes at most one state per call. The queue waits untouched while there is no room or no
// other player in it.
void AvatarScreen::UpdateSyncState() {
    if (syncStateQueue.empty()) return;
    const auto others = GetOtherRealtimePlayers();
    if (!others || others->empty()) return;
    const RealtimePlayer* partner = others->front();
    // A partner away from the room keeps its last values here; nothing is published until it
    // is back, as with a partner that never came.
    if (!partner->IsActive()) return;
    const AvatarSyncState head = syncStateQueue.front();
    // When the local property already holds the head state, the step has been taken, so the
    // partner is not consulted. A second Ready, for example, goes straight out again with the
    // current choice.
    if (!IsEqualLocalPlayerState(head)) {
        const int p = partner->PlayerProperties.AvatarState.GetValue();
        // Logs again only when the unknown value changes, since this runs on every Update.
        if (!IsKnownState(p) && m_loggedUnknownPartnerState != p) {
            m_loggedUnknownPartnerState = p;
            Log::Warning(
                "AvatarScreen: the partner's avatar state {} is unknown; only a final state is published", p);
        }
        if (!IsAllowed(head, static_cast<AvatarSyncState>(p))) return;
    }
    // An unconfirmed state stays at the head and is sent again on the next Update, so later states
    // cannot overtake it.
    if (SendEventFromAvatar(head)) syncStateQueue.pop_front();
}

// ---- The room ----

std::optional<std::vector<RealtimePlayer*>> AvatarScreen::GetRealtimePlayers() const {
    // No value means not connected or no room, which callers can tell apart from a room with an
    // empty list.
    GroupScenarioManager* group = GroupManager();
    if (!group || !group->IsConnected()) return std::nullopt;
    RealtimeSession* session = group->Client();
    RealtimeRoom* room = session ? session->Room() : nullptr;
    if (!room) return std::nullopt;
    return PlayersInTableOrder(*room);
}

std::optional<std::vector<RealtimePlayer*>> AvatarScreen::GetOtherRealtimePlayers() const {
    auto players = GetRealtimePlayers();
    if (!players) return std::nullopt;
    const RealtimePlayer* local = GetLocalRealtimePlayer();
    // The IsLocal test removes this device's player even when GetLocalRealtimePlayer returned
    // null.
    std::erase_if(*players, [local](const RealtimePlayer* p) { return p == local || p->IsLocal; });
    return players;
}

RealtimePlayer* AvatarScreen::GetLocalRealtimePlayer() const {
    GroupScenarioManager* group = GroupManager();
    if (!group || !group->IsConnected()) return nullptr;
    RealtimeSession* session = group->Client();
    // Without a room the answer is null, even if the session could name a local player.
    if (!session || !session->Room()) return nullptr;
    return session->GetLocalPlayer();
}

bool AvatarScreen::IsEqualLocalPlayerState(AvatarSyncState state) const {
    const RealtimePlayer* local = GetLocalRealtimePlayer();
    return local && local->PlayerProperties.AvatarState.GetValue() == static_cast<int>(state);
}

// Writes the whole choice with every state, so the partner sees the current values at each step.
// The result is the state read back from the property, and UpdateSyncState keeps the head queued
// until that matches.
bool AvatarScreen::SendEventFromAvatar(AvatarSyncState state) {
    RealtimePlayer* local = GetLocalRealtimePlayer();
    if (!local) return false;
    RealtimePlayerProperties& p = local->PlayerProperties;
    const AvatarSetting& self = m_selfAvatarSetting;
    std::string matchingIdentifier;
    if (UserDataManager* users = UserDataManager::Instance())
        matchingIdentifier = users->UserStatus().MatchingIdentifier;
    p.AvatarState.SetValue(static_cast<int>(state));
    p.AvatarGenderIdentities.SetValue(static_cast<int>(self.genderIdentities));
    p.AvatarIndex.SetValue(self.avatarIndex);
    p.AvatarDefaultNameIndex.SetValue(self.defaultNameIndex);
    p.AvatarMatchingIdentifier.SetValue(matchingIdentifier);
    p.AvatarPlayerName.SetValue(self.playerName);
    // 0 only together with Ready; every later state publishes 1.
    p.AvatarIsAvatarSelected.SetValue(state != AvatarSyncState::Ready ? 1 : 0);
    p.AvatarLooksID.SetValue(self.looksID);
    return IsEqualLocalPlayerState(state);
}

bool AvatarScreen::SendEventFromAvatarDefaultName(const std::vector<std::uint8_t>& indexes) {
    RealtimePlayer* local = GetLocalRealtimePlayer();
    if (!local) return false;
    const auto players = GetRealtimePlayers();
    if (!players || players->empty()) return false;
    // Only the first player of the table publishes; the other device adopts that draw.
    if (players->front() != local) return true;
    platform::formats::JsonValue list = platform::formats::JsonValue::array();
    // Indexes 3, 0 and 7 become the text [3,0,7], in carousel order, a form that
    // ParseDefaultNameList accepts.
    for (const std::uint8_t index : indexes) list.push_back(static_cast<int>(index));
    local->PlayerProperties.AvatarDefaultNameIndexState.SetValue(1);
    local->PlayerProperties.AvatarDefaultNameIndexList.SetValue(platform::formats::Json::Dump(list));
    return local->PlayerProperties.AvatarDefaultNameIndexState.GetValue() == 1;
}

}  // namespace game
