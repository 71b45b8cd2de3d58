// The meeting of two devices at a synchronisation point and at a choice restart, in one process:
// each device has its own realtime session in one room of the in-process room service, group
// manager, playback controller and save (whose position is what the device publishes as "ci"),
// against the stand-in server answering in process. A meeting passes only once every player
// stands there; at a synchronisation point each device then saves the point and sends its own
// group save, the host's with the host's kind; a refused save is sent again on the retry
// schedule while the meeting waits.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/testing/ApiTestServer.h"
#include "app/GlobalSceneManager.h"
#include "app/testing/StartTestModals.h"
#include "data/UserSaveData.h"
#include "engine/CommandThreadV1.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"

namespace {

using namespace game;
using game::testing::PartnerIn;

class SyncCommand : public game::testing::ApiTestServer {
protected:
    SyncCommand() : ApiTestServer(game::testing::ServerLink::InProcess) {}

    struct Device {
        GroupScenarioManager* Group = nullptr;
        GroupScenarioPlaybackController* Playback = nullptr;
        std::shared_ptr<UserSaveData> Save;
        int Met = 0;  // how often the meeting's callback ran

        bool Meet() {
            return Playback->StartSyncCommand([this] { ++Met; });
        }
        bool MeetAtRestart() {
            return Playback->StartSyncRestartChoiceCommand([this] { ++Met; });
        }
        RealtimePlayer& Local() const { return *Group->Client()->GetLocalPlayer(); }
        const RealtimePlayer* Partner() const { return PartnerIn(*Group->Client()); }
        SyncCommandPhase Phase() const { return Playback->SyncCommandPhase_(); }
    };

    void SetUp() override {
        ApiTestServer::SetUp();
        ASSERT_TRUE(Authorize());
        GroupScenarioIdentity identity;
        identity.PlayerId = 101;
        identity.PartnerMatchingIdentifiers = std::vector<std::string>{"nick-B"};
        Game().GroupScenarioIdentity = identity;
        Game().IsSolo = false;
        // The server client's errors and the retry question reach the recorded dialogs.
        CreateObject("SceneManagers").AddComponent<GlobalSceneManager>();
        modals = &CreateObject("Modals").AddComponent<game::testing::RecordingStartModals>();
        GlobalSceneManager::RegisterModalInterface(modals);
        service.Install();
        a = MakeDevice("A");
        b = MakeDevice("B");
        // A creates the room: A hosts.
        ASSERT_TRUE(game::testing::MeetInRoom({a.Group->Client(), b.Group->Client()}, Run()));
        ASSERT_TRUE(game::testing::PlayTogether(*a.Playback, *a.Save, *b.Playback, *b.Save, Run()));
        ASSERT_TRUE(a.Group->Client()->IsLocalPlayerHost());
    }
    void TearDown() override {
        ApiTestServer::TearDown();
        service.Uninstall();
    }

    Device MakeDevice(const std::string& name) {
        Device d;
        d.Group = &CreateObject("Group" + name).AddComponent<GroupScenarioManager>();
        d.Group->SetClient(std::make_unique<RealtimeSession>());
        game::testing::ConnectSession(*d.Group->Client(), "nick-" + name);
        d.Playback = &CreateObject("Playback" + name).AddComponent<GroupScenarioPlaybackController>();
        d.Playback->SetClient(d.Group->Client());
        d.Save = std::make_shared<UserSaveData>();
        d.Save->DramaId = 7;
        d.Save->EpisodeId = 1;
        d.Save->ChapterId = 1;
        d.Save->CommandId = 4;
        d.Save->SyncCommandId = 4;
        d.Playback->SetSaveData(d.Save);
        return d;
    }
    std::function<bool(const std::function<bool()>&, int)> Run() {
        return [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); };
    }
    // Both devices stand at this command.
    void BothAt(int command) { a.Save->CommandId = b.Save->CommandId = command; }
    bool BothMet() {
        return RunUntil([&] { return a.Met > 0 && b.Met > 0; }, 600);
    }

    // The group saves the server took: the position and sync point each names, and whether its
    // batch was the host's (with the end flags, "050022").
    struct SentSave {
        std::string CommandId, SyncCommandId;
        bool Host = false;
    };
    std::vector<SentSave> Saves() {
        std::vector<SentSave> out;
        for (const platform::Value& batch : Batches()) {
            SentSave save;
            bool found = false;
            for (const platform::Value& call : batch.AsArray()) {
                if (call["id"].AsString() == "050020") {
                    found = true;
                    save.CommandId = call["command_id"].AsString();
                    save.SyncCommandId = call["sync_command_id"].AsString();
                }
                if (call["id"].AsString() == "050022") save.Host = true;
            }
            if (found) out.push_back(save);
        }
        return out;
    }
    // The next n group saves are refused; the report of each failed batch ("011004"), which the
    // server client sends before anything else, is answered as usual.
    void RefuseNextSaves(int n) {
        for (int i = 0; i < n; ++i) {
            standin::ScriptedReply refused;
            refused.XStatus = "2";
            Server.Script("/api", refused);
            Server.Script("/api", standin::ScriptedReply{});
        }
    }

