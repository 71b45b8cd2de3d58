/*
 * Passes commands down to one realtime client and turns what that client reports into changes of
 * one room model. Creating, joining and leaving go straight to the client, while the listener
 * methods make and update the model and drop it again. Reports about a player arrive by actor
 * number and are resolved to a nickname, the key by which the model finds its players, before they
 * reach the room. Initialize has to come first: without a client the commands return false and the
 * frame update does nothing.
 */
#include "groupplay/RealtimeSession.h"

#include <memory>

#include "data/MasterDataManager.h"
#include "engine/RunningStory.h"
#include "groupplay/GroupPlayHooks.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "platform/log/Log.h"
#include "platform/realtime/ServiceTypes.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabTables.h"
#include "ui/UIData.h"

namespace game {

using platform::Value;
using platform::log::Log;
using platform::realtime::PlayerInfo;
using platform::realtime::RoomInfo;

RealtimeSession::RealtimeSession() = default;

RealtimeSession::~RealtimeSession() {
    // The client disconnects as it goes; nothing of that reaches a session that is going too.
    if (m_client) m_client->Listener = nullptr;
    // Reset by hand so that the client goes while m_room still exists; the members' reverse order
    // of destruction would take the room first.
    m_client.reset();
}

RealtimeClientState RealtimeSession::State() const {
    return m_client ? m_client->State() : RealtimeClientState::None;
}

void RealtimeSession::Initialize(const std::string& userId, const std::string& nickName) {
    if (m_client) m_client->Listener = nullptr;
    // A model left from the old client must not survive: if the new one joined a room of the same
    // name, OnDidJoinRoom would take it for a reconnection and keep the old players.
    m_room.reset();
    m_client = std::make_unique<RealtimeClient>();
    m_client->Listener = this;
    if (!m_client->Initialize(Region, userId, nickName))
        Log::Error("The realtime client of user {} could not be initialised", userId);
}

bool RealtimeSession::Connect(const std::string& appId) {
    return m_client && m_client->Connect(appId, AppVersion);
}

bool RealtimeSession::CreateRoom(const std::string& roomName, int maxPlayers) {
    if (!m_client) return false;
    // Throwaway objects that only supply the tables of default values sent with the request. The
    // session's own model is made later, in OnDidJoinRoom.
    const RealtimeRoomProperties room;
    const RealtimePlayerProperties player;
    return m_client->CreateRoom(roomName, maxPlayers, room.GetDefaultProperties(),
                                player.GetDefaultProperties());
}

bool RealtimeSession::JoinRoom(const std::string& roomName) {
    if (!m_client) return false;
    const RealtimePlayerProperties player;
    return m_client->JoinRoom(roomName, player.GetDefaultProperties());
}

bool RealtimeSession::LeaveRoom() {
    // State() gives None without a client, so this test also keeps the call below off a null
    // pointer.
    if (State() != RealtimeClientState::JoinedRoom) return false;
    return m_client->LeaveRoom();
}

void RealtimeSession::UpdateSession() {
    if (!m_client) return;
    // The room goes first because the client's calls can come back into the listener methods,
    // which may replace or drop m_room.
    if (m_room) m_room->UpdateRoom(*m_client);
    m_client->Service();
    m_client->UpdateState();
}

RealtimePlayer* RealtimeSession::GetLocalPlayer() { return m_room ? m_room->LocalPlayer : nullptr; }
const RealtimePlayer* RealtimeSession::GetLocalPlayer() const {
    return m_room ? m_room->LocalPlayer : nullptr;
}

RealtimePlayer* RealtimeSession::GetMasterPlayer() {
    // The const overload does the lookup. Casting const away is allowed because the room holds its
    // players as non-const objects.
    return const_cast<RealtimePlayer*>(static_cast<const RealtimeSession*>(this)->GetMasterPlayer());
}

const RealtimePlayer* RealtimeSession::GetMasterPlayer() const {
    if (!m_room || !m_client) return nullptr;
    const RoomInfo* current = m_client->GetCurrentRoom();
    // Actor number 0 is taken as "no master known".
    if (!current || current->MasterClientActorNumber == 0) return nullptr;
    const PlayerInfo* master = current->FindPlayer(current->MasterClientActorNumber);
    // Goes from the service's player to the model's through the nickname: if actor 2 is master and
    // is called "b", the result is the room's player "b", or null if the model has none.
    return master ? m_room->FindPlayer(master->NickName) : nullptr;
}

bool RealtimeSession::IsLocalPlayerHost() const {
    const RealtimePlayer* master = GetMasterPlayer();
    // The null test matters: with neither player known, both pointers are null and would compare
    // equal.
    return master && master == GetLocalPlayer();
}

bool RealtimeSession::IsRoomFull() const {
    // The model is kept while the client reconnects, so it alone does not show that the device is
    // in the room now; the state test does.
    return State() == RealtimeClientState::JoinedRoom && m_room && m_room->IsFull();
}

bool RealtimeSession::AnyConditionalExpressions(std::string_view condition) const {
    if (!m_room) return false;
    // Players who left stay in the list and count too. The condition is evaluated on one flag set
    // of one player at a time, never on several sets combined.
    for (const auto& player : m_room->Players)
        if (player->EndFlags.EvalCondition(condition) || player->ChapterFlags.EvalCondition(condition))
            return true;
    return false;
}

void RealtimeSession::OnDidChangeIsMatchingEnd(bool isMatchingEnd) {
    if (!isMatchingEnd) return;
    const RunningStory* story = RunningStory::Current();
    if (!story || story->IsSoloPlay() || story->InGame()) return;
    // With no controller for the running story the message goes ahead; only a controller with this
    // flag set holds it back.
    if (const GroupScenarioPlaybackController* playback = GroupScenarioPlaybackController::OfRunningStory();
        playback && playback->IsEnabledUpdateErrorCheck)
        return;
    auto data = std::make_shared<UIDataMap>();
    (*data)[ModalMessage::PARAM_TITLE_TEXT] = MasterDataManager::Localised("GSD31_DLG_9_TITLE");
    (*data)[ModalMessage::PARAM_MESSAGE_TEXT] = MasterDataManager::Localised("GSD31_DLG_9_DESC");
    (*data)[ModalMessage::PARAM_CALLBACK_OK] = UIAction([] {
        // The hook is read when OK is pressed, not when the message is built, so the one installed
        // at that moment is used.
        if (auto end = GroupPlayHooks::EndMatching)
            end(false);
        else
            Log::Error("The matching cannot end: nothing ends matchings");
    });
    if (!ModalFacade::ShowModal<ModalMessage>(ModalPrefabTable::MODAL_MESSAGE(), std::move(data), nullptr,
                                              true))
        Log::Error("The message that the partner ended the matching could not be shown");
}

// ---- RealtimeClientListener ----

void RealtimeSession::OnDidJoinRoom(const RoomInfo& room) {
    // Rooms are told apart by name alone. A new model starts without players; they come through
    // OnDidEnterPlayer.
    if (!m_room || m_room->Name != room.Name) {
        m_room = std::make_unique<RealtimeRoom>(room);
        return;
    }
    // The same room again after a reconnection: its players and their states stay.
    m_room->UpdateRoomProperties(room.CustomProperties);
    // Read from the model after the merge, so an end set while the device was away is noticed, and
    // so is one that was already known.
    OnDidChangeIsMatchingEnd(m_room->RoomProperties.IsMatchingEnd.GetValue());
}

// The room owns its players, so pointers got from Room() or GetLocalPlayer() are invalid after
// this.
void RealtimeSession::OnDidLeaveRoom() { m_room.reset(); }

void RealtimeSession::OnDidEnterPlayer(const PlayerInfo& player) {
    if (m_room) m_room->AddOrUpdatePlayer(player);
}

void RealtimeSession::OnDidLeavePlayer(const PlayerInfo& player) {
    if (m_room) m_room->MarkPlayerLeft(player);
}

void RealtimeSession::OnDidUpdateRoomProperties(const Value& changes) {
    if (!m_room) return;
    m_room->UpdateRoomProperties(changes);
    // Only a report that carries this key can raise the message; a change of another property does
    // not raise it again. A value that is no bool counts as false.
    if (const Value* end = changes.Find(m_room->RoomProperties.IsMatchingEnd.Key()))
        OnDidChangeIsMatchingEnd(end->GetBool().value_or(false));
}

namespace {

// The service player of the actor in the client's room; null (logged) when it is not in the
// room, when it is a remote one under the local player's nickname, and for events when it is the
// local player, who never hears its own.
const PlayerInfo* SpeakingPlayer(const RealtimeClient& client, const RealtimeRoom& room, int actorNumber,
                                 const char* what, bool localSpeaks) {
    const RoomInfo* current = client.GetCurrentRoom();
    const PlayerInfo* player = current ? current->FindPlayer(actorNumber) : nullptr;
    if (!player) {
        Log::Warning("Room {}: {} of player {} dropped (not in the room)", room.Name, what, actorNumber);
        return nullptr;
    }
    if (player->IsLocal && !localSpeaks) {
        Log::Warning("Room {}: {} of player {} dropped (the local player)", room.Name, what, actorNumber);
        return nullptr;
    }
    // The model finds players by nickname, so without this test a remote player of the same name
    // would write into the local player's entry.
    if (!player->IsLocal && room.LocalPlayer && player->NickName == room.LocalPlayer->NickName) {
        Log::Warning("Room {}: {} of player {} under the local player's nickname \"{}\" refused", room.Name,
                     what, actorNumber, player->NickName);
        return nullptr;
    }
    return player;
}

}  // namespace

void RealtimeSession::OnDidUpdatePlayerProperties(int actorNumber, const Value& changes) {
    if (!m_room || !m_client) return;
    // The local player is let through here: its own writes become readable only once they come
    // back as reported properties.
    if (const PlayerInfo* player = SpeakingPlayer(*m_client, *m_room, actorNumber, "properties", true))
        m_room->UpdatePlayerProperties(player->NickName, changes);
}

void RealtimeSession::OnDidReceiveEvent(int senderActorNumber, std::uint8_t code, const Value& payload) {
    if (!m_room || !m_client) return;
    if (const PlayerInfo* player = SpeakingPlayer(*m_client, *m_room, senderActorNumber, "an event", false))
        m_room->DispatchEvent(player->NickName, code, payload, *this);
}

void RealtimeSession::OnDidOccurError(RealtimeErrorKind kind, int code, const std::string& message) {
    switch (kind) {
        case RealtimeErrorKind::RetryFailed:
        case RealtimeErrorKind::CreateRoomFailed:
        case RealtimeErrorKind::JoinRoomFailed:
            Log::Warning("Realtime error {} ({}: {}); the room is dropped", static_cast<int>(kind), code,
                         message);
            m_room.reset();
            return;
        case RealtimeErrorKind::None:
        case RealtimeErrorKind::Disconnected:
        // The model stays for these kinds. After a disconnection it has to, or a rejoin of the
        // same room would find no players and states to continue with.
        case RealtimeErrorKind::JoinRoomFailedByRetry: return;
    }
}

}  // namespace game
