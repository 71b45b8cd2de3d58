// The cipher page's hints in a one-player game, through taps on the page's real templates
// against the stand-in server: the buttons sorted into the slots for their count, a hint
// pressable only once every earlier one is open, the three looks of the hint dialog, free and
// owned hints opened without a purchase, a locked hint bought when the rubies cover it (the shop
// otherwise), and the purchase faults: a reply that leaves the hint locked is not bought again,
// a failed purchase is sent again after 1, 2 and 4 s and then leaves the button to the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "data/testing/CountingProvider.h"
#include "data/testing/TextureFiles.h"
#include "pages/tests/CryptoHintStage.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/ModalAssetShop.h"
#include "ui/RetrySchedule.h"

using namespace game;
using platform::drive::UiQuery;

namespace {

class CryptoHints : public game::testing::CryptoHintStage {
protected:
    // The name of the slot the button of this hint sits in; empty when there is no button.
    static std::string SlotOf(int hintNo) {
        // The button object carries the name made from its hint number, so the slot is recognised
        // by its parent's name. Both null checks lead to an empty string, which matches none of
        // the slot names and fails the comparison instead of crashing.
        CryptoHintBtnItem* button = Button(hintNo);
        auto* slot = button ? button->GetTransform().Parent() : nullptr;
        return slot ? slot->GetGameObject().Name() : std::string();
    }
    static bool Shown(int hintNo, const char* child) { return UiQuery::IsActive(ButtonPath(hintNo, child)); }
    // "080002" is the purchase request. The count covers the whole test, not one press or one
    // case, so a second press is expected to bring it to 2.
    int Purchases() { return static_cast<int>(Calls("080002").size()); }
    bool Logged(const std::string& text) { return Log().Contains(text); }
    // The message of the open message dialog; empty when none is open.
    static std::string MessageText() {
        // The full path is checked for being active before the text is read, so a message left in
        // a hidden dialog does not count as shown.
        const char* const path = "ModalMessage/layout/dialog_default/panel/message";
        return UiQuery::IsActive(path) ? UiQuery::TextOf(path).value_or("") : std::string();
    }
};

TEST_F(CryptoHints, ButtonsSitInTheSlotsForTheirCountInAscendingNumber) {
    struct Case {
        const char* name;
        std::vector<int> numbers;          // the hints' numbers in the puzzle's order
        std::vector<const char*> slotsBy;  // the slot of hint 1, 2, 3 ...
    };
    // Slot names carry the row's size and then the position in it. A single hint has no row of its
    // own and takes position 2 of the row of three. The numbers of the other two cases are out of
    // order, so buttons placed in the puzzle's order would land in the wrong slots.
    const Case cases[] = {
        {"one hint: the middle of the row of three", {1}, {"LocatorHintBtn3_2"}},
        {"two hints: the row of two", {2, 1}, {"LocatorHintBtn2_1", "LocatorHintBtn2_2"}},
        {"three hints given as 2, 1, 3",
         {2, 1, 3},
         {"LocatorHintBtn3_1", "LocatorHintBtn3_2", "LocatorHintBtn3_3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CryptographHintData> hints;
        for (int no : c.numbers) hints.push_back(Hint(no, "", false, "text"));
        ASSERT_NE(OpenPage(Puzzle(hints)), nullptr);
        ASSERT_NE(OpenHints(), nullptr);
        // The index walks hint numbers, not the puzzle's order. For {2, 1}, i = 0 asks for hint 1,
        // which is given second but has to sit in LocatorHintBtn2_1.
        for (std::size_t i = 0; i < c.slotsBy.size(); ++i)
            EXPECT_EQ(SlotOf(static_cast<int>(i) + 1), c.slotsBy[i]);
        EXPECT_EQ(cipherPage->SelectHintDialog()->Buttons().size(), c.numbers.size())
            << "one button per hint";
        // Puzzle takes its list by value, so the sorting is visible only in the page's own data
        // and the local list keeps the order of the case.
        const auto& list = cipherPage->CryptoData()->HintDataList;
        for (std::size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i].HintNo, static_cast<int>(i) + 1) << "the page's list ends up sorted";
        // OpenPage finds the page by name. Hiding this one and giving it two frames keeps the next
        // case from picking up the page of the case before.
        cipherPage->Hide();
        Frames(2);
    }
}

TEST_F(CryptoHints, ALockedHintDisablesEveryLaterOneEvenAFreeOne) {
    // 100 rubies cover the price of 10, so the later buttons are disabled by the lock on hint 1
    // and not by an empty wallet.
    Wallet(100);
    ASSERT_NE(OpenPage(Puzzle({Hint(1, "HINT_1", false, "first"), Hint(2, "", false, "second free"),
                               Hint(3, "", true, "the answer")})),
              nullptr);
    ASSERT_NE(OpenHints(), nullptr);
    ASSERT_NE(Button(2), nullptr);
    EXPECT_TRUE(Button(1)->IsEnabled());
    EXPECT_TRUE(Shown(1, CryptoHintBtnItem::NameAssetBtn)) << "the first one shows its price";
    EXPECT_FALSE(Shown(1, CryptoHintBtnItem::NameOpenBtn));
    EXPECT_EQ(UiQuery::TextOf(ButtonPath(1, CryptoHintBtnItem::NameRubyNum)), "10");
    // Hints 2 and 3 are not locked themselves, which is why they show the open look together with
    // the disabled one. The two looks are independent: one follows the hint's own lock, the other
    // the locks before it.
    for (int no : {2, 3}) {
        SCOPED_TRACE(no);
        EXPECT_FALSE(Button(no)->IsEnabled());
        EXPECT_TRUE(Shown(no, CryptoHintBtnItem::NameNumDisable));
        EXPECT_TRUE(Shown(no, CryptoHintBtnItem::NameBtnDisable));
        EXPECT_TRUE(Shown(no, CryptoHintBtnItem::NameOpenBtn)) << "free, yet behind the locked first hint";
        auto* button = UiQuery::Find(ButtonPath(no))->GetComponent<platform::ui::Button>();
        EXPECT_FALSE(button->Interactable());
    }
    // The handler is called directly because a tap would already stop at the button that is not
    // interactable. This checks that the item itself refuses while it is disabled.
    Button(2)->OnClickHint();
    Frames(2);
    EXPECT_FALSE(HintShown()) << "a disabled hint does not open";
    EXPECT_EQ(Purchases(), 0);
    // The log tells each hint's own lock, not whether it can be reached: hint 2 counts as open (1)
    // although hint 1 still blocks it. The type is 1 for the answer and 2 for an ordinary hint.
    EXPECT_EQ(ServerLogContext::IsHint1, 0) << "the first hint is locked";
    EXPECT_EQ(ServerLogContext::IsHint2, 1);
    EXPECT_EQ(ServerLogContext::IsHintType1, 2);
    EXPECT_EQ(ServerLogContext::IsHintType3, 1) << "the third hint is the answer";
}

TEST_F(CryptoHints, TheAnswerAsThirdHintIsTitledAsTheAnswerAndKeepsItsNumber) {
    ASSERT_NE(
        OpenPage(Puzzle({Hint(1, "", false, "one"), Hint(2, "", false, "two"), Hint(3, "", true, "42")})),
        nullptr);
    ASSERT_NE(OpenHints(), nullptr);
    // The expected titles come from the same localisation keys the page uses, so the test does not
    // depend on the language or the wording.
    const std::string answer = MasterDataManager::Localised("GSD11_ANSWER");
    EXPECT_EQ(UiQuery::TextOf(ButtonPath(3, CryptoHintBtnItem::NameTextHint)), answer);
    EXPECT_EQ(UiQuery::TextOf(ButtonPath(1, CryptoHintBtnItem::NameTextHint)),
              MasterDataManager::Localised("GSD11_HINT1"));
    // Being the answer adds a picture and changes the title, but the number picture stays that of
    // slot 3. Number and answer mark therefore have to be set separately.
    EXPECT_TRUE(Shown(3, CryptoHintBtnItem::NameImageAnswer));
    EXPECT_TRUE(Shown(3, CryptoHintBtnItem::NameImageHint3));
    EXPECT_FALSE(Shown(3, CryptoHintBtnItem::NameImageHint1));
    EXPECT_TRUE(Shown(3, CryptoHintBtnItem::NameVerticalLine));
    EXPECT_FALSE(Shown(1, CryptoHintBtnItem::NameVerticalLine)) << "no line beside the first number";
    EXPECT_FALSE(Shown(1, CryptoHintBtnItem::NameImageAnswer));

    // Hint 3 opens without hints 1 and 2 having been looked at. An earlier hint blocks only while
    // it is locked, not while it is unread.
    ASSERT_TRUE(TapObject(ButtonPath(3)));
    Frames(2);
    ASSERT_TRUE(HintShown());
    EXPECT_EQ(UiQuery::TextOf("CryptoHintDialogItem/Frame/TextTitle"), answer);
    EXPECT_EQ(cipherPage->HintDialog()->Hint().HintText, "42");
}

TEST_F(CryptoHints, TheHintDialogShowsTextPictureOrBothAtThePicturesOwnSize) {
    // The provider serves pictures from its Files map, so the one entry added below is the only
    // picture these cases can find. Every other name has to take the path for a missing picture.
    auto* files = game::testing::CountingProvider::Install();
    game::testing::TgaFile picture;
    picture.Width = 120;
    picture.Height = 80;
    // Four bytes per pixel: 120 * 80 * 4 = 38400. The size has to match Width and Height. The
    // bytes are in TGA form although the name they are filed under ends in .png.
    picture.Data.assign(120 * 80 * 4, 0x80);
    files->Files["images/hint.png"] = picture.Build();
    struct Case {
        const char* name;
        const char* text;
        const char* picture;
        HintDialogType type;
        std::vector<std::string> shown;  // the texts and pictures of its type, the only ones shown
        const char* logged;              // a refused or missing picture
    };
    // The look follows from what can really be shown, not from what the hint names. A picture that
    // is refused or cannot be loaded counts as none, so even a hint with a text falls back to
    // TYPE1. "images/hint" and "images/hint.png" lead to the same picture, since the extension is
    // added when it is absent.
    const Case cases[] = {
        {"text and picture",
         "Look closely.",
         "images/hint",
         HintDialogType::TYPE3,
         {"TextHintType3", "ImageHintType3"},
         nullptr},
        {"picture only", "", "images/hint.png", HintDialogType::TYPE2, {"ImageHintType2"}, nullptr},
        {"neither", "", "", HintDialogType::TYPE1, {"TextHintType1"}, nullptr},
        {"a picture name that leaves the resources",
         "Look closely.",
         "../hint",
         HintDialogType::TYPE1,
         {"TextHintType1"},
         "is not a resource name"},
        {"a missing picture",
         "",
         "images/gone",
         HintDialogType::TYPE1,
         {"TextHintType1"},
         "no picture \"images/gone.png\""},
    };
    // All four parts are checked in each case, both for being shown and for being hidden, so a
    // part left active from another look is noticed.
    const char* const parts[] = {"TextHintType1", "ImageHintType2", "TextHintType3", "ImageHintType3"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(OpenPage(Puzzle({Hint(1, "", false, c.text, c.picture)})), nullptr);
        ASSERT_NE(OpenHints(), nullptr);
        ASSERT_TRUE(TapObject(ButtonPath(1)));
        Frames(2);
        ASSERT_TRUE(HintShown());
        EXPECT_EQ(cipherPage->HintDialog()->DialogType(), c.type);
        for (const char* part : parts)
            EXPECT_EQ(UiQuery::IsActive(std::string("CryptoHintDialogItem/Frame/") + part),
                      std::find(c.shown.begin(), c.shown.end(), part) != c.shown.end())
                << part;
        // TYPE2 has no text part. The two others keep theirs in different objects, so the name is
        // chosen by type.
        if (c.type != HintDialogType::TYPE2) {
            EXPECT_EQ(UiQuery::TextOf(std::string("CryptoHintDialogItem/Frame/") +
                                      (c.type == HintDialogType::TYPE3 ? "TextHintType3" : "TextHintType1")),
                      c.text);
        }
        if (c.type != HintDialogType::TYPE1) {
            // back() is the picture because the cases list it last: after the text for TYPE3,
            // alone for TYPE2. A new case has to keep that order.
            auto* image = UiQuery::Find("CryptoHintDialogItem/Frame/" + c.shown.back())
                              ->GetComponent<platform::ui::Image>();
            ASSERT_TRUE(image->Sprite());
            EXPECT_EQ(image->Sprite()->Name(), "images/hint.png");
            const auto* rect = image->GetGameObject().GetTransform().AsRect();
            EXPECT_EQ(rect->SizeDelta(), glm::vec2(120, 80)) << "the picture at its own pixel size";
        }
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged));
        }
        cipherPage->Hide();
        Frames(2);
    }
}

