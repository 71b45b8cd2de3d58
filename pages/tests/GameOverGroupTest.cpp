// The game-over page on two group-play devices in one process (the loopback room, each device's
// own playback controller) against the stand-in server: both must choose the same way on; a
// different choice shows the unmatch dialog and gives the buttons back; an agreed continue saves
// as the host on the room's master and as a guest on the other; a controller that refuses the
// choice leaves no waiting modal behind.
#include <gtest/gtest.h>

#include "pages/testing/GroupPlayStage.h"
#include "pages/tests/GameOverStage.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/TRUIManager.h"

namespace {

using game::GameOverPageWindow;
using game::GameOverState;

class GameOverGroup : public game::testing::GroupPlayStage<game::testing::GameOverStage> {
protected:
    void SetUp() override {
        GroupPlayStage::SetUp();
        Game().GroupScenarioIdentity->PartnerMatchingIdentifiers = std::vector<std::string>{"pa-1"};
        Prices(2, 30, 3, 1);
        Wallet(100, 5);
    }

    // Both devices' pages, until both buttons act.
    bool OpenBoth() {
        if (!OpenPage()) return false;
        auto data = std::make_shared<game::UIDataMap>();
        (*data)[GameOverPageWindow::PARAM_CONTINUE_COMMANDID] = RevertId;
        (*data)[GameOverPageWindow::PARAM_SKIP_COMMANDID] = SkipId;
        (*data)[GameOverPageWindow::KeyPlayback] =
            platform::Ref<game::GroupScenarioPlaybackController>(partnerPlayback);
        auto* other = game::TRUIManager::LoadUIBase<GameOverPageWindow>(
            "Windows/GameOverPage", &partnerScreen->GetTransform(), nullptr, false);
        if (!other) return false;
        game::TRUIManager::InitialiseUI(*other, data, nullptr);
        partnerPage = platform::Ref<GameOverPageWindow>(other);
        return Pump([&] { return State() == GameOverState::Ope && PartnerState() == GameOverState::Ope; });
    }
    GameOverState PartnerState() const { return partnerPage ? partnerPage->State() : GameOverState::End; }
    // Presses a button of one device's page (the two pages lie on top of each other).
    void Click(GameOverPageWindow* on, const char* button) {
        ASSERT_NE(on, nullptr);
        auto* object = game::FindDescendant(on->GetTransform(), button);
        ASSERT_NE(object, nullptr) << button;
        object->GetComponentInChildren<platform::ui::Button>(true)->OnClick.Invoke();
    }

    platform::Ref<GameOverPageWindow> partnerPage;
};

TEST_F(GameOverGroup, SkipAgainstContinueIsUnmatchedAndGivesTheButtonsBack) {
    ASSERT_TRUE(OpenBoth());
    EXPECT_TRUE(playback->IsPausedInGame()) << "the open page pauses the story's group steps";
    EXPECT_TRUE(partnerPlayback->IsPausedInGame());
    Click(gameOver.Get(), "ContinueButton");
    EXPECT_EQ(State(), GameOverState::WaitSync);
    EXPECT_TRUE(game::ModalFacade::IsShowModal<game::ModalWaitingScenario>()) << "this player waits";
    Click(partnerPage.Get(), "SkipButton");
    EXPECT_EQ(PartnerState(), GameOverState::WaitSync);

    ASSERT_TRUE(Pump([&] { return State() == GameOverState::Ope && PartnerState() == GameOverState::Ope; }));
    EXPECT_EQ(OpenDialogTitle(), game::MasterDataManager::Localised("GSD17_DLG_UNMATCH_TITLE"));
    EXPECT_FALSE(game::ModalFacade::IsShowModal<game::ModalWaitingScenario>()) << "nobody waits any more";
    Settle();
    EXPECT_TRUE(Calls("050027").empty());
    EXPECT_TRUE(Calls("050028").empty());
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(game::ServerLogContext::GameOverRubyUse, 0) << "nothing was paid";
}

TEST_F(GameOverGroup, AnAgreedContinueSavesAsTheHostOnTheMasterAndAsAGuestOnThePartner) {
    ASSERT_TRUE(OpenBoth());
    ASSERT_TRUE(group->Client()->IsLocalPlayerHost());
    ASSERT_FALSE(partnerGroup->Client()->IsLocalPlayerHost());
    Click(gameOver.Get(), "ContinueButton");
    Click(partnerPage.Get(), "ContinueButton");
    ASSERT_TRUE(Pump([&] { return !gameOver && !partnerPage; }))
        << "both pages go once the game starts again";
    Settle();

    EXPECT_EQ(Calls("050027").size(), 2u) << "each player pays";
    std::vector<std::string> saves;
    for (const auto& batch : Batches()) {
        std::string ids;
        for (const auto& call : batch.AsArray()) ids += (ids.empty() ? "" : " ") + call["id"].AsString();
        if (ids.rfind("050020", 0) == 0) saves.push_back(ids);
    }
    std::sort(saves.begin(), saves.end());
    EXPECT_EQ(saves, (std::vector<std::string>{"050020", "050020 050022"}))
        << "one save of the host's kind (with its end flags), one of the guest's";
    for (const auto& save : Calls("050020"))
        EXPECT_EQ(save["command_id"].AsString(), std::to_string(RevertId));
    EXPECT_EQ(starts.size(), 2u);
}

TEST_F(GameOverGroup, AChoiceTheControllerRefusesLeavesNoWaitingBehind) {
    ASSERT_TRUE(OpenBoth());
    // A story choice runs on this device's controller: it takes no choice outside the story.
    ASSERT_TRUE(playback->StartSelectChoices(5, game::ChoiceAnswerType::Group));
    Click(gameOver.Get(), "ContinueButton");
    EXPECT_EQ(State(), GameOverState::Ope) << "the buttons act again at once";
    EXPECT_FALSE(game::ModalFacade::IsShowModal<game::ModalWaitingScenario>());
    bool logged = false;
    for (const auto& m : Log().Messages())
        logged |= m.Text.find("refused by the group playback") != std::string::npos;
    EXPECT_TRUE(logged);
    Settle();
    EXPECT_TRUE(Calls("050027").empty());
}

}  // namespace
