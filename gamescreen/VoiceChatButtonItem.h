// VoiceChatButtonItem: the microphone switch of group play in the game header. MicOn shows while
// this device is not in the room's voice channel and joins it; MicOff shows while it is and
// leaves it. Both stay hidden while voice chat is off (solo play, or the user's player data does
// not allow it).
#pragma once

#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/Schema.h"

namespace platform::ui {
class Button;
}

namespace game {

class VoiceChatButtonItem : public platform::scene::Behaviour {
    PF_COMPONENT(VoiceChatButtonItem, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<VoiceChatButtonItem>& s);

    platform::Ref<platform::ui::Button> MicOn;
    platform::Ref<platform::ui::Button> MicOff;

    // Voice chat on: MicOn shown while the voice client has no join issued, MicOff while it has.
    // Off: both hidden.
    void UpdateButton();
    // Joins the channel named like the realtime session's room; nothing without a room or with an
    // empty room name.
    void OnMicOn();
    void OnMicOff();
    // Voice chat on: both buttons take clicks or not. Off: nothing changes.
    void SetInteractable(bool on);

    // Voice chat is on (GroupScenarioManager::IsVoiceChatEnabled).
    static bool IsVoiceChatEnabled();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

}  // namespace game
