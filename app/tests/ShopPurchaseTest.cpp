// Buying in the shop on the desktop road: the shop opened before the store has started asks the
// stand-in server for its lists, the desktop store starts from them and offers the stand-in's
// products at their list prices, and a tap on a product's buy button goes through the store,
// "060006" with "050001" and "060008" (as a buyer's purchase, not a restore): the server credits
// the currency, both counters of the shop and the one of the completion dialog show the new
// balance, and closing the dialog ends the buyer's flow and runs the opener's action.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "api/ShopRecords.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/formats/MsgPack.h"
#include "platform/net/ITransport.h"
#include "platform/services/DesktopStore.h"
#include "platform/services/Services.h"
#include "tools/standin/RecordedCalls.h"
#include "tools/standin/StandinServer.h"
#include "ui/AssetShopProductItem.h"
#include "ui/ModalAssetShop.h"
#include "ui/ModalFacade.h"
#include "ui/PurchaseManager.h"
#include "ui/UIDataValues.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::ModalAssetShop;
using platform::Value;

class ShopPurchaseTest : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        platform::net::ITransport::AllowInsecureLoopback = true;
        auto& network = ServeApiFrom(Server, *m_managers);
        Store = std::make_unique<platform::services::DesktopStore>();
        platform::services::Services::SetStore(Store.get());
        ASSERT_NE(game::PurchaseManager::Instantiate(), nullptr);
        Step();
        bool authed = false;
        network.OauthRequest([&] { authed = true; }, [] {});
        ASSERT_TRUE(Pump([&] { return authed; }));
        bool status = false;
        game::ApiManager::Instance()->RequestUserStatus([&] { status = true; }, [] {});
        ASSERT_TRUE(Pump([&] { return status; }));
    }
    void TearDown() override {
        game::PurchaseContext::IsRestore = true;
        OutGameUITest::TearDown();
        platform::services::Services::SetStore(nullptr);
        Store.reset();
    }

    void Settle() {
        Pump([] { return platform::net::ITransport::Current().InFlight() == 0; });
        Frames(3);
    }
    std::vector<platform::Value> Calls(const std::string& id) const {
        return standin::RecordedCalls(Server, id);
    }
    std::string Shown(const std::string& path) { return Ui().TextOf(path).value_or("<none>"); }
    // Taps the buy button of the shown list's row and waits for the completion dialog.
    void Buy(int row) {
        ASSERT_TRUE(TapObject("ProductItem" + std::to_string(row) + "/BtnPurchase"));
        ASSERT_TRUE(Pump([&] { return Ui().IsActive("ShopBuyComplete"); })) << Log().Tail();
        Settle();
    }

    standin::StandinServer Server;
    std::unique_ptr<platform::services::DesktopStore> Store;
};

TEST_F(ShopPurchaseTest, APurchaseIsCreditedByTheServerAndShownByTheCountersAndTheDialog) {
    const game::UserProfileRecord& status = game::UserDataManager::Instance()->UserStatus();
    const std::int32_t rubies = status.Ruby;
    const std::int32_t tickets = status.Ticket;
    int activities = 0;
    auto data = std::make_shared<game::UIDataMap>();
    (*data)["onActivity"] = game::UIAction([&activities] { ++activities; });
    game::ModalFacade::ShowShop(data, true);
    Frames(2);
    Settle();
    ModalAssetShop* shop = ModalAssetShop::Instance();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(game::PurchaseManager::Instance()->IsInitialized())
        << "the store started from the shop lists";
    ASSERT_EQ(shop->Items().size(), 2u) << Log().Tail();
    EXPECT_EQ(Shown("ProductItem0/TextAssetNum"), "x100");
    EXPECT_EQ(Shown("ProductItem0/BtnPurchase/TextPrice"), "120");
    EXPECT_EQ(Shown("ProductItem1/TextAssetNum"), "x550");
    EXPECT_EQ(Shown("AssetInfoRuby/TextAssetNum"), std::to_string(rubies));
    EXPECT_EQ(Shown("AssetInfoTicket/TextAssetNum"), std::to_string(tickets));

    Buy(0);
    EXPECT_EQ(status.Ruby, rubies + 100) << "credited by the server";
    EXPECT_EQ(Shown("AssetInfoRuby/TextAssetNum"), std::to_string(rubies + 100));
    EXPECT_EQ(Shown("ShopBuyComplete/Dialog/AssetInfo/TextAssetNum"), std::to_string(rubies + 100));
    EXPECT_TRUE(Ui().IsActive("ShopBuyComplete/Dialog/AssetImage_Ruby"));
    EXPECT_FALSE(Ui().IsActive("ShopBuyComplete/Dialog/AssetImage_Ticket"));
    EXPECT_FALSE(game::PurchaseContext::IsRestore) << "the buyer's flow lasts until the dialog closes";
    EXPECT_EQ(activities, 0);
    ASSERT_TRUE(TapObject("ShopBuyComplete/Dialog/BtnHide"));
    Frames(2);
    EXPECT_FALSE(Ui().IsActive("ShopBuyComplete"));
    EXPECT_TRUE(game::PurchaseContext::IsRestore);
    EXPECT_EQ(activities, 1);
    EXPECT_TRUE(Ui().IsActive("ModalAssetShop"));

    ASSERT_TRUE(TapObject("TabContainer/TabTicket"));
    Frames(2);
    ASSERT_EQ(shop->Items().size(), 1u);
    Buy(0);
    EXPECT_EQ(status.Ticket, tickets + 5);
    EXPECT_EQ(Shown("AssetInfoTicket/TextAssetNum"), std::to_string(tickets + 5));
    EXPECT_EQ(Shown("AssetInfoRuby/TextAssetNum"), std::to_string(rubies + 100));
    EXPECT_EQ(Shown("ShopBuyComplete/Dialog/AssetInfo/TextAssetNum"), std::to_string(tickets + 5));
    EXPECT_TRUE(Ui().IsActive("ShopBuyComplete/Dialog/AssetImage_Ticket"));
    ASSERT_TRUE(TapObject("ShopBuyComplete/Dialog/BtnHide"));
    Frames(2);
    EXPECT_EQ(activities, 2);

    const std::vector<Value> receipts = Calls("060006");
    const std::vector<Value> completions = Calls("060008");
    ASSERT_EQ(receipts.size(), 2u);
    ASSERT_EQ(completions.size(), 2u);
    for (const Value& completion : completions) {
        EXPECT_EQ(completion["is_restore"].GetBool(), std::optional<bool>(false));
        EXPECT_EQ(completion["transaction_ids"].AsArray().size(), 1u);
    }
    EXPECT_TRUE(Store->OpenTransactions().empty()) << "each purchase was confirmed to the store";
}

}  // namespace
