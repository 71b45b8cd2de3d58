/*
 * Update calls Refresh each frame, which turns the client state into enabled or disabled buttons
 * and rewrites the labels that differ. The only state the view advances itself is the room index:
 * one button's handler steps it and RoomName turns it into text, so the labels and the scene that
 * asks for the name agree. Initialize must run for that button to work; the other buttons get no
 * handler here.
 */
#include "devtools/RealtimeDebugMenuView.h"

#include <fmt/format.h>

#include "platform/scene/Schema.h"

namespace game {

void RealtimeDebugMenuView::Describe(platform::scene::Schema<RealtimeDebugMenuView>& s) {
    using V = RealtimeDebugMenuView;
    s.Ref("leaveButton", &V::leaveButton);
    s.Ref("changeUserButton", &V::changeUserButton);
    s.Ref("changeRoomNameButton", &V::changeRoomNameButton);
    s.Ref("createRoomButton", &V::createRoomButton);
    s.Ref("joinRoomButton", &V::joinRoomButton);
    s.Ref("rejoinRoomButton", &V::rejoinRoomButton);
    s.Ref("joinLobbyButton", &V::joinLobbyButton);
    s.Ref("changeScenarioSpeedButton", &V::changeScenarioSpeedButton);
    s.Ref("playScenarioButton", &V::playScenarioButton);
    s.Ref("connectButton", &V::connectButton);
    s.Ref("simTimeoutButton", &V::simTimeoutButton);
    s.Ref("createRoomNameText", &V::createRoomNameText);
    s.Ref("joinRoomNameText", &V::joinRoomNameText);
    s.Ref("rejoinRoomNameText", &V::rejoinRoomNameText);
    s.Ref("playScenarioButtonText", &V::playScenarioButtonText);
    s.Ref("simTimeoutEnableText", &V::simTimeoutEnableText);
}

void RealtimeDebugMenuView::Initialize() {
    // Returning before the flag is set when the button is missing lets a later call still bind it.
    // The flag stops a second handler, which would make two steps per click.
    if (m_initialized || !changeRoomNameButton) return;
    m_initialized = true;
    platform::Ref<RealtimeDebugMenuView> self(this);
    changeRoomNameButton->OnClick.Add([self] {
        // 2 % 5 + 1 gives 3 and 5 % 5 + 1 gives 1, so the index stays in 1 to RoomCount.
        if (self) self->m_roomIndex = self->m_roomIndex % RoomCount + 1;
    });
}

// The zero is literal, so names keep two digits only while RoomCount is below 10.
std::string RealtimeDebugMenuView::RoomName() const { return fmt::format("test-room-0{}", m_roomIndex); }

void RealtimeDebugMenuView::Refresh() {
    using S = RealtimeClientState;
    const S state = ClientState;
    // In a state that none of these four flags names, such as None, every button ends up disabled.
    const bool idle = state == S::Idle;
    const bool master = state == S::ConnectedMasterServer;
    const bool lobby = state == S::JoinedLobby;
    const bool room = state == S::JoinedRoom;
    const auto enable = [](const platform::Ref<platform::ui::Button>& button, bool on) {
        if (button && button->Interactable() != on) button->SetInteractable(on);
    };
    enable(connectButton, idle);
    enable(changeUserButton, idle);
    for (const auto* button :
         {&changeRoomNameButton, &createRoomButton, &joinRoomButton, &rejoinRoomButton, &joinLobbyButton})
        enable(*button, master);
    enable(changeScenarioSpeedButton, room);
    enable(playScenarioButton, room);
    enable(leaveButton, lobby || room);
    enable(simTimeoutButton, lobby || room || master);

    const auto show = [](const platform::Ref<platform::ui::Text>& text, const std::string& content) {
        if (text && text->Content() != content) text->SetContent(content);
    };
    const std::string label = "<" + RoomName() + ">";
    show(createRoomNameText, label);
    show(joinRoomNameText, label);
    show(rejoinRoomNameText, label);
    // The label names what a press will do, not the current status.
    show(playScenarioButtonText, ScenarioStatus == TestScenarioStatus::Playing ? "Pause" : "Play");
    show(simTimeoutEnableText, IsSimulationEnabled ? "<Disable>" : "<Enable>");
}

}  // namespace game
