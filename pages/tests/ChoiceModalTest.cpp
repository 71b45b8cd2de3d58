// The choice modal over a live runner, through taps on its real templates against the stand-in
// server: each pressed answer moves the runner into its body, hides the modal and logs whether
// it was a premium answer; a free answer logs "0"; an unowned product is bought first, or opens
// the shop when the balance is short; answers fade in a tenth of a second apart; the present
// help balloon opens once, in a solo game too. In a group room an answer is agreed with the
// partner device first.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <string>

#include "engine/ChoiceCommands.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "pages/QuestionUI.h"
#include "pages/testing/GroupPlayStage.h"
#include "pages/tests/PremiumStage.h"
#include "platform/drive/UiQuery.h"
#include "platform/ui/CanvasGroup.h"

using namespace game;
using platform::drive::UiQuery;

namespace {

// Option ids: "Free" 2, "Owned" 4 (product 2), "Premium" 6 (product 1); each body one line.
const char* const Script =
    "choice\n{\nFree\n{\n()F\n}\nOwned @if(HINT_1)\n{\n()O\n}\nPremium @if(CHOICE_PREMIUM_1)\n{\n()P\n}\n}\n";

class ChoiceModal : public game::testing::PremiumStage {
protected:
    // The runner stopped at the choice, and the modal opened on the same choice.
    QuestionUI* OpenModal() {
        ChoiceSelectPageWindow* page = Open(Script);
        if (!page) return nullptr;
        ui->OpenQuestion(page->Command());
        Frames(2);
        auto* object = UiQuery::Find("QuestionUI");
        return object ? object->GetComponent<QuestionUI>() : nullptr;
    }
    int BalloonsOpened() {
        int n = 0;
        for (const auto& m : Log().Messages())
            if (m.Text.find("Balloon help 2 opened") != std::string::npos) ++n;
        return n;
    }
};

float Alpha(const std::string& answer) {
    auto* object = UiQuery::Find(answer);
    auto* group = object ? object->GetComponent<platform::ui::CanvasGroup>() : nullptr;
    return group ? group->Alpha() : -1;
}

// Degrees the object is turned from its rest; -1 when it is not there.
float Turned(const std::string& name) {
    auto* object = UiQuery::Find(name);
    return object ? glm::degrees(glm::angle(object->GetTransform().LocalRotation())) : -1;
}

TEST_F(ChoiceModal, EachAnswerPlaysItsBodyAndLogsWhetherItWasPremium) {
    struct Case {
        const char* answer;
        int rubies;
        int nextCommand;  // the runner's command after the press; 1 while still at the choice
        const char* isPremium;
        int ticketUse, rubyUse;  // -1: left as they were
        std::size_t purchases;
        bool shop;
    };
    const Case cases[] = {
        {"QuestionChoice_2", 0, 3, "0", -1, -1, 0, false},
        {"QuestionChoice_4", 0, 5, "1", 0, 10, 0, false},
        {"PremiumChoice_6", 29, 1, "unset", -1, -1, 0, true},
        {"PremiumChoice_6", 30, 7, "1", 0, 30, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " with " + std::to_string(c.rubies) + " rubies");
        Wallet(c.rubies, 1);
        platform::Ref<QuestionUI> modal(OpenModal());
        ASSERT_TRUE(modal);
        Seconds(0.7);
        ServerLogContext::IsPremium = "unset";
        ServerLogContext::PlayerTicketUse = -1;
        ServerLogContext::PlayerRubyUse = -1;
        const std::size_t before = Calls("080002").size();

        ASSERT_TRUE(TapObject(c.answer));
        Pump([&] { return runner->CommandId() != 1 || UiQuery::Find("ModalAssetShop"); });
        Settle();

        EXPECT_EQ(runner->CommandId(), c.nextCommand);
        EXPECT_EQ(ServerLogContext::IsPremium, c.isPremium);
        EXPECT_EQ(ServerLogContext::PlayerTicketUse, c.ticketUse);
        EXPECT_EQ(ServerLogContext::PlayerRubyUse, c.rubyUse);
        EXPECT_EQ(Calls("080002").size() - before, c.purchases);
        EXPECT_EQ(UiQuery::Find("ModalAssetShop") != nullptr, c.shop);
        EXPECT_EQ(static_cast<bool>(modal), c.nextCommand == 1) << "a chosen answer closes the modal";
        EXPECT_EQ(UiQuery::Find("ModalWaitingCommon"), nullptr) << "the loading modal has closed";
        if (c.purchases) {
            EXPECT_EQ(Users->GetLocalProductNum(1), 1);
        }
        // Close what is left before the next case.
        if (auto* shop = UiQuery::Find("ModalAssetShop")) shop->GetComponent<TRUIBase>()->HideImmediately();
        if (modal) modal->HideImmediately();
        if (ChoiceSelectPageWindow* page = host.ChoicePage()) page->HideImmediately();
        Frames(2);
    }
    EXPECT_EQ(BalloonsOpened(), 1) << "once per user, in a solo game too";
    Users->LoadUserLocalData();
    EXPECT_TRUE(Users->UserLocal().IsViewedBallonHelpPresent());
}

TEST_F(ChoiceModal, AnswersFadeInATenthOfASecondApartAndTheBalloonWaitsForThem) {
    Wallet(50, 1);
    QuestionUI* modal = OpenModal();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(UiQuery::TextOf("PremiumChoice_6/PriceFrame/PriceText"), "30");
    EXPECT_TRUE(modal->IsBalloonPending());
    // Answer k starts to appear 0.1 s x k after the modal opened and takes 0.08 s.
    Seconds(0.12);
    EXPECT_GT(Alpha("QuestionChoice_2"), 0.0f);
    EXPECT_EQ(Alpha("QuestionChoice_4"), 0.0f);
    EXPECT_EQ(BalloonsOpened(), 0);
    Seconds(0.1);
    EXPECT_EQ(Alpha("QuestionChoice_2"), 1.0f);
    EXPECT_GT(Alpha("QuestionChoice_4"), 0.0f);
    EXPECT_EQ(Alpha("PremiumChoice_6"), 0.0f);
    Seconds(0.2);
    EXPECT_EQ(Alpha("PremiumChoice_6"), 1.0f);
    Frames(2);
    EXPECT_EQ(BalloonsOpened(), 1);
    EXPECT_FALSE(modal->IsBalloonPending());
}

// Each answer punches about its x axis as it fades in, up to 50 degrees, and rests 0.8 s later.
TEST_F(ChoiceModal, AnswersPunchAsTheyAppear) {
    Wallet(50, 1);
    ASSERT_NE(OpenModal(), nullptr);
    const char* const answers[] = {"QuestionChoice_2", "QuestionChoice_4", "PremiumChoice_6"};
    float most[3] = {0, 0, 0};
    for (int frame = 0; frame < 66; ++frame) {
        Step();
        for (int k = 0; k < 3; ++k) most[k] = std::max(most[k], Turned(answers[k]));
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_GT(most[k], 40.0f) << answers[k];
        EXPECT_LE(most[k], 50.0f + 1e-3f) << answers[k];
    }
    Seconds(0.3);
    for (const char* answer : answers) EXPECT_EQ(Turned(answer), 0.0f) << answer;
}

}  // namespace

