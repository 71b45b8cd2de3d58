/*
 * Keeps two microphone buttons in step with the voice client and turns their clicks into joining
 * or leaving a channel. Awake wires the clicks, then UpdateButton picks the visible button from
 * the client's joined state. Update repeats that choice each frame while voice chat is on, so a
 * join or leave made elsewhere shows up too.
 */
#include "gamescreen/VoiceChatButtonItem.h"

#include <string>

#include "groupplay/GroupScenarioManager.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/VoiceChatClient.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Button.h"

namespace game {

namespace {

VoiceChatClient* Client() {
    const GroupScenarioManager* manager = GroupScenarioManager::Instance();
    return manager ? manager->VoiceClient() : nullptr;
}

void SetShown(const platform::Ref<platform::ui::Button>& button, bool shown) {
    if (button) button->GetGameObject().SetActive(shown);
}

}  // namespace

void VoiceChatButtonItem::Describe(platform::scene::Schema<VoiceChatButtonItem>& s) {
    s.Ref("MicOn", &VoiceChatButtonItem::MicOn)
        .Ref("MicOff", &VoiceChatButtonItem::MicOff)
        .Method("OnMicOn", &VoiceChatButtonItem::OnMicOn)
        .Method("OnMicOff", &VoiceChatButtonItem::OnMicOff);
}

bool VoiceChatButtonItem::IsVoiceChatEnabled() {
    const GroupScenarioManager* manager = GroupScenarioManager::Instance();
    return manager && manager->IsVoiceChatEnabled();
}

void VoiceChatButtonItem::Awake() {
    // The listeners hold a reference that can go null instead of a bare this, so a click arriving
    // after the component is gone does nothing.
    platform::Ref<VoiceChatButtonItem> self(this);
    if (MicOff)
        MicOff->OnClick.Add([self] {
            if (self) self->OnMicOff();
        });
    if (MicOn)
        MicOn->OnClick.Add([self] {
            if (self) self->OnMicOn();
        });
    UpdateButton();
}

void VoiceChatButtonItem::OnEnable() { UpdateButton(); }

void VoiceChatButtonItem::Update() {
    if (IsVoiceChatEnabled()) UpdateButton();
}

void VoiceChatButtonItem::UpdateButton() {
    if (!IsVoiceChatEnabled()) {
        SetShown(MicOn, false);
        SetShown(MicOff, false);
        return;
    }
    const VoiceChatClient* client = Client();
    // Without a client this counts as not joined, so MicOn shows.
    const bool joined = client && client->IsJoined();
    SetShown(MicOn, !joined);
    SetShown(MicOff, joined);
}

void VoiceChatButtonItem::OnMicOn() {
    const GroupScenarioManager* manager = GroupScenarioManager::Instance();
    const RealtimeSession* session = manager ? manager->Client() : nullptr;
    const RealtimeRoom* room = session ? session->Room() : nullptr;
    // A missing manager, session or room ends up as an empty name, so the one test below covers
    // them all.
    const std::string name = room ? room->Name : std::string();
    VoiceChatClient* client = Client();
    if (name.empty() || !client) return;
    client->JoinChannel(name);
    // Swaps the buttons at once; the next Update sets them again from the client's own state.
    SetShown(MicOn, false);
    SetShown(MicOff, true);
}

// The buttons swap back even when there is no client to leave with.
void VoiceChatButtonItem::OnMicOff() {
    if (VoiceChatClient* client = Client()) client->LeaveChannel();
    SetShown(MicOn, true);
    SetShown(MicOff, false);
}

void VoiceChatButtonItem::SetInteractable(bool on) {
    if (!IsVoiceChatEnabled()) return;
    if (MicOn) MicOn->SetInteractable(on);
    if (MicOff) MicOff->SetInteractable(on);
}

}  // namespace game
