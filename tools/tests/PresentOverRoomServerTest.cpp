// A present between two devices: A's present modal (the real template, through taps), the
// stand-in server in process with a user per device, and the room server in process carrying
// event 8 to B's group session, which announces it. The server moves the currency from A's user
// to B's; a present the server refuses leaves both balances, the room and the panel as they were.
// The room server lives on real time, so frames are paced to the wall clock and every wait is
// capped.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/ModalPresent.h"
#include "groupplay/PresentAssetItem.h"
#include "groupplay/RealtimeClient.h"
#include "groupplay/testing/GroupDevices.h"
#include "platform/drive/UiQuery.h"
#include "platform/net/ITransport.h"
#include "platform/realtime/NetServiceClient.h"
#include "tools/room-server/RoomServer.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinStory.h"
#include "tools/tests/HandlerBatch.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIBase.h"
#include "ui/UIDataValues.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::GroupScenarioManager;
using game::ModalPresent;
using platform::Value;
using platform::drive::UiQuery;

constexpr const char* PresentRoom = "net.sorvane.demo_00077";

class PresentOverRoomServer : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        // The stand-in in process, a user per login name: this program is device A.
        Server.WithHandlers([](standin::StandinHandlers& h) {
            ASSERT_TRUE(h.Seed(std::filesystem::path(SORVANE_SOURCE_DIR) / "tools/standin/seed").Ok());
            h.State().UsersByLogin = true;
        });
        auto& network = ServeApiFrom(Server, *m_managers);
        Step();
        bool authed = false, status = false;
        network.OauthRequest([&] { authed = true; }, [] {});
        ASSERT_TRUE(RunPaced([&] { return authed; }, 300));
        game::ApiManager::Instance()->RequestUserStatus([&] { status = true; }, [] {});
        ASSERT_TRUE(RunPaced([&] { return status; }, 300));
        nickA = Users().UserStatus().MatchingIdentifier;
        ASSERT_FALSE(nickA.empty());
        nickB =
            DeviceB.Batch({standin_test::CallMap("050001", {})})["050001"]["matching_identifier"].AsString();
        ASSERT_FALSE(nickB.empty());
        ASSERT_NE(nickA, nickB);

        game::DramaMasterData drama;
        drama.DramaId = standin::DemoDramaId;
        drama.PackageName = standin::DemoPackage;
        game::MasterDataManager::Instance()->SetDramaMasterData(std::move(drama));
        Game().SetPackageName(standin::DemoPackage, false);

        // Both devices' group managers meet in a room of the room server; A's is the one the
        // game reaches (made first).
        rooms = std::make_unique<roomserver::BackgroundRoomServer>();
        const std::string address = rooms->Address();
        game::RealtimeClient::Factory = [address]() -> std::unique_ptr<platform::realtime::IServiceClient> {
            return std::make_unique<platform::realtime::NetServiceClient>(address);
        };
        a = &AddManager("A", nickA);
        b = &AddManager("B", nickB);
        ASSERT_EQ(GroupScenarioManager::Instance(), a);
        ASSERT_TRUE(game::testing::MeetThroughManagers(
            *a, *b, PresentRoom,
            [this](const std::function<bool()>& pred, int frames) { return RunPaced(pred, frames); }));
        ASSERT_EQ(a->GetPartnerNickname(), nickB);
    }
    // The room server stops first (its thread logs); the sessions leave with their objects.
    void TearDown() override {
        rooms.reset();
        game::RealtimeClient::Factory = nullptr;
        OutGameUITest::TearDown();
    }

    GroupScenarioManager& AddManager(const std::string& name, const std::string& nickName) {
        auto& group = CreateObject("Group" + name).AddComponent<GroupScenarioManager>();
        group.Initialize(game::testing::TestAppId, "user-" + name, nickName, "voice-app");
        return group;
    }
    // Frames paced to the wall clock, for the room server's thread; fails the test after `frames`.
    bool RunPaced(const std::function<bool()>& pred, int frames) {
        auto next = std::chrono::steady_clock::now();
        for (int frame = 0; frame < frames; ++frame) {
            if (pred()) return true;
            Step();
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        if (pred()) return true;
        ADD_FAILURE() << "not within " << frames << " paced frames\n" << Log().Tail();
        return false;
    }
    void PacedFrames(int frames) {
        int left = frames;
        RunPaced([&left] { return left-- <= 0; }, frames + 1);
    }
    static game::UserDataManager& Users() { return *game::UserDataManager::Instance(); }
    Value StatusOnServerOfB() { return DeviceB.Batch({standin_test::CallMap("050001", {})})["050001"]; }
    int RubiesOnServerOfA() {
        int rubies = -1;
        Server.WithHandlers(
            [&](standin::StandinHandlers& h) { rubies = h.State().UserStatus["ruby"].AsInt(-1); });
        return rubies;
    }
    std::size_t PresentsTaken() {
        std::size_t n = 0;
        Server.WithHandlers([&](standin::StandinHandlers& h) { n = h.State().Account.Presents.size(); });
        return n;
    }
    // The open announce made from the present banner's template; null when none.
    static game::TRUIBase* PresentBanner() {
        const std::string path = game::AnnouncePrefabTable::ANNOUNCE_PRESENT();
        const std::string name = path.substr(path.rfind('/') + 1);
        platform::scene::GameObject* object = UiQuery::Find(name);
        return object ? object->GetComponent<game::TRUIBase>() : nullptr;
    }
    ModalPresent* OpenPresent() {
        auto args = std::make_shared<game::UIDataMap>();
        (*args)["tab"] = std::string("ruby");
        auto* modal = game::ModalFacade::ShowModal<ModalPresent>(game::ModalPrefabTable::MODAL_PRESENT(),
                                                                 std::move(args), nullptr, true);
        Frames(2);
        return modal;
    }

    standin::StandinServer Server;
    standin_test::ServerDevice DeviceB{Server, "device-b"};
    std::unique_ptr<roomserver::BackgroundRoomServer> rooms;
    GroupScenarioManager* a = nullptr;
    GroupScenarioManager* b = nullptr;
    std::string nickA, nickB;
};