namespace {

class ChoiceModalGroup : public game::testing::GroupPlayStage<game::testing::PremiumStage> {};

}  // namespace

TEST_F(ChoiceModalGroup, AnAnswerInAGroupRoomIsAgreedWithThePartnerBeforeItPlays) {
    Wallet(0, 1);
    ChoiceSelectPageWindow* page = Open(Script);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(playback->State(), PlaybackState::SelectChoices) << "the runner started the shared choice";
    game::testing::PartnerChoice partnerChoice(*page->Command());
    ChoiceSelectPageWindow* partner = OpenPartnerPage(&partnerChoice.Start, ChoiceAnswerType::Group);
    ASSERT_NE(partner, nullptr);
    StartSharedChoice(*partnerPlayback, partner, ChoiceAnswerType::Group);
    ui->OpenQuestion(page->Command());
    Frames(2);
    auto* object = UiQuery::Find("QuestionUI");
    ASSERT_NE(object, nullptr);
    platform::Ref<QuestionUI> modal(object->GetComponent<QuestionUI>());
    Seconds(0.7);

    ASSERT_TRUE(TapObject("QuestionChoice_2"));
    ASSERT_TRUE(RunUntil([&] { return PartnerSeenBy(partnerGroup)->ChoiceCommandId() == 2; }, 60))
        << "the answer goes to the partner through the playback controller";
    auto* answer = UiQuery::Find("QuestionChoice_2")->GetComponent<QuestionChoiceUI>();
    EXPECT_TRUE(answer->IsBlinking());
    EXPECT_TRUE(UiQuery::IsActive("ModalWaitingForSync"));
    Frames(20);
    EXPECT_EQ(runner->CommandId(), 1) << "nothing plays before the partner agrees";
    EXPECT_TRUE(modal);

    ASSERT_TRUE(partner->SelectOption(2));
    ASSERT_TRUE(RunUntil([&] { return runner->CommandId() == 3 && Waiting(); }, 120));
    EXPECT_EQ(partnerChoice.JumpedTo, 3);
    EXPECT_FALSE(modal) << "the played answer closes the modal";
    EXPECT_FALSE(UiQuery::IsActive("ModalWaitingForSync"));
}
