// RealtimeDebugMenuView: the realtime test scene's button bar. It enables each button for the
// client states it acts in, shows the room name it will use ("test-room-01" to "-05", changed by
// its room-name button), the scenario's play or pause and the timeout simulation's switch. The
// scene binds the buttons' actions and sets the three properties every frame.
#pragma once

#include <string>

#include "devtools/RealtimeTestRoom.h"
#include "groupplay/RealtimeClient.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

class RealtimeDebugMenuView : public platform::scene::Behaviour {
    PF_COMPONENT(RealtimeDebugMenuView, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<RealtimeDebugMenuView>& s);

    static constexpr int RoomCount = 5;

    // Set in the template.
    platform::Ref<platform::ui::Button> leaveButton;
    platform::Ref<platform::ui::Button> changeUserButton;
    platform::Ref<platform::ui::Button> changeRoomNameButton;
    platform::Ref<platform::ui::Button> createRoomButton;
    platform::Ref<platform::ui::Button> joinRoomButton;
    platform::Ref<platform::ui::Button> rejoinRoomButton;
    platform::Ref<platform::ui::Button> joinLobbyButton;
    platform::Ref<platform::ui::Button> changeScenarioSpeedButton;
    platform::Ref<platform::ui::Button> playScenarioButton;
    platform::Ref<platform::ui::Button> connectButton;
    platform::Ref<platform::ui::Button> simTimeoutButton;
    platform::Ref<platform::ui::Text> createRoomNameText;
    platform::Ref<platform::ui::Text> joinRoomNameText;
    platform::Ref<platform::ui::Text> rejoinRoomNameText;
    platform::Ref<platform::ui::Text> playScenarioButtonText;
    platform::Ref<platform::ui::Text> simTimeoutEnableText;

    platform::ui::Button* LeaveButton() const { return leaveButton.Get(); }
    platform::ui::Button* ChangeUserButton() const { return changeUserButton.Get(); }
    platform::ui::Button* ChangeRoomNameButton() const { return changeRoomNameButton.Get(); }
    platform::ui::Button* CreateRoomButton() const { return createRoomButton.Get(); }
    platform::ui::Button* JoinRoomButton() const { return joinRoomButton.Get(); }
    platform::ui::Button* RejoinRoomButton() const { return rejoinRoomButton.Get(); }
    platform::ui::Button* JoinLobbyButton() const { return joinLobbyButton.Get(); }
    platform::ui::Button* ChangeScenarioSpeedButton() const { return changeScenarioSpeedButton.Get(); }
    platform::ui::Button* PlayScenarioButton() const { return playScenarioButton.Get(); }
    platform::ui::Button* ConnectButton() const { return connectButton.Get(); }
    platform::ui::Button* SimTimeoutButton() const { return simTimeoutButton.Get(); }

    // Set from outside every frame.
    RealtimeClientState ClientState = RealtimeClientState::None;
    TestScenarioStatus ScenarioStatus = TestScenarioStatus::Playing;
    bool IsSimulationEnabled = false;

    // The room-name button steps the room index 1, 2, ... 5, then 1 again. Once.
    void Initialize();
    // "test-room-01" to "test-room-05".
    std::string RoomName() const;
    int RoomIndex() const { return m_roomIndex; }
    // The buttons' availability and the labels, from the three properties.
    void Refresh();

protected:
    void Update() override { Refresh(); }

private:
    int m_roomIndex = 1;
    bool m_initialized = false;
};

}  // namespace game
