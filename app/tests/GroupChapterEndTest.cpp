// The group chapter end on two devices in one process, against the stand-in server answering in
// process: this device's game manager ends the chapter while the partner's device (its own
// realtime session, group manager and playback controller in the same room) reaches each
// checkpoint as the test says. The host saves as the host ("050020" with "050022") and asks for
// the clear, handing the partner its bonus by event 9; the guest saves as a guest, asks for no
// clear and keeps the bonus the host's event brings.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/testing/ApiTestServer.h"
#include "app/GameManager.h"
#include "data/GameClearInfo.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "gamescreen/GameClearUI.h"
#include "gamescreen/GameUIManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimePlayer.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"
#include "platform/scene/World.h"
#include "ui/ModalWaitingScenario.h"

namespace {

using namespace game;
using Start = bool (GroupScenarioPlaybackController::*)(std::function<void(bool)>);

constexpr std::int32_t kDrama = 7;

class GroupChapterEndTest : public game::testing::ApiTestServer {
protected:
    GroupChapterEndTest() : ApiTestServer(game::testing::ServerLink::InProcess) {}

    struct Device {
        GroupScenarioManager* Group = nullptr;
        GroupScenarioPlaybackController* Playback = nullptr;
        std::shared_ptr<UserSaveData> Save;
        std::optional<bool> Result;
        bool Begin(Start start) {
            Result.reset();
            return (Playback->*start)([this](bool ok) { Result = ok; });
        }
    };

    void SetUp() override {
        ApiTestServer::SetUp();
        Game = &AddGameManager<GameManager>();
        Game->SetPackageName("net.sorvane.group", false);
        ASSERT_TRUE(LoadManifest(R"(<?xml version="1.0" encoding="utf-8"?>
<manifest name="Group" package="net.sorvane.group" version="1"><engine version="1"/>
  <episodes><episode id="1" name="Together"><chapters>
    <chapter id="1" name="Meeting" path="scripts/c1.txt"/>
    <chapter id="2" name="Parting" path="scripts/c2.txt"/>
  </chapters></episode></episodes>
</manifest>)"));
        Server.WithHandlers([](standin::StandinHandlers& h) {
            bool ok = false;
            auto& drama = h.State().Catalogue.Drama;
            drama.Set("drama_id", platform::Value(kDrama));
            drama.Set("episode_list", standin::StandinHandlers::FromJson(
                R"([{"episode_id": 1, "key": "ep1", "title": "Together", "desc": "", "story_id": 1,
                    "episode_type": 1, "chapter_num": 2, "drama_id": 7}])", ok));
            h.State().UserStatus.Set("matching_identifier", platform::Value("matching-A"));
        });
        ASSERT_TRUE(Authorize());
        service.Install();
    }
    void TearDown() override {
        ApiTestServer::TearDown();
        service.Uninstall();
    }

