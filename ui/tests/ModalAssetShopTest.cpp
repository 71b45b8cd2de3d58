// The shop modal through its real template, against the stand-in server (in process) and the
// recording store: the tab the data select and the toast of a short balance, a tap on the shown
// tab that rebuilds and logs nothing, products the store does not offer left out without taking
// an index (nor an icon), a tab without the stored lists, the counters' add buttons switching tabs inside the
// one shop, one live shop, a refused purchase shown over the still visible shop, a shop opened before the
// store was ready that lists its tab once the store is, and the template read on phone screens.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "api/ShopRecords.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/formats/MsgPack.h"
#include "platform/net/ITransport.h"
#include "platform/services/FakeStore.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "tools/standin/StandinServer.h"
#include "ui/AssetShopBuyCompleteDialog.h"
#include "ui/AssetShopProductItem.h"
#include "ui/AssetShopToastPopup.h"
#include "ui/ModalAssetShop.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/PurchaseManager.h"
#include "ui/UIDataValues.h"
#include "ui/testing/LayoutChecks.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::AssetShopProductItem;
using game::ModalAssetShop;
using game::ModalFacade;
using game::UIData;
using game::UIDataMap;
using platform::services::FakeStore;
using platform::services::Services;
using platform::services::StoreProduct;

// These ids are the keys of the store's catalogue and have to match the product ids in the
// server's shop list. A product the store does not offer under its id gets no row.
constexpr const char* kRuby100 = "standin.ruby.100";
constexpr const char* kRuby550 = "standin.ruby.550";
constexpr const char* kTicket5 = "standin.ticket.5";

// The shop's test stage: the out-game UI, the server client against the stand-in in process,
// the purchase manager on the recording store (which offers the stand-in's products at store
// prices of its own) and the demo drama's record, so that the menu selections are sent.
class ShopStage : public ui_test::OutGameUITest {
protected:
    // The options have a default so that the ordinary tests run on the standard screen, while the
    // layout tests pass a screen of their own.
    explicit ShopStage(platform::testing::TestOptions options = {}) : OutGameUITest(options) {}

    void SetUp() override {
        OutGameUITest::SetUp();
        platform::net::ITransport::AllowInsecureLoopback = true;
        Network = &ServeApiFrom(Server, *m_managers);
        game::DramaMasterData drama;
        drama.DramaId = 1;
        drama.PackageName = Game().PackageName;
        game::MasterDataManager::Instance()->SetDramaMasterData(std::move(drama));
        // The store is registered and its catalogue filled before the purchase manager is created,
        // so the manager never meets an empty or missing store.
        Services::SetStore(&Store);
        // Prices of the store's own, unlike the master data's, so a row shows whose it is.
        Offer(kRuby100, "JPY 125");
        Offer(kRuby550, "JPY 610");
        Offer(kTicket5, "JPY 250");
        Purchases = game::PurchaseManager::Instantiate();
        ASSERT_NE(Purchases, nullptr);
        Step();
        bool authed = false;
        // The failure callback does nothing, so a refused login leaves the flag false and shows as
        // a failed wait.
        Network->OauthRequest([&] { authed = true; }, [] {});
        ASSERT_TRUE(Pump([&] { return authed; }));
    }
    void TearDown() override {
        // The flag outlives the fixture, and the test of refused purchases ends with it false.
        // Setting it here gives the following test the same start whatever ran before.
        game::PurchaseContext::IsRestore = true;
        OutGameUITest::TearDown();
        // The store is withdrawn after the UI and its managers are torn down, and before the
        // member it points to is destroyed.
        Services::SetStore(nullptr);
    }

    // Adds a product or replaces the one with the same id. The rows show the price string; the
    // numeric price is 1 for every product, so a row built from the number would not match. The
    // catalogue may be changed later too: the tests switch AvailableToPurchase off and on, and the
    // next shop opened follows.
    void Offer(const std::string& sku, const std::string& price) {
        StoreProduct product;
        product.AvailableToPurchase = true;
        product.LocalizedTitle = sku;
        product.LocalizedPrice = 1;
        product.LocalizedPriceString = price;
        product.IsoCurrencyCode = "JPY";
        Store.Catalogue[sku] = product;
    }

