/*
 * Runs a scripted test between the players of one room: a counter steps through command ids and
 * stops at multiples of ChoiceEvery until every player has picked the right key. Start loads the
 * user, makes the client and binds the buttons, and Update does nothing before that. Each frame
 * then advances the scenario, lets the test client work, stores a changed user id and refreshes
 * the panels. The counter is kept locally, while sync points and choices shared through the room
 * bring the players together.
 */
#include "devtools/RealtimeTestScene.h"

#include <algorithm>

#include <fmt/format.h>

#include "devtools/RealtimeDebugLogView.h"
#include "devtools/RealtimeDebugMenuView.h"
#include "devtools/RealtimeDebugStatusView.h"
#include "devtools/RealtimeTestClient.h"
#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "platform/loop/Input.h"
#include "platform/scene/Schema.h"
#include "platform/storage/Preferences.h"

namespace game {

using platform::log::Log;
using platform::storage::Preferences;
using S = RealtimeClientState;

void RealtimeTestScene::Describe(platform::scene::Schema<RealtimeTestScene>& s) {
    s.Ref("testClient", &RealtimeTestScene::testClient);
    s.Ref("debugStatusView", &RealtimeTestScene::debugStatusView);
    s.Ref("debugMenuView", &RealtimeTestScene::debugMenuView);
    s.Ref("debugLogView", &RealtimeTestScene::debugLogView);
}

// Called with positive multiples of ChoiceEvery, it cycles 1, 2, 3: the first multiple gives 0 % 3
// + 1 = 1, the third 3, the fourth 1 again. An id of 0 would give 0, which no key selects.
int RealtimeTestScene::RightChoiceIndexAt(int commandId) {
    return ((commandId - ChoiceEvery) / ChoiceEvery) % 3 + 1;
}

// Speed 2.0 halves the interval and 0.5 doubles it; a fraction of a millisecond is cut off. The
// negated test also catches NaN, which a plain speed <= 0 would let through to the division.
int RealtimeTestScene::CommandIntervalMs(float speed) {
    // The speeds are the room's list; a broken one keeps the normal pace.
    if (!(speed > 0.0f)) return TimerIntervalMs;
    return static_cast<int>(static_cast<float>(TimerIntervalMs) / speed);
}

void RealtimeTestScene::Start() {
    if (!testClient) {
        Log::Error("Realtime test scene: no test client");
        return;
    }
    m_userId = Preferences::GetString(UserIdKey);
    m_nickName = Preferences::GetString(NickNameKey);
    // The nickname decides, not the user id: NewUser deletes the stored id, so an empty id next to
    // a nickname is a normal state. The client may not exist yet on this path; Initialize below
    // passes it the new values.
    if (m_nickName.empty()) NewUser();
    testClient->Initialize(m_userId, m_nickName);
    m_commandTimer = IntervalTimer(TimerIntervalMs);
    m_publishTimer = IntervalTimer(TimerIntervalMs);
    // Client() is null until testClient->Initialize has run, so the status view is wired after it.
    if (debugStatusView) debugStatusView->Initialize(testClient->Client());
    if (debugMenuView) debugMenuView->Initialize();
    BindButtons();
    m_started = true;
}

void RealtimeTestScene::NewUser() {
    m_userId.clear();
    m_nickName = fmt::format("usr-{}", platform::Random::Shared().Range(1, 99));
    if (testClient && testClient->Client()) testClient->Client()->SetUser(m_userId, m_nickName);
    // The old id must leave storage too, or the next Start would pair it with the new nickname.
    Preferences::DeleteKey(UserIdKey);
    Preferences::SetString(NickNameKey, m_nickName);
    if (!Preferences::Save()) Log::Warning("Realtime test scene: the preferences were not saved");
}

// The room-name button is absent because the menu view handles it itself. Handlers are only added,
// so a second call would run each action twice per click.
void RealtimeTestScene::BindButtons() {
    if (!debugMenuView) return;
    platform::Ref<RealtimeTestScene> self(this);
    const auto bind = [self](platform::ui::Button* button, void (RealtimeTestScene::*action)()) {
        if (!button) return;
        button->OnClick.Add([self, action] {
            if (self) (self.Get()->*action)();
        });
    };
    const RealtimeDebugMenuView& menu = *debugMenuView;
    bind(menu.LeaveButton(), &RealtimeTestScene::Leave);
    bind(menu.ChangeUserButton(), &RealtimeTestScene::NewUser);
    bind(menu.CreateRoomButton(), &RealtimeTestScene::CreateRoom);
    bind(menu.JoinRoomButton(), &RealtimeTestScene::JoinRoom);
    bind(menu.RejoinRoomButton(), &RealtimeTestScene::RejoinRoom);
    bind(menu.JoinLobbyButton(), &RealtimeTestScene::JoinLobby);
    bind(menu.ChangeScenarioSpeedButton(), &RealtimeTestScene::ChangeScenarioSpeed);
    bind(menu.PlayScenarioButton(), &RealtimeTestScene::PlayScenario);
    bind(menu.ConnectButton(), &RealtimeTestScene::Connect);
    bind(menu.SimTimeoutButton(), &RealtimeTestScene::SimulateTimeout);
}

void RealtimeTestScene::Leave() {
    RealtimeClient* client = testClient ? testClient->Client() : nullptr;
    if (!client) return;
    if (client->State() == S::JoinedLobby)
        client->LeaveLobby();
    else if (client->State() == S::JoinedRoom)
        client->LeaveRoom();
}

void RealtimeTestScene::CreateRoom() {
    RealtimeClient* client = testClient ? testClient->Client() : nullptr;
    if (!client || !debugMenuView) return;
    client->CreateRoom(debugMenuView->RoomName(), MaxPlayers, TestRoomProperties::GetDefaultProperties(),
                       TestPlayerProperties::GetDefaultProperties());
}

void RealtimeTestScene::JoinRoom() {
    RealtimeClient* client = testClient ? testClient->Client() : nullptr;
    if (!client || !debugMenuView) return;
    client->JoinRoom(debugMenuView->RoomName(), TestPlayerProperties::GetDefaultProperties());
}

void RealtimeTestScene::RejoinRoom() {
    RealtimeClient* client = testClient ? testClient->Client() : nullptr;
    if (client && debugMenuView) client->RejoinRoom(debugMenuView->RoomName());
}

void RealtimeTestScene::JoinLobby() {
    if (RealtimeClient* client = testClient ? testClient->Client() : nullptr) client->JoinLobby();
}

void RealtimeTestScene::ChangeScenarioSpeed() {
    TestRoom* room = testClient ? testClient->Room() : nullptr;
    if (!room || !room->RoomProperties.ContainsProperty(room->RoomProperties.ScenarioSpeed.Key())) return;
    const int index = room->RoomProperties.ScenarioSpeed.GetIndex();
    // Index 2 goes to 3 and 5 wraps to 0; a negative index starts over at 0. SetValue takes the
    // index here, while GetValue gives the speed behind it.
    room->RoomProperties.ScenarioSpeed.SetValue(index < 0 ? 0 : (index + 1) % TestRoomProperties::SpeedCount);
}

void RealtimeTestScene::PlayScenario() {
    TestRoom* room = testClient ? testClient->Room() : nullptr;
    if (!room || !room->RoomProperties.ContainsProperty(room->RoomProperties.ScenarioStatus.Key())) return;
    const int index = room->RoomProperties.ScenarioStatus.GetIndex();
    room->RoomProperties.ScenarioStatus.SetValue(index < 0 ? 0 : (index + 1) % 2);
}

void RealtimeTestScene::Connect() {
    if (testClient) testClient->StartRealtimeTest();
}

void RealtimeTestScene::SimulateTimeout() {
    // Toggles from the flag the test client keeps, so after a refusal the next press asks for the
    // same switch again.
    if (testClient) testClient->SimulateTimeout(!testClient->IsTimeoutSimulated());
}

void RealtimeTestScene::Choose(int index) {
    TestRoomPlayer* local = testClient ? testClient->LocalPlayer() : nullptr;
    if (!local || !m_isChoiceActive) return;
    local->SetChoice(index);
}

void RealtimeTestScene::Update() {
    if (!m_started || !testClient) return;
    // The scenario runs first so that changes it makes can leave in the same frame's
    // ManagedUpdate. Keys are read later, in RefreshPanels, so a choice is sent in the next frame
    // at the earliest.
    UpdateScenario();
    testClient->ManagedUpdate();
    if (RealtimeClient* client = testClient->Client()) {
        const std::string userId = client->GetUserId();
        // Storage is written only on a change. NewUser clears m_userId, so an id the client
        // reports afterwards is stored here.
        if (userId != m_userId) {
            m_userId = userId;
            Preferences::SetString(UserIdKey, m_userId);
            if (!Preferences::Save()) Log::Warning("Realtime test scene: the preferences were not saved");
        }
    }
    RefreshPanels();
}

void RealtimeTestScene::UpdateScenario() {
    // A pause or a missing player freezes the counter; it carries on from the same id once the
    // room is full and Playing again.
    if (!testClient->CanPlayScenario()) return;
    TestRoom& room = *testClient->Room();
    TestRoomPlayer* local = room.LocalPlayer;
    if (!local) return;

    // -1 means this client has not begun. It starts after the furthest sync point: with players at
    // 10 and 20 it records 20 and starts at 21, so a choice already solved is not asked again.
    if (m_currentCommandId == -1) {
        int highest = -1;
        for (const auto& [actor, player] : room.Players)
            highest = std::max(highest, player->PlayerProperties.LatestSyncPoint.GetValue());
        if (highest < 0) {
            m_currentCommandId = 0;
        } else {
            m_currentCommandId = highest + 1;
            local->PlayerProperties.LatestSyncPoint.SetValue(highest);
        }
        m_commandTimer.Restart();
        local->PlayerProperties.CommandId.SetValue(m_currentCommandId);
    } else if (m_isChoiceActive) {
        // The right index is 1 to 3, so a player who has not chosen, with 0, holds the group back,
        // and the counter stands still meanwhile.
        const bool allRight = std::all_of(
            room.Players.begin(), room.Players.end(),
            [this](const auto& entry) { return entry.second->ChoiceIndex == m_rightChoiceIndex; });
        if (allRight) {
            m_isChoiceActive = false;
            // The sync point gets the id of the solved choice before the counter moves past it; in
            // the other order a joining player would start one id too late.
            local->PlayerProperties.LatestSyncPoint.SetValue(m_currentCommandId);
            ++m_currentCommandId;
            m_commandTimer.Restart();
        }
    } else {
        m_commandTimer.SetInterval(CommandIntervalMs(room.RoomProperties.ScenarioSpeed.GetValue()));
        if (m_commandTimer.IsElapsed()) {
            ++m_currentCommandId;
            m_commandTimer.Restart();
            if (m_currentCommandId > 0 && m_currentCommandId % ChoiceEvery == 0) {
                m_isChoiceActive = true;
                m_rightChoiceIndex = RightChoiceIndexAt(m_currentCommandId);
                // Clears the answer to the previous choice and marks the 0 to be sent, so the
                // other players see this one as open too.
                local->SetChoice(0);
            }
        }
    }

    // Publishing has its own timer, which the speed does not change, so at 2.0 some ids can pass
    // without being published.
    if (m_publishTimer.IsElapsed()) {
        local->PlayerProperties.CommandId.SetValue(m_currentCommandId);
        m_publishTimer.Restart();
    }
}

void RealtimeTestScene::RefreshPanels() {
    RealtimeClient* client = testClient->Client();
    const S state = client ? client->State() : S::None;
    if (debugMenuView) {
        debugMenuView->ClientState = state;
        debugMenuView->IsSimulationEnabled = testClient->IsTimeoutSimulated();
    }
    std::string text;
    const TestRoom* room = testClient->Room();
    if (state == S::JoinedRoom && room) {
        if (debugMenuView) debugMenuView->ScenarioStatus = room->RoomProperties.Status();
        text = "[Scenario Info]\n";
        if (!room->IsFull()) {
            text += "\tWait Play Scenario\n";
        } else if (m_isChoiceActive) {
            using platform::loop::Input;
            using platform::loop::Key;
            // The tests above cover the full room and the open choice, not the status, so keys
            // also count while the scenario is paused.
            if (Input::GetKeyDown(Key::Alpha1)) Choose(1);
            if (Input::GetKeyDown(Key::Alpha2)) Choose(2);
            if (Input::GetKeyDown(Key::Alpha3)) Choose(3);
            text += "\tSelect Choice: Please key press 1 or 2 or 3.\n";
            text += fmt::format("\t\tCurrentCommandId: {}\n", m_currentCommandId);
            text += fmt::format("\t\tRightChoiceIndex: {}\n", m_rightChoiceIndex);
        } else {
            text += "\tAuto Play Scenario\n";
            text += fmt::format("\t\tCurrentCommandId: {}\n", m_currentCommandId);
        }
        text += "\n" + room->ToDebugString();
    } else if (state == S::JoinedLobby && client) {
        text = "[Room List]\n";
        if (client->RoomList().empty()) text += "\t(Empty room list)\n";
        for (const platform::realtime::RoomListEntry& entry : client->RoomList())
            text += fmt::format("\t{} ({}/{})\n", entry.Name, entry.PlayerCount, entry.MaxPlayers);
    }
    // Outside a room and the lobby the text handed over is empty.
    if (debugLogView) debugLogView->SetLogText(text);
}

}  // namespace game
