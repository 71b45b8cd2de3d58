// The chapter purchase panel of group play: two devices in one room of the in-process room
// service, each with its chapter-clear screen and its panel beside it, against the in-process
// stand-in and the fake store. The server's product lock picks the buyer; the other waits behind
// the invisible waiting modal and closes on the partner's news (event 17); a failed buy reopens
// both, and a new wait does not end on the earlier news; a button takes one tap a second; a lock request lost
// on the way leaves the panel usable; the unlock counts only when the server's status has it. Each device's
// screen is a canvas of its own; its taps go through the input path with that canvas in front of the in-game
// modals, which both devices share here. The template's layout.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/ShopRecords.h"
#include "api/testing/ApiTestServer.h"
#include "base/MessagePresenter.h"
#include "data/MasterDataRecords.h"
#include "data/UserSaveData.h"
#include "gamescreen/ChapterPurchaseUI.h"
#include "gamescreen/GameClearUI.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/testing/GameUIStage.h"
#include "groupplay/GroupPlayHooks.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"
#include "platform/drive/InputDriver.h"
#include "platform/loop/Input.h"
#include "platform/services/FakeStore.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "ui/ModalMessage.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabManager.h"
#include "ui/PrefabTables.h"
#include "ui/PurchaseManager.h"
#include "ui/TRUIManager.h"
#include "ui/testing/LayoutChecks.h"

using namespace game;
using platform::scene::GameObject;
using platform::services::FakeStore;

namespace {

constexpr const char* ChapterSku = "standin.chapter.unlock";  // the stand-in shop's group-5 product
// Sorting orders of a device's canvas: the in-game canvas with its modals has 10.
constexpr int BehindTheModals = 5;
constexpr int InFront = 50;

// The server client's error messages, held until the test confirms them.
std::vector<std::function<void()>> s_pendingOk;
void HoldMessage(const std::string&, const std::string&, std::function<void()> onOk) {
    s_pendingOk.push_back(std::move(onOk));
}

class ChapterPurchaseUITest : public game::testing::GameUIStageOn<game::testing::ApiTestServer> {
protected:
    ChapterPurchaseUITest() : GameUIStageOn(game::testing::ServerLink::InProcess) {}

    // One device: its group manager on the in-process room service, its screen (a chapter-clear screen with
    // the panel beside it, as the clear screen loads it) and its player id on the server.
    struct Device {
        std::string Name;
        std::int32_t PlayerId = 0;
        GroupScenarioManager* Group = nullptr;
        GameObject* Screen = nullptr;
        GameClearUI* Clear = nullptr;
        ChapterPurchaseUI* Panel = nullptr;
        std::vector<ScenarioRef> Chosen;
    };

    void SetUp() override {
        ApiTestServer::SetUp();
        ASSERT_TRUE(Authorize());
        store = std::make_unique<FakeStore>();
        store->PurchaseAnswer = FakeStore::Answer::Later;  // the test reports each purchase
        platform::services::StoreProduct product;
        product.AvailableToPurchase = true;
        product.LocalizedPrice = 480;
        product.LocalizedPriceString = "480";
        product.IsoCurrencyCode = "JPY";
        store->Catalogue[ChapterSku] = product;
        platform::services::Services::SetStore(store.get());
        auto& managers = CreateObject("Managers");
        managers.AddComponent<TRUIManager>();
        managers.AddComponent<PrefabManager>();
        managers.AddComponent<PurchaseManager>();
        Game().PackageName = "net.sorvane.demo";
        Game().IsSolo = false;
        Game().LoadedSaveData = std::make_shared<UserSaveData>();
        Game().GroupScenarioIdentity = GroupScenarioIdentity{};
        DramaMasterData drama;
        drama.DramaId = 7;
        drama.PackageName = "net.sorvane.demo";
        drama.ChapterLockType = 1;
        Master->SetDramaMasterData(drama);

        ui = &BuildGameUI();
        Step();

        // The shop list starts the store; the status has the chapters locked.
        bool listed = false, status = false;
        Api->RequestShopProduct([&] { listed = true; }, [] {});
        Api->RequestUserStatus([&] { status = true; }, [] {});
        ASSERT_TRUE(Pump([&] { return listed && status; }));
        ASSERT_TRUE(ChapterPurchaseUI::ChapterProduct());
        ASSERT_EQ(ChapterPurchaseUI::ChapterProduct()->Sku, ChapterSku);
        ASSERT_TRUE(PurchaseManager::Instance() && PurchaseManager::Instance()->IsInitialized())
            << Log().Tail();
        ASSERT_FALSE(Users->UserStatus().AllChapterUnlocked);

        service.Install();
        a = MakeDevice("A", 101);  // first in: the host
        b = MakeDevice("B", 202);
        Game().GroupScenarioIdentity->PlayerId = a.PlayerId;
        ASSERT_TRUE(game::testing::MeetInRoom(
            {a.Group->Client(), b.Group->Client()},
            [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); }));
    }
    void TearDown() override {
        platform::services::Services::SetStore(nullptr);
        ApiTestServer::TearDown();
        service.Uninstall();
    }

