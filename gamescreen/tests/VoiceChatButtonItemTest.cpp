// The microphone buttons of the game header on its real template, against the stand-in server in
// process, the in-process room service and the fake voice engine: creating the room joins the
// channel named like it; MicOff leaves; MicOn joins again and shows until the token arrived;
// without a room MicOn does nothing; with voice chat off (solo
// play, the user's data, no group manager) both stay hidden and SetInteractable changes nothing,
// while with it on an event page locks them when QTEs are enabled; and the buttons lie on the
// header beside the others.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "gamescreen/GameHeaderUI.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/VoiceChatButtonItem.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/VoiceChatClient.h"
#include "groupplay/testing/GroupDevices.h"
#include "platform/services/FakePermissions.h"
#include "platform/services/FakeVoiceEngine.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "ui/PrefabManager.h"
#include "ui/TRUIManager.h"
#include "ui/testing/LayoutChecks.h"
#include "ui/testing/UITestTexts.h"

namespace {

using namespace game;
using platform::scene::GameObject;
using platform::services::FakePermissions;
using platform::services::FakeVoiceEngine;
using platform::services::Services;

constexpr const char* kRoom = "net.sorvane.demo_00042";

class VoiceButtons : public game::testing::ApiTestServer {
protected:
    VoiceButtons() : ApiTestServer(game::testing::ServerLink::InProcess) {}

    void SetUp() override {
        ApiTestServer::SetUp();
        Game().SetPackageName(standin::DemoPackage, true);
        ASSERT_TRUE(Authorize());
        Users->UserStatus().UserId = 4321;
        Services::SetVoice(&Engine);
        Services::SetPermissions(&Permissions);
        auto& managers = CreateObject("Managers");
        managers.AddComponent<TRUIManager>();
        managers.AddComponent<PrefabManager>();
        ASSERT_TRUE(ui_test::InstallDemoTexts(managers));
        Screen = &CreateObject("GameUI").AddComponent<GameUIManager>();
        Screen->BuildScreen();
        if (TRUIBase* loading = Screen->Loading()) loading->GetGameObject().SetActive(false);
        m_service.Install();
    }
    void TearDown() override {
        ApiTestServer::TearDown();
        Services::SetVoice(nullptr);
        Services::SetPermissions(nullptr);
        if (m_service.hub) m_service.Uninstall();
    }

    // Group play on this device: solo or not, the user's data allowing voice chat or not, and
    // (with a manager) the manager set up for the user, with its voice-chat client when enabled.
    void Setup(bool solo, bool allowed, bool manager) {
        Game().IsSolo = solo;
        Users->IsVoicechatEnabled = allowed;
        if (!manager) return;
        Group = &CreateObject("Group").AddComponent<GroupScenarioManager>();
        Group->Initialize(game::testing::TestAppId, "user-a", "nick-a", "standin-voice");
        EXPECT_EQ(Group->VoiceClient() != nullptr, !solo && allowed);
    }
    // The manager connects and creates the room, through its own routines.
    void CreateRoom() {
        bool connected = false;
        bool created = false;
        Group->StartConnection([&] { connected = true; }, [] { ADD_FAILURE() << "no connection"; });
        ASSERT_TRUE(RunUntil([&] { return connected; }, game::testing::JoinFrames));
        Group->CreateRoom(
            kRoom, [&] { created = true; }, [] { ADD_FAILURE() << "no room"; });
        ASSERT_TRUE(RunUntil([&] { return created; }, game::testing::JoinFrames));
    }
    // The header of the game screen, its microphone item set from the template.
    GameHeaderUI& Header() {
        auto* header = dynamic_cast<GameHeaderUI*>(Screen->HUD());
        EXPECT_NE(header, nullptr);
        EXPECT_TRUE(header && header->m_voiceChatButtonItem) << "the template sets the item";
        header->SetVisible(true);
        return *header;
    }
    static bool Shown(const platform::Ref<platform::ui::Button>& button) {
        return button && button->GetGameObject().ActiveInHierarchy();
    }
    bool Tap(const platform::Ref<platform::ui::Button>& button) {
        return button && TapObject(Ui().PathOf(button->GetGameObject()));
    }
    int TokenAsks() { return static_cast<int>(Calls("050037").size()); }

