// Premium options of the choice page, through taps on its real template against the stand-in
// server: with enough rubies a tap buys the option (owned count and balance refreshed from the
// reply) and plays its body; with too few the shop opens and nothing is bought; a second press
// while the purchase is on its way buys nothing more; the present help balloon opens once per
// user, in group games only.
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "engine/ChoiceCommands.h"
#include "pages/ChoiceBtnItem.h"
#include "pages/tests/PremiumStage.h"
#include "platform/drive/UiQuery.h"
#include "platform/ui/Button.h"
#include "ui/ModalAssetShop.h"

using namespace game;
using platform::drive::UiQuery;

namespace {

// Option ids: "Free" 2, "Premium" 4 (its body line 5).
const char* const Script =
    "choice\n{\nFree\n{\n()F\n}\nPremium @if(CHOICE_PREMIUM_1)\n{\n()P\n}\n}\n()After\n";
const char* const PremiumButton = "ChoicePremiumBtnItem_4";

class ChoicePremium : public game::testing::PremiumStage {
protected:
    ChoicePremiumBtnItem* Premium() {
        auto* object = UiQuery::Find(PremiumButton);
        return object ? object->GetComponent<ChoicePremiumBtnItem>() : nullptr;
    }
};

TEST_F(ChoicePremium, EnoughRubiesBuyTheOptionAndPlayItsBody) {
    Wallet(50);
    ChoiceSelectPageWindow* page = Open(Script);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(Premium(), nullptr) << "an unowned product makes a premium button";
    EXPECT_NE(UiQuery::Find("ChoiceNormalBtnItem_2"), nullptr);
    EXPECT_EQ(UiQuery::TextOf(std::string(PremiumButton) + "/FrameAssetNumber/TextAssetNum"), "30");
    EXPECT_TRUE(UiQuery::IsActive("AssetInfo")) << "the balance shows while a premium option is on the page";
    Frames(2);
    EXPECT_EQ(UiQuery::TextOf("AssetInfo/TextAssetNum"), "50");
    Seconds(0.7);

    // Two presses in one frame: the second, while the purchase is on its way, must not buy
    // again. (The purchase may be answered within the frames a tap takes, so the second press
    // cannot wait for a tap.)
    ChoicePremiumBtnItem* premium = Premium();
    premium->OnClickButton();
    premium->OnClickButton();
    ASSERT_TRUE(Pump([&] { return runner->CommandId() == 5 && Waiting(); }));
    Settle();

    EXPECT_EQ(Calls("080002").size(), 1u);
    EXPECT_EQ(ServerOwned(1), 1);
    EXPECT_EQ(Users->GetLocalProductNum(1), 1) << "the owned count comes back with the purchase";
    EXPECT_EQ(Users->UserStatus().Ruby, 20) << "the balance comes back with the purchase";
    EXPECT_EQ(ServerLogContext::UseSituation, 1);
    EXPECT_EQ(ServerLogContext::IsPremium, "1");
    EXPECT_EQ(ServerLogContext::PlayerRubyUse, 30);
    EXPECT_EQ(ServerLogContext::PlayerTicketUse, 0);
    EXPECT_EQ(host.ChoicePage(), nullptr);
}

TEST_F(ChoicePremium, TooFewRubiesOpenTheShopAndBuyNothing) {
    Wallet(29);
    ASSERT_NE(Open(Script), nullptr);
    Seconds(0.7);
    ASSERT_TRUE(TapObject(std::string(PremiumButton) + "/ChoiceBtn"));
    Frames(3);
    Settle();

    auto* shop = UiQuery::Find("ModalAssetShop");
    ASSERT_NE(shop, nullptr) << "the shop opens";
    EXPECT_TRUE(shop->ActiveInHierarchy());
    auto* modal = shop->GetComponent<ModalAssetShop>();
    ASSERT_NE(modal, nullptr);
    EXPECT_TRUE(modal->Data().ContainsKey("not_enough"));
    const auto tab = modal->Data().GetItem("tab");
    ASSERT_TRUE(tab.has_value());
    EXPECT_EQ(std::any_cast<std::string>(*tab), "ruby");
    EXPECT_EQ(ServerLogContext::IsSituation, ServerLogContext::PurchaseSituationShort);

    EXPECT_TRUE(Calls("080002").empty());
    EXPECT_EQ(ServerOwned(1), 0);
    EXPECT_EQ(Users->UserStatus().Ruby, 29);
    EXPECT_EQ(runner->CommandId(), 1) << "no option was chosen";
    ASSERT_NE(Premium(), nullptr);
    auto* button =
        UiQuery::Find(std::string(PremiumButton) + "/ChoiceBtn")->GetComponent<platform::ui::Button>();
    EXPECT_TRUE(button->Interactable()) << "the option stays pressable";
}

TEST_F(ChoicePremium, ARefusedPurchaseChoosesNothingAndThePlayerMayPressAgain) {
    Wallet(50);
    // The server knows a smaller balance than the device shows.
    Server.WithHandlers(
        [](standin::StandinHandlers& h) { h.State().UserStatus.Set("ruby", platform::Value(10)); });
    ASSERT_NE(Open(Script), nullptr);
    Seconds(0.7);
    ASSERT_TRUE(TapObject(std::string(PremiumButton) + "/ChoiceBtn"));
    ASSERT_TRUE(Pump([&] { return !Premium()->IsPurchasing(); }));
    Settle();
    EXPECT_EQ(runner->CommandId(), 1) << "no option was chosen";
    EXPECT_EQ(ServerOwned(1), 0);
    EXPECT_NE(ServerLogContext::IsPremium, "1");

    Server.WithHandlers(
        [](standin::StandinHandlers& h) { h.State().UserStatus.Set("ruby", platform::Value(50)); });
    EXPECT_EQ(Dialogs().size(), 1u) << "the player is told";
    if (auto* dialog = UiQuery::Find("ModalMessage")) dialog->GetComponent<TRUIBase>()->HideImmediately();
    Frames(2);
    ASSERT_TRUE(TapObject(std::string(PremiumButton) + "/ChoiceBtn"));
    ASSERT_TRUE(Pump([&] { return runner->CommandId() == 5 && Waiting(); }));
    EXPECT_EQ(ServerOwned(1), 1);
    EXPECT_EQ(Users->UserStatus().Ruby, 20);
}

TEST_F(ChoicePremium, AnOwnedProductIsAPlainOptionAndTheBalanceStaysHidden) {
    Wallet(0);
    Users->LocalProducts()[1] = 1;
    ChoiceSelectPageWindow* page = Open(Script);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Premium(), nullptr);
    EXPECT_NE(UiQuery::Find("ChoiceNormalBtnItem_4"), nullptr);
    EXPECT_FALSE(UiQuery::IsActive("AssetInfo"));
    Seconds(0.7);
    ASSERT_TRUE(TapObject("ChoiceNormalBtnItem_4/ChoiceBtn"));
    ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 60));
    EXPECT_EQ(runner->CommandId(), 5);
    EXPECT_TRUE(Calls("080002").empty());
}