    // This device (the game manager's) and the partner's; the one that joins first hosts.
    void MakeDevices(bool thisDeviceHosts) {
        own = MakeDevice("A");
        partner = MakeDevice("B");
        RealtimeSession* first = own.Group->Client();
        RealtimeSession* second = partner.Group->Client();
        if (!thisDeviceHosts) std::swap(first, second);
        ASSERT_TRUE(game::testing::MeetInRoom(
            {first, second},
            [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); }));
        for (Device* d : {&own, &partner}) {
            d->Playback->Initialize(true);
            d->Playback->EndLoading();
        }
        ASSERT_TRUE(Pump([&] { return own.Playback->IsPlayable() && partner.Playback->IsPlayable(); }));
        ASSERT_EQ(own.Group->IsHost(), thisDeviceHosts);
        Game->GroupScenarioPlaybackController = own.Playback;
        game::GroupScenarioIdentity identity;
        identity.PlayerId = 101;
        identity.PartnerMatchingIdentifiers = std::vector<std::string>{"matching-B"};
        Game->GroupScenarioIdentity = identity;
        DramaMasterData drama;
        drama.DramaId = kDrama;
        Game->LoadedDramaData = drama;
        Game->LoadedSaveData = own.Save;
    }
    Device MakeDevice(const std::string& name) {
        Device d;
        d.Group = &CreateObject("Group" + name).AddComponent<GroupScenarioManager>();
        d.Group->SetClient(std::make_unique<RealtimeSession>());
        game::testing::ConnectSession(*d.Group->Client(), "matching-" + name);
        d.Playback = &CreateObject("Playback" + name).AddComponent<GroupScenarioPlaybackController>();
        d.Playback->SetClient(d.Group->Client());
        d.Save = std::make_shared<UserSaveData>();
        d.Save->DramaId = kDrama;
        d.Save->EpisodeId = 1;
        d.Save->StoryId = 1;
        d.Save->ChapterId = 1;
        d.Save->CommandId = 9;
        d.Playback->SetSaveData(d.Save);
        return d;
    }
    static bool WaitingModalShown() {
        const ModalWaitingScenario* modal =
            platform::scene::World::Current().FindObjectOfType<ModalWaitingScenario>();
        return modal && modal->GetGameObject().ActiveInHierarchy();
    }
    static bool ClearScreenOpen(const GameUIManager& ui) {
        const auto* screen = dynamic_cast<const GameClearUI*>(ui.ClearScreen());
        return screen && screen->GetGameObject().ActiveInHierarchy();
    }
    // This device's chapter end on its in-game screen, with the partner at every checkpoint.
    void EndOnTheChapterClearScreen(bool host) {
        GameUIManager& ui = CreateObject("GameUI").AddComponent<GameUIManager>();
        ui.BuildScreen();
        ASSERT_NO_FATAL_FAILURE(MakeDevices(host));
        Game->EndChapterScenarioGroup();
        ASSERT_TRUE(Pump([&] { return WaitingModalShown(); }, 1)) << "the chapter end waits for the partner";
        ASSERT_TRUE(PartnerReaches(&GroupScenarioPlaybackController::StartSyncScenarioEnd));
        ASSERT_TRUE(PartnerReaches(&GroupScenarioPlaybackController::StartSyncScenarioEndSaved));
        EXPECT_FALSE(ClearScreenOpen(ui));
        EXPECT_TRUE(WaitingModalShown());
        ASSERT_TRUE(PartnerReaches(&GroupScenarioPlaybackController::StartSyncScenarioEndSendClearAPI));
        ASSERT_TRUE(Pump([&] { return ClearScreenOpen(ui); })) << Log().Tail();
        ASSERT_TRUE(Pump([&] { return !WaitingModalShown(); }));
        EXPECT_EQ(Calls("050020").size(), 1u);
        EXPECT_EQ(Game->ChapterEnds(), 1);
    }
    // The partner reaches the checkpoint; true once both devices passed it.
    bool PartnerReaches(Start start) {
        return partner.Begin(start) && Pump([&] { return partner.Result.has_value(); }) && *partner.Result;
    }

    GameManager* Game = nullptr;
    game::testing::LoopbackService service;
    Device own, partner;
};

TEST_F(GroupChapterEndTest, TheHostSavesAsHostClearsAndHandsThePartnerItsBonus) {
    ASSERT_NO_FATAL_FAILURE(MakeDevices(true));
    Game->EndChapterScenarioGroup();
    Pump([] { return false; }, 1);
    EXPECT_TRUE(Calls("050020").empty()) << "the save waits for the partner's end";
    ASSERT_TRUE(PartnerReaches(&GroupScenarioPlaybackController::StartSyncScenarioEnd));
    ASSERT_TRUE(Pump([&] { return Calls("050020").size() == 1; })) << Log().Tail();
    EXPECT_EQ(Calls("050022").size(), 1u) << "the host's kind also sends its end flags";
    Pump([] { return false; }, 1);
    EXPECT_TRUE(Calls("050030").empty()) << "the clear waits for the partner's save";
    ASSERT_TRUE(PartnerReaches(&GroupScenarioPlaybackController::StartSyncScenarioEndSaved));
    ASSERT_TRUE(Pump([&] {
        return game::testing::PartnerIn(*own.Group->Client())->HasGameEndState(GameEndState::Saved);
    })) << "the partner's saved state is in on the host";
    // The partner's device takes no deliveries for now, so that what the host keeps shows alone.
    partner.Group->SetEnabled(false);
    ASSERT_TRUE(Pump([&] { return Calls("050030").size() == 1; })) << Log().Tail();
    Pump([] { return false; }, 0.5);
    // The host keeps its own entry of the reply...
    EXPECT_EQ(Users->EpisodeClearBonusData().MatchingIdentifier, "matching-A");
    EXPECT_EQ(Users->EpisodeClearBonusData().AssetNum, 10);
    // ...and event 9 brings the partner's device its entry (one user data serves both devices
    // here: emptied, it is filled again by the partner's receipt).
    Users->ClearGameClearInfo();
    partner.Group->SetEnabled(true);
    ASSERT_TRUE(Pump([&] { return Users->EpisodeClearBonusData().Granted(); })) << Log().Tail();
    EXPECT_EQ(Users->EpisodeClearBonusData().AssetNum, 10);
    ASSERT_TRUE(PartnerReaches(&GroupScenarioPlaybackController::StartSyncScenarioEndSendClearAPI));
    EXPECT_EQ(Game->ChapterEnds(), 1);
    EXPECT_FALSE(Game->activeThread);
}

