// The attribution events through the recording service: names and parameters of each event,
// the once-only guards, and the purchase's road by store channel and receipt.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ui/AttributionManager.h"
#include "app/testing/GameTestEngine.h"
#include "data/MVPConfigAsset.h"
#include "platform/loop/Application.h"
#include "platform/services/FakeAttribution.h"
#include "platform/services/Services.h"
#include "platform/storage/Preferences.h"

namespace {

using game::AttributionManager;
using game::PurchasedProduct;
using Params = std::map<std::string, std::string>;
using platform::services::FakeAttribution;
using platform::services::Services;

// The recording service is a member handed over by pointer, so each test starts with empty lists
// and reads what the manager sent straight from it.
class AttributionManagerTest : public game::testing::GameTestEngine {
protected:
    // The service and the configuration are in place before the manager is created, so it can find
    // both from the start.
    void SetUp() override {
        GameTestEngine::SetUp();
        Services::SetAttribution(&service);
        game::MVPConfigAsset config;
        config.AttributionDevKey = "dev-key";
        config.GooglePlayPurchasePublicKey = "public-key";
        game::MVPConfigAsset::current = config;
        manager = AttributionManager::Instantiate();
        ASSERT_NE(manager, nullptr);
    }
    // The configuration and the identifier are static and would leak into the next test. The
    // purchase and start-up tests change the identifier, so it is put back here, before the base
    // class tears down.
    void TearDown() override {
        game::MVPConfigAsset::current.reset();
        platform::loop::Application::SetIdentifier("net.sorvane.game");
        GameTestEngine::TearDown();
    }