// A taps send with 10 rubies: "060007" names B, the server moves the rubies, A's status drops
// at once, event 8 reaches B's session, whose banner carries the present, and B's status on the
// server shows the 10 more.
TEST_F(PresentOverRoomServer, TenRubiesGoFromAToB) {
    const int rubiesA = Users().UserStatus().Ruby;
    const int rubiesB = StatusOnServerOfB()["ruby"].AsInt(-1);
    ASSERT_GE(rubiesA, 10);
    ModalPresent* modal = OpenPresent();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(UiQuery::TextOf("TextPresentNum"), std::optional<std::string>("10"));
    EXPECT_EQ(UiQuery::TextOf("AssetInfo/TextAssetNum"), std::optional<std::string>(std::to_string(rubiesA)));

    ASSERT_TRUE(TapObject("BtnSend"));
    ASSERT_TRUE(RunPaced([] { return UiQuery::IsActive("PresentComplete"); }, 300)) << "the sent page";
    EXPECT_TRUE(UiQuery::IsActive("BtnOk"));
    EXPECT_FALSE(UiQuery::IsActive("PanelHideInAnim"));
    EXPECT_TRUE(UiQuery::IsActive("Img_PresentComp_Ruby"));
    EXPECT_TRUE(Log().Contains("RequestPresentAsset Success"));
    EXPECT_EQ(Users().UserStatus().Ruby, rubiesA - 10) << "the reply's status replaced A's";
    EXPECT_EQ(RubiesOnServerOfA(), rubiesA - 10);
    EXPECT_EQ(PresentsTaken(), 1u);

    ASSERT_TRUE(RunPaced([] { return PresentBanner() != nullptr; }, 300)) << "B's banner";
    game::TRUIBase* banner = PresentBanner();
    const auto value = [banner](const char* key) {
        std::string out = "<none>";
        if (auto item = banner->Data().GetItem(key)) out = game::ui_data::AsText(*item);
        return out;
    };
    EXPECT_EQ(value("asset_group_id"), "2");
    EXPECT_EQ(value("asset_num"), "10");
    EXPECT_EQ(value("sender_name"), nickA) << "B's session names the sender it heard it from";
    const game::RealtimePlayer* sender = game::testing::PartnerIn(*b->Client());
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(sender->PresentAssetGroupId(), 2);
    EXPECT_EQ(sender->PresentAssetNum(), 10);
    EXPECT_EQ(StatusOnServerOfB()["ruby"].AsInt(-1), rubiesB + 10);

    ASSERT_TRUE(TapObject("BtnOk"));
    Frames(2);
    EXPECT_EQ(game::ModalFacade::FindOpenModal<ModalPresent>(), nullptr);
}

// The server holds fewer rubies than the device believes: the present is refused, the panel goes
// back to its input, nothing moves and B hears nothing.
TEST_F(PresentOverRoomServer, ARefusedPresentChangesNothing) {
    Server.WithHandlers(
        [](standin::StandinHandlers& h) { h.State().UserStatus.Set("ruby", Value(std::int32_t{3})); });
    const int rubiesB = StatusOnServerOfB()["ruby"].AsInt(-1);
    ASSERT_NE(OpenPresent(), nullptr);
    ASSERT_TRUE(game::UserDataManager::Instance()->UserStatus().Ruby >= 10);
    ASSERT_TRUE(TapObject("BtnSend"));
    // The server client's own error dialog comes first; its OK hands the failure to the panel.
    ASSERT_TRUE(RunPaced(
        [this] {
            return game::ModalFacade::FindOpenModal<game::ModalMessage>() != nullptr ||
                   Log().Contains("RequestPresentAsset Failuer");
        },
        300));
    if (game::ModalFacade::FindOpenModal<game::ModalMessage>()) {
        ASSERT_TRUE(TapObject("ok"));
    }
    ASSERT_TRUE(RunPaced([this] { return Log().Contains("RequestPresentAsset Failuer"); }, 300));
    Frames(2);
    EXPECT_TRUE(UiQuery::IsActive("PanelHideInAnim")) << "the input again";
    EXPECT_TRUE(UiQuery::IsActive("TabContainer"));
    EXPECT_FALSE(UiQuery::IsActive("PresentComplete"));
    EXPECT_EQ(RubiesOnServerOfA(), 3);
    EXPECT_EQ(PresentsTaken(), 0u);
    EXPECT_EQ(StatusOnServerOfB()["ruby"].AsInt(-1), rubiesB);
    // Time for an event to cross, had one been sent.
    PacedFrames(game::testing::DeliveryFrames * 2);
    EXPECT_EQ(PresentBanner(), nullptr);
    EXPECT_EQ(game::testing::PartnerIn(*b->Client())->PresentAssetNum(), 0);
}

}  // namespace
