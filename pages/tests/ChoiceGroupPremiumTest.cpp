// A premium option in group play against the stand-in server: the playback controller buys the
// agreed option's product for this device's player before the option executes; differing picks
// buy nothing; a refused purchase is asked again later and later, then the player is asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GlobalSceneManager.h"
#include "app/testing/StartTestModals.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "pages/ChoiceBtnItem.h"
#include "pages/ModalBalloonHelp.h"
#include "pages/testing/GroupPlayStage.h"
#include "pages/tests/PremiumStage.h"
#include "platform/drive/UiQuery.h"
#include "ui/ModalFacade.h"

using namespace game;
using platform::drive::UiQuery;

namespace {

// Option ids: "Free" 2 (body line 3), "Premium" 4 (body line 5).
const char* const Script =
    "choice\n{\nFree\n{\n()F\n}\nPremium @if(CHOICE_PREMIUM_1)\n{\n()P\n}\n}\n()After\n";

class ChoiceGroupPremium : public game::testing::GroupPlayStage<game::testing::PremiumStage> {
protected:
    // The base runs first because GroupScenarioIdentity is dereferenced right after it.
    void SetUp() override {
        GroupPlayStage::SetUp();
        // A group identity names the partner; without one the purchase is refused.
        Game().GroupScenarioIdentity->PartnerMatchingIdentifiers = std::vector<std::string>{"partner"};
    }
    // The first premium option of a group game shows the present help balloon, whose modal
    // holds the page's taps until it has gone (about 3.5 s).
    // The page opens it once its first page has appeared, and sets the player's flag as it does.
    void WaitForPresentBalloon() {
        // Both conditions are needed. Before the balloon opens no modal is up either, so without
        // the viewed flag the wait would end too early and the next tap would land on the modal.
        // Once the flag is set, a later call returns as soon as no such modal is showing.
        EXPECT_TRUE(RunUntil(
            [] {
                return game::UserDataManager::Instance()->UserLocal().IsViewedBallonHelpPresent() &&
                       !ModalFacade::IsShowModal<ModalBalloonHelp>();
            },
            300));
    }
};

// This device takes the premium option in both cases and only the partner's pick changes, so any
// difference in purchases comes from whether the two agree.
TEST_F(ChoiceGroupPremium, TheAgreedPremiumOptionIsBoughtOnceThenBothDevicesGoOn) {
    struct Case {
        const char* name;
        int partnerPick;
        int bought;
        int body;  // the command this device's runner goes on at
    };
    for (const Case& c : {Case{"both take it", 4, 1, 5}, Case{"the partner takes the free one", 2, 0, 5}}) {
        SCOPED_TRACE(c.name);
        Wallet(50);
        // The log context is static and would carry the "1" of the first case into the second,
        // which expects it not to be set.
        ServerLogContext::IsPremium.clear();
        // The recorded calls add up over the cases, so each case counts from its own starting
        // point.
        const auto before = Calls("080002").size();
        ChoiceSelectPageWindow* page = Open(Script);
        ASSERT_NE(page, nullptr);
        StartSharedChoice(*playback, page, ChoiceAnswerType::Group);
        // Built from this page's own command, so both devices answer a choice with the same ids.
        game::testing::PartnerChoice partnerChoice(*page->Command());
        ChoiceSelectPageWindow* partner = OpenPartnerPage(&partnerChoice.Start, ChoiceAnswerType::Group);
        ASSERT_NE(partner, nullptr);
        StartSharedChoice(*partnerPlayback, partner, ChoiceAnswerType::Group);
        Seconds(0.7);

        platform::scene::GameObject* premium = Child(page, "ChoicePremiumBtnItem_4");
        ASSERT_NE(premium, nullptr) << "an unowned product makes a premium button";
        // A tap sent earlier would be held by the help modal and never reach the option's button.
        WaitForPresentBalloon();
        ASSERT_TRUE(Tap(FindDescendant(premium->GetTransform(), "ChoiceBtn")));
        ASSERT_TRUE(partner->SelectOption(c.partnerPick));
        // The command id alone could match while the line is still being executed. Waiting as well
        // means that the runner has come to rest there.
        ASSERT_TRUE(Pump([&] { return runner->CommandId() == c.body && Waiting(); }));
        // The partner goes on once the room has brought it this device's word.
        EXPECT_TRUE(RunUntil([&] { return partnerChoice.JumpedTo == c.partnerPick + 1; }, 120));
        Settle();
        EXPECT_FALSE(UiQuery::IsActive("ModalWaitingForSync")) << "the waiting modal closed";
        // The count of calls is checked beside the ownership, so a product asked for twice would
        // show even if the server granted it once.
        EXPECT_EQ(Calls("080002").size() - before, static_cast<std::size_t>(c.bought));
        EXPECT_EQ(ServerOwned(1), c.bought);
        EXPECT_EQ(Users->UserStatus().Ruby, 50 - 30 * c.bought);
        EXPECT_EQ(Game().GetScenarioFlag("SYS_CHOICE_MATCH", false), c.bought == 1);
        EXPECT_EQ(ServerLogContext::IsPremium == "1", c.bought == 1);
        // Next case with nothing owned.
        Server.WithHandlers([](standin::StandinHandlers& h) { h.State().Products.Owned[1] = 0; });
        Game().LoadedSaveData->EpisodeId = 1;
    }
}

}  // namespace