    // The values are stored as std::any, which keeps the exact type it is given. Callers therefore
    // wrap texts in std::string: a bare literal would be held as const char* and could not be read
    // back as a string. Data({}) is an empty map and not the same as null data; both occur in the
    // tests.
    static UIData Data(std::initializer_list<std::pair<const char*, std::any>> entries) {
        auto data = std::make_shared<UIDataMap>();
        for (const auto& [key, value] : entries) (*data)[key] = value;
        return data;
    }

    // Opens the shop as the game does and runs frames until its products were asked for and
    // answered.
    ModalAssetShop* OpenShop(UIData data) {
        ModalFacade::ShowShop(std::move(data), true);
        Frames(2);
        Settle();
        return ModalAssetShop::Instance();
    }
    // Waits until no request is under way, then runs three more frames so that the answers reach
    // the UI. The result of the wait is dropped, so a request that never ends shows up in the
    // checks that follow.
    void Settle() {
        Pump([] { return platform::net::ITransport::Current().InFlight() == 0; });
        Frames(3);
    }

    // What the rows of the shown list say: amount and price.
    std::vector<std::string> Rows(const ModalAssetShop& shop) {
        std::vector<std::string> out;
        for (AssetShopProductItem* item : shop.Items()) {
            // The row's object name serves as the start of the search path, for example
            // "ProductItem0/TextAssetNum". A ruby row then reads "x100 JPY 125"; a text that is
            // not found appears as "?" and fails the comparison instead of ending the test.
            const std::string path = item->GetGameObject().Name();
            out.push_back(Ui().TextOf(path + "/TextAssetNum").value_or("?") + " " +
                          Ui().TextOf(path + "/BtnPurchase/TextPrice").value_or("?"));
        }
        return out;
    }

    // The calls with this id the server was sent.
    int CallCount(const std::string& id) {
        // One request carries a batch of calls, so the calls inside are counted and not the
        // requests. A body that is not a MessagePack array is passed over, which means a count of
        // 0 also covers bodies that could not be read.
        int count = 0;
        for (const auto& request : Server.Requests("/api")) {
            auto batch = platform::formats::MsgPack::Unpack(
                {reinterpret_cast<const std::uint8_t*>(request.Body.data()), request.Body.size()});
            if (!batch || !batch->IsArray()) continue;
            for (const auto& call : batch->AsArray())
                if (call["id"].AsString() == id) ++count;
        }
        return count;
    }

    // The "is_select" of every menu selection the server was sent, in order.
    std::vector<int> MenuSelections() {
        std::vector<int> out;
        for (const auto& request : Server.Requests("/api")) {
            auto batch = platform::formats::MsgPack::Unpack(
                {reinterpret_cast<const std::uint8_t*>(request.Body.data()), request.Body.size()});
            if (!batch || !batch->IsArray()) continue;
            for (const auto& call : batch->AsArray()) {
                if (call["id"].AsString() != "011008" || call["log_type"].AsString() != "menu_select")
                    continue;
                // The log's data is JSON text inside the MessagePack call. Parsing runs without
                // exceptions, and text that is no object or lacks "is_select" is entered as -1. A
                // malformed log thus keeps its place in the list and fails the comparison instead
                // of vanishing.
                const auto json = nlohmann::json::parse(call["data"].AsString(), nullptr, false);
                out.push_back(json.is_object() && json.contains("is_select") ? json["is_select"].get<int>()
                                                                             : -1);
            }
        }
        return out;
    }

    // A tab that cannot be found counts as off. An expected "off" proves little by itself, so the
    // tests that check it also check that the other tab is on.
    bool TabOn(const char* tab) {
        auto* object = Ui().Find(std::string("TabContainer/") + tab);
        auto* toggle = object ? object->GetComponent<platform::ui::Toggle>() : nullptr;
        return toggle && toggle->IsOn();
    }