TEST_F(ChoicePremium, ThePresentBalloonOpensOnceAfterTheFirstPageAppearedInGroupGamesOnly) {
    Wallet(50);
    ChoiceStartCommand choice;
    ChoiceEndCommand end;
    ChoiceItemCommand plain, premium;
    plain.Id = 2;
    plain.Text = "Free";
    premium.Id = 4;
    premium.Text = "Premium";
    premium.ProductKey = "CHOICE_PREMIUM_1";
    choice.End = &end;
    choice.Items = {&plain, &premium};
    auto opened = [&] {
        int n = 0;
        for (const auto& m : Log().Messages())
            if (m.Text.find("Balloon help 2 opened") != std::string::npos) ++n;
        return n;
    };
    struct Case {
        const char* name;
        bool solo;
        bool opens;
    };
    // In order: a solo game never offers it; the first group choice does; a later one does not.
    const Case cases[] = {{"solo game", true, false},
                          {"first group choice", false, true},
                          {"second group choice", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game().IsSolo = c.solo;
        const int before = opened();
        ChoiceSelectPageWindow* page = ui->OpenChoiceSelect(
            &choice, c.solo ? ChoiceAnswerType::Solo : ChoiceAnswerType::Group, true, 0, {});
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->IsBalloonPending(), c.opens);
        Frames(2);
        EXPECT_EQ(opened(), before) << "not before the first page's buttons have appeared";
        Seconds(0.5);
        EXPECT_EQ(opened() - before, c.opens ? 1 : 0);
        EXPECT_FALSE(page->IsBalloonPending());
        page->Hide();
        Frames(2);
    }
    Users->LoadUserLocalData();
    EXPECT_TRUE(Users->UserLocal().IsViewedBallonHelpPresent()) << "the flag is saved";
}

}  // namespace