TEST_F(ChoiceGroupPremium, AGameOverAfterALostConnectionLeavesNoWaitingModalBehind) {
    // "Stay" is option 2 and "Go" option 4. The two-second limit is what ends this choice, as no
    // partner page is opened to answer it.
    ChoiceSelectPageWindow* page =
        Open("choice(timeLimit:2)\n{\nStay\n{\n()S\n}\nGo\n{\n()G\n}\n}\n()After\n");
    ASSERT_NE(page, nullptr);
    StartSharedChoice(*playback, page, ChoiceAnswerType::Group);
    Seconds(0.7);
    platform::scene::GameObject* option = Child(page, "ChoiceNormalBtnItem_2");
    ASSERT_NE(option, nullptr);
    ASSERT_TRUE(Tap(FindDescendant(option->GetTransform(), "ChoiceBtn")));
    // Without this check the last one would also pass if the waiting modal had never opened.
    EXPECT_TRUE(UiQuery::IsActive("ModalWaitingForSync")) << "waiting for the partner";
    // The connection is cut after the pick, while the modal is up, so no word from the partner can
    // close it and the game over has to.
    group->Client()->Client()->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return host.ChoicePage() == nullptr; }, 300));
    // The choice page goes first, and these frames give the waiting modal time to follow.
    Frames(30);
    EXPECT_EQ(Game().GetScenarioFlag("SYS_GAME_OVER", false), true);
    EXPECT_FALSE(UiQuery::IsActive("ModalWaitingForSync"));
}

TEST_F(ChoiceGroupPremium, ARefusedGroupPurchaseIsAskedAgainUntilItGoesThrough) {
    // The option costs 30. The device believes it has 50 and sends the purchase, while the server
    // is about to be set to 10 and refuses it.
    Wallet(50);
    // The server knows a smaller balance than the device shows.
    Server.WithHandlers(
        [](standin::StandinHandlers& h) { h.State().UserStatus.Set("ruby", platform::Value(10)); });
    ChoiceSelectPageWindow* page = Open(Script);
    ASSERT_NE(page, nullptr);
    StartSharedChoice(*playback, page, ChoiceAnswerType::Group);
    game::testing::PartnerChoice partnerChoice(*page->Command());
    ChoiceSelectPageWindow* partner = OpenPartnerPage(&partnerChoice.Start, ChoiceAnswerType::Group);
    ASSERT_NE(partner, nullptr);
    StartSharedChoice(*partnerPlayback, partner, ChoiceAnswerType::Group);
    Seconds(0.7);
    platform::scene::GameObject* premium = Child(page, "ChoicePremiumBtnItem_4");
    ASSERT_NE(premium, nullptr);
    WaitForPresentBalloon();
    ASSERT_TRUE(Tap(FindDescendant(premium->GetTransform(), "ChoiceBtn")));
    ASSERT_TRUE(partner->SelectOption(4));
    // A second call can only follow a refusal of the first, since the player taps just once.
    ASSERT_TRUE(Pump([&] { return Calls("080002").size() >= 2; })) << "refused, then asked again";
    // Command 1 is the choice itself, so the runner has not moved into the option's body.
    EXPECT_EQ(runner->CommandId(), 1) << "nothing executes while the product is not bought";
    EXPECT_EQ(partnerChoice.JumpedTo, 0) << "the partner waits for this device";
    EXPECT_EQ(ServerOwned(1), 0);

    // Only the server's balance changes here, with no further tap, so the purchase that goes
    // through is one the controller asks for by itself.
    Server.WithHandlers(
        [](standin::StandinHandlers& h) { h.State().UserStatus.Set("ruby", platform::Value(50)); });
    ASSERT_TRUE(Pump([&] { return runner->CommandId() == 5 && Waiting(); }));
    EXPECT_EQ(ServerOwned(1), 1) << "bought once";
    EXPECT_TRUE(RunUntil([&] { return partnerChoice.JumpedTo == 5; }, 120));
}