    // The server and the store belong to the fixture; the two raw pointers are only borrowed and
    // are not deleted here. The store is used by address, so the fixture must keep it alive until
    // TearDown has withdrawn it.
    standin::StandinServer Server;
    game::NetworkManager* Network = nullptr;
    FakeStore Store;
    game::PurchaseManager* Purchases = nullptr;
};

class ModalAssetShopTest : public ShopStage {
protected:
    void SetUp() override {
        ShopStage::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function. Without this check the code
        // below would go on with managers that may not exist.
        if (HasFatalFailure()) return;
        // The store is ready, as after the login's shop lists.
        bool listed = false;
        // Asking for the products stores the shop lists and also gets the purchase manager
        // initialised, as the last check confirms. The shops in these tests can therefore fill
        // their rows on opening.
        game::ApiManager::Instance()->RequestShopProduct([&] { listed = true; }, [] {});
        ASSERT_TRUE(Pump([&] { return listed; }));
        ASSERT_TRUE(Purchases->IsInitialized());
    }
};

TEST_F(ModalAssetShopTest, TheDataChooseTheTabAndAShortBalanceShowsTheToast) {
    const std::vector<std::string> rubies = {"x100 JPY 125", "x550 JPY 610"};
    const std::vector<std::string> tickets = {"x5 JPY 250"};
    struct Case {
        const char* name;
        UIData data;
        bool ticket;
        const char* toast;  // the localised-text key, or null for none
    };
    // The tab name is compared with its case: only "ticket" in small letters opens the ticket tab,
    // and "TICKET" falls back to rubies like missing data. The shortage toast is independent of
    // the tab being named, and its text follows the tab that is shown.
    const Case cases[] = {
        {"no data", nullptr, false, nullptr},
        {"no tab", Data({}), false, nullptr},
        {"ruby", Data({{"tab", std::string("ruby")}}), false, nullptr},
        {"upper-case RUBY", Data({{"tab", std::string("RUBY")}}), false, nullptr},
        {"upper-case TICKET", Data({{"tab", std::string("TICKET")}}), false, nullptr},
        {"ticket", Data({{"tab", std::string("ticket")}}), true, nullptr},
        {"ticket, not enough", Data({{"tab", std::string("ticket")}, {"not_enough", true}}), true,
         "GSD17_NOT_ENOUGH_TICKETS"},
        {"no tab, not enough", Data({{"not_enough", std::string()}}), false, "GSD17_NOT_ENOUGH_RUBIES"},
    };
    // The server's record is not cleared between rounds, so the expected list grows with them: 2
    // for a ruby opening, 4 for a ticket one. After the last case it reads 2, 2, 2, 2, 2, 4, 4, 2.
    std::vector<int> selections;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalAssetShop* shop = OpenShop(c.data);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->CurrentTab(), std::optional<std::string>(c.ticket ? "TabTicket" : "TabRuby"));
        EXPECT_EQ(Rows(*shop), c.ticket ? tickets : rubies);
        EXPECT_TRUE(TabOn(c.ticket ? "TabTicket" : "TabRuby"));
        EXPECT_FALSE(TabOn(c.ticket ? "TabRuby" : "TabTicket"));
        selections.push_back(c.ticket ? 4 : 2);
        EXPECT_EQ(MenuSelections(), selections) << "one menu selection per opening";
        // Opening a tab also sets the currency the server logs refer to, a global value that each
        // round has to set anew.
        EXPECT_EQ(game::ServerLogContext::Purches,
                  c.ticket ? game::CurrencyKind::Ticket : game::CurrencyKind::Ruby);
        EXPECT_EQ(Ui().IsActive("ToastPopup"), c.toast != nullptr);
        if (c.toast) {
            EXPECT_EQ(Ui().TextOf("ToastPopup/TextToast"), game::MasterDataManager::Localised(c.toast));
        }
        // The override is global. It is FALSE as long as a shop is open and has to return to
        // DISABLED on closing, or dialogs opened later would inherit the shop's setting.
        EXPECT_EQ(game::ModalFacade::overrideBackHidingModals, game::BackHidingOverride::FALSE);
        shop->Hide();
        Frames(2);
        EXPECT_EQ(ModalAssetShop::Instance(), nullptr);
        EXPECT_EQ(game::ModalFacade::overrideBackHidingModals, game::BackHidingOverride::DISABLED);
    }
}