TEST_F(GroupChapterEndTest, TheGuestSavesAsGuestAsksNoClearAndKeepsTheHostsBonus) {
    ASSERT_NO_FATAL_FAILURE(MakeDevices(false));
    Game->EndChapterScenarioGroup();
    ASSERT_TRUE(PartnerReaches(&GroupScenarioPlaybackController::StartSyncScenarioEnd));
    ASSERT_TRUE(Pump([&] { return Calls("050020").size() == 1; })) << Log().Tail();
    EXPECT_TRUE(Calls("050022").empty()) << "a guest's save sends no end flags";
    ASSERT_TRUE(PartnerReaches(&GroupScenarioPlaybackController::StartSyncScenarioEndSaved));
    // The host (the partner here) sends the guest its bonus.
    ClearBonusEntry clear;
    clear.MatchingIdentifier = "matching-A";
    clear.AssetGroupId = 2;
    clear.AssetNum = 10;
    VideoBonusEntry video;
    video.MatchingIdentifier = "matching-A";
    video.AssetGroupId = 3;
    video.AssetNum = 1;
    RealtimeSession& host = *partner.Group->Client();
    ASSERT_TRUE(host.GetLocalPlayer()->SendGameEndBonusEvent(*host.Client(), clear, video, 4));
    ASSERT_TRUE(Pump([&] { return Users->EpisodeClearBonusData().Granted(); })) << Log().Tail();
    EXPECT_EQ(Users->EpisodeClearBonusData().AssetNum, 10);
    EXPECT_EQ(Users->EpisodeClearEndingInfo().EndingId, 4);
    ASSERT_TRUE(PartnerReaches(&GroupScenarioPlaybackController::StartSyncScenarioEndSendClearAPI));
    Pump([] { return false; }, 1);
    EXPECT_TRUE(Calls("050030").empty()) << "the guest asks for no clear";
    EXPECT_EQ(Game->ChapterEnds(), 1);
}

// On the in-game screen, host or guest: the waiting modal covers the chapter end until both devices
// passed every checkpoint, then the chapter-clear screen opens.
TEST_F(GroupChapterEndTest, TheHostReachesTheChapterClearScreenOnlyAfterTheLastCheckpoint) {
    ASSERT_NO_FATAL_FAILURE(EndOnTheChapterClearScreen(true));
    EXPECT_EQ(Calls("050022").size(), 1u) << "the host's save carries the end flags";
    EXPECT_EQ(Calls("050030").size(), 1u) << "the host asks for the clear";
}

TEST_F(GroupChapterEndTest, TheGuestReachesTheChapterClearScreenOnlyAfterTheLastCheckpoint) {
    ASSERT_NO_FATAL_FAILURE(EndOnTheChapterClearScreen(false));
    EXPECT_TRUE(Calls("050022").empty());
    EXPECT_TRUE(Calls("050030").empty());
}

// The room is lost while the clear is under way: the player's own matching identifier (from the
// user status) picks the entry kept, and the chapter end goes on without the partner.
TEST_F(GroupChapterEndTest, WithTheRoomGoneTheOwnMatchingIdentifierPicksTheBonus) {
    ASSERT_NO_FATAL_FAILURE(MakeDevices(true));
    Users->UserStatus().MatchingIdentifier = "matching-A";
    Game->EndChapterScenarioGroup();
    ASSERT_TRUE(PartnerReaches(&GroupScenarioPlaybackController::StartSyncScenarioEnd));
    ASSERT_TRUE(Pump([&] { return Calls("050020").size() == 1; })) << Log().Tail();
    own.Group->Client()->Client()->Disconnect();
    ASSERT_TRUE(Pump([&] { return Calls("050030").size() == 1; }, 30)) << Log().Tail();
    ASSERT_TRUE(Pump([&] { return Users->EpisodeClearBonusData().Granted(); })) << Log().Tail();
    EXPECT_EQ(Users->EpisodeClearBonusData().MatchingIdentifier, "matching-A");
    EXPECT_TRUE(Log().Contains("The group room is gone at the chapter clear")) << Log().Tail();
}

}  // namespace