    game::testing::LoopbackService service;
    game::testing::RecordingStartModals* modals = nullptr;
    Device a, b;
};

TEST_F(SyncCommand, BothDevicesSaveThePointTheyMetAtEachWithItsOwnKindOfGroupSave) {
    BothAt(20);
    ASSERT_TRUE(a.Meet());
    EXPECT_EQ(a.Playback->State(), PlaybackState::SyncCommand);
    EXPECT_EQ(a.Local().SyncCommandState(), SyncCommandState::Syncing);
    ASSERT_TRUE(b.Meet());
    ASSERT_TRUE(BothMet()) << Log().Tail();

    const std::vector<SentSave> saves = Saves();
    ASSERT_EQ(saves.size(), 2u) << "each device sends its own save";
    for (const SentSave& s : saves) {
        EXPECT_EQ(s.CommandId, "20");
        EXPECT_EQ(s.SyncCommandId, "20");
    }
    EXPECT_NE(saves[0].Host, saves[1].Host) << "one host's save and one guest's";
    for (Device* d : {&a, &b}) {
        EXPECT_EQ(d->Save->SyncCommandId, 20);
        EXPECT_EQ(d->Playback->State(), PlaybackState::Playing);
        EXPECT_EQ(d->Phase(), SyncCommandPhase::End);
        EXPECT_EQ(d->Local().SyncCommandState(), SyncCommandState::Synced)
            << "Synced stays after the meeting";
    }
    // The next progress publication tells the partner the new synchronisation point.
    ASSERT_TRUE(RunUntil(
        [&] {
            return a.Partner()->PlayerProperties.LatestSyncPoint.GetValue() == 20 &&
                   b.Partner()->PlayerProperties.LatestSyncPoint.GetValue() == 20;
        },
        120));
    Frames(30);
    EXPECT_EQ(a.Met, 1) << "the callback runs once";
    EXPECT_EQ(b.Met, 1);
    EXPECT_EQ(Saves().size(), 2u);
}

TEST_F(SyncCommand, APartnerNotYetThereIsWaitedForWithoutATimeLimit) {
    a.Save->CommandId = 20;
    b.Save->CommandId = 17;
    ASSERT_TRUE(a.Meet());
    Seconds(45);
    EXPECT_EQ(a.Playback->State(), PlaybackState::SyncCommand);
    EXPECT_EQ(a.Phase(), SyncCommandPhase::SyncCommandId) << "waiting for the partner's \"ci\"";
    EXPECT_EQ(a.Met, 0);
    EXPECT_TRUE(Saves().empty()) << "nothing is saved before both are there";
    EXPECT_FALSE(a.Playback->DoErrorCheck) << "a present partner is no absence";

    // The partner arrives; its "ci" reaches this device up to a publication later.
    b.Save->CommandId = 20;
    ASSERT_TRUE(b.Meet());
    ASSERT_TRUE(BothMet()) << Log().Tail();
    EXPECT_EQ(Saves().size(), 2u);
    EXPECT_EQ(a.Save->SyncCommandId, 20);
}

TEST_F(SyncCommand, APartnerThatMetHereAndWentOnStillLetsTheLateDevicePass) {
    // B stands at the point but has not started its meeting yet (its runner is still presenting):
    // A sees B's "ci" there and no Syncing, meets, saves and goes on.
    BothAt(20);
    ASSERT_TRUE(a.Meet());
    ASSERT_TRUE(RunUntil([&] { return a.Met > 0; }, 600)) << Log().Tail();
    ASSERT_EQ(Saves().size(), 1u);
    a.Save->CommandId = 26;
    ASSERT_TRUE(RunUntil([&] { return b.Partner()->PlayerProperties.CommandId.GetValue() == 26; }, 120));
    // B's meeting no longer finds A at the point; A's synchronisation point ("ls") says it met
    // there, so B does not wait for ever.
    ASSERT_TRUE(b.Meet());
    ASSERT_TRUE(RunUntil([&] { return b.Met > 0; }, 600)) << "B at phase " << static_cast<int>(b.Phase());
    EXPECT_EQ(b.Save->SyncCommandId, 20);
    EXPECT_EQ(Saves().size(), 2u);
}