TEST_F(ModalAssetShopTest, TheToastHidesItselfAfterThreeSeconds) {
    ASSERT_NE(OpenShop(Data({{"tab", std::string("ticket")}, {"not_enough", true}})), nullptr);
    ASSERT_TRUE(Ui().IsActive("ToastPopup"));
    auto* toast = ModalAssetShop::Instance()->Toast();
    ASSERT_NE(toast, nullptr);
    EXPECT_FLOAT_EQ(toast->m_dispSecond, 3.0f);
    while (toast->Elapsed() < 2.9f) Step();
    // The loop ends at the first frame at or past 2.9 s, so this holds as long as a single frame
    // is shorter than the 0.1 s left.
    EXPECT_TRUE(Ui().IsActive("ToastPopup")) << "still shown at " << toast->Elapsed() << " s";
    // Twelve frames have to cover at most the remaining 0.1 s, which any frame longer than about
    // 0.0084 s does.
    Frames(12);
    EXPECT_FALSE(Ui().IsActive("ToastPopup")) << "hidden once shown for 3 s";
    EXPECT_TRUE(Ui().IsActive("ModalAssetShop")) << "the shop stays";
}

TEST_F(ModalAssetShopTest, TappingTheShownTabRebuildsNothingAndLogsNothing) {
    ModalAssetShop* shop = OpenShop(nullptr);
    ASSERT_NE(shop, nullptr);
    const std::vector<AssetShopProductItem*> before = shop->Items();
    ASSERT_EQ(before.size(), 2u);
    // The references turn false when a row is destroyed. Comparing raw pointers alone would not be
    // enough, since a new row could be created at the address of an old one.
    std::vector<platform::Ref<AssetShopProductItem>> rows(before.begin(), before.end());

    ASSERT_TRUE(TapObject("TabContainer/TabRuby"));
    // The handler is called directly as well, so the check for the shown tab is tested even if the
    // tap on an already selected toggle raises no event.
    shop->OnClickRuby();
    Frames(3);
    EXPECT_TRUE(TabOn("TabRuby")) << "the shown tab stays selected";
    for (const auto& row : rows) EXPECT_TRUE(row) << "the rows are not made again";
    EXPECT_EQ(shop->Items(), before);
    EXPECT_EQ(MenuSelections(), std::vector<int>{2});

    // Another tab and back build and log again.
    ASSERT_TRUE(TapObject("TabContainer/TabTicket"));
    Frames(2);
    EXPECT_EQ(Rows(*shop), std::vector<std::string>{"x5 JPY 250"});
    ASSERT_TRUE(TapObject("TabContainer/TabRuby"));
    Frames(2);
    for (const auto& row : rows) EXPECT_FALSE(row) << "the ruby rows were made again";
    EXPECT_EQ(Rows(*shop).size(), 2u);
    // The opening, the ticket tab and the return to rubies each log once; the two attempts on the
    // shown tab left no entry between them.
    EXPECT_EQ(MenuSelections(), (std::vector<int>{2, 4, 2}));
}