TEST_F(CryptoHints, AnOwnedOrFreeHintOpensWithoutAPurchase) {
    struct Case {
        const char* name;
        const char* key;
        int owned;  // pieces of HINT_1 held
    };
    // Three different reasons for a hint to be open from the start: a piece is held, the product
    // costs nothing, or the catalogue has no product for the key. A key without a product thus
    // gives the hint away instead of locking it for good.
    const Case cases[] = {
        {"owned", "HINT_1", 1}, {"priced 0", "HINT_ZERO", 0}, {"no product", "NO_SUCH_KEY", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wallet holds 0 rubies in each case, so an opened hint cannot be explained by a
        // purchase.
        Wallet(0, c.owned);
        ASSERT_NE(OpenPage(Puzzle({Hint(1, c.key, false, "open")})), nullptr);
        ASSERT_NE(OpenHints(), nullptr);
        EXPECT_FALSE(cipherPage->CryptoData()->HintDataList[0].IsLock);
        EXPECT_TRUE(Shown(1, CryptoHintBtnItem::NameOpenBtn));
        EXPECT_FALSE(Shown(1, CryptoHintBtnItem::NameAssetBtn));
        ASSERT_TRUE(TapObject(ButtonPath(1)));
        Frames(2);
        EXPECT_TRUE(HintShown());
        EXPECT_EQ(Purchases(), 0);
        EXPECT_EQ(ServerLogContext::IsHint1, 1);
        cipherPage->Hide();
        Frames(2);
    }
}

TEST_F(CryptoHints, RubiesEqualToThePriceBuyTheHintAndOpenIt) {
    // Exactly the price of HINT_1. The check has to accept an equal balance; the test with 9
    // rubies covers the other side of the limit.
    Wallet(10);
    // The field is static and may still hold an amount from an earlier test, so it is cleared
    // before the 10 is expected.
    ServerLogContext::RubyUse = 0;
    ASSERT_NE(OpenPage(Puzzle({Hint(1, "HINT_1", false, "bought")})), nullptr);
    ASSERT_NE(OpenHints(), nullptr);
    ASSERT_TRUE(TapObject(ButtonPath(1)));
    // The hint opens only after the server's answer, so the test pumps until it shows instead of
    // counting a fixed number of frames.
    ASSERT_TRUE(Pump([&] { return HintShown(); }));
    Settle();
    EXPECT_EQ(Purchases(), 1);
    // Product 2 is HINT_1. This reads the server's stock, while the balance below is the device's
    // copy.
    EXPECT_EQ(ServerOwned(2), 1);
    EXPECT_EQ(Users->UserStatus().Ruby, 0) << "the balance comes back with the purchase";
    EXPECT_EQ(Button(1)->State(), HintButtonState::IDLE);
    EXPECT_FALSE(cipherPage->CryptoData()->HintDataList[0].IsLock);
    EXPECT_TRUE(Shown(1, CryptoHintBtnItem::NameOpenBtn)) << "the button shows the hint open";
    EXPECT_EQ(cipherPage->HintDialog()->Hint().HintText, "bought");
    EXPECT_EQ(ServerLogContext::UseSituation, 2);
    EXPECT_EQ(ServerLogContext::RubyUse, 10);
    EXPECT_EQ(ServerLogContext::IsHint1, 1);
}

TEST_F(CryptoHints, TooFewRubiesOpenTheShopOnItsRubyTabAndBuyNothing) {
    // One ruby short of the price of 10.
    Wallet(9);
    ASSERT_NE(OpenPage(Puzzle({Hint(1, "HINT_1", false, "locked")})), nullptr);
    ASSERT_NE(OpenHints(), nullptr);
    ASSERT_TRUE(TapObject(ButtonPath(1)));
    Frames(3);
    Settle();
    auto* shop = UiQuery::Find("ModalAssetShop");
    ASSERT_NE(shop, nullptr) << "the shop opens";
    auto* modal = shop->GetComponent<ModalAssetShop>();
    ASSERT_NE(modal, nullptr);
    // The shop is told why it was opened through its data: the presence of "not_enough" is what
    // counts, and "tab" names the page to start on.
    EXPECT_TRUE(modal->Data().ContainsKey("not_enough"));
    const auto tab = modal->Data().GetItem("tab");
    ASSERT_TRUE(tab.has_value());
    // The cast needs the exact stored type. A tab put in as a plain character pointer would make
    // any_cast throw even with the same text.
    EXPECT_EQ(std::any_cast<std::string>(*tab), "ruby");
    EXPECT_EQ(Purchases(), 0);
    EXPECT_EQ(Users->UserStatus().Ruby, 9);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(Button(1)->State(), HintButtonState::IDLE);
}

TEST_F(CryptoHints, APurchaseThatLeavesTheHintLockedIsNotSentAgainWithoutAPress) {
    Wallet(50);
    // The server answers the purchase as done but hands nothing over.
    Server.WithHandlers([](standin::StandinHandlers& h) {
        // The handler replaces the normal purchase with a plain success that leaves the server's
        // state alone, so neither the stock nor the balance changes.
        h.SetHandler("080002",
                     [](const platform::Value&, standin::StandinState&) -> platform::Result<platform::Value> {
                         return platform::Value(true);
                     });
    });
    ASSERT_NE(OpenPage(Puzzle({Hint(1, "HINT_1", false, "never")})), nullptr);
    ASSERT_NE(OpenHints(), nullptr);
    ASSERT_TRUE(TapObject(ButtonPath(1)));
    // Both conditions are needed: the button is also IDLE before the purchase starts, so the state
    // alone could be met at once.
    ASSERT_TRUE(Pump([&] { return Purchases() == 1 && Button(1)->State() == HintButtonState::IDLE; }));
    // Longer than the first retry delay of 1 s, so a purchase wrongly treated as failed would have
    // been sent again by now.
    Seconds(3);
    Settle();
    EXPECT_EQ(Purchases(), 1) << "bought once only";
    EXPECT_EQ(Button(1)->State(), HintButtonState::IDLE);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(MessageText(), MasterDataManager::Localised("GSD11_HINT_STILL_LOCKED")) << "the player is told";
    EXPECT_NE(ServerLogContext::IsHint1, 1);

    // The message is closed before the tap so that the press goes to the hint button. The count
    // then goes from 1 to 2, which shows the button was not left blocked.
    ConfirmMessages();
    ASSERT_TRUE(TapObject(ButtonPath(1)));
    ASSERT_TRUE(Pump([&] { return Purchases() == 2; })) << "a new press buys again";
}

TEST_F(CryptoHints, AFailedPurchaseIsSentAgainAfter1_2And4SecondsThenTheButtonIsFree) {
    Wallet(50);
    // The server knows a smaller balance than the device: every purchase is refused.
    Server.WithHandlers(
        [](standin::StandinHandlers& h) { h.State().UserStatus.Set("ruby", platform::Value(1)); });
    // The device still counts 50 rubies against a price of 10, so the press goes to the server and
    // not to the shop. The refusal comes from the server's balance of 1.
    ASSERT_NE(OpenPage(Puzzle({Hint(1, "HINT_1", false, "refused")})), nullptr);
    ASSERT_NE(OpenHints(), nullptr);
    ASSERT_TRUE(TapObject(ButtonPath(1)));
    // Each round covers one failure and the wait after it. The state NEED_REQUEST_PURCHASE_HINT
    // marks the wait, and its end marks the next send.
    for (int failures = 1; failures <= 3; ++failures) {
        SCOPED_TRACE(failures);
        ASSERT_TRUE(Pump([&] { return Button(1)->State() == HintButtonState::NEED_REQUEST_PURCHASE_HINT; }));
        EXPECT_EQ(Purchases(), failures);
        // The game time until the button sends again (an answer takes at least one more frame).
        double waited = 0;
        // The limit of 10 s lies above the longest delay of 4 s, so a button that never sends
        // again fails the comparison below instead of hanging the test.
        while (Button(1)->State() == HintButtonState::NEED_REQUEST_PURCHASE_HINT && waited < 10) {
            Step();
            waited += Clock().Step();
        }
        // Round 1 reads Delays[0], 1 s, and round 3 reads Delays[2], 4 s. Two frames of tolerance
        // cover the steps at which the wait is first seen and at which it ends.
        EXPECT_NEAR(waited, RetrySchedule::Delays[static_cast<std::size_t>(failures - 1)],
                    2 * Clock().Step());
    }
    ASSERT_TRUE(Pump([&] { return Button(1)->State() == HintButtonState::IDLE; }));
    // Longer than the last delay of 4 s, so a fifth send would show in the count.
    Seconds(5);
    Settle();
    EXPECT_EQ(Purchases(), 4) << "the first send and three more";
    EXPECT_EQ(Button(1)->State(), HintButtonState::IDLE);
    EXPECT_EQ(MessageText(), MasterDataManager::Localised("GSD11_HINT_PURCHASE_FAILED"));
    EXPECT_EQ(ServerOwned(2), 0);
    EXPECT_FALSE(HintShown());
}

TEST_F(CryptoHints, AfterTheCountdownEndedALockedHintsPressOnlyClosesTheSelection) {
    Wallet(50);
    CryptographData puzzle = Puzzle({Hint(1, "HINT_1", false, "late")});
    // The limit has to be set before the page opens, since the page is handed the puzzle at that
    // moment.
    puzzle.TimeLimitSec = 1;
    ASSERT_NE(OpenPage(puzzle), nullptr);
    ASSERT_NE(OpenHints(), nullptr);
    // The countdown goes on behind the selection dialog, so the time runs out while the hint
    // buttons can still be pressed.
    ASSERT_TRUE(RunUntil([&] { return cipherPage->IsDispTimeIsUp(); }, 300))
        << "the time-up notice waits while the selection is open";
    ASSERT_TRUE(TapObject(ButtonPath(1)));
    Frames(3);
    Settle();
    EXPECT_FALSE(cipherPage->SelectHintDialog()->GetGameObject().ActiveInHierarchy());
    // 50 rubies would cover the price of 10, so it is the ended countdown that keeps the purchase
    // from being sent.
    EXPECT_EQ(Purchases(), 0);
    EXPECT_EQ(UiQuery::Find("ModalAssetShop"), nullptr) << "no shop either";
    EXPECT_FALSE(HintShown());
}

}  // namespace