// 1 choice, 2 A, 3 restart, 4 B, 5 its line, 6 restart, 7 end, 8 after.
constexpr const char* kRestarts =
    "choice\n{\nA\n{\nchoice_restart\n}\nB\n{\n()b\nchoice_restart\n}\n}\n()After\n";

TEST_F(SyncCommand, ARestartMeetingPassesWithTheTwoOnDifferentChoiceRestartsAndSavesNothing) {
    StartChapter<CommandThreadV1>(kRestarts);
    EXPECT_TRUE(a.Playback->IsChoiceRestartCommand(3));
    EXPECT_TRUE(a.Playback->IsChoiceRestartCommand(6));
    EXPECT_FALSE(a.Playback->IsChoiceRestartCommand(4)) << "an option";
    EXPECT_FALSE(a.Playback->IsChoiceRestartCommand(99));

    a.Save->CommandId = 3;
    b.Save->CommandId = 5;  // still in option B's body
    ASSERT_TRUE(a.MeetAtRestart());
    Seconds(5);
    EXPECT_EQ(a.Phase(), SyncCommandPhase::SyncCommandId) << "the partner is on no restart yet";
    b.Save->CommandId = 6;
    ASSERT_TRUE(b.MeetAtRestart());
    ASSERT_TRUE(BothMet()) << Log().Tail();
    EXPECT_EQ(a.Playback->State(), PlaybackState::Playing);
    EXPECT_EQ(b.Playback->State(), PlaybackState::Playing);
    Frames(30);
    EXPECT_TRUE(Saves().empty()) << "a restart meeting sends no save";
    EXPECT_EQ(a.Save->SyncCommandId, 4) << "nor moves the synchronisation point";

    // The next time round, B met and went back to the choice before A saw it on its restart.
    b.Save->CommandId = 1;
    ASSERT_TRUE(a.MeetAtRestart());
    ASSERT_TRUE(RunUntil([&] { return a.Met == 2; }, 600)) << "the partner back at the choice counts as met";
}

TEST_F(SyncCommand, AMeetingIsRefusedWhileAnotherOperationRunsAndRefusesOthersWhileItRuns) {
    const struct {
        const char* name;
        std::function<bool(GroupScenarioPlaybackController&)> start;
        PlaybackState state;
    } running[] = {
        {"choice", [](auto& p) { return p.StartSelectChoices(7, ChoiceAnswerType::Group); },
         PlaybackState::SelectChoices},
        {"timing QTE", [](auto& p) { return p.StartQTETiming(); }, PlaybackState::QTETiming},
        {"chapter end", [](auto& p) { return p.StartSyncScenarioEnd([](bool) {}); },
         PlaybackState::ScenarioEnd},
        {"restart meeting", [](auto& p) { return p.StartSyncRestartChoiceCommand([] {}); },
         PlaybackState::SyncRestartChoiceCommand},
    };
    for (const auto& r : running) {
        SCOPED_TRACE(r.name);
        // A fresh pair of devices in a room of their own for each operation.
        Device c = MakeDevice(std::string("C") + r.name);
        Device d = MakeDevice(std::string("D") + r.name);
        ASSERT_TRUE(game::testing::MeetInRoom({c.Group->Client(), d.Group->Client()}, Run(),
                                              std::string("room ") + r.name));
        ASSERT_TRUE(game::testing::PlayTogether(*c.Playback, *c.Save, *d.Playback, *d.Save, Run()));
        ASSERT_TRUE(r.start(*c.Playback));
        bool called = false;
        EXPECT_FALSE(c.Playback->StartSyncCommand([&] { called = true; }));
        EXPECT_FALSE(c.Playback->StartSyncRestartChoiceCommand([&] { called = true; }));
        EXPECT_EQ(c.Playback->State(), r.state) << "the running operation goes on";
        Seconds(2);
        EXPECT_FALSE(called);
    }

    // While this device meets: the other operations are refused, and so is a second meeting,
    // whose callback is not kept.
    BothAt(30);
    ASSERT_TRUE(a.Meet());
    int second = 0;
    EXPECT_FALSE(a.Playback->StartSyncCommand([&] { ++second; }));
    EXPECT_FALSE(a.Playback->StartSelectChoices(7, ChoiceAnswerType::Group));
    EXPECT_FALSE(a.Playback->StartQTETiming());
    EXPECT_FALSE(a.Playback->StartSyncScenarioEnd([](bool) {}));
    EXPECT_FALSE(a.Playback->SelectChoiceOutGame(
        1, [] {}, [](ChoiceFailureReason) {}));
    EXPECT_EQ(a.Playback->State(), PlaybackState::SyncCommand);
    ASSERT_TRUE(b.Meet());
    ASSERT_TRUE(BothMet());
    Frames(30);
    EXPECT_EQ(a.Met, 1);
    EXPECT_EQ(second, 0) << "the refused meeting's callback never runs";
}