TEST_F(ModalAssetShopTest, AProductTheStoreDoesNotOfferIsLeftOutAndTakesNoIndex) {
    Store.Catalogue[kRuby100].AvailableToPurchase = false;
    ModalAssetShop* shop = OpenShop(nullptr);
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->m_RubyIcons.size(), 2u);
    // Were both icons the same sprite, the icon checks below would pass whichever index was used.
    ASSERT_NE(shop->m_RubyIcons[0], shop->m_RubyIcons[1]);
    const std::vector<AssetShopProductItem*> items = shop->Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(Rows(*shop), std::vector<std::string>{"x550 JPY 610"});
    // The index counts the rows that are shown, not the products in the server's list. The x550
    // product is second in the list but gets index 0 here, and with it the first icon; once x100
    // is offered again it moves to index 1.
    EXPECT_EQ(items[0]->ItemIndex, 0);
    EXPECT_TRUE(items[0]->IsRuby());
    auto* image = Ui().Find(items[0]->GetGameObject().Name() + "/ImageRuby");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->ActiveSelf());
    EXPECT_FALSE(Ui().IsActive(items[0]->GetGameObject().Name() + "/ImageTicket"));
    EXPECT_EQ(image->GetComponent<platform::ui::Image>()->Sprite(), shop->m_RubyIcons[0]) << "the first icon";

    // With both offered, the second row takes the second icon.
    Store.Catalogue[kRuby100].AvailableToPurchase = true;
    // Changing the catalogue does not alter the rows of a shop already open, so the shop is closed
    // and opened anew.
    shop->Hide();
    Frames(2);
    shop = OpenShop(nullptr);
    ASSERT_NE(shop, nullptr);
    const std::vector<AssetShopProductItem*> both = shop->Items();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1]->ItemIndex, 1);
    EXPECT_EQ(Ui().Find(both[1]->GetGameObject().Name() + "/ImageRuby")
                  ->GetComponent<platform::ui::Image>()
                  ->Sprite(),
              shop->m_RubyIcons[1]);
}

TEST_F(ModalAssetShopTest, WithoutTheStoredShopListsATabStaysEmptyAndSaysSo) {
    ModalAssetShop* shop = OpenShop(nullptr);
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->Items().size(), 2u);
    // The lists are dropped while the ruby rows stand, so the next tab has nothing to build from.
    // The tab still changes and the old rows go, which keeps ruby products from standing under the
    // ticket tab.
    game::MasterDataManager::Instance()->ShopProductResponseData.reset();
    ASSERT_TRUE(TapObject("TabContainer/TabTicket"));
    Frames(2);
    EXPECT_TRUE(shop->Items().empty()) << "the ruby rows went with the tab";
    EXPECT_EQ(shop->CurrentTab(), std::optional<std::string>("TabTicket"));
    EXPECT_TRUE(Log().Contains("ProductOthersList is null", platform::log::LogType::Warning));
    EXPECT_EQ(MenuSelections(), std::vector<int>{2}) << "an empty tab logs no selection";
}

TEST_F(ModalAssetShopTest, TheCountersAddButtonsSwitchTabsInsideTheOneShop) {
    ModalAssetShop* shop = OpenShop(nullptr);
    ASSERT_NE(shop, nullptr);
    // The count is compared with its value before the taps, so the test does not depend on how
    // many dialogs the stage holds.
    const int modals = ModalCount();
    // The two counters use the same button name, and only the parent in the path tells which
    // currency is tapped.
    ASSERT_TRUE(TapObject("AssetInfoTicket/BtnAssetAdd"));
    Frames(3);
    EXPECT_EQ(ModalAssetShop::Instance(), shop);
    EXPECT_EQ(ModalCount(), modals) << "no second shop";
    EXPECT_EQ(shop->CurrentTab(), std::optional<std::string>("TabTicket"));
    EXPECT_TRUE(TabOn("TabTicket"));
    ASSERT_TRUE(TapObject("AssetInfoRuby/BtnAssetAdd"));
    Frames(3);
    EXPECT_EQ(ModalAssetShop::Instance(), shop);
    EXPECT_EQ(shop->CurrentTab(), std::optional<std::string>("TabRuby"));
    EXPECT_EQ(MenuSelections(), (std::vector<int>{2, 4, 2}));
}

