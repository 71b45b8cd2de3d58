// GameManager's group-play side of the chapter end and the game end: the group chapter end
// (the scenario-end syncs with the partner between the save and the clear, the host's clear
// shared with the partner), the waiting modal of the runner's meetings, the partner's nickname
// for the episode end, and leaving the room.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/GroupEpisodeRecords.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "data/GameClearInfo.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "gamescreen/GameUIManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimePlayer.h"
#include "groupplay/RealtimeSession.h"
#include "platform/log/Log.h"
#include "ui/ModalWaitingScenario.h"

namespace game {

using platform::log::Log;

namespace {

// The entry for this matching identifier, or an empty one.
template <class Entry>
Entry EntryFor(const std::vector<Entry>& entries, const std::string& identifier) {
    // With duplicate identifiers the first entry in list order wins. The result is a copy, so it
    // does not depend on the reply staying alive.
    for (const Entry& entry : entries)
        if (entry.MatchingIdentifier == identifier) return entry;
    return Entry{};
}

using Sync = std::function<bool(GroupScenarioPlaybackController&, std::function<void(bool)>)>;

// Runs the sync on the controller and `next` once it reports, success or not; at once without a
// controller or when the sync does not start.
void AfterSync(const platform::Ref<GroupScenarioPlaybackController>& controller, const Sync& sync,
               std::function<void()> next) {
    GroupScenarioPlaybackController* playback = controller.Get();
    // The flag is shared because std::function copies its target: a plain bool captured by value
    // would be separate in each copy of `go`, and `next` could run once per copy.
    auto once = std::make_shared<bool>(false);
    auto go = [once, next = std::move(next)] {
        if (*once) return;
        *once = true;
        next();
    };
    // A sync may report through its callback and still return false, which calls `go` twice; the
    // second call finds the flag set and does nothing.
    if (!playback || !sync(*playback, [go](bool) { go(); })) go();
}

}  // namespace

// Each step is the continuation of the one before: end sync, chapter save, saved sync, clear,
// clear sync, then the chapter end display. Because AfterSync goes on after a failed sync too, a
// lost partner does not stop the chain at a sync.
void GameManager::EndChapterScenarioGroup() {
    const std::optional<PlayedChapterIds> begun = BeginChapterEnd("group");
    if (!begun) return;
    const PlayedChapterIds played = *begun;
    Log::Info("Group chapter {} of episode {} ends; waiting for the partner", played.ChapterId,
              played.EpisodeId);
    // The modal and the manager are held as Refs and asked for again in every callback, since
    // either can be gone by the time a sync or a server reply comes back.
    platform::Ref<ModalWaitingScenario> waiting;
    if (GameUIManager* ui = GameUIManager::Instance())
        waiting = platform::Ref<ModalWaitingScenario>(ui->ShowWaitingScenario(false, WaitingVisibility::None));
    platform::Ref<GameManager> self(this);
    // The member has the same name as its type and hides it inside the class, hence the game:: in
    // the declaration. The copy makes all three syncs use the controller that was set when the
    // chapter ended.
    const platform::Ref<game::GroupScenarioPlaybackController> controller = GroupScenarioPlaybackController;
    auto afterSync = [controller](Sync sync, std::function<void()> next) {
        AfterSync(controller, sync, std::move(next));
    };
    afterSync([](auto& p, auto done) { return p.StartSyncScenarioEnd(std::move(done)); }, [self, played, waiting, afterSync] {
        GameManager* synced = self.Get();
        if (!synced) return;
        const GroupScenarioManager* room = GroupScenarioManager::Instance();
        // Without a room this is false, and the save goes out as the plain ScenarioEnd event.
        const bool host = room && room->IsHost();
        synced->SendChapterSave(
            host ? GroupEventType::ScenarioEndHost : GroupEventType::ScenarioEnd, [self, played, waiting, afterSync] {
                afterSync([](auto& p, auto done) { return p.StartSyncScenarioEndSaved(std::move(done)); }, [self, played, waiting,
                                                                                        afterSync] {
                    GameManager* saved = self.Get();
                    if (!saved) return;
                    // The modal is hidden before the manager is checked, so it does not stay on
                    // screen when the manager is gone.
                    auto showEnd = [self, waiting] {
                        if (ModalWaitingScenario* shown = waiting.Get()) shown->Hide();
                        if (GameManager* shower = self.Get()) shower->ShowChapterEnd();
                    };
                    auto afterClear = [afterSync, showEnd] {
                        afterSync([](auto& p, auto done) { return p.StartSyncScenarioEndSendClearAPI(std::move(done)); }, showEnd);
                    };
                    // The room is looked up afresh because it may have changed since the save.
                    // Only a guest who is still connected skips the clear request; the host, and a
                    // guest whose connection or room is gone, send it themselves.
                    const GroupScenarioManager* joined = GroupScenarioManager::Instance();
                    // The guest's bonuses come from the host (realtime event 9).
                    if (joined && joined->IsConnected() && !joined->IsHost()) {
                        afterClear();
                        return;
                    }
                    // The bonuses are stored and sent to the partner before the last sync starts,
                    // so the host's end display comes after them.
                    saved->SendChapterClear(played, [afterClear](const GroupEpisodeClearResponse& reply) {
                        GameManager::StoreGroupClearBonuses(reply);
                        afterClear();
                    });
                });
            });
    });
}

void GameManager::StoreGroupClearBonuses(const GroupEpisodeClearResponse& reply) {
    GroupScenarioManager* room = GroupScenarioManager::Instance();
    UserDataManager* users = UserDataManager::Instance();
    RealtimeSession* client = room ? room->Client() : nullptr;
    // A local player can only come from a client, so a true `inRoom` also means that `client` and
    // its inner Client() exist; the send at the end dereferences both without another test.
    RealtimePlayer* local = client ? client->GetLocalPlayer() : nullptr;
    // The player's own entries go by the player's nickname in the room, the matching identifier;
    // with the room gone, by the one the player's scenario save or status names.
    const bool inRoom = room && local && client->Client() && room->IsJoinedRoom();
    // The fallbacks are tried in order: room nickname, identifier of the individual scenario save,
    // identifier of the user status, empty string. An identifier that matches no entry stores
    // empty bonuses.
    const std::string own = inRoom ? local->NickName
                            : users && users->UserScenarioSaveDataIndividual
                                ? users->UserScenarioSaveDataIndividual->MatchingIdentifier
                                : users ? users->UserStatus().MatchingIdentifier : std::string();
    // This comes before the room check so that the player's own bonuses are kept when the partner
    // can no longer be reached.
    if (users)
        users->SetGameClearInfo(EntryFor(reply.ClearBonuses, own), EntryFor(reply.VideoBonuses, own),
                                reply.ClearEnding);
    if (!inRoom) {
        Log::Warning("The group room is gone at the chapter clear; only the own bonuses are kept");
        return;
    }
    const std::string partner = room->GetPartnerNickname();
    local->SendGameEndBonusEvent(*client->Client(), EntryFor(reply.ClearBonuses, partner),
                                 EntryFor(reply.VideoBonuses, partner), reply.ClearEnding.EndingId);
}

// Repeated calls are harmless: showing while the modal is active returns early, and hiding without
// a modal just resets an empty Ref.
void GameManager::ShowWaitingForPartner(bool shown) {
    ModalWaitingScenario* open = m_partnerWaiting.Get();
    if (!shown) {
        if (open) open->Hide();
        m_partnerWaiting.Reset();
        return;
    }
    // A modal that still exists but has been made inactive does not count as shown; a new one is
    // requested and takes its place in the Ref.
    if (open && open->GetGameObject().ActiveSelf()) return;
    GameUIManager* ui = GameUIManager::Instance();
    m_partnerWaiting = platform::Ref<ModalWaitingScenario>(
        ui ? ui->ShowWaitingScenario(false, WaitingVisibility::None) : nullptr);
}

std::string GameManager::PartnerNickname() {
    const GroupScenarioManager* room = GroupScenarioManager::Instance();
    return room ? room->GetPartnerNickname() : std::string();
}

// `onFinish` runs at once without a room, otherwise after the room is left. While leaving fails
// with the connection still up, it is held back and handed on to the next try.
void GameManager::LeaveRoom(std::function<void()> onFinish) {
    GroupScenarioManager* room = GroupScenarioManager::Instance();
    if (!room) {
        if (onFinish) onFinish();
        return;
    }
    platform::Ref<GameManager> self(this);
    room->LeaveRoom(
        true,
        [onFinish] {
            if (onFinish) onFinish();
        },
        [self, onFinish] {
            // A failed leave with the connection already gone has the wanted result, so it counts
            // as finished and the player is not asked.
            const GroupScenarioManager* still = GroupScenarioManager::Instance();
            if (!still || !still->IsConnected()) {
                if (onFinish) onFinish();
                return;
            }
            Log::Warning("The group room could not be left; asking the player");
            GlobalSceneManager::ShowMessageModal(MasterDataManager::Localised("NETWORK_DEFAULT_ERROR"),
                                                 MasterDataManager::Localised("TITLE_ERROR"), [self, onFinish] {
                                                     // Confirming starts the whole leave again with the
                                                     // same `onFinish`; there is no limit on how often
                                                     // this can repeat.
                                                     if (GameManager* gm = self.Get()) gm->LeaveRoom(onFinish);
                                                 });
        });
}

}  // namespace game
