// The game-over page through taps against the stand-in server over loopback: the prices it shows
// (faces, icons, amounts and holdings panels), the shop when the balance is short, the paid
// continue and skip with their save and new start, the restart from the episode's beginning, the
// buttons dead until the reveal (its sound and fade-in) has ended, and every request sent again
// after 1, 2 and 4 s.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/SaveFileTree.h"
#include "outgame/ModalCommonMenu.h"
#include "pages/tests/GameOverStage.h"
#include "platform/ui/Text.h"
#include "ui/FrameAssetNumber.h"
#include "ui/ModalAssetShop.h"
#include "ui/ModalWaitingScenario.h"

namespace {

using game::FrameAssetNumber;
using game::GameOverPageWindow;
using game::GameOverState;
using game::ServerLogContext;
using platform::drive::UiQuery;

// The helpers below read the open page from outside. Apart from the shop and request ones they
// start from Child(), which gives null once the page is gone, so use them between a successful
// OpenUntilOpe or OpenPage and the page's end.
class GameOverPage : public game::testing::GameOverStage {
protected:
    // The amount display of a priced button.
    FrameAssetNumber* Display(const char* button) {
        auto* object = Child(button);
        // The true also finds a display that is switched off. The chapter-locked case needs that:
        // it looks up the display and then expects it to be inactive.
        return object ? object->GetComponentInChildren<FrameAssetNumber>(true) : nullptr;
    }
    bool Active(const char* name) {
        auto* object = Child(name);
        // A missing child and a hidden one both give false, so an expected false says nothing
        // about whether the name exists.
        return object && object->ActiveInHierarchy();
    }
    bool IconShown(const char* button, const char* icon) {
        FrameAssetNumber* display = Display(button);
        // The search starts at this button's display because both buttons have icons of the same
        // names; a search from the page's root could meet the other button's icon.
        auto* object = display ? game::FindDescendant(display->GetTransform(), icon) : nullptr;
        return object && object->ActiveInHierarchy();
    }
    std::string Amount(const char* button) {
        FrameAssetNumber* display = Display(button);
        auto* text = display ? game::FindDescendantComponent<platform::ui::Text>(display->GetTransform(),
                                                                                 FrameAssetNumber::NameText)
                             : nullptr;
        // The marker keeps a text that was not found apart from a text that is empty.
        return text ? text->Content() : "<none>";
    }
    bool YellowFace(const char* button) {
        auto* image = Child(button)->GetComponent<platform::ui::Image>();
        // Without this check any sprite other than the yellow one, a missing one included, would
        // pass for blue when the caller expects false.
        EXPECT_TRUE(image->Sprite() == gameOver->button_yellow_image ||
                    image->Sprite() == gameOver->button_blue_image)
            << button << " shows one of the two faces";
        return image->Sprite() == gameOver->button_yellow_image;
    }
    // The open shop's tab; empty when no shop is open.
    std::string ShopTab() {
        // The shop is looked up over the whole screen, since it is a modal of its own and not a
        // child of the page.
        auto* shop = UiQuery::Find("ModalAssetShop");
        if (!shop || !shop->ActiveInHierarchy()) return {};
        auto* modal = shop->GetComponent<game::ModalAssetShop>();
        EXPECT_TRUE(modal->Data().ContainsKey("not_enough")) << "the shop says the balance is short";
        std::any tab;
        modal->Data().TryGetValue("tab", tab);
        return game::ui_data::AsText(tab);
    }
    // The game-over record the continue or skip carried.
    nlohmann::json GameOverRecord(const char* id) {
        const auto calls = Calls(id);
        // The record travels as JSON text inside the call. Unless exactly one call was made the
        // result is a null value, and text that does not parse gives a discarded one, since the
        // false turns parse exceptions off. Calling value() on either throws, which fails the test
        // instead of letting a default through.
        if (calls.size() != 1) return {};
        return nlohmann::json::parse(calls[0]["analytics_datas_story_game_over"].AsString(), nullptr, false);
    }
};

TEST_F(GameOverPage, ThePricesShowTheirFacesIconsAmountsAndHoldings) {
    // In the price columns group 2 goes with rubies and group 3 with tickets: the first row's 2,
    // 30, 3, 1 is a continue for 30 rubies and a skip for 1 ticket. A holdings panel is expected
    // only for a currency that one of the two prices uses. The locked row has the first row's
    // prices and faces, but its amounts and both panels are hidden.
    const struct {
        const char* name;
        int continueGroup, continueNum, skipGroup, skipNum, lock;
        bool continueYellow, continueRuby;
        const char* continueAmount;
        bool skipYellow, skipRuby;
        const char* skipAmount;
        bool rubyPanel, ticketPanel, amounts;
    } cases[] = {
        {"rubies and tickets", 2, 30, 3, 1, 0, true, true, "30", false, false, "1", true, true, true},
        {"both in rubies", 2, 30, 2, 5, 0, true, true, "30", true, true, "5", true, false, true},
        {"both in tickets", 3, 2, 3, 1, 0, false, false, "2", false, false, "1", false, true, true},
        {"a chapter-locked drama", 2, 30, 3, 1, 1, true, true, "", false, false, "", false, false, false},
    };
    Wallet(100, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetDrama(c.lock);
        Prices(c.continueGroup, c.continueNum, c.skipGroup, c.skipNum);
        // The calls pile up over the rows, so each row counts from here: the first goes from 0 to
        // 1, the second from 1 to 2.
        const std::size_t asked = Calls("050026").size();
        ASSERT_NE(OpenUntilOpe(), nullptr);
        platform::scene::GameObject* fade = game::GameOverPageHooks::FadeScreen();
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(gameOver->GetTransform().GetSiblingIndex() + 1, fade->GetTransform().GetSiblingIndex())
            << "the page lies right under the fade screen, which reveals it";
        EXPECT_EQ(YellowFace("ContinueButton"), c.continueYellow);
        EXPECT_EQ(YellowFace("SkipButton"), c.skipYellow);
        EXPECT_EQ(Display("ContinueButton")->GetGameObject().ActiveInHierarchy(), c.amounts);
        EXPECT_EQ(Display("SkipButton")->GetGameObject().ActiveInHierarchy(), c.amounts);
        // In the locked row the display is inactive, and so is all below it. Both icons would read
        // as hidden, and one of each pair of checks would fail, so they are left out there.
        if (c.amounts) {
            EXPECT_EQ(IconShown("ContinueButton", FrameAssetNumber::NameIconRuby), c.continueRuby);
            EXPECT_EQ(IconShown("ContinueButton", FrameAssetNumber::NameIconTicket), !c.continueRuby);
            EXPECT_EQ(Amount("ContinueButton"), c.continueAmount);
            EXPECT_EQ(IconShown("SkipButton", FrameAssetNumber::NameIconRuby), c.skipRuby);
            EXPECT_EQ(IconShown("SkipButton", FrameAssetNumber::NameIconTicket), !c.skipRuby);
            EXPECT_EQ(Amount("SkipButton"), c.skipAmount);
        }
        EXPECT_EQ(Active("AssetInfo_ruby"), c.rubyPanel);
        EXPECT_EQ(Active("AssetInfo_ticket"), c.ticketPanel);
        EXPECT_EQ(Calls("050026").size(), asked + 1) << "the prices are asked for once";
        // The next row's OpenPage finds the page by name, so this one is hidden first and given
        // two frames.
        gameOver->Hide();
        Frames(2);
    }
}

TEST_F(GameOverPage, AShortBalanceOpensTheShopOnItsTabAndSendsNothing) {
    // The first two rows are exactly one short, 29 against 30 and 0 against 1, while the other
    // currency covers its own price. The tab must therefore follow the price of the pressed
    // button.
    const struct {
        const char* name;
        int lock, rubies, tickets;
        const char* button;
        const char* tab;
    } cases[] = {
        {"29 rubies for a continue of 30", 0, 29, 5, "ContinueButton", "ruby"},
        {"no ticket for a skip of 1", 0, 100, 0, "SkipButton", "ticket"},
        {"a chapter-locked drama still compares", 1, 29, 5, "ContinueButton", "ruby"},
    };
    Prices(2, 30, 3, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetDrama(c.lock);
        Wallet(c.rubies, c.tickets);
        ASSERT_NE(OpenUntilOpe(), nullptr);
        ASSERT_TRUE(Press(c.button));
        Settle();
        EXPECT_EQ(ShopTab(), c.tab);
        EXPECT_EQ(State(), GameOverState::Ope) << "the player may try again after buying";
        EXPECT_FALSE(game::ModalFacade::IsShowModal<game::ModalWaitingScenario>());
        // Nothing clears the calls or the starts between rows, so these checks cover the earlier
        // rows too.
        EXPECT_TRUE(Calls("050027").empty());
        EXPECT_TRUE(Calls("050028").empty());
        EXPECT_TRUE(starts.empty());
        // A shop left open would be found by name in the next row, and its old tab, ruby after the
        // first row, would be read where ticket is expected.
        if (auto* shop = UiQuery::Find("ModalAssetShop"))
            if (auto* modal = shop->GetComponent<game::ModalAssetShop>()) modal->HideImmediately();
        gameOver->Hide();
        Frames(2);
    }
}

TEST_F(GameOverPage, AContinuePaysSavesAndStartsTheEpisodeAtTheRevertCommand) {
    Prices(2, 30, 3, 1);
    // The balance equals the price: 30 rubies must be enough for a continue of 30, where the shop
    // test's 29 are not. The payment then leaves 0.
    Wallet(30, 5);
    // Left over from an earlier game over: the page starts both at 0.
    ServerLogContext::GameOverTicketUse = 7;
    ServerLogContext::GameOverRubyUse = 9;
    ASSERT_NE(OpenUntilOpe(), nullptr);
    EXPECT_EQ(ServerLogContext::GameOverTicketUse, 0);
    EXPECT_EQ(ServerLogContext::GameOverRubyUse, 0);
    ASSERT_TRUE(Press("ContinueButton"));
    // The reference turns empty when the page is destroyed. From here on gameOver must not be
    // dereferenced, so the checks below read the server, the save and the recorded starts.
    ASSERT_TRUE(Pump([&] { return !gameOver; })) << "the page goes once the game starts again";
    Settle();

    // The continue with the status, then the save, each in its own batch.
    std::vector<std::string> batches;
    // Each batch becomes its ids joined by spaces, in the order received, so "050027 050001" is
    // one batch of two calls. Batches without any 0500 id are dropped, so unrelated traffic does
    // not disturb the comparison.
    for (const auto& batch : Batches()) {
        std::string ids;
        for (const auto& call : batch.AsArray()) ids += (ids.empty() ? "" : " ") + call["id"].AsString();
        if (ids.find("0500") != std::string::npos) batches.push_back(ids);
    }
    EXPECT_EQ(batches, (std::vector<std::string>{"050026", "050027 050001", "050020"}));
    const nlohmann::json record = GameOverRecord("050027");
    // The default of -1 keeps a missing key apart from a real 0, which matters for ticket_use
    // below.
    EXPECT_EQ(record.value("ruby_use", -1), 30);
    EXPECT_EQ(record.value("ticket_use", -1), 0);
    EXPECT_EQ(record.value("is_recover", -1), 1);
    const auto saves = Calls("050020");
    ASSERT_EQ(saves.size(), 1u);
    // The loaded save stood at command 77 of chapter 2. The command must become 12, while the
    // chapter stays.
    EXPECT_EQ(saves[0]["command_id"].AsString(), std::to_string(RevertId));
    EXPECT_EQ(saves[0]["chapter_id"].AsString(), "2");
    EXPECT_TRUE(Calls("050022").empty()) << "a solo player saves as a guest does";

    EXPECT_EQ(Users->UserStatus().Ruby, 0) << "the server took the price";
    // The new position must be in the loaded save in memory as well as in the one read back below.
    EXPECT_EQ(Game().LoadedSaveData->CommandId, RevertId);
    const auto written = Game().LoadSaveData(1, 1, 1);
    ASSERT_NE(written, nullptr) << "the save was written";
    EXPECT_EQ(written->CommandId, RevertId);
    EXPECT_EQ(starts, (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST_F(GameOverPage, ASkipPaysInTicketsAndGoesOnAtTheSkipCommand) {
    Prices(2, 30, 3, 1);
    // With no rubies and a single ticket, only the ticket can pay, and the balance again just
    // reaches the price.
    Wallet(0, 1);
    ASSERT_NE(OpenUntilOpe(), nullptr);
    ASSERT_TRUE(Press("SkipButton"));
    ASSERT_TRUE(Pump([&] { return !gameOver; }));
    Settle();
    const nlohmann::json record = GameOverRecord("050028");
    EXPECT_EQ(record.value("ticket_use", -1), 1);
    EXPECT_EQ(record.value("ruby_use", -1), 0);
    // A skip is recorded as 2 where a continue is recorded as 1.
    EXPECT_EQ(record.value("is_recover", -1), 2);
    EXPECT_TRUE(Calls("050027").empty());
    ASSERT_EQ(Calls("050020").size(), 1u);
    EXPECT_EQ(Calls("050020")[0]["command_id"].AsString(), std::to_string(SkipId));
    EXPECT_EQ(Game().LoadSaveData(1, 1, 1)->CommandId, SkipId);
    EXPECT_EQ(starts.size(), 1u);
}

TEST_F(GameOverPage, AClickBeforeTheRevealHasEndedDoesNothing) {
    Prices(2, 30, 3, 1);
    Wallet(100, 5);
    ASSERT_NE(OpenPage(), nullptr);
    // Before the prices came, then while the page fades in and reveals itself.
    for (GameOverState until : {GameOverState::Send_GameOver, GameOverState::GameOverDemo}) {
        ASSERT_TRUE(Pump([&] { return State() == until; })) << static_cast<int>(until);
        for (const char* button : {"ContinueButton", "SkipButton", "TitleButton", "MenuButton"}) {
            SCOPED_TRACE(button);
            // The handler is invoked directly instead of through a tap. A tap could be stopped by
            // something lying over the page, and the test would then pass without the page itself
            // refusing the click.
            Child(button)->GetComponentInChildren<platform::ui::Button>(true)->OnClick.Invoke();
            EXPECT_EQ(State(), until);
        }
        EXPECT_FALSE(game::ModalFacade::IsShowModal<game::ModalWaitingScenario>());
        EXPECT_TRUE(OpenDialogTitle().empty()) << "no restart question";
        // The game-over sound comes with the prices, as the fade-in starts.
        EXPECT_EQ(Log().Contains("AudioManager.Play ui_se ADD SFX 0"), until == GameOverState::GameOverDemo);
    }
    ASSERT_TRUE(Pump([&] { return State() == GameOverState::Ope; }));
    Settle();
    // Checked again once the buttons act: the early clicks must not have been kept and carried out
    // later.
    EXPECT_TRUE(Calls("050027").empty());
    EXPECT_TRUE(Calls("050028").empty());
    EXPECT_TRUE(Calls("050029").empty());
    EXPECT_TRUE(Active("parent")) << "the reveal has ended";
}

TEST_F(GameOverPage, TheMenuOpensOverThePageWhoseButtonsStillAct) {
    Prices(2, 30, 3, 1);
    Wallet(100, 5);
    ASSERT_NE(OpenUntilOpe(), nullptr);
    ASSERT_TRUE(Press("MenuButton"));
    Frames(2);
    EXPECT_TRUE(game::ModalFacade::IsShowModal<game::ModalCommonMenu>());
    // The menu leaves the page in the state in which its buttons act, unlike the restart question,
    // which moves it to None.
    EXPECT_EQ(State(), GameOverState::Ope);
    EXPECT_TRUE(Calls("050027").empty());
}

TEST_F(GameOverPage, BackToTheStartAsksThenRestartsTheEpisodeFromItsBeginning) {
    Prices(2, 30, 3, 1);
    Wallet(100, 5);
    // The save is put on disk first and read back, so that finding none after the restart shows it
    // was removed.
    ASSERT_TRUE(Game().WriteData(*Game().LoadedSaveData));
    ASSERT_NE(Game().LoadSaveData(1, 1, 1), nullptr);
    ASSERT_NE(OpenUntilOpe(), nullptr);
    EXPECT_EQ(game::FindDescendantComponent<platform::ui::Text>(Child("TitleButton")->GetTransform(), "label")
                  ->Content(),
              Master->I18N("GSD14_G01_BUTTON_TITLEBACK"));

    // A cancel leaves the page as it was.
    ASSERT_TRUE(Press("TitleButton"));
    Frames(2);
    EXPECT_EQ(OpenDialogTitle(), Master->I18N("GSD14_G01_DLG_9_TITLE"));
    EXPECT_EQ(Ui().TextOf("ModalMessage/layout/dialog_default/panel/ok/Label"),
              Master->I18N("GSD14_G01_DLG_9_BUTTON_OK"));
    // While the question is open the page is out of Ope; the cancel has to bring it back, or no
    // button would act again.
    EXPECT_EQ(State(), GameOverState::None);
    ASSERT_TRUE(TapObject("cancel"));
    ASSERT_TRUE(Pump([&] { return State() == GameOverState::Ope; }));
    Settle();
    EXPECT_TRUE(Calls("050029").empty());

    // This second press also shows that the button works after a cancel.
    ASSERT_TRUE(Press("TitleButton"));
    Frames(2);
    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(Pump([&] { return !gameOver; })) << "the page does not stay up with no button that acts";
    Settle();
    const auto restarts = Calls("050029");
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_EQ(restarts[0]["episode_id"].AsInt(), 1);
    EXPECT_EQ(Game().LoadSaveData(1, 1, 1), nullptr)
        << "the episode's save is gone: it starts from chapter 1";
    EXPECT_EQ(starts, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_TRUE(Calls("050027").empty());
}

TEST_F(GameOverPage, AFailedRequestIsSentAgainAfterOneTwoAndFourSecondsThenTheOkOfAMessage) {
    Prices(2, 30, 3, 1);
    Wallet(100, 5);
    // Without a partner list the server client refuses the entry at once, with no dialog.
    Game().GroupScenarioIdentity->PartnerMatchingIdentifiers.reset();
    // A refused try never reaches the server, so the tries are counted by their log lines.
    auto refused = [&] {
        std::size_t n = 0;
        for (const auto& m : Log().Messages())
            n += m.Text.find("prices of drama 1 are not asked for") != std::string::npos;
        return n;
    };
    ASSERT_NE(OpenPage(), nullptr);
    Frames(3);
    EXPECT_EQ(refused(), 1u);
    // The times add up to 0.7, 1.3, 2.7, 3.5, 6.5, 7.4 and 17.4 s. With waits of 1, 2 and 4 s the
    // tries fall at about 0, 1, 3 and 7 s, so each is bracketed by a step before and one after it.
    // The last step shows that no fifth try comes by itself.
    const struct {
        double seconds;
        std::size_t sends;
    } steps[] = {{0.7, 1}, {0.6, 2}, {1.4, 2}, {0.8, 3}, {3.0, 3}, {0.9, 4}, {10, 4}};
    for (const auto& step : steps) {
        Seconds(step.seconds);
        EXPECT_EQ(refused(), step.sends) << "after " << step.seconds << " s more";
    }
    EXPECT_EQ(OpenDialogTitle(), Master->I18N("TITLE_ERROR")) << "the fourth failure asks the player";
    EXPECT_EQ(State(), GameOverState::Send_GameOver);
    EXPECT_TRUE(Calls("050026").empty());

    // An empty list is accepted, as in a one-player game; only a list that is not there at all is
    // refused.
    Game().GroupScenarioIdentity->PartnerMatchingIdentifiers = std::vector<std::string>{};
    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(Pump([&] { return State() == GameOverState::Ope; })) << "the OK tries again";
    EXPECT_EQ(Calls("050026").size(), 1u);
}

}  // namespace