    Device MakeDevice(const std::string& name, std::int32_t playerId) {
        Device d;
        d.Name = name;
        d.PlayerId = playerId;
        d.Group = &CreateObject("Group" + name).AddComponent<GroupScenarioManager>();
        d.Group->SetClient(std::make_unique<RealtimeSession>());
        game::testing::ConnectSession(*d.Group->Client(), "match-" + name);
        // The device's screen: a canvas of its own behind the in-game modals, which both
        // devices share in this process.
        GameObject& screen = CreateObject("Device" + name, true);
        ui_test::MakeGameCanvas(screen);
        screen.GetComponent<platform::ui::Canvas>()->SetSortingOrder(BehindTheModals);
        d.Screen = &screen;
        d.Clear = TRUIManager::LoadUIBase<GameClearUI>(EngineV1PrefabTable::GAME_CLEAR_UI(),
                                                       &screen.GetTransform(), nullptr, true);
        return d;
    }
    // Loads the device's panel beside its chapter-clear screen, on the device's room.
    void OpenPanel(Device& d) {
        ASSERT_NE(d.Clear, nullptr) << Log().Tail();
        d.Clear->OnClearEventFinished = [&d](const ScenarioRef& next) { d.Chosen.push_back(next); };
        d.Clear->NextScenarios = {ScenarioRef{1, "Episode 1", 2, "Chapter 2", 3, 1}};
        d.Panel = TRUIManager::LoadUIBase<ChapterPurchaseUI>(EngineV1PrefabTable::CHAPTER_PURCHASE_UI(),
                                                             &d.Screen->GetTransform(), nullptr, true);
        ASSERT_NE(d.Panel, nullptr) << Log().Tail();
        d.Panel->SetGroup(*d.Group);
    }

    // A tap on the device's button, the device's screen in front of the other device's modals
    // and the server told it is that device's player; then the frames its answer takes.
    bool Tap(Device& d, const char* button) {
        auto* canvas = d.Screen->GetComponent<platform::ui::Canvas>();
        canvas->SetSortingOrder(InFront);
        const std::int32_t before = Game().GroupScenarioIdentity->PlayerId;
        Game().GroupScenarioIdentity->PlayerId = d.PlayerId;
        auto* target = d.Panel->GetElement<platform::ui::Button>(button);
        const bool tapped = target && TapObject(Ui().PathOf(target->GetGameObject()));
        Game().GroupScenarioIdentity->PlayerId = before;
        canvas->SetSortingOrder(BehindTheModals);
        Frames(3);
        return tapped;
    }
    // Whether a tap on the device's button reaches it now.
    bool Reachable(Device& d, const char* button) {
        auto* target = d.Panel->GetElement<platform::ui::Button>(button);
        return target && platform::drive::InputDriver::TapPoint(target->GetGameObject()).Ok();
    }
    static bool Open(const Device& d) { return d.Panel && d.Panel->GetGameObject().ActiveSelf(); }
    static bool NextPanelShown(const Device& d) {
        return d.Clear->NextPanel().Parent && d.Clear->NextPanel().Parent->ActiveInHierarchy() &&
               d.Clear->NextPanel().ButtonState == ClearButtonState::CanTouch;
    }
    int Calls(const char* id) { return static_cast<int>(ApiTestServer::Calls(id).size()); }
    // The store reports the buyer's pending purchase of the chapter product.
    void StoreCompletes() {
        ASSERT_FALSE(store->Purchases.empty());
        store->ReportPurchase(ChapterSku, "GPA.chapter",
                              FakeStore::DesktopReceiptFor("GPA.chapter", ChapterSku));
    }
    bool Waiting(const Device& d) {
        return d.Panel->IsWaitingForPartner() && d.Panel->WaitingModal() &&
               d.Panel->WaitingModal()->GetGameObject().ActiveInHierarchy();
    }

