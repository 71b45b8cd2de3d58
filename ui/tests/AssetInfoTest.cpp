// The currency counters on a small counter template, through the real input path: nothing is
// written before the first user status, then the balance of the counter's currency with best
// fit from 1000 on; a pop writes the final number first and shrinks it from double size over a
// second, a second pop cancels the first without its callback; the add button opens the shop
// on the counter's tab except during a pop, and stays off on a counter made while the partner
// is awaited. The framed amount shows its template's currency and what its owner sets.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <utility>
#include <vector>

#include "app/testing/StartTestModals.h"
#include "data/UserDataManager.h"
#include "platform/storage/Resources.h"
#include "platform/templates/Instantiate.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "ui/AssetInfo.h"
#include "ui/FrameAssetNumber.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/UIDataValues.h"
#include "ui/testing/UITestManager.h"

namespace {

using ShopRecorder = game::testing::RecordingStartModals;
using game::AssetInfo;

// The path carries no extension: SetUp registers the template under it with ".json" added, while
// Instantiate takes it bare.
constexpr const char* CounterPath = "Prefabs/Test/Counter";
// The child names are part of the contract, since the counter finds its four parts by name. The
// text starts as "0", so the empty text that the first test expects can only come from the
// clearing at creation, not from the template.
constexpr const char* CounterTemplate = R"({"name": "Counter", "rect": {"size": [260, 90]},
    "components": [{"type": "AssetInfo", "m_isRuby": true}],
    "children": [
      {"name": "AssetIconRuby", "rect": {"pos": [-95, 0], "size": [56, 56]}, "components": [{"type": "Image"}]},
      {"name": "AssetIconTicket", "rect": {"pos": [-95, 0], "size": [56, 56]}, "active": false,
       "components": [{"type": "Image"}]},
      {"name": "TextAssetNum", "rect": {"pos": [-2, 0], "size": [120, 80]},
       "components": [{"type": "Text", "Content": "0", "FontSize": 40, "RaycastTarget": false}]},
      {"name": "BtnAssetAdd", "rect": {"pos": [95, 0], "size": [56, 56]},
       "components": [{"type": "Image"}, {"type": "Button"}]}]})";

class Counters : public ui_test::OutGameUITest {
protected:
    // The base set-up runs first, then the canvas gets a raycaster so that taps can reach the add
    // button. The recorder is registered as the modal interface, so a shop request ends up in its
    // Shops list, where the tap test reads it.
    void SetUp() override {
        OutGameUITest::SetUp();
        platform::storage::Resources::AddVirtual(std::string(CounterPath) + ".json", CounterTemplate);
        auto& root = CreateObject("CounterCanvas", true);
        root.AddComponent<platform::ui::Canvas>();
        root.AddComponent<platform::ui::GraphicRaycaster>();
        canvas = &root.GetTransform();
        shop = &CreateObject("ShopScreen").AddComponent<ShopRecorder>();
        game::ModalFacade::RegisterModalInterface(shop);
    }

    // A failed instantiation is reported here and gives null, so callers assert on the result
    // before they use it. The template always starts as a ruby counter; the ticket variant is made
    // by switching the flag afterwards.
    AssetInfo* MakeCounter(bool ruby = true) {
        auto made = platform::templates::Instantiate(CounterPath, canvas);
        if (!made) {
            ADD_FAILURE() << made.Message();
            return nullptr;
        }
        AssetInfo* counter = (*made)->GetComponent<AssetInfo>();
        if (counter && !ruby) counter->SetRubyFlag(false);
        return counter;
    }
    // Changes only the two balances and hands the record back through the setter, so its other
    // fields keep their values. The first call in a test also gives the counters the user status
    // they wait for.
    static void SetBalance(std::int32_t rubies, std::int32_t tickets) {
        game::UserDataManager* users = game::UserDataManager::Instance();
        // The stored record may be left moved-from until the setter below puts it back, so nothing
        // should read the user status in between.
        game::UserProfileRecord status = std::move(users->UserStatus());
        status.Ruby = rubies;
        status.Ticket = tickets;
        users->UserStatus(std::move(status));
    }
    static std::string Shown(AssetInfo& counter) { return counter.TextAssetNum->Content(); }
    // One axis stands for the whole size: 2 is the start of a pop and 1 is the number at rest.
    static float Scale(AssetInfo& counter) { return counter.TextAssetNum->GetTransform().LocalScale().x; }
    // A missing transform counts as inactive, which would also satisfy an EXPECT_FALSE. The first
    // test therefore asserts that the parts exist before it asks about the icons.
    static bool Active(platform::scene::Transform* t) { return t && t->GetGameObject().ActiveSelf(); }

