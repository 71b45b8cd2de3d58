// The stand-in's shop: the seed file's lists are the built-in ones and a malformed one is
// refused without touching them; a receipt is credited once per order id and one it cannot read
// or match answers no id; a completion with a malformed field is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/standin/StandinHandlers.h"
#include "tools/tests/HandlerBatch.h"

namespace {

using platform::Value;
using platform::ValueArray;
using standin_test::CallMap;
using standin_test::HandlerBatch;

// Both halves go through Seed: first with the program's own folder, then with a temporary one
// whose shop.json is rewritten for each bad text. Comparing with DemoShop() means a product or
// exchange changed in the seed file or in the code alone fails here.
TEST(StandinShop, TheSeedFilesListsAreTheBuiltInOnesAndAMalformedFileIsRefused) {
    standin::StandinHandlers seeded;
    ASSERT_TRUE(seeded.Seed(std::filesystem::path(SORVANE_SOURCE_DIR) / "tools/standin/seed").Ok());
    EXPECT_EQ(seeded.State().Shop.Products, standin::DemoShop().Products);
    EXPECT_EQ(seeded.State().Shop.Exchanges, standin::DemoShop().Exchanges);

    // The process id in the name keeps two runs at the same time from overwriting each other's
    // shop.json.
    const auto dir = std::filesystem::temp_directory_path() / ("standin-shop-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The texts fail at different depths: a list for the whole file, "exchanges" missing,
    // "products" an object where a list belongs, and JSON that ends after its first brace.
    for (const char* bad : {"[]", R"({"products": []})", R"({"products": {}, "exchanges": []})", "{"}) {
        std::ofstream(dir / "shop.json") << bad;
        standin::StandinHandlers h;
        // A marker found in no built-in list, so a Seed that cleared, reset or half replaced the
        // products before refusing would show.
        h.State().Shop.Products = Value(ValueArray{Value("kept")});
        EXPECT_FALSE(h.Seed(dir).Ok()) << bad;
        EXPECT_EQ(h.State().Shop.Products, Value(ValueArray{Value("kept")})) << bad;
    }
    std::filesystem::remove_all(dir);
}

TEST(StandinShop, AReceiptIsCreditedOncePerOrderIdAndAnUnreadableOneAnswersNoId) {
    standin::StandinHandlers h;
    h.State().UserStatus.Set("ruby", Value(std::int32_t{0}));
    HandlerBatch batch;
    // The ruby column is the balance after the call, not the amount credited: 0 + 100 = 100 for A,
    // still 100 when A comes again, 100 + 550 = 650 for B, then 650 through the refused rows. The
    // rows share one handler, so their order matters.
    const struct {
        const char* receipt;
        const char* id;  // nullptr: no id answered
        int ruby;
    } cases[] = {
        {R"({"order_id":"A","product_id":"standin.ruby.100"})", "A", 100},
        {R"({"order_id":"A","product_id":"standin.ruby.100"})", nullptr, 100},
        {R"({"product_id":"standin.ruby.550","order_id":"B"})", "B", 650},
        {R"(order_id C product_id standin.ruby.100)", nullptr, 650},
        {R"({"note":"\"order_id\":\"D\"","product_id":"standin.ruby.100"})", nullptr, 650},
        {R"({"order_id":"E","product_id":"unknown"})", nullptr, 650},
        {R"({"order_id":5,"product_id":"standin.ruby.100"})", nullptr, 650},
    };
    for (const auto& c : cases) {
        const Value answer = batch.Call(h, CallMap("060006", {{"receipt", Value(c.receipt)},
                                                              {"currency_code", Value("JPY")},
                                                              {"localized_price", Value("120")}}));
        // A receipt that is not credited still gets a list, an empty one; the call itself is not
        // refused with nil.
        ASSERT_TRUE(answer["060006"].IsArray()) << c.receipt;
        const ValueArray expected = c.id ? ValueArray{Value(c.id)} : ValueArray{};
        EXPECT_EQ(answer["060006"].AsArray(), expected) << c.receipt;
        EXPECT_EQ(h.State().UserStatus["ruby"].AsInt(), c.ruby) << c.receipt;
    }
    for (const Value& kept : h.State().Shop.Receipts) EXPECT_EQ(kept["receipt"].AsString(), "<redacted>");

    // The accepted form: an integer player id and a boolean restore flag. The two calls after it
    // each give one of these fields another kind.
    EXPECT_TRUE(batch
                    .Call(h, CallMap("060008", {{"transaction_ids", Value(ValueArray{Value("A")})},
                                                {"player_id", Value(std::int32_t{0})},
                                                {"is_restore", Value(false)}}))
                    .IsMap());
    EXPECT_TRUE(batch
                    .Call(h, CallMap("060008", {{"transaction_ids", Value(ValueArray{})},
                                                {"player_id", Value("0")},
                                                {"is_restore", Value(false)}}))
                    .IsNil())
        << "a player id as text is refused";
    EXPECT_TRUE(batch
                    .Call(h, CallMap("060008", {{"transaction_ids", Value(ValueArray{})},
                                                {"player_id", Value(std::int32_t{0})},
                                                {"is_restore", Value(std::int32_t{0})}}))
                    .IsNil())
        << "a restore flag as an integer is refused";
    // Three completions were sent and one is kept, so the refused two left nothing behind.
    EXPECT_EQ(h.State().Shop.Completions.size(), 1u);
}

}  // namespace
