// The cipher page's locked hints in group play, on two in-process devices over the loopback
// room and against the stand-in server: the hint is bought only after both players chose it
// (the out-of-story choice of its number + 20), behind the waiting notice with in-game play
// paused; a different pick or no answer in time shows the failure message and buys nothing; the
// countdown's end withdraws the agreement and closes the selection; a controller that refuses
// the agreement leaves no notice behind; a puzzle played alone needs no agreement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "groupplay/GroupScenarioPlaybackController.h"
#include "pages/testing/GroupPlayStage.h"
#include "pages/tests/CryptoHintStage.h"

using namespace game;
using platform::drive::UiQuery;

namespace {

class CryptoHintsGroup : public game::testing::GroupPlayStage<game::testing::CryptoHintStage> {
protected:
    void SetUp() override {
        GroupPlayStage::SetUp();
        // A group purchase names the partner; without one it is refused.
        Game().GroupScenarioIdentity->PartnerMatchingIdentifiers = std::vector<std::string>{"partner"};
        Wallet(50);
    }
    // This device's page with one locked hint, its selection open and the hint pressed.
    void PressLockedHint(bool soloPuzzle = false) {
        ASSERT_NE(OpenPage(Puzzle({Hint(1, "HINT_1", false, "agreed")}, soloPuzzle)), nullptr);
        ASSERT_NE(OpenHints(), nullptr);
        ASSERT_TRUE(TapObject(ButtonPath(1)));
        Frames(2);
    }
    // The partner's pick of an out-of-story choice, with what its controller reported.
    void PartnerPicks(int choiceId) {
        ASSERT_TRUE(partnerPlayback->SelectChoiceOutGame(
            choiceId, [this] { partnerOutcome = "agreed"; },
            [this](ChoiceFailureReason reason) {
                partnerOutcome = "failed " + std::to_string(static_cast<int>(reason));
            }));
    }
    bool Waiting() const { return UiQuery::IsActive("ModalWaitingForSync"); }
    int Purchases() { return static_cast<int>(Calls("080002").size()); }
    // The title of the open message dialog; empty when none is open.
    std::string MessageTitle() {
        auto text = UiQuery::TextOf("ModalMessage/layout/dialog_default/panel/DialogTitleText");
        return text && UiQuery::IsActive("ModalMessage") ? *text : std::string();
    }

    std::string partnerOutcome;
};

TEST_F(CryptoHintsGroup, AHintIsBoughtOnceAfterBothPlayersChoseIt) {
    PressLockedHint();
    CryptoHintBtnItem* button = Button(1);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->State(), HintButtonState::WAIT_SYNC);
    EXPECT_TRUE(cipherPage->SelectHintDialog()->IsWaitSync());
    EXPECT_TRUE(Waiting()) << "the waiting notice blocks the page";
    EXPECT_TRUE(playback->IsPausedInGame());
    EXPECT_EQ(playback->State(), PlaybackState::SelectChoices);
    Seconds(1);
    EXPECT_EQ(Purchases(), 0) << "nothing is bought before the partner agrees";

    PartnerPicks(21);
    ASSERT_TRUE(Pump([&] { return HintShown(); }));
    Settle();
    EXPECT_EQ(partnerOutcome, "agreed");
    EXPECT_EQ(Purchases(), 1);
    EXPECT_EQ(ServerOwned(2), 1);
    EXPECT_EQ(Users->UserStatus().Ruby, 40);
    EXPECT_EQ(cipherPage->HintDialog()->Hint().HintText, "agreed");
    EXPECT_EQ(button->State(), HintButtonState::IDLE);
    EXPECT_FALSE(Waiting());
    EXPECT_FALSE(playback->IsPausedInGame()) << "in-game play goes on";
    EXPECT_EQ(playback->State(), PlaybackState::Playing);
}

TEST_F(CryptoHintsGroup, AnotherPickOrNoAnswerShowsTheFailureAndBuysNothing) {
    struct Case {
        const char* name;
        int partnerPick;  // 0: the partner does not answer
        const char* titleKey;
    };
    const Case cases[] = {{"the partner chose another hint", 22, "GSD17_DLG_UNMATCH_TITLE"},
                          {"the partner did not answer in time", 0, "GSD17_DLG_TIME_IS_UP_TITLE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        partnerOutcome.clear();
        PressLockedHint();
        ASSERT_EQ(Button(1)->State(), HintButtonState::WAIT_SYNC);
        if (c.partnerPick)
            PartnerPicks(c.partnerPick);
        else
            Seconds(GroupScenarioPlaybackController::ElapsedMaxOutGame + 0.5);
        ASSERT_TRUE(Pump([&] { return Button(1)->State() == HintButtonState::IDLE; }));
        Frames(2);
        EXPECT_EQ(MessageTitle(), MasterDataManager::Localised(c.titleKey));
        EXPECT_EQ(Purchases(), 0);
        EXPECT_FALSE(Waiting());
        EXPECT_FALSE(playback->IsPausedInGame());
        EXPECT_FALSE(HintShown());
        EXPECT_TRUE(cipherPage->SelectHintDialog()->GetGameObject().ActiveInHierarchy())
            << "the selection stays";
        ConfirmMessages();
        ASSERT_TRUE(Pump([&] { return partnerPlayback->State() == PlaybackState::Playing; }));
        cipherPage->Hide();
        Frames(3);
    }
}

TEST_F(CryptoHintsGroup, TheCountdownsEndWithdrawsTheAgreementAndClosesTheSelection) {
    PressLockedHint();
    ASSERT_EQ(Button(1)->State(), HintButtonState::WAIT_SYNC);
    cipherPage->SelectHintDialog()->OnTimeIsUp();
    ASSERT_TRUE(Pump([&] { return !cipherPage->SelectHintDialog()->GetGameObject().ActiveInHierarchy(); }));
    Frames(2);
    EXPECT_EQ(MessageTitle(), "") << "a withdrawn agreement shows no message";
    EXPECT_FALSE(Waiting());
    EXPECT_FALSE(playback->IsPausedInGame());
    EXPECT_EQ(playback->State(), PlaybackState::Playing);
    EXPECT_EQ(Purchases(), 0);
}

TEST_F(CryptoHintsGroup, ARefusedAgreementIsUndoneAtOnce) {
    // A story choice runs: the controller takes no out-of-story choice meanwhile.
    ASSERT_TRUE(playback->StartSelectChoices(5, ChoiceAnswerType::Group));
    PressLockedHint();
    EXPECT_EQ(Button(1)->State(), HintButtonState::IDLE) << "the button is free again";
    EXPECT_FALSE(Waiting()) << "no notice is left blocking the page";
    EXPECT_FALSE(playback->IsPausedInGame());
    EXPECT_TRUE(Log().Contains("refused the agreement"));
    Seconds(1);
    EXPECT_EQ(Purchases(), 0);
}

TEST_F(CryptoHintsGroup, APuzzlePlayedAloneBuysWithoutAskingThePartner) {
    PressLockedHint(true);
    ASSERT_TRUE(Pump([&] { return HintShown(); }));
    EXPECT_EQ(Purchases(), 1);
    EXPECT_FALSE(playback->IsPausedInGame());
    EXPECT_EQ(playback->State(), PlaybackState::Playing) << "no agreement was started";
}

}  // namespace