    // Both tap buy; the first asker's purchase goes through and both panels close.
    void OneBuysTheOtherWaits();
    // A restores, with or without the platform's restore extension.
    void Restore(bool extension);
    // Frames until a message with this text shows; then its OK is tapped.
    bool ConfirmMessage(const std::string& key) {
        const std::string text = MasterDataManager::Localised(key);
        if (!RunUntil([&] { return ui->IsShowModal<ModalMessage>() && Ui().TextOf("message") == text; }, 120))
            return false;
        return TapObject("ok");
    }

    std::unique_ptr<FakeStore> store;
    GameUIManager* ui = nullptr;
    game::testing::LoopbackService service;
    Device a, b;
};

}  // namespace

// Both tap buy: the first asker gets the lock and buys, the other waits behind the invisible
// waiting modal. The purchase unlocks the chapters on the server; the buyer tells the partner;
// both panels close and each screen offers the next chapter.
void ChapterPurchaseUITest::OneBuysTheOtherWaits() {
    OpenPanel(a);
    OpenPanel(b);
    Step();
    EXPECT_FALSE(platform::loop::Input::MultiTouchEnabled()) << "multi-touch is off while a panel is open";
    EXPECT_FALSE(a.Panel->RestoreButton()->ActiveSelf()) << "the restore button is hidden on creation";

    ASSERT_TRUE(Tap(a, ChapterPurchaseUI::NameBuy));
    EXPECT_FALSE(PurchaseContext::IsRestore) << "the buyer's purchase is no restore";
    ASSERT_TRUE(Tap(b, ChapterPurchaseUI::NameBuy));
    EXPECT_EQ(Calls("060009"), 2);
    EXPECT_EQ(store->Purchases, std::vector<std::string>{ChapterSku}) << "only the lock holder buys";
    ASSERT_NE(a.Panel->LoadingModal(), nullptr);
    EXPECT_FALSE(a.Panel->IsWaitingForPartner());
    EXPECT_TRUE(Waiting(b));
    EXPECT_EQ(b.Panel->LoadingModal(), nullptr);
    EXPECT_FALSE(Reachable(b, ChapterPurchaseUI::NameBuy)) << "the waiting modal takes the taps";

    StoreCompletes();
    ASSERT_TRUE(RunUntil([&] { return !Open(a) && !Open(b); }, 300)) << Log().Tail();
    EXPECT_TRUE(Users->UserStatus().AllChapterUnlocked) << "the server unlocked the chapters";
    EXPECT_TRUE(PurchaseContext::IsRestore);
    EXPECT_TRUE(b.Panel->PartnerEndReceived());
    EXPECT_TRUE(b.Panel->PartnerPurchased());
    EXPECT_EQ(b.Panel->WaitingModal(), nullptr);
    EXPECT_EQ(a.Panel->LoadingModal(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return NextPanelShown(a) && NextPanelShown(b); }, 300));
    EXPECT_TRUE(ui->IsShowModal<ModalMessage>()) << "the buyer's completion message";
    EXPECT_TRUE(platform::loop::Input::MultiTouchEnabled()) << "on again once the panels closed";
    const auto locks = ApiTestServer::Calls("060009");
    ASSERT_EQ(locks.size(), 3u);
    EXPECT_EQ(locks.back()["lock"], platform::Value(false)) << "the buyer releases the lock";
    EXPECT_EQ(locks.back()["player_id"].AsInt(), a.PlayerId);
    Frames(10);
    EXPECT_TRUE(a.Chosen.empty() && b.Chosen.empty()) << "the next chapter waits for its own tap";
}

