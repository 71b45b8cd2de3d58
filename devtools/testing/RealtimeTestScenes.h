// Test support for the realtime test scene: scenes built from their template on the in-process
// room service (one per device, each its own user), their buttons pressed, and the meeting of
// two scenes in one room.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "devtools/RealtimeDebugLogView.h"
#include "devtools/RealtimeDebugMenuView.h"
#include "devtools/RealtimeDebugStatusView.h"
#include "devtools/RealtimeTestClient.h"
#include "devtools/RealtimeTestScene.h"
#include "groupplay/testing/GroupDevices.h"
#include "platform/storage/Preferences.h"
#include "platform/templates/Instantiate.h"
#include "platform/ui/Button.h"

namespace game::testing {

class RealtimeSceneTest : public GroupDevicesTest {
protected:
    static constexpr const char* TemplatePath = "UI/Test/RealtimeTestScene";

    // A scene of its own user: the stored preferences are cleared first, so it makes a new one.
    RealtimeTestScene* AddScene() {
        platform::storage::Preferences::DeleteAll();
        auto made = platform::templates::Instantiate(TemplatePath);
        if (!made) {
            ADD_FAILURE() << made.Message();
            return nullptr;
        }
        auto* scene = (*made)->GetComponent<RealtimeTestScene>();
        if (!scene || !scene->testClient) {
            ADD_FAILURE() << "the template has no scene or test client";
            return nullptr;
        }
        scene->testClient->appId = TestAppId;
        Step();  // its start
        return scene;
    }
    // The scene client's service client as the harness made it; null (the test failed) when the
    // scene has no client or another kind of service client. Callers ASSERT on it.
    static ScriptedServiceClient* ServiceOf(RealtimeTestScene& scene) {
        RealtimeClient* client = scene.testClient ? scene.testClient->Client() : nullptr;
        auto* service = client ? dynamic_cast<ScriptedServiceClient*>(client->ServiceClient()) : nullptr;
        if (!service) ADD_FAILURE() << "the scene's client has no service client of the loopback harness";
        return service;
    }
    static RealtimeDebugMenuView& Menu(RealtimeTestScene& scene) { return *scene.debugMenuView; }
    static RealtimeClientState StateOf(RealtimeTestScene& scene) {
        return scene.testClient->Client()->State();
    }
    // Presses the button and runs a frame; false when the button did not take it (disabled).
    bool Press(platform::ui::Button* button) {
        if (!button || !button->IsInteractable()) return false;
        button->Press();
        Step();
        return true;
    }
    bool ConnectAll(std::initializer_list<RealtimeTestScene*> scenes) {
        for (RealtimeTestScene* s : scenes)
            if (!Press(Menu(*s).ConnectButton())) return false;
        return RunUntil(
            [&] {
                for (RealtimeTestScene* s : scenes)
                    if (StateOf(*s) != RealtimeClientState::ConnectedMasterServer) return false;
                return true;
            },
            JoinFrames);
    }
    // a creates the menu's room, b joins it; true once both see the room full.
    bool Meet(RealtimeTestScene& a, RealtimeTestScene& b) {
        if (!ConnectAll({&a, &b})) return false;
        if (!Press(Menu(a).CreateRoomButton())) return false;
        if (!RunUntil([&] { return StateOf(a) == RealtimeClientState::JoinedRoom; }, JoinFrames))
            return false;
        return JoinAndFill(a, b);
    }
    bool JoinAndFill(RealtimeTestScene& a, RealtimeTestScene& b) {
        if (!Press(Menu(b).JoinRoomButton())) return false;
        return RunUntil(
            [&] {
                return a.testClient->Room() && a.testClient->Room()->IsFull() && b.testClient->Room() &&
                       b.testClient->Room()->IsFull();
            },
            JoinFrames);
    }
    // Both devices see the speed index; the press goes through the room.
    bool SetSpeedIndex(RealtimeTestScene& a, RealtimeTestScene& b, int index) {
        return RunUntil(
            [&] {
                const int now = a.testClient->Room()->RoomProperties.ScenarioSpeed.GetIndex();
                if (now == index && b.testClient->Room()->RoomProperties.ScenarioSpeed.GetIndex() == index)
                    return true;
                // One press at a time: the next once the last has come back.
                if (!a.testClient->Room()->RoomProperties.HasChangedProperties())
                    Menu(a).ChangeScenarioSpeedButton()->Press();
                return false;
            },
            JoinFrames);
    }
    void PressKey(platform::loop::Key key) {
        platform::loop::Input::QueueFrame({platform::loop::InputEvent::KeyPress(key)});
        platform::loop::Input::QueueFrame({platform::loop::InputEvent::KeyRelease(key)});
        Frames(2);
    }
};

}  // namespace game::testing