TEST_F(ModalAssetShopTest, ANewShopHidesTheOneOpenAndTheOverrideEndsWithTheLastShop) {
    // The first shop is held by reference because it is destroyed while the test still asks about
    // it.
    platform::Ref<ModalAssetShop> first(OpenShop(nullptr));
    ASSERT_TRUE(first);
    ModalAssetShop* second = OpenShop(Data({{"tab", std::string("ticket")}}));
    Frames(2);
    EXPECT_FALSE(first) << "the first shop is closed and gone";
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ModalAssetShop::Instance(), second);
    // The second shop has set the override by the time the first one is gone. If a closing shop
    // reset it without regard to a newer one, it would read DISABLED here with a shop still open.
    EXPECT_EQ(game::ModalFacade::overrideBackHidingModals, game::BackHidingOverride::FALSE)
        << "the first shop's close leaves the second one's setting";
    second->Hide();
    Frames(2);
    EXPECT_EQ(game::ModalFacade::overrideBackHidingModals, game::BackHidingOverride::DISABLED);

    // A shop destroyed without closing (its scene unloaded) ends the override too.
    ModalAssetShop* third = OpenShop(nullptr);
    ASSERT_NE(third, nullptr);
    ASSERT_EQ(game::ModalFacade::overrideBackHidingModals, game::BackHidingOverride::FALSE);
    // Destroying the object bypasses Hide(), so the instance and the override have to be released
    // on destruction as well and not only in the closing path.
    platform::scene::Destroy(third->GetGameObject());
    Frames(2);
    EXPECT_EQ(ModalAssetShop::Instance(), nullptr);
    EXPECT_EQ(game::ModalFacade::overrideBackHidingModals, game::BackHidingOverride::DISABLED);
}

TEST_F(ModalAssetShopTest, ARefusedPurchaseShowsTheFailureOverTheStillVisibleShop) {
    struct Case {
        const char* name;
        std::function<void(FakeStore&)> refuse;
    };
    const Case cases[] = {
        {"the store fails the purchase",
         [](FakeStore& store) { store.PurchaseAnswer = FakeStore::Answer::Fail; }},
        {"the store no longer offers the product",
         [](FakeStore& store) { store.Catalogue[kRuby100].AvailableToPurchase = false; }},
    };
    // The balance is read once, before the first round. Neither refusal may change it, so the same
    // value serves both.
    const std::int32_t rubies = game::UserDataManager::Instance()->UserStatus().Ruby;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store.PurchaseAnswer = FakeStore::Answer::DesktopReceipt;
        // Each round leaves its refusal in force, so the answer and the offer are restored first.
        // With x100 still withdrawn, the shop would list x550 as ProductItem0 and the tap would
        // buy another product.
        Store.Catalogue[kRuby100].AvailableToPurchase = true;
        ModalAssetShop* shop = OpenShop(nullptr);
        ASSERT_NE(shop, nullptr);
        // The refusal is set after the shop has built its rows. The second case needs this:
        // withdrawn earlier, the product would have no row to tap.
        c.refuse(Store);
        ASSERT_TRUE(TapObject("ProductItem0/BtnPurchase"));
        Settle();
        // The helper gives the open message as its text and its title joined by "|", so both are
        // compared at once.
        EXPECT_EQ(OpenMessage(), game::MasterDataManager::Localised("PURCHASE_FAILED") + "|" +
                                     game::MasterDataManager::Localised("PURCHASE_FAILED_TITLE"));
        EXPECT_FALSE(LoadingOpen());
        EXPECT_TRUE(Ui().IsActive("ModalAssetShop")) << "the shop stays visible under the message";
        EXPECT_FALSE(Ui().IsActive("ShopBuyComplete"));
        EXPECT_FALSE(game::PurchaseContext::IsRestore);
        EXPECT_EQ(game::UserDataManager::Instance()->UserStatus().Ruby, rubies);
        EXPECT_EQ(CallCount("060006"), 0) << "no receipt reached the server";
        // The message lies over the shop and is closed first; then the shop goes, so the next
        // round opens on a clear stage.
        ModalFacade::FindOpenModal<game::ModalMessage>()->Hide();
        shop->Hide();
        Frames(2);
    }
}