    platform::scene::Transform* canvas = nullptr;
    ShopRecorder* shop = nullptr;
};

TEST_F(Counters, TheCounterShowsTheBalanceOfItsCurrencyOnceThereIsAUserStatus) {
    AssetInfo* counter = MakeCounter();
    ASSERT_NE(counter, nullptr);
    ASSERT_TRUE(counter->AssetIconRuby && counter->AssetIconTicket && counter->TextAssetNum &&
                counter->BtnAssetAdd)
        << "the parts are found by name";
    // Several frames pass, so a write that comes with the frame update would show up here.
    Frames(3);
    EXPECT_EQ(Shown(*counter), "") << "cleared at creation; nothing is written without a user status";
    EXPECT_TRUE(Active(counter->AssetIconRuby.Get()));
    EXPECT_FALSE(Active(counter->AssetIconTicket.Get()));

    struct Case {
        const char* name;
        bool ruby;
        std::int32_t rubies, tickets;
        const char* shown;
        bool bestFit;
    };
    // One counter runs through the rows in order, so "back to 999" proves that best fit is
    // switched off again after 1000. The two balances differ in each row, so reading the wrong
    // currency is caught: "999 tickets" would show 1000, with best fit on.
    const Case cases[] = {
        {"999 rubies", true, 999, 5, "999", false},     {"1000 rubies", true, 1000, 5, "1000", true},
        {"back to 999", true, 999, 5, "999", false},    {"999 tickets", false, 1000, 999, "999", false},
        {"1000 tickets", false, 7, 1000, "1000", true}, {"no rubies", true, 0, 1000, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counter->SetRubyFlag(c.ruby);
        SetBalance(c.rubies, c.tickets);
        // The new flag and balance are given one frame to reach the text.
        Step();
        EXPECT_EQ(Shown(*counter), c.shown);
        EXPECT_EQ(counter->TextAssetNum->ResizeTextForBestFit(), c.bestFit);
        EXPECT_EQ(Active(counter->AssetIconRuby.Get()), c.ruby);
        EXPECT_EQ(Active(counter->AssetIconTicket.Get()), !c.ruby);
    }

    // Manual: the counter keeps what its owner sets.
    counter->SyncTiming = game::AssetSyncTiming::Manual;
    counter->SetAssetNum(42, false, nullptr);
    // The balance is still 0 rubies from the last row, so a counter that went on following it
    // would replace the 42 with 0 during these frames.
    Frames(3);
    EXPECT_EQ(Shown(*counter), "42");
}

// No balance is set in this test, so without a user status nothing but SetAssetNum writes the
// number.
TEST_F(Counters, ASecondPopCancelsTheFirstWithoutItsCallback) {
    AssetInfo* counter = MakeCounter();
    ASSERT_NE(counter, nullptr);
    Step();
    // The callbacks count separately, so a late report can be traced to the pop it belongs to.
    int first = 0, second = 0, third = 0;
    counter->SetAssetNum(5, true, [&] { ++first; });
    EXPECT_EQ(Shown(*counter), "5") << "the final number is written first";
    EXPECT_FLOAT_EQ(Scale(*counter), 2.0f) << "at double size";
    // Halfway from 2 to 1 a steady shrink stands near 1.5; the bounds 1.2 and 1.8 leave room for
    // frame timing.
    Seconds(0.5);
    EXPECT_GT(Scale(*counter), 1.2f);
    EXPECT_LT(Scale(*counter), 1.8f) << "shrinking";

    counter->SetAssetNum(7, true, [&] { ++second; });
    EXPECT_EQ(Shown(*counter), "7");
    EXPECT_FLOAT_EQ(Scale(*counter), 2.0f) << "the second pop starts over";
    // This is 1.3 s after the first pop began and 0.8 s after the second. The first would have
    // reported by now had it not been cancelled, and the second is not due yet.
    Seconds(0.8);
    EXPECT_EQ(first, 0) << "the cancelled pop never reports";
    EXPECT_EQ(second, 0) << "the second pop runs a full second";
    EXPECT_TRUE(counter->IsPopping());
    // Now 1.1 s into the second pop, just past its end.
    Seconds(0.3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FLOAT_EQ(Scale(*counter), 1.0f);
    EXPECT_FALSE(counter->IsPopping());

    // Without the pop: back to size and the callback at once, also in the middle of a pop.
    counter->SetAssetNum(8, true, [&] { ++second; });
    // The plain write below lands 0.2 s into a third pop. That pop shares the second counter,
    // which already stands at 1, so a wrong report would make it 2.
    Seconds(0.2);
    counter->SetAssetNum(9, false, [&] { ++third; });
    EXPECT_EQ(third, 1);
    EXPECT_FLOAT_EQ(Scale(*counter), 1.0f);
    EXPECT_EQ(Shown(*counter), "9");
    // 1.4 s after the third pop began, well past the moment when it would have reported.
    Seconds(1.2);
    EXPECT_EQ(second, 1) << "the pop ended by the plain write never reports";
}

TEST_F(Counters, TheAddButtonOpensTheShopOnItsTabExceptDuringAPop) {
    AssetInfo* rubies = MakeCounter();
    ASSERT_NE(rubies, nullptr);
    Step();
    rubies->SetAssetNum(3, true, nullptr);
    // The tap itself must succeed; only then does the empty list show that the button ignored it
    // rather than that the tap missed.
    ASSERT_TRUE(TapObject("Counter/BtnAssetAdd"));
    EXPECT_TRUE(shop->Shops.empty()) << "ignored while the number pops";
    // A pop lasts one second, so the button answers again after 1.1 s.
    Seconds(1.1);
    ASSERT_TRUE(TapObject("Counter/BtnAssetAdd"));
    ASSERT_EQ(shop->Shops.size(), 1u);
    EXPECT_EQ(game::ui_data::TextOf(shop->Shops[0], "tab"), "ruby");
    EXPECT_TRUE(game::ui_data::FlagOf(shop->Shops[0], "showHeader", false)) << "with the header";

    // The same counter changes currency, so the tab has to follow the current flag and not the one
    // from the template. The recorder keeps the earlier request, which puts the new one at index
    // 1.
    rubies->SetRubyFlag(false);
    ASSERT_TRUE(TapObject("Counter/BtnAssetAdd"));
    ASSERT_EQ(shop->Shops.size(), 2u);
    EXPECT_EQ(game::ui_data::TextOf(shop->Shops[1], "tab"), "ticket");
}

TEST_F(Counters, TheAddButtonIsOffOnACounterMadeWhileThePartnerIsAwaited) {
    const platform::Ref<game::ModalWaitingScenario> waiting(
        game::ModalFacade::ShowWaitingScenario(false, game::WaitingVisibility::None));
    ASSERT_TRUE(waiting) << Log().Tail();
    AssetInfo* during = MakeCounter();
    ASSERT_NE(during, nullptr);
    EXPECT_FALSE(during->BtnAssetAdd->Interactable());
    // The waiting must be over before the second counter is made, because the button's state is
    // decided at creation.
    waiting->Hide();
    Step();
    AssetInfo* after = MakeCounter();
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->BtnAssetAdd->Interactable());
    EXPECT_FALSE(during->BtnAssetAdd->Interactable()) << "tested once, at creation";
}

// The template's icons contradict its flag: the ruby icon is active while m_isRuby is false. The
// swapped icons checked first must therefore come from the component.
TEST_F(Counters, TheFramedAmountShowsItsTemplatesCurrencyAndWhatItsOwnerSets) {
    platform::storage::Resources::AddVirtual("Prefabs/Test/Price.json", R"({"name": "Price",
        "components": [{"type": "FrameAssetNumber", "m_isRuby": false}],
        "children": [{"name": "AssetIconRuby", "components": [{"type": "Image"}]},
                     {"name": "AssetIconTicket", "active": false, "components": [{"type": "Image"}]},
                     {"name": "TextAssetNum", "components": [{"type": "Text", "Content": "00"}]}]})");
    auto made = platform::templates::Instantiate("Prefabs/Test/Price", canvas);
    ASSERT_TRUE(made) << made.Message();
    auto& root = (*made)->GetTransform();
    auto* price = (*made)->GetComponent<game::FrameAssetNumber>();
    ASSERT_NE(price, nullptr);
    EXPECT_FALSE(root.Find("AssetIconRuby")->GetGameObject().ActiveSelf());
    EXPECT_TRUE(root.Find("AssetIconTicket")->GetGameObject().ActiveSelf()) << "the template's currency";
    auto* text = root.Find("TextAssetNum")->GetGameObject().GetComponent<platform::ui::Text>();
    EXPECT_EQ(text->Content(), "") << "cleared at creation";
    // Both balances are non-zero, so either one would be visible if the framed amount followed the
    // user status.
    SetBalance(50, 60);
    Frames(2);
    EXPECT_EQ(text->Content(), "") << "it never reads the balance";
    // No frame passes between these calls and the checks, so both setters have to take effect at
    // once. The number comes before the flag to show that changing the currency keeps it.
    price->SetAssetNum(30);
    price->SetRubyFlag(true);
    EXPECT_EQ(text->Content(), "30");
    EXPECT_TRUE(root.Find("AssetIconRuby")->GetGameObject().ActiveSelf());
    EXPECT_FALSE(root.Find("AssetIconTicket")->GetGameObject().ActiveSelf());
}

}  // namespace