TEST_F(ChapterPurchaseUITest, OneBuysTheOtherWaitsAndBothCloseOnThePartnersNews) { OneBuysTheOtherWaits(); }

// The buyer's purchase fails: its message, and its OK releases the lock and tells the partner,
// whose panel opens again. A second round: the earlier news does not end the new wait, which
// lasts until the new buyer's purchase has gone through.
TEST_F(ChapterPurchaseUITest, AFailedBuyReopensBothAndANewWaitWaitsForNewNews) {
    OpenPanel(a);
    OpenPanel(b);
    Step();
    ASSERT_TRUE(Tap(a, ChapterPurchaseUI::NameBuy));
    ASSERT_TRUE(Tap(b, ChapterPurchaseUI::NameBuy));
    ASSERT_TRUE(Waiting(b));
    store->ReportPurchaseFailed(ChapterSku, platform::services::StorePurchaseFailure::UserCancelled);
    ASSERT_TRUE(RunUntil([&] { return ui->IsShowModal<ModalMessage>(); }, 60));
    Step();
    EXPECT_EQ(Ui().TextOf("message"), MasterDataManager::Localised("PURCHASE_FAILED"));
    EXPECT_EQ(a.Panel->LoadingModal(), nullptr);
    // (The message hides the other modals, B's waiting modal among them in this one process.)
    EXPECT_TRUE(b.Panel->IsWaitingForPartner()) << "the partner hears nothing before the OK";
    EXPECT_FALSE(b.Panel->PartnerEndReceived());
    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(RunUntil([&] { return !b.Panel->IsWaitingForPartner(); }, 120)) << Log().Tail();
    EXPECT_TRUE(b.Panel->PartnerEndReceived());
    EXPECT_FALSE(b.Panel->PartnerPurchased());
    EXPECT_EQ(b.Panel->WaitingModal(), nullptr);
    EXPECT_TRUE(Open(a) && Open(b));
    EXPECT_TRUE(PurchaseContext::IsRestore);

    // Both usable again: A's tap takes the lock again, B's tap brings a new wait. B heard the
    // failure of the first round; the new wait does not end on that, it lasts until A's second
    // purchase has gone through.
    Seconds(ChapterPurchaseUI::EnableDelay);
    ASSERT_TRUE(Tap(a, ChapterPurchaseUI::NameBuy));
    ASSERT_TRUE(Tap(b, ChapterPurchaseUI::NameBuy));
    EXPECT_EQ(store->Purchases.size(), 2u);
    EXPECT_NE(a.Panel->LoadingModal(), nullptr);
    Frames(30);
    EXPECT_TRUE(Waiting(b));
    EXPECT_FALSE(b.Panel->PartnerEndReceived());
    StoreCompletes();
    ASSERT_TRUE(RunUntil([&] { return !Open(a) && !Open(b); }, 300)) << Log().Tail();
    EXPECT_TRUE(b.Panel->PartnerPurchased());
    EXPECT_EQ(b.Panel->WaitingModal(), nullptr);
}

// Each button acts once for every second however often it is tapped: leaving logs the matching
// break and ends the matching for the title.
TEST_F(ChapterPurchaseUITest, ASecondTapWithinASecondIsIgnored) {
    std::vector<bool> ended;
    GroupPlayHooks::EndMatching = [&](bool goTitle) { ended.push_back(goTitle); };
    OpenPanel(a);
    Step();
    const int breaksBefore = Calls("011008");
    ASSERT_TRUE(Tap(a, ChapterPurchaseUI::NameReturn));
    ASSERT_TRUE(Tap(a, ChapterPurchaseUI::NameReturn));
    EXPECT_EQ(ended, std::vector<bool>{true});
    Seconds(ChapterPurchaseUI::EnableDelay);
    ASSERT_TRUE(Tap(a, ChapterPurchaseUI::NameReturn));
    EXPECT_EQ(ended, (std::vector<bool>{true, true}));
    Settle();
    const auto logs = ApiTestServer::Calls("011008");
    ASSERT_EQ(static_cast<int>(logs.size()) - breaksBefore, 2) << "one matching break per accepted tap";
    EXPECT_EQ(logs.back()["log_type"].AsString(), "matching_break");
    EXPECT_EQ(nlohmann::json::parse(logs.back()["data"].AsString())["reason_id"], 0);
}

