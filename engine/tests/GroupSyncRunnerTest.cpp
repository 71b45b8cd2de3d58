// The runner meets the partner in group play: at a synchronisation point, and at a choice restart
// past the resume point, it waits behind the waiting modal until the playback controller reports
// the meeting. This device's runner plays on the game manager (its save kept in memory); the
// partner's device is a playback controller with a save of its own in the same loopback room,
// whose position the test moves; the stand-in server answers the group saves in process.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/testing/ApiTestServer.h"
#include "data/UserSaveData.h"
#include "engine/CommandThreadV1.h"
#include "engine/testing/LivePageStage.h"
#include "pages/testing/GroupPlayStage.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "ui/ModalWaitingScenario.h"

using namespace game;

namespace {

class InProcessServer : public game::testing::ApiTestServer {
protected:
    InProcessServer() : ApiTestServer(game::testing::ServerLink::InProcess) {}
};

class GroupSyncRunner
    : public game::testing::GroupPlayStage<game::testing::LivePageStageOn<InProcessServer>> {
protected:
    void SetUp() override {
        GroupPlayStage::SetUp();
        ASSERT_TRUE(Authorize());
        ASSERT_TRUE(LoadManifest(R"(<?xml version="1.0" encoding="utf-8"?>
<manifest name="Group" package="net.sorvane.group" version="1"><engine version="1"/>
  <episodes><episode id="1" name="Together"><chapters>
    <chapter id="1" name="Meeting" path="scripts/c1.txt"/>
  </chapters></episode></episodes>
</manifest>)"));
        GroupScenarioIdentity identity;
        identity.PlayerId = 101;
        identity.PartnerMatchingIdentifiers = std::vector<std::string>{PartnerNickName};
        Game().GroupScenarioIdentity = identity;
        auto save = std::make_shared<UserSaveData>();
        save->DramaId = 7;
        save->EpisodeId = 1;
        save->ChapterId = 1;
        Game().UseSaveInMemory(save);
        partnerSave = std::make_shared<UserSaveData>();
        partnerSave->DramaId = 7;
        partnerSave->EpisodeId = 1;
        partnerSave->ChapterId = 1;
        partnerPlayback->SetSaveData(partnerSave);
        ASSERT_TRUE(game::testing::PlayTogether(
            *playback, *save, *partnerPlayback, *partnerSave,
            [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); }));
    }

    // This device's runner starts the script at `at` and plays to its first wait for input.
    void Play(const std::string& script, int at) {
        runner = &StartChapter<CommandThreadV1>(script, at);
        runner->Load(at);
        ASSERT_TRUE(RunUntil([&] { return runner->STATUS() != COMMAND_STATUS::INITIALIZING; }, 60));
        runner->Run();
        ASSERT_TRUE(RunUntil([&] { return runner->STATUS() == COMMAND_STATUS::WAITING; }, 120))
            << Log().Tail();
    }
    bool WaitingModalShown() const {
        const ModalWaitingScenario* modal =
            platform::scene::World::Current().FindObjectOfType<ModalWaitingScenario>();
        return modal && modal->GetGameObject().ActiveInHierarchy();
    }
    // The runner stands at `id` behind the waiting modal, and stays there while the partner does not come.
    void WaitsForThePartnerAt(int id) {
        ASSERT_TRUE(RunUntil([&] { return runner->CommandId() == id && WaitingModalShown(); }, 120))
            << "at " << runner->CommandId() << "\n"
            << Log().Tail();
        Seconds(5);
        EXPECT_EQ(runner->CommandId(), id);
        EXPECT_NE(runner->STATUS(), COMMAND_STATUS::WAITING) << "not at a line: at the meeting";
        EXPECT_TRUE(WaitingModalShown());
        EXPECT_EQ(runner->StoppedAtCommand(), 0) << "the run does not stop at the meeting";
    }

    std::shared_ptr<UserSaveData> partnerSave;
    int partnerMet = 0;
};

// 1 line, 2 the synchronisation point, 3 line.
constexpr const char* kSyncPoint = "()One\nwait_sync\n()Two\n";

TEST_F(GroupSyncRunner, ASynchronisationPointWaitsBehindTheWaitingModalUntilThePartnerArrives) {
    ASSERT_NO_FATAL_FAILURE(Play(kSyncPoint, 1));
    runner->Next();
    ASSERT_NO_FATAL_FAILURE(WaitsForThePartnerAt(2));
    EXPECT_EQ(playback->State(), PlaybackState::SyncCommand);
    EXPECT_TRUE(Calls("050020").empty()) << "nothing is saved before the partner is there";

    partnerSave->CommandId = 2;
    ASSERT_TRUE(partnerPlayback->StartSyncCommand([this] { ++partnerMet; }));
    ASSERT_TRUE(RunUntil(
        [&] { return runner->CommandId() == 3 && runner->STATUS() == COMMAND_STATUS::WAITING; }, 600))
        << Log().Tail();
    EXPECT_EQ(partnerMet, 1);
    ASSERT_TRUE(RunUntil([&] { return !WaitingModalShown(); }, 60)) << "the modal goes with the meeting";
    EXPECT_EQ(Game().LoadedSaveData->SyncCommandId, 2) << "the point met at is the save's sync point";
    EXPECT_EQ(partnerSave->SyncCommandId, 2);
    EXPECT_EQ(Calls("050020").size(), 2u) << "each device's group save";
    EXPECT_EQ(Calls("050022").size(), 1u) << "this device hosts: its save carries the end flags";
}

TEST_F(GroupSyncRunner, AGameOverWaitsForThePartnerBeforeItsPageOpens) {
    ASSERT_NO_FATAL_FAILURE(Play("()One\ngame_over\n()Never\n", 1));
    runner->Next();
    ASSERT_NO_FATAL_FAILURE(WaitsForThePartnerAt(2));
    EXPECT_NE(runner->STATUS(), COMMAND_STATUS::TERMINATED) << "the game over waits";
    partnerSave->CommandId = 2;
    ASSERT_TRUE(partnerPlayback->StartSyncCommand([this] { ++partnerMet; }));
    ASSERT_TRUE(RunUntil([&] { return runner->STATUS() == COMMAND_STATUS::TERMINATED; }, 600))
        << Log().Tail();
    EXPECT_EQ(partnerMet, 1);
    EXPECT_FALSE(WaitingModalShown());
}

TEST_F(GroupSyncRunner, TheRunningStoryPutsTheWaitingModalUpOnceAndTakesItDown) {
    const auto shownModals = [] {
        int count = 0;
        platform::scene::World::Current().ForEachActiveObject([&](platform::scene::GameObject& o) {
            if (o.GetComponent<ModalWaitingScenario>()) ++count;
            return true;
        });
        return count;
    };
    Game().ShowWaitingForPartner(true);
    Game().ShowWaitingForPartner(true);
    Frames(2);
    EXPECT_EQ(shownModals(), 1) << "a second call while it is up opens no second modal";
    Game().ShowWaitingForPartner(false);
    ASSERT_TRUE(RunUntil([&] { return shownModals() == 0; }, 60));
    Game().ShowWaitingForPartner(false);  // nothing to take down
    Game().ShowWaitingForPartner(true);
    ASSERT_TRUE(RunUntil([&] { return shownModals() == 1; }, 60)) << "it can be put up again";
}

TEST_F(GroupSyncRunner, WithoutAPlaybackThatMeetsTheRunnerGoesOn) {
    // This device's playback is busy with a QTE, so it refuses the meeting.
    ASSERT_TRUE(playback->StartQTETiming());
    ASSERT_NO_FATAL_FAILURE(Play(kSyncPoint, 1));
    runner->Next();
    ASSERT_TRUE(RunUntil(
        [&] { return runner->CommandId() == 3 && runner->STATUS() == COMMAND_STATUS::WAITING; }, 120))
        << Log().Tail();
    EXPECT_TRUE(Log().Contains("Command 2: the group playback refused the meeting with the partner"));
    EXPECT_FALSE(WaitingModalShown());
}

// 1 choice, 2 option A, 3 its line, 4 the restart, 5 option B, 6 its line, 7 end, 8 after.
std::string Restarting(const std::string& restart) {
    return "choice\n{\nA\n{\n()a\n" + restart + "\n}\nB\n{\n()b\n}\n}\n()After\n";
}

TEST_F(GroupSyncRunner, AChoiceRestartPastTheResumePointGoesBackToTheChoiceWithThePartner) {
    // Resumed inside option A: the restart lies after the resume point.
    ASSERT_NO_FATAL_FAILURE(Play(Restarting("choice_restart"), 3));
    ASSERT_EQ(runner->CommandId(), 3);
    runner->Next();
    ASSERT_NO_FATAL_FAILURE(WaitsForThePartnerAt(4));
    EXPECT_EQ(playback->State(), PlaybackState::SyncRestartChoiceCommand);

    partnerSave->CommandId = 4;
    ASSERT_TRUE(partnerPlayback->StartSyncRestartChoiceCommand([this] { ++partnerMet; }));
    ASSERT_TRUE(RunUntil([&] { return host.ChoicePage() != nullptr; }, 600)) << Log().Tail();
    EXPECT_EQ(runner->CommandId(), 1) << "back at the choice";
    EXPECT_EQ(partnerMet, 1);
    EXPECT_EQ(playback->State(), PlaybackState::SelectChoices) << "the choice is shared again";
    EXPECT_FALSE(WaitingModalShown());
    EXPECT_TRUE(Calls("050020").empty()) << "a restart meeting saves nothing";
}

TEST_F(GroupSyncRunner, AChoiceRestartWithoutSyncGoesBackAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Play(Restarting("choice_restart(noSync:true)"), 3));
    runner->Next();
    ASSERT_TRUE(RunUntil([&] { return host.ChoicePage() != nullptr; }, 120)) << Log().Tail();
    EXPECT_EQ(runner->CommandId(), 1);
    EXPECT_FALSE(WaitingModalShown());
    EXPECT_EQ(playback->SyncCommandPhase_(), SyncCommandPhase::End) << "no meeting was started";
}

}  // namespace