// The store has not finished starting when the shop opens.
class ModalAssetShopBeforeTheStoreTest : public ShopStage {};

TEST_F(ModalAssetShopBeforeTheStoreTest, TheShownTabIsListedOnceTheStoreIsReady) {
    // This has to be set before the shop is opened. The fixture has not asked for the products, so
    // the opening is what starts the store, and with this answer the store stays unready until it
    // reports.
    Store.StartAnswer = FakeStore::InitAnswer::Later;
    ModalAssetShop* shop = OpenShop(Data({{"tab", std::string("ticket")}}));
    ASSERT_NE(shop, nullptr);
    ASSERT_FALSE(Purchases->IsInitialized());
    EXPECT_EQ(shop->CurrentTab(), std::optional<std::string>("TabTicket"));
    EXPECT_TRUE(shop->Items().empty()) << "nothing is offered yet";

    // The store's report alone has to fill the list; no tab is tapped and the shop is not
    // reopened.
    Store.ReportInitialized();
    Frames(2);
    EXPECT_EQ(Rows(*shop), std::vector<std::string>{"x5 JPY 250"});
    EXPECT_EQ(MenuSelections(), std::vector<int>{4}) << "the same tab, not selected again";
    Frames(5);
    // A few frames later there is still one row, so the list was not built a second time on top of
    // the first.
    EXPECT_EQ(Rows(*shop).size(), 1u) << "built once";
}

// The template on phone screens: the list and its counters, the completion dialog.
class ModalAssetShopLayout : public ShopStage, public ::testing::WithParamInterface<ui_test::ScreenCase> {
protected:
    ModalAssetShopLayout() : ShopStage(ui_test::ScreenOptions(GetParam())) {}
    void SetUp() override {
        ShopStage::SetUp();
        // As in the other shop fixture, a failed base SetUp must end this one too. The products
        // are requested here again because this class derives from the stage and not from that
        // fixture.
        if (HasFatalFailure()) return;
        bool listed = false;
        game::ApiManager::Instance()->RequestShopProduct([&] { listed = true; }, [] {});
        ASSERT_TRUE(Pump([&] { return listed; }));
    }
};

TEST_P(ModalAssetShopLayout, TheListAndTheCompletionDialogReadWell) {
    ModalAssetShop* shop = OpenShop(Data({{"tab", std::string("ruby")}}));
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->Items().size(), 2u);
    ui_test::ExpectTemplateReadable(shop->GetGameObject(), ui_test::ScreenRectOf(GetParam()));

    // Called with false, the dialog shows the ticket image and hides the ruby one. It is opened
    // directly, so no purchase has to run just to look at its layout.
    shop->Open_ShopBuyCompleteDialog(false, {});
    Step();
    ASSERT_NE(shop->BuyCompleteDialog(), nullptr);
    EXPECT_TRUE(Ui().IsActive("ShopBuyComplete/Dialog/AssetImage_Ticket"));
    EXPECT_FALSE(Ui().IsActive("ShopBuyComplete/Dialog/AssetImage_Ruby"));
    // The dialog is measured by itself: it covers the shop, whose texts would otherwise count as
    // overlapping with its own.
    ui_test::ExpectTemplateReadable(shop->BuyCompleteDialog()->GetGameObject(),
                                    ui_test::ScreenRectOf(GetParam()));
}

// A tall and a shorter screen of the same width: the height available to the list and the dialog
// is what changes between the two runs.
INSTANTIATE_TEST_SUITE_P(PhoneScreens, ModalAssetShopLayout,
                         ::testing::Values(ui_test::ScreenCase{1080, 1920}, ui_test::ScreenCase{1080, 2160}),
                         ui_test::ScreenCaseName);

}  // namespace