// Paths on which the panel stays open and usable: a lock request lost on the way (its loading
// modal goes), and a purchase the store reports while the server leaves the chapters locked.
TEST_F(ChapterPurchaseUITest, ThePanelStaysUsableWhenTheLockIsLostOrTheServerDoesNotUnlock) {
    OpenPanel(a);
    OpenPanel(b);
    Step();
    // Restore with the server unreachable: the error message, then the panel works again.
    s_pendingOk.clear();
    const auto previous = MessagePresenter::Install(&HoldMessage);
    standin::ScriptedReply failure;
    failure.HttpStatus = 500;
    Server.Script("/api", failure);
    a.Panel->RestoreButton()->SetActive(true);
    ASSERT_TRUE(Tap(a, ChapterPurchaseUI::NameRestore));
    EXPECT_NE(a.Panel->LoadingModal(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return !s_pendingOk.empty(); }, 120)) << Log().Tail();
    auto ok = std::move(s_pendingOk.front());
    s_pendingOk.clear();
    ok();
    ASSERT_TRUE(RunUntil([&] { return a.Panel->LoadingModal() == nullptr; }, 60));
    EXPECT_TRUE(a.Panel->ButtonsEnabled());
    EXPECT_FALSE(a.Panel->IsWaitingForPartner()) << "a lost lock is no partner buying";
    EXPECT_TRUE(Open(a));
    MessagePresenter::Install(previous);

    // The store's purchase goes through but the server credits something else: no unlock.
    Server.WithHandlers([](standin::StandinHandlers& h) {
        for (platform::Value& product : *h.State().Shop.Products.GetArray())
            if (platform::ValueArray* fields = product.GetArray();
                fields && (*fields)[4].AsString() == ChapterSku)
                (*fields)[1] = platform::Value(std::int32_t{2});  // sold as rubies
    });
    ASSERT_TRUE(Tap(a, ChapterPurchaseUI::NameBuy));
    StoreCompletes();
    ASSERT_TRUE(RunUntil([&] { return ui->IsShowModal<ModalMessage>(); }, 120)) << Log().Tail();
    Step();
    EXPECT_EQ(Ui().TextOf("message"), MasterDataManager::Localised("PURCHASE_FAILED"));
    EXPECT_FALSE(Users->UserStatus().AllChapterUnlocked);
    EXPECT_FALSE(b.Panel->PartnerPurchased()) << "no purchase news";
    const auto completions = ApiTestServer::Calls("060008");
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions.front()["is_restore"], platform::Value(false)) << "the buyer's own purchase";
    ASSERT_TRUE(TapObject("ok"));
    EXPECT_TRUE(RunUntil([] { return PurchaseContext::IsRestore; }, 120))
        << "the buyer's flow ends with the OK";
    Settle();
    EXPECT_TRUE(Open(a) && Open(b));
    EXPECT_EQ(ApiTestServer::Calls("060009").back()["lock"], platform::Value(false))
        << "the lock is released";
}

