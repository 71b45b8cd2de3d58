/*
 * Builds a text overlay in code and refreshes it from the live group-play session. CreateOrShow
 * finds or makes a named child of the given parent, Awake gives it a backing and a text element,
 * and Update rewrites that text whenever the dump differs. The parent's children are the only
 * record of the overlay: Hide and IsVisible look it up by name each time, so no pointer to it is
 * kept here.
 */
#include "devtools/RealtimeDebugMatchingLogView.h"

#include <fmt/format.h>

#include "devtools/DebugRoads.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"

namespace game {

namespace {

using platform::scene::GameObject;
using platform::scene::Transform;

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

const char* PlaybackStateName(PlaybackState state) {
    switch (state) {
        case PlaybackState::Setup: return "Setup";
        case PlaybackState::Loading: return "Loading";
        case PlaybackState::Ready: return "Ready";
        case PlaybackState::Playing: return "Playing";
        case PlaybackState::SyncCommand: return "SyncCommand";
        case PlaybackState::SyncRestartChoiceCommand: return "SyncRestartChoiceCommand";
        case PlaybackState::SelectChoices: return "SelectChoices";
        case PlaybackState::ScenarioEnd: return "ScenarioEnd";
        case PlaybackState::QTETiming: return "QTETiming";
        case PlaybackState::QTEBarrage: return "QTEBarrage";
        case PlaybackState::QTEMagic: return "QTEMagic";
        case PlaybackState::End: return "End";
        case PlaybackState::Error: return "Error";
    }
    // Reached only by a value outside the listed states; the switch has no default, which lets
    // compilers warn when a new state is not handled.
    return "?";
}

// The direct child of that name, active or not.
Transform* OverlayObject(const Transform& parent) {
    // Looks one level deep only, so an overlay shown over a nested object is not mistaken for this
    // parent's. Inactive children have to count, or CreateOrShow would build a second overlay
    // after Hide.
    for (int i = 0; i < parent.ChildCount(); ++i) {
        Transform& child = parent.GetChild(i);
        if (child.GetGameObject().Name() == RealtimeDebugMatchingLogView::ObjectName) return &child;
    }
    return nullptr;
}

// With the anchors in opposite corners the size delta is added to the parent's size: {-10, -40}
// under a 1920 by 1080 parent gives 1910 by 1040.
void Stretch(platform::scene::RectTransform& t, glm::vec2 sizeDelta, glm::vec2 position) {
    t.SetAnchorMin({0, 0});
    t.SetAnchorMax({1, 1});
    t.SetSizeDelta(sizeDelta);
    t.SetAnchoredPosition(position);
}

}  // namespace

RealtimeDebugMatchingLogView* RealtimeDebugMatchingLogView::CreateOrShow(Transform& parent) {
    Transform* found = OverlayObject(parent);
    if (!found) {
        GameObject& made = GameObject::Create(ObjectName, true, &parent);
        made.AddComponent<RealtimeDebugMatchingLogView>();
        found = &made.GetTransform();
    }
    // Needed for an overlay that Hide switched off; a new one is already active.
    found->GetGameObject().SetActive(true);
    auto* view = found->GetGameObject().GetComponent<RealtimeDebugMatchingLogView>();
    if (!view)
        platform::log::Log::Error("{} under {} has no overlay", ObjectName, parent.GetGameObject().Name());
    return view;
}

void RealtimeDebugMatchingLogView::Hide(Transform& parent) {
    // Deactivates rather than destroys, so the next CreateOrShow reuses the same object and its
    // text. Without an overlay this does nothing.
    if (Transform* found = OverlayObject(parent)) found->GetGameObject().SetActive(false);
}

bool RealtimeDebugMatchingLogView::IsVisible(const Transform& parent) {
    const Transform* found = OverlayObject(parent);
    // Reports the overlay's own switch, so it can be true while a parent is inactive and nothing
    // is on screen.
    return found && found->GetGameObject().ActiveSelf();
}

void RealtimeDebugMatchingLogView::Awake() {
    if (auto* self = GetTransform().AsRect()) Stretch(*self, {0, 0}, {0, 0});

    GameObject& bg = GameObject::Create("Bg", true, &GetTransform());
    // Anchored to the top left corner. With a centred pivot, half the size as offset, 180 right
    // and 300 down, puts the 360 by 600 panel exactly into that corner.
    if (auto* t = bg.GetTransform().AsRect()) {
        t->SetAnchorMin({0, 1});
        t->SetAnchorMax({0, 1});
        t->SetSizeDelta({360, 600});
        t->SetAnchoredPosition({180, -300});
    }
    auto& image = bg.AddComponent<platform::ui::Image>();
    image.SetColor({0, 0, 0, 192.0f / 255.0f});
    // Neither the backing nor the text takes pointer hits, so the game's UI underneath stays
    // usable while the overlay is up.
    image.SetRaycastTarget(false);

    // The engine's default font: the program ships no other built-in one.
    GameObject& textObject = GameObject::Create("Text", true, &GetTransform());
    if (auto* t = textObject.GetTransform().AsRect()) Stretch(*t, {-10, -40}, {0, -15});
    auto& text = textObject.AddComponent<platform::ui::Text>();
    text.SetColor({1, 0, 0, 1});
    text.SetFontSize(20);
    text.SetRaycastTarget(false);
    logText = platform::Ref<platform::ui::Text>(&text);
}

void RealtimeDebugMatchingLogView::Update() {
    const GroupScenarioManager* group = GroupScenarioManager::Instance();
    const RealtimeSession* session = group ? group->Client() : nullptr;
    // Without a session the last text stays on show; it is not cleared.
    if (!session || !logText) return;
    const DebugRoads* roads = DebugRoads::Current();
    const std::string text = BuildLogText(*session, roads ? roads->GroupPlaybackController() : nullptr);
    // The dump is built on each update, but the element is touched only when the text has changed.
    if (logText->Content() != text) logText->SetContent(text);
}

// Reads only its arguments, so it can be called without an overlay. Parts that are null leave out
// their block, except that a missing client still prints SimTimeout as False.
std::string RealtimeDebugMatchingLogView::BuildLogText(const RealtimeSession& session,
                                                       const GroupScenarioPlaybackController* controller) {
    std::string text = "[Client]\n";
    const RealtimeClient* client = session.Client();
    text += fmt::format("\tState: {}\n", RealtimeClientStateName(session.State()));
    text += fmt::format("\tSimTimeout: {}\n", TrueFalse(client && client->IsSimulationEnabled()));
    // The room as the realtime client reports it; the [Room] block further down prints the
    // session's own copy, so the two can be compared.
    if (const platform::realtime::RoomInfo* room = client ? client->GetCurrentRoom() : nullptr) {
        text += fmt::format("[Service Room] ({})\n", room->Name);
        for (const platform::realtime::PlayerInfo& player : room->Players)
            text += fmt::format("\t{}: {}\n", player.ActorNumber, player.NickName);
    }

    if (controller) {
        text += "[Controller]\n";
        text += fmt::format("\tState: {}\n", PlaybackStateName(controller->State()));
        text += fmt::format("\tInGame: {}\n", TrueFalse(controller->InGame()));
        text += fmt::format("\tIsEnabledUpdateErrorCheck: {}\n",
                            TrueFalse(controller->IsEnabledUpdateErrorCheck));
    }

    if (const RealtimeRoom* room = session.Room()) {
        text += "[Room] (" + room->Name + ")\n";
        text += room->RoomProperties.ToDebugString();
        // Present players against the limit, for example (2/4).
        text += fmt::format("[Player List] ({}/{})\n", room->Players.size(), room->MaxPlayers);
        const std::string localNick = room->LocalPlayer ? room->LocalPlayer->NickName : std::string();
        for (const auto& player : room->Players) {
            // The star marks the local player, matched by nickname; while LocalPlayer is unset no
            // line gets one. The others get a space instead, which keeps the numbers aligned.
            const bool local = room->LocalPlayer && player->NickName == localNick;
            text += fmt::format("\t{}{}: {}\n", local ? "*" : " ", player->ActorNumber, player->NickName);
            text += "\t\t[Player Info]\n";
            text += fmt::format("\t\t\tRoomState: {}\n", player->IsActive() ? "Active" : "Inactive");
        }
    }
    return text;
}

}  // namespace game