TEST_F(SyncCommand, ARefusedGroupSaveIsSentAgainAfterOneTwoAndFourSecondsThenThePlayerIsAsked) {
    RefuseNextSaves(4);
    int taken = 0;
    const auto sends = [&] { return Calls("050020").size(); };
    a.Playback->RequestGroupEpisodeSave(GroupEventType::SyncCommand, [&] { ++taken; });
    const double delays[] = {1, 2, 4};
    for (std::size_t failure = 1; failure <= 3; ++failure) {
        SCOPED_TRACE(failure);
        ASSERT_TRUE(Pump([&] { return modals->Dialogs.size() == failure; })) << "the server client's error";
        const std::size_t before = sends();
        modals->PressOk();
        Seconds(delays[failure - 1] - 0.2);
        EXPECT_EQ(sends(), before) << "not sent again before the delay";
        ASSERT_TRUE(Pump([&] { return sends() == before + 1; }, 1)) << "sent again after the delay";
    }
    ASSERT_TRUE(Pump([&] { return modals->Dialogs.size() == 4; }));
    modals->PressOk();
    ASSERT_TRUE(Pump([&] { return modals->Dialogs.size() == 5; })) << "the fourth refusal asks the player";
    EXPECT_EQ(modals->Dialogs.back(), MasterDataManager::Localised("NETWORK_DEFAULT_ERROR") + "|" +
                                          MasterDataManager::Localised("TITLE_ERROR"));
    Seconds(20);
    EXPECT_EQ(sends(), 4u) << "nothing is sent while the player is asked";
    EXPECT_EQ(taken, 0);
    modals->PressOk();
    ASSERT_TRUE(Pump([&] { return taken == 1; })) << "OK sends again, and the server takes it";
    EXPECT_EQ(sends(), 5u);
    Seconds(10);
    EXPECT_EQ(sends(), 5u);
    EXPECT_EQ(taken, 1);
}

TEST_F(SyncCommand, AMeetingWaitsForItsRefusedSaveAndThePartnerWaitsForIt) {
    RefuseNextSaves(1);
    BothAt(20);
    ASSERT_TRUE(a.Meet());
    ASSERT_TRUE(b.Meet());
    ASSERT_TRUE(Pump([&] { return modals->Dialogs.size() == 1; })) << Log().Tail();
    // One device's save was refused: it stays Syncing, waiting for the server; the other waits for it.
    Seconds(3);
    Device& refused = a.Phase() == SyncCommandPhase::WaitApiResponse ? a : b;
    Device& other = &refused == &a ? b : a;
    EXPECT_EQ(refused.Phase(), SyncCommandPhase::WaitApiResponse);
    EXPECT_EQ(refused.Local().SyncCommandState(), SyncCommandState::Syncing);
    EXPECT_EQ(other.Phase(), SyncCommandPhase::SyncState) << "the partner still shows Syncing";
    EXPECT_EQ(a.Met + b.Met, 0);
    modals->PressOk();
    ASSERT_TRUE(BothMet()) << Log().Tail();
    EXPECT_EQ(Calls("050020").size(), 3u) << "the refused save was sent once more";
    EXPECT_EQ(refused.Save->SyncCommandId, 20);
}

TEST_F(SyncCommand, AMeetingStandsStillWhileThePartnerIsAwayAndGoesOnWhenItIsBack) {
    BothAt(20);
    ASSERT_TRUE(a.Meet());
    ASSERT_TRUE(RunUntil([&] { return a.Phase() == SyncCommandPhase::SyncCommandId; }, 120));
    const int partner = a.Partner()->ActorNumber;
    game::testing::ServiceOf(*a.Group->Client()).InjectPlayerLeft(partner, true);
    ASSERT_TRUE(RunUntil([&] { return a.Playback->DoErrorCheck; }, 30));
    ASSERT_TRUE(b.Meet());
    Seconds(10);
    EXPECT_EQ(a.Playback->State(), PlaybackState::SyncCommand);
    EXPECT_EQ(a.Phase(), SyncCommandPhase::SyncCommandId) << "frozen where it stood";
    EXPECT_EQ(a.Met, 0);
    EXPECT_GT(a.Playback->WaitTimeToError, 0.0f);
    game::testing::ServiceOf(*a.Group->Client()).InjectPlayerEntered(partner);
    ASSERT_TRUE(BothMet()) << Log().Tail();
    EXPECT_FALSE(a.Playback->DoErrorCheck);
    EXPECT_EQ(a.Save->SyncCommandId, 20);
}

}  // namespace