// Restore on A while B's panel is open. With the platform's restore extension and the chapter
// purchase still held by the store, the server unlocks the chapters: A tells B and both close.
// On the desktop there is no extension: the purchase manager's failure message, the lock
// released, B hears false and both panels stay usable.
void ChapterPurchaseUITest::Restore(bool extension) {
    store->HasRestore = extension;
    store->Restorable = {
        {ChapterSku, {"GPA.earlier", FakeStore::DesktopReceiptFor("GPA.earlier", ChapterSku)}}};
    OpenPanel(a);
    OpenPanel(b);
    Step();
    a.Panel->RestoreButton()->SetActive(true);
    ASSERT_TRUE(Tap(a, ChapterPurchaseUI::NameRestore));
    ASSERT_TRUE(ConfirmMessage("CHAPTER_PURCHASE_RESTORE_DETAIL")) << Log().Tail();
    ASSERT_TRUE(ConfirmMessage(extension ? "CHAPTER_PURCHASE_RESTORE_SUCCESS_DETAIL"
                                         : "CHAPTER_PURCHASE_RESTORE_FAILUER_DETAIL"));
    ASSERT_TRUE(RunUntil([&] { return b.Panel->PartnerEndReceived(); }, 300)) << Log().Tail();
    Frames(10);
    EXPECT_EQ(store->Restores, extension ? 1 : 0);
    const auto completions = ApiTestServer::Calls("060008");
    ASSERT_EQ(completions.size(), extension ? 1u : 0u);
    if (extension) {
        EXPECT_EQ(completions.front()["is_restore"], platform::Value(true));
    }
    EXPECT_EQ(Users->UserStatus().AllChapterUnlocked, extension);
    EXPECT_EQ(b.Panel->PartnerPurchased(), extension);
    EXPECT_EQ(Open(a), !extension);
    EXPECT_EQ(Open(b), !extension);
    EXPECT_EQ(a.Panel->LoadingModal(), nullptr);
    EXPECT_TRUE(PurchaseContext::IsRestore);
    const auto locks = ApiTestServer::Calls("060009");
    ASSERT_EQ(locks.size(), 2u);
    EXPECT_EQ(locks.back()["lock"], platform::Value(false)) << "the lock is released either way";
    EXPECT_NE(Ui().TextOf("message"), MasterDataManager::Localised("PURCHASE_FAILED"))
        << "the panel adds no message of its own";
}

TEST_F(ChapterPurchaseUITest, ARestoreTheServerConfirmsClosesBothPanels) { Restore(true); }

TEST_F(ChapterPurchaseUITest, ARestoreWithoutTheStoresExtensionTellsThePartnerItFailed) { Restore(false); }

namespace {

using ui_test::ScreenCase;

class ChapterPurchaseUILayout : public game::testing::GameTestEngine,
                                public ::testing::WithParamInterface<ScreenCase> {
protected:
    ChapterPurchaseUILayout() : GameTestEngine(ui_test::ScreenOptions(GetParam())) {}
};

}  // namespace

// The panel on a phone screen with its longest texts and the restore button shown.
TEST_P(ChapterPurchaseUILayout, ThePanelReadsWell) {
    auto& managers = CreateObject("Managers");
    managers.AddComponent<TRUIManager>();
    managers.AddComponent<PrefabManager>();
    auto& canvas = CreateObject("GameCanvas", true);
    ui_test::MakeGameCanvas(canvas);
    auto* panel = TRUIManager::LoadUIBase<ChapterPurchaseUI>(EngineV1PrefabTable::CHAPTER_PURCHASE_UI(),
                                                             &canvas.GetTransform(), nullptr, true);
    ASSERT_NE(panel, nullptr) << Log().Tail();
    Step();
    panel->RestoreButton()->SetActive(true);
    const std::pair<const char*, const char*> texts[] = {
        {"Title", "Unlock every chapter"},
        {"Detail",
         "One purchase unlocks every chapter for you. Only one of you needs to buy it to play on together."},
        {"BtnOnClickBuyChapter/Label", "Unlock the chapters"},
        {"BtnOnClickRestore/Label", "Restore a purchase"},
        {"BtnOnClickReturnToStartMenu/Label", "Back to the title"},
    };
    for (const auto& [path, content] : texts) {
        auto* object = Ui().Find(std::string("ChapterPurchaseUI/Panel/") + path);
        ASSERT_NE(object, nullptr) << path;
        object->GetComponent<platform::ui::Text>()->SetContent(content);
    }
    Step();
    ui_test::ExpectTemplateReadable(panel->GetGameObject(), ui_test::ScreenRectOf(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, ChapterPurchaseUILayout,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{1080, 2160}),
                         ui_test::ScreenCaseName);