    FakeVoiceEngine Engine;
    FakePermissions Permissions;
    GameUIManager* Screen = nullptr;
    GroupScenarioManager* Group = nullptr;

private:
    game::testing::LoopbackService m_service;
};

TEST_F(VoiceButtons, CreatingTheRoomJoinsItsChannelAndMicOnShowsAgainUntilTheTokenArrived) {
    Setup(false, true, true);
    GameHeaderUI& header = Header();
    Step();
    VoiceChatButtonItem& item = *header.m_voiceChatButtonItem;
    VoiceChatClient& voice = *Group->VoiceClient();
    EXPECT_TRUE(Shown(item.MicOn));
    EXPECT_FALSE(Shown(item.MicOff));
    item.OnMicOn();
    Step();
    EXPECT_EQ(TokenAsks(), 0) << "no room: nothing asked";
    EXPECT_TRUE(Shown(item.MicOn));

    // The room's creation asks the token of the channel named like it and joins with it.
    CreateRoom();
    ASSERT_TRUE(RunUntil([&] { return voice.IsJoined(); }, 30));
    Step();
    const std::vector<platform::Value> asks = Calls("050037");
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].ToString(),
              R"({"id":"050037","channel_name":")" + std::string(kRoom) + R"(","uid":4321})");
    ASSERT_EQ(Engine.Joins.size(), 1u);
    EXPECT_EQ(Engine.Joins[0].Channel, kRoom);
    EXPECT_EQ(Engine.Joins[0].Uid, 4321u);
    EXPECT_FALSE(Shown(item.MicOn));
    EXPECT_TRUE(Shown(item.MicOff));

    // Shown together with the header's other buttons, none over another and all on the screen.
    ui_test::PlacedRects pressable;
    for (auto* button : header.GetGameObject().GetComponentsInChildren<platform::ui::Button>(false)) {
        auto rect = Ui().ScreenRect(button->GetGameObject());
        ASSERT_TRUE(rect);
        pressable.emplace_back(Ui().PathOf(button->GetGameObject()), *rect);
    }
    EXPECT_EQ(pressable.size(), 3u) << "play or stop, the menu and a microphone button";
    ui_test::ExpectNoOverlap(pressable);

    ASSERT_TRUE(Tap(item.MicOff));
    Step();
    EXPECT_FALSE(voice.IsJoined());
    EXPECT_EQ(Engine.Count("LeaveChannel"), 1);
    EXPECT_TRUE(Shown(item.MicOn));
    EXPECT_FALSE(Shown(item.MicOff));

    // The next answer holds no token: the join waits for the next ask, a second later.
    standin::ScriptedReply reply;
    const auto bytes = platform::formats::MsgPack::Pack(game::testing::Json(R"({"050037": {}})"));
    reply.Body = std::string(bytes.begin(), bytes.end());
    Server.Script("/api", reply);
    ASSERT_TRUE(Tap(item.MicOn));
    ASSERT_TRUE(RunUntil([&] { return TokenAsks() == 2; }, 10));
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        ASSERT_TRUE(Shown(item.MicOn)) << "frame " << frame << ": no token yet";
        ASSERT_FALSE(Shown(item.MicOff)) << "frame " << frame;
    }
    ASSERT_TRUE(RunUntil([&] { return voice.IsJoined(); }, 120));
    Step();
    EXPECT_EQ(TokenAsks(), 3);
    EXPECT_FALSE(Shown(item.MicOn));
    EXPECT_TRUE(Shown(item.MicOff));
    ASSERT_EQ(Engine.Joins.size(), 2u);
    EXPECT_EQ(Engine.Joins[1].Channel, kRoom);
}

TEST_F(VoiceButtons, OffTheyStayHiddenAndUntouchedAndOnAnEventPageLocksThemWithQTEs) {
    const struct {
        const char* name;
        bool solo, allowed, manager;
        bool qte;
        bool shown;
        bool lockedWhileEventPage;
    } cases[] = {
        {"solo play", true, true, true, true, false, false},
        {"the user's data does not allow it", false, false, true, true, false, false},
        {"no group manager", false, true, false, true, false, false},
        {"on, QTEs off", false, true, true, false, true, false},
        {"on, QTEs on", false, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (GroupScenarioManager* previous = std::exchange(Group, nullptr)) {
            platform::scene::Destroy(previous->GetGameObject());
            Step();
        }
        Setup(c.solo, c.allowed, c.manager);
        GameHeaderUI& header = Header();
        VoiceChatButtonItem& item = *header.m_voiceChatButtonItem;
        Step();
        EXPECT_EQ(Shown(item.MicOn), c.shown);
        EXPECT_FALSE(Shown(item.MicOff));

        Screen->IsEnableQTE = c.qte;
        header.OnOpenEventUI();
        EXPECT_EQ(item.MicOn->Interactable(), !c.lockedWhileEventPage);
        EXPECT_EQ(item.MicOff->Interactable(), !c.lockedWhileEventPage);
        header.OnCloseEventUI();
        EXPECT_TRUE(item.MicOn->Interactable());
        EXPECT_TRUE(item.MicOff->Interactable());
        if (!c.shown) {
            item.SetInteractable(false);
            EXPECT_TRUE(item.MicOn->Interactable()) << "voice chat off: nothing changes";
            EXPECT_TRUE(item.MicOff->Interactable());
        }
    }
}

}  // namespace