    FakeAttribution service;
    AttributionManager* manager = nullptr;
};

TEST_F(AttributionManagerTest, EventsCarryTheirNamesAndParameters) {
    manager->SendFirstPlay();
    manager->SendLogin();
    // A chapter that ends its episode: the chapter first, then the episode.
    manager->SendChapterCompleted("3");
    manager->SendEpisodeCompleted("12");
    // The id goes in as a number and is expected as the text "4567", as parameters are strings.
    manager->SendFirstMatching(4567);
    // Events are compared by index, so this list also fixes the order of sending.
    const std::vector<FakeAttribution::Event> expected = {
        {"g_first_play_game", {}},
        {"af_login", {}},
        {"g_chapter_completed", {{"chapterid", "3"}}},
        {"g_episode_completed", {{"episodeid", "12"}}},
        {"g_first_matching", {{"user_id", "4567"}}},
    };
    // Stops the test on a different count, which keeps the index in the loop below within both
    // lists.
    ASSERT_EQ(service.Events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(service.Events[i].Name, expected[i].Name);
        EXPECT_EQ(service.Events[i].Parameters, expected[i].Parameters) << expected[i].Name;
    }
}

// The event list is never cleared here, so the counts add up: one first matching, then the failed
// login, then the chapter, three in all.
TEST_F(AttributionManagerTest, OnceOnlyGuardsAndFailuresOfTheService) {
    // The first matching is sent once per installation: the guard is a stored preference.
    manager->SendFirstMatching(1);
    // A different user id each time shows that the guard holds for the installation and not per
    // user.
    manager->SendFirstMatching(2);
    ASSERT_EQ(service.Events.size(), 1u);
    // Reloading first makes the check depend on what was really stored, and the third call then
    // meets the guard after the reload.
    platform::storage::Preferences::Reload();
    EXPECT_EQ(platform::storage::Preferences::GetInt(AttributionManager::FIRST_MATCHING_PREF), 1);
    manager->SendFirstMatching(3);
    EXPECT_EQ(service.Events.size(), 1u);

    // The service starts once, with the configured key and the store channel.
    platform::loop::Application::SetIdentifier("com.tavrel.sorvane.huawei");
    // The channel is the last part of the identifier set just above, so that has to happen before
    // the first call. The second call must add no further start.
    manager->Initialize();
    manager->Initialize();
    ASSERT_EQ(service.Starts.size(), 1u);
    EXPECT_EQ(service.Starts[0].Reveal(), "dev-key");
    EXPECT_EQ(service.StoreChannel, "huawei");
    manager->SetCustomerUserId("98765");
    EXPECT_EQ(service.CustomerUserId, "98765");

    // A failing service is ignored: the next event still goes out.
    service.SendResult = platform::MakeError(platform::ErrorCode::Unknown, "service down");
    // The recorder lists this login although it answers with an error, which is why it counts
    // towards the three events below.
    manager->SendLogin();
    service.SendResult = {};
    manager->SendChapterCompleted("1");
    ASSERT_EQ(service.Events.size(), 3u);
    EXPECT_EQ(service.Events.back().Name, "g_chapter_completed");
}

// Rounds to two decimals and drops trailing zeros: 0.999 becomes 1.00 and is written "1", while
// 1.5 stays "1.5" and not "1.50".
TEST_F(AttributionManagerTest, RevenueHasAtMostTwoDecimals) {
    const std::pair<double, const char*> cases[] = {{120, "120"},      {1.5, "1.5"},    {0.999, "1"},
                                                    {0.1, "0.1"},      {2.345, "2.35"}, {0, "0"},
                                                    {1234.5, "1234.5"}};
    for (const auto& [price, text] : cases)
        EXPECT_EQ(AttributionManager::FormatRevenue(price), text) << price;
}

// Outside the default store a plain purchase event; in it the validation with the receipt's
// members, and the plain event when the receipt cannot be read or the validation fails.
TEST_F(AttributionManagerTest, PurchaseRoadByStoreAndReceipt) {
    // The "json" member is a text that itself holds JSON, so its quotes are escaped twice over in
    // meaning: the validation must receive it unescaped once, as {"orderId":"A-1"}. The "other"
    // member has to be ignored.
    const std::string goodReceipt = R"({"signature":"sig-1","json":"{\"orderId\":\"A-1\"}","other":"x"})";
    // The flag validated means that a validation was requested, not that it succeeded.
    struct Case {
        const char* name;
        const char* identifier;
        std::string receipt;
        bool validationFails;
        bool validated, plainEvent;
    };
    // Three identifier parts mean the default store, and a fourth names another channel. The array
    // row is valid JSON but has no members to read. The last row expects both lists filled: the
    // validation is tried, fails, and the plain event follows.
    const Case cases[] = {
        {"out of store", "com.tavrel.sorvane.huawei", goodReceipt, false, false, true},
        {"default store (three parts)", "com.tavrel.sorvane", goodReceipt, false, true, false},
        {"receipt without signature", "com.tavrel.sorvane", R"({"json":"{}"})", false, false, true},
        {"signature not a text", "com.tavrel.sorvane", R"({"signature":5,"json":"{}"})", false, false, true},
        {"receipt not JSON", "com.tavrel.sorvane", "not json", false, false, true},
        {"receipt an array", "com.tavrel.sorvane", "[1,2]", false, false, true},
        {"validation fails", "com.tavrel.sorvane", goodReceipt, true, true, true},
    };
    // Revenue is the formatted price. The quantity is a fixed "1", as the product passed in below
    // carries none.
    const Params plain = {{"af_currency", "EUR"},
                          {"af_revenue", "1.5"},
                          {"af_quantity", "1"},
                          {"af_content_type", "100 Rubies"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one manager and one service, so the lists are emptied to count each
        // purchase alone.
        service.Events.clear();
        service.Validations.clear();
        service.ValidationResult =
            c.validationFails ? platform::Status(platform::MakeError(platform::ErrorCode::Unknown, "invalid"))
                              : platform::Status();
        // The manager already exists while the identifier changes from row to row, so the store
        // has to be determined at each purchase.
        platform::loop::Application::SetIdentifier(c.identifier);
        manager->SendPurchaseSuccess(PurchasedProduct{c.receipt, "EUR", 1.5, "100 Rubies"},
                                     "PurchaseManager");
        // The size is asserted before the first entry is read. No frame passes after the purchase,
        // so validation and fallback must both be done within the call.
        ASSERT_EQ(service.Validations.size(), c.validated ? 1u : 0u);
        if (c.validated) {
            const auto& v = service.Validations[0];
            EXPECT_EQ(v.PublicKey.Reveal(), "public-key");
            EXPECT_EQ(v.Signature.Reveal(), "sig-1");
            EXPECT_EQ(v.PurchaseData.Reveal(), R"({"orderId":"A-1"})");
            EXPECT_EQ(v.Price, "1.5");
            EXPECT_EQ(v.Currency, "EUR");
            EXPECT_TRUE(v.AdditionalParameters.empty());
            EXPECT_EQ(v.ObjectName, "PurchaseManager");
        }
        ASSERT_EQ(service.Events.size(), c.plainEvent ? 1u : 0u);
        if (c.plainEvent) {
            EXPECT_EQ(service.Events[0].Name, "af_purchase");
            EXPECT_EQ(service.Events[0].Parameters, plain);
        }
    }
}

}  // namespace
