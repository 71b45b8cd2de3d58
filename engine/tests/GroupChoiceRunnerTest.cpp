// Group choices played by two real runners, one per device, in one process: this device's
// runner on the in-game UI, the partner's runner with its own pages and playback controller in
// the same loopback room. The runners give each page its answer type, start the shared choice
// and go on with the option the devices agreed on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/ServerLogContext.h"
#include "data/IndividualScenarioSaveData.h"
#include "data/UserDataManager.h"
#include "engine/CommandThreadV1.h"
#include "engine/testing/LivePageStage.h"
#include "pages/testing/GroupPlayStage.h"

using namespace game;
using game::testing::PartnerChoice;

namespace {

class GroupChoiceRunners : public game::testing::GroupPlayStage<game::testing::LivePageStage> {
protected:
    void SetUp() override {
        GroupPlayStage::SetUp();
        users = &CreateObject("UserDataManager").AddComponent<UserDataManager>();
    }

    // This device's runner plays until its choice page is open.
    ChoiceSelectPageWindow* StartHere(const std::string& script) {
        runner = &StartChapter<CommandThreadV1>(script);
        runner->Load(1);
        EXPECT_TRUE(RunUntil([&] { return runner->STATUS() != COMMAND_STATUS::INITIALIZING; }, 60));
        runner->Run();
        EXPECT_TRUE(RunUntil([&] { return host.ChoicePage() != nullptr; }, 120));
        return host.ChoicePage();
    }
    // The partner's runner on its own device plays the same script until its page is open.
    ChoiceSelectPageWindow* StartPartner(const std::string& script) {
        partner = &LoadPartner(script);
        EXPECT_TRUE(Loaded(*partner, 60));
        partner->Run();
        EXPECT_TRUE(RunUntil([&] { return partnerPages.page.Get() != nullptr; }, 120));
        return partnerPages.page.Get();
    }
    void PlayAs(const std::string& character) {
        users->UserScenarioSaveDataIndividual.emplace();
        users->UserScenarioSaveDataIndividual->CharaResourceId.CharacterId = character;
    }
    bool BothWaitAt(int id) { return GroupPlayStage::BothWaitAt(*partner, id, 240); }

    UserDataManager* users = nullptr;
    CommandThreadV1* partner = nullptr;
};

// 1 choice, 2 A, 3 its line, 4 B, 5 its line, 6 C, 7 its line, 8 end, 9 after.
std::string ThreeOptions(const std::string& args = "") {
    return (args.empty() ? "choice\n{\n" : "choice(" + args + ")\n{\n") +
           std::string("A\n{\n()a\n}\nB\n{\n()b\n}\nC\n{\n()c\n}\n}\n()After\n");
}

}  // namespace

TEST_F(GroupChoiceRunners, AnAgreedGroupChoiceMovesBothRunnersToTheOptionsBody) {
    ChoiceSelectPageWindow* here = StartHere(ThreeOptions());
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(here->AnswerType(), ChoiceAnswerType::Group);
    EXPECT_EQ(playback->State(), PlaybackState::SelectChoices) << "the runner started the shared choice";
    EXPECT_EQ(playback->ChoiceStartCommandId(), 1);
    ChoiceSelectPageWindow* there = StartPartner(ThreeOptions());
    ASSERT_NE(there, nullptr);
    EXPECT_EQ(partnerPages.answerType, ChoiceAnswerType::Group);
    EXPECT_EQ(partnerPlayback->State(), PlaybackState::SelectChoices);
    EXPECT_EQ(groupEvents, std::vector<std::string>{"begin MAJORITY_CHOICE"})
        << "only the room's master tells the server that the choice begins";
    Seconds(0.7);

    ASSERT_TRUE(here->SelectOption(4));
    Frames(30);
    EXPECT_EQ(runner->CommandId(), 1) << "this runner waits for the partner's pick";
    ASSERT_TRUE(there->SelectOption(4));
    ASSERT_TRUE(BothWaitAt(5)) << "here at " << runner->CommandId() << ", there at " << partner->CommandId();
    EXPECT_TRUE(ui->IsSelectedChoice);
    // Both runners keep their progress in this process's one in-game UI manager.
    ASSERT_FALSE(ui->SelectedChoiceCommandIdList.empty());
    EXPECT_EQ(ui->SelectedChoiceCommandIdList.back(), 5) << "the agreed pick counts as this player's";
    EXPECT_EQ(host.ChoicePage(), nullptr);
    EXPECT_EQ(partnerPages.page.Get(), nullptr);
    EXPECT_EQ(playback->State(), PlaybackState::Playing);
    EXPECT_EQ(partnerPlayback->State(), PlaybackState::Playing);
}

TEST_F(GroupChoiceRunners, TheViewersRunnerFollowsThePartnersPick) {
    // The answering character is this device's: it answers; the partner's device watches.
    PlayAs("c1");
    ChoiceSelectPageWindow* here = StartHere(ThreeOptions("ans:c1"));
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(here->AnswerType(), ChoiceAnswerType::Solo);
    PlayAs("c2");
    ChoiceSelectPageWindow* there = StartPartner(ThreeOptions("ans:c1"));
    ASSERT_NE(there, nullptr);
    EXPECT_EQ(partnerPages.answerType, ChoiceAnswerType::Viewer);
    EXPECT_EQ(groupEvents, std::vector<std::string>{"begin CHOICE"});
    Seconds(0.7);

    ASSERT_TRUE(here->SelectOption(6));
    ServerLogContext::SelectId = "6";
    ASSERT_TRUE(
        RunUntil([&] { return partnerPlayback->SelectChoicePhase_() == SelectChoicePhase::Select; }, 60))
        << "the partner's pick reaches the viewer";
    EXPECT_EQ(ServerLogContext::IsSelect, "0") << "the viewer's figures say the pick was the partner's";
    EXPECT_EQ(ServerLogContext::SelectId, "");
    ASSERT_TRUE(BothWaitAt(7)) << "here at " << runner->CommandId() << ", there at " << partner->CommandId();
    EXPECT_EQ(partnerPages.page.Get(), nullptr) << "the viewer's page closed";
}

TEST_F(GroupChoiceRunners, WithoutTheRoomTheRunnerStartsNoSharedChoice) {
    group->Client()->Client()->Disconnect();
    Frames(2);
    ChoiceSelectPageWindow* here = StartHere(ThreeOptions());
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(playback->State(), PlaybackState::Playing);
    EXPECT_TRUE(groupEvents.empty());
}