TEST_F(ChoiceGroupPremium, ARefusedGroupPurchaseIsAskedAgainLaterAndLaterThenThePlayerIsAsked) {
    // Stands in for the start modals: it records each dialog's texts and lets the test press OK as
    // the player would. It is registered before the purchase so that no question is missed.
    auto& modals = CreateObject("Modals").AddComponent<game::testing::RecordingStartModals>();
    GlobalSceneManager::RegisterModalInterface(&modals);
    Wallet(50);
    Server.WithHandlers(
        [](standin::StandinHandlers& h) { h.State().UserStatus.Set("ruby", platform::Value(10)); });
    // This player's character answers, so only this device buys; the partner watches.
    Users->UserScenarioSaveDataIndividual.emplace();
    // Matches the "ans:c1" of the script below, which turns the choice into a Solo one on this
    // device.
    Users->UserScenarioSaveDataIndividual->CharaResourceId.CharacterId = "c1";
    // Script + 6 skips the six letters of "choice", so the arguments are put in right before the
    // line break: the text begins with "choice(ans:c1)" and the options keep their line numbers. A
    // change to the start of Script has to keep this offset right.
    ChoiceSelectPageWindow* page = Open(std::string("choice(ans:c1)") + (Script + 6));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->AnswerType(), ChoiceAnswerType::Solo);
    game::testing::PartnerChoice partnerChoice(*page->Command());
    ChoiceSelectPageWindow* partner = OpenPartnerPage(&partnerChoice.Start, ChoiceAnswerType::Viewer);
    ASSERT_NE(partner, nullptr);
    StartSharedChoice(*partnerPlayback, partner, ChoiceAnswerType::Viewer);
    Seconds(0.7);
    platform::scene::GameObject* premium = Child(page, "ChoicePremiumBtnItem_4");
    ASSERT_NE(premium, nullptr);
    ASSERT_TRUE(Tap(FindDescendant(premium->GetTransform(), "ChoiceBtn")));
    const auto purchases = [&] { return Calls("080002").size(); };
    ASSERT_TRUE(Pump([&] { return purchases() == 1; }));

    const int limit = GroupScenarioPlaybackController::PurchaseRetryLimit;
    // Refusals are counted by the controller's log message, so the text here and the one it logs
    // have to stay the same.
    const auto refusals = [&] {
        std::size_t n = 0;
        for (const auto& m : Log().Messages())
            if (m.Text.find("the purchase of \"CHOICE_PREMIUM_1\" failed") != std::string::npos) ++n;
        return n;
    };
    // Each refusal doubles the wait: the first delay times 1, then 2, then 4, and so on. The
    // refusal is awaited first because the delay is measured from it and not from the call.
    for (int failure = 1; failure <= limit; ++failure) {
        SCOPED_TRACE(failure);
        ASSERT_TRUE(Pump([&] { return refusals() == static_cast<std::size_t>(failure); }));
        const std::size_t before = purchases();
        // Stops 0.2 seconds short of the delay, so a retry that came too early is caught without
        // depending on the exact frame.
        Seconds(GroupScenarioPlaybackController::PurchaseRetryFirstDelay * (1 << (failure - 1)) - 0.2);
        EXPECT_EQ(purchases(), before) << "asked again before the delay passed";
        ASSERT_TRUE(Pump([&] { return purchases() == before + 1; }));
    }
    // The purchase from the tap plus one retry for each pass of the loop.
    const std::size_t tries = static_cast<std::size_t>(limit) + 1;
    // The last retry is refused as well, and only then does the controller turn to the player.
    ASSERT_TRUE(Pump([&] { return modals.Dialogs.size() == 1; })) << "one question to the player";
    EXPECT_EQ(modals.Dialogs.back(), MasterDataManager::Localised("NETWORK_DEFAULT_ERROR") + "|" +
                                         MasterDataManager::Localised("TITLE_ERROR"));
    Seconds(20);
    EXPECT_EQ(purchases(), tries) << "nothing is asked while the player decides";
    EXPECT_EQ(modals.Dialogs.size(), 1u);
    EXPECT_EQ(runner->CommandId(), 1);

    // The balance is raised before OK is pressed, so the single purchase that follows goes through
    // and the total rises by exactly one.
    Server.WithHandlers(
        [](standin::StandinHandlers& h) { h.State().UserStatus.Set("ruby", platform::Value(50)); });
    modals.PressOk();
    ASSERT_TRUE(Pump([&] { return runner->CommandId() == 5 && Waiting(); }));
    EXPECT_EQ(purchases(), tries + 1);
    EXPECT_EQ(ServerOwned(1), 1);
    EXPECT_TRUE(RunUntil([&] { return partnerChoice.JumpedTo == 5; }, 120)) << "the viewer follows";
}
