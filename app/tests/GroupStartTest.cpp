// The group-capable chapter starts against the stand-in server over loopback: a resumed start
// copies the player's scenario save into slot 1 and runs from its command (ResumeGame then
// restarts it at another command); a reply at chapter 0 is asked once more as a fresh start; a
// failing start is sent again later and later, a few times, then the player is asked. Also
// the flag of a connected room without a local player, and a game over's paid continue, which
// starts the episode again at the script's revert command. In a room the first command waits until
// the partner has loaded too, and the device that is ahead starts at the partner's sync point.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "app/testing/StartTestModals.h"
#include "canvas/CanvasManager.h"
#include "data/DownloadManager.h"
#include "data/DramaAssetProvider.h"
#include "data/MasterDataManager.h"
#include "data/ResourceProvider.h"
#include "data/UserSaveData.h"
#include "engine/CommandThreadV1.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/GameUIPageHost.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"
#include "pages/GameOverPageWindow.h"
#include "platform/drive/UiQuery.h"

namespace {

using platform::Value;

constexpr std::int32_t kDrama = 7;
constexpr std::int32_t kEpisode = 1;
constexpr const char* kPackage = "net.sorvane.group";
// SetUp stores the manifest under this key and puts the same key in the catalogue's manifest
// entry, so both uses must take it from here.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// One episode with one chapter. The asset hashes are the names SetUp uses for the stored files and
// the catalogue's resources, and the chapter's path and canvas must equal the asset paths. A
// renamed hash has to change in both places.
std::string Manifest() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<manifest name="Group" package="net.sorvane.group" version="1">
  <engine version="1"/>
  <episodes><episode id="1"><chapters>
    <chapter id="1" path="scripts/c1.txt" canvas="canvas/c1.xml">
      <assets>
        <asset hash="gscript1" path="scripts/c1.txt"/>
        <asset hash="gcanvas1" path="canvas/c1.xml"/>
      </assets>
    </chapter>
  </chapters></episode></episodes>
</manifest>)";
}

using game::testing::Json;

// Reports a fixed amount of free space, so that a start never depends on how full the disk of the
// machine running the tests is.
class SpaciousGameManager : public game::GameManager {
    PF_COMPONENT(SpaciousGameManager, game::GameManager)
protected:
    int AvailableSpaceMegabytes() const override { return 100000; }
};

class GroupStartTest : public game::testing::ApiTestServer {
protected:
    void SetUp() override {
        ApiTestServer::SetUp();
        Game = &AddGameManager<SpaciousGameManager>();
        Game->SetPackageName(kPackage, false);
        game::GroupScenarioIdentity identity;
        // The same player id as in the RoomConfirm reply below, and the partner identifier is the
        // one on the partner's scenario save.
        identity.PlayerId = 101;
        identity.PartnerMatchingIdentifiers = std::vector<std::string>{"pa-1"};
        Game->GroupScenarioIdentity = identity;
        CreateObject("Downloads").AddComponent<game::DownloadManager>();
        CreateObject("SceneManagers").AddComponent<game::GlobalSceneManager>();
        Modals = &CreateObject("Modals").AddComponent<game::testing::RecordingStartModals>();
        // Made before the first frame, so that no scene change of the start unloads them.
        Group = &CreateObject("Group").AddComponent<game::GroupScenarioManager>();
        CreateObject("GameUI").AddComponent<game::GameUIManager>().BuildScreen();
        game::ResourceProvider::SetProvider(std::make_unique<game::DramaAssetProvider>());

        // The script's message lines are commands 1 to 4, so a save at command 3 resumes at
        // "Three". Both files are stored under their hash, without the key that the manifest is
        // given.
        const std::pair<const char*, std::string> files[] = {
            {"gscript1", "()One\n()Two\n()Three\n()Four\n"},
            {"gcanvas1", R"(<canvas w="1080" h="1920"><layer name="bg" camera="background"/></canvas>)"},
        };
        Server.WithStore([&](standin::ObjectStore& store) {
            store.Put("group/manifest.xml", Manifest(), kKey);
            for (const auto& [hash, bytes] : files) store.Put(std::string("group/") + hash, bytes);
        });
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            auto& s = h.State();
            // SetOwnSave writes its entry under this same identifier; that is what tells the
            // player's save from the partner's "pa-1" in one list.
            s.UserStatus.Set("matching_identifier", Value("me-1"));
            auto& catalogue = s.Catalogue;
            catalogue.Drama.Set("drama_id", Value(kDrama));
            catalogue.Drama.Set("package_name", Value(kPackage));
            catalogue.Drama.Set("episode_list", Json(R"([{"episode_id": 1, "key": "ep1", "title": "Episode 1",
                "desc": "", "story_id": 1, "episode_type": 1, "chapter_num": 1, "drama_id": 7}])"));
            catalogue.Manifests.push_back(Json(std::string(R"({"url": "/store/group/manifest.xml",
                "hash": "gmanifest1", "version": "1", "key": ")") +
                                               kKey + R"(", "serial": 1, "drama_id": 7})"));
            for (const auto& [hash, bytes] : files)
                catalogue.Resources[hash] =
                    platform::ValueArray{Value(std::string("/store/group/") + hash), Value(hash), Value(hash),
                                         Value(""), Value(std::int32_t{1})};
            // The flags are JSON text inside the JSON reply, hence the escaped quotes. EFLG_MET
            // appears in no scenario save, so finding it in the local save proves that it came
            // from this reply.
            s.RoomConfirm = Json(R"({"player_data": {"player_id": 101, "end_flags": "{\"EFLG_MET\":1}",
                "chapter_flags": "", "is_clear": 0, "is_ending_new": 0, "open_ending_ids": []}})");
            // The partner's save stands where the player's own is put by each test.
            s.GroupEpisodes.ScenarioSaves[kDrama] = {Json(R"({"matching_identifier": "pa-1",
                "chara_name": "Bo", "chara_resource_id": "c02,l1", "episode_id": 1, "chapter_id": 1,
                "command_id": 2, "sync_command_id": 2, "story_id": 1, "serial": 1, "chapter_flags": ""})")};
        });
        ASSERT_TRUE(Authorize());
        game::GlobalSceneManager::RegisterModalInterface(Modals);
    }

    // The player's own scenario save on the server.
    void SetOwnSave(int chapter, int command) {
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            // Appends after the partner's save and replaces nothing, so a test calls this once,
            // before its request. Only chapter and command vary: the sync command stays 2 and the
            // chapter flag MET stays 2, which tests rely on.
            h.State().GroupEpisodes.ScenarioSaves[kDrama].push_back(Json(
                R"({"matching_identifier": "me-1", "chara_name": "Ann", "chara_resource_id": "c01,l2",
                    "episode_id": 1, "chapter_id": )" +
                std::to_string(chapter) + R"(, "command_id": )" + std::to_string(command) +
                R"(, "sync_command_id": 2, "story_id": 1, "serial": 1, "chapter_flags": "{\"MET\":2}"})"));
        });
    }
    void RefuseStarts(int n) {
        Server.WithHandlers([&](standin::StandinHandlers& h) { h.State().GroupEpisodes.RefuseStarts = n; });
    }
    // Lets the parameterised tests send the same request in either form; only the method called
    // differs.
    void Request(bool solo, bool resume) {
        if (solo)
            Game->RequestSoloGameStart(kDrama, kEpisode, 0, resume);
        else
            Game->RequestGroupGameStart(kDrama, kEpisode, 0, resume);
    }
    // Counts the logged start requests since the test began. Tests compare totals, so a start that
    // was sent again shows as one more.
    std::size_t Sends() { return Calls("050019").size(); }
    // Null while no thread is active, and also when the active one is of another type.
    game::CommandThreadV1* Runner() { return dynamic_cast<game::CommandThreadV1*>(Game->activeThread.Get()); }
    // Runs frames until a runner waits at a message line.
    game::CommandThreadV1* WaitingRunner(int attemptsBefore) {
        // The caller reads StartAttempts before its request and passes it in. Waiting for a higher
        // count keeps the runner of an earlier start from being taken for the new one; a first
        // start passes 0. Null means that a wait ran out, so callers assert on the result.
        if (!Pump([&] { return Game->StartAttempts() > attemptsBefore; })) return nullptr;
        game::CommandThreadV1* runner = Runner();
        if (!runner || !Pump([&] { return runner->STATUS() == game::COMMAND_STATUS::WAITING; }))
            return nullptr;
        return runner;
    }

    void TearDown() override {
        ApiTestServer::TearDown();
        // Runs for every test, including those that never installed the service, and comes after
        // the base's teardown so that the service is still in place during it.
        service.Uninstall();
    }
    // `group` on a session of the in-process room service, connected to its master under
    // `nickName` (in no room).
    void ConnectToService(game::GroupScenarioManager& group, const std::string& nickName) {
        // Installed at the first connection and shared by later ones: this device and a partner
        // can meet in a room only on the same hub.
        if (!service.hub) service.Install();
        // The group manager takes ownership of the session; the reference below is valid only as
        // long as it keeps this client.
        group.SetClient(std::make_unique<game::RealtimeSession>());
        game::RealtimeSession& session = *group.Client();
        game::testing::ConnectSession(session, nickName);
        // A failed ASSERT leaves only this helper, not the test, which is why callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(
            RunUntil([&] { return session.State() == game::RealtimeClientState::ConnectedMasterServer; },
                     game::testing::JoinFrames));
    }

    game::testing::LoopbackService service;
    SpaciousGameManager* Game = nullptr;
    game::testing::RecordingStartModals* Modals = nullptr;
    game::GroupScenarioManager* Group = nullptr;  // connected only where a test gives it a client
};

TEST_F(GroupStartTest, AResumedStartCopiesTheScenarioSaveIntoSlotOneAndResumeGameRestartsIt) {
    // A connected room: the group set-up runs before the first command.
    ASSERT_NO_FATAL_FAILURE(ConnectToService(*Group, "me-1"));

    // Without a runner there is nothing to restart.
    Game->ResumeGame(2);
    // Gives a restart time to show itself, were one under way; a save still not loaded afterwards
    // proves that the call did nothing.
    Frames(30);
    EXPECT_FALSE(Game->LoadedSaveData);

    // Listed in the reverse of the order expected of the swap list below, so a plain copy of this
    // list would fail that check.
    Users->CharacterNodeIds = std::vector<std::string>{"c02", "c01"};
    SetOwnSave(1, 3);
    Game->RequestGroupGameStart(kDrama, kEpisode, 0, true);
    game::CommandThreadV1* runner = WaitingRunner(0);
    ASSERT_TRUE(runner) << Log().Tail();
    EXPECT_EQ(runner->CommandId(), 3);
    EXPECT_EQ(Sends(), 1u);
    EXPECT_TRUE(Calls("050031").empty()) << "a resume asks for no fresh start";

    // Reads slot 1 back through the save path rather than looking at LoadedSaveData, so the checks
    // cover what was actually written.
    game::UserSaveData stored(game::GameManager::ToSaveDataPath(kDrama, kEpisode, 1));
    ASSERT_TRUE(Game->ReadData(stored));
    EXPECT_EQ(stored.ChapterId, 1);
    EXPECT_EQ(stored.CommandId, 3);
    EXPECT_EQ(stored.SyncCommandId, 2);
    EXPECT_TRUE(stored.ChapterFlags.EvalCondition("MET==2"));
    EXPECT_TRUE(stored.EndFlags.EvalCondition("EFLG_MET==1")) << "the end flags come from the ending state";
    EXPECT_FALSE(Game->ExistsBackupData(kDrama, kEpisode, 1, 1)) << "only a save at command 1 is backed up";

    // The keys are the part of chara_resource_id before the comma: "c01,l2" is found under "c01".
    // The size is checked first because looking up a missing key with [] would add an empty entry.
    EXPECT_EQ(Game->GroupScenarioPlayerSaveDataDict.size(), 2u);
    EXPECT_EQ(Game->GroupScenarioPlayerSaveDataDict["c01"].CharaName, "Ann");
    EXPECT_EQ(Game->GroupScenarioPlayerSaveDataDict["c02"].CharaName, "Bo");
    EXPECT_EQ(game::CanvasManager::SwapLocationObjectIdList(), (std::vector<std::string>{"c01", "c02"}));

    const int attempts = Game->StartAttempts();
    // The reference turns false once its object is destroyed, which a raw pointer could not show.
    const platform::Ref<game::CommandThreadV1> old(runner);
    Game->ResumeGame(2);
    game::CommandThreadV1* resumed = WaitingRunner(attempts);
    ASSERT_TRUE(resumed) << Log().Tail();
    EXPECT_EQ(resumed->CommandId(), 2);
    EXPECT_EQ(Game->LoadedSaveData->CommandId, 2);
    EXPECT_FALSE(old) << "the old runner is destroyed";
    EXPECT_EQ(Sends(), 1u) << "a restart asks the server nothing";
}

struct FormCase {
    const char* name;
    bool solo;
};
const FormCase kForms[] = {{"Solo", true}, {"Group", false}};

// Runs each test below twice, once as a solo start and once as a group start, with the same
// expectations.
class GroupStartForms : public GroupStartTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(GroupStartForms, AReplyAtChapterZeroIsAskedOnceMoreAsAFreshStart) {
    SetOwnSave(0, 0);
    Request(GetParam().solo, true);
    game::CommandThreadV1* runner = WaitingRunner(0);
    ASSERT_TRUE(runner) << Log().Tail();
    // The first start gets the reply at chapter 0; the second follows the fresh start and gets
    // chapter 1, which runs from command 1.
    EXPECT_EQ(Sends(), 2u);
    const auto fresh = Calls("050031");
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0]["chapter_id"].AsString(), "1");
    EXPECT_EQ(runner->CommandId(), 1);
    EXPECT_TRUE(Game->ExistsBackupData(kDrama, kEpisode, 1, 1)) << "the chapter's start is backed up";
    EXPECT_EQ(Calls("011008").size(), 1u) << "the start at chapter 0 is not logged, the fresh one is";
}

TEST_P(GroupStartForms, AFailingStartIsSentAgainLaterAndLaterThenThePlayerIsAsked) {
    SetOwnSave(1, 3);
    // Far more refusals than the test sends requests, so every start fails until the count is set
    // back to 0.
    RefuseStarts(100);
    Request(GetParam().solo, true);
    for (int failure = 1; failure <= game::GameManager::GroupStartRetryLimit; ++failure) {
        SCOPED_TRACE(failure);
        ASSERT_TRUE(Pump([&] { return Modals->Dialogs.size() == static_cast<std::size_t>(failure); }));
        const std::size_t before = Sends();
        Modals->PressOk();  // the network error dialog
        // The delay doubles with each failure: after the first it is the first delay times 1,
        // after the second times 2, after the third times 4. The wait stops 0.2 seconds short to
        // prove that nothing went early; the pump after it then sees exactly one more send.
        Seconds(game::GameManager::GroupStartRetryFirstDelay * (1 << (failure - 1)) - 0.2);
        EXPECT_EQ(Sends(), before) << "sent again before the delay passed";
        ASSERT_TRUE(Pump([&] { return Sends() == before + 1; }));
    }
    // The first send plus the retries. With a retry limit of 3 that would be four sends and four
    // error dialogs, and the question would be the fifth dialog.
    const std::size_t limit = game::GameManager::GroupStartRetryLimit + 1;
    ASSERT_TRUE(Pump([&] { return Modals->Dialogs.size() == limit; }));
    Modals->PressOk();
    // The last failure gives way to the question.
    ASSERT_TRUE(Pump([&] { return Modals->Dialogs.size() == limit + 1; }));
    EXPECT_EQ(Modals->Dialogs.back(), game::MasterDataManager::Localised("NETWORK_DEFAULT_ERROR") + "|" +
                                          game::MasterDataManager::Localised("TITLE_ERROR"));
    EXPECT_TRUE(Modals->LastCancel);
    Seconds(20);
    EXPECT_EQ(Sends(), limit) << "nothing is sent while the player decides";

    // Lifted before the button is pressed, because the press sends the start again. That request
    // is still the resume: the runner comes up at the saved command 3.
    RefuseStarts(0);
    Modals->PressOk();
    game::CommandThreadV1* runner = WaitingRunner(0);
    ASSERT_TRUE(runner) << Log().Tail();
    EXPECT_EQ(runner->CommandId(), 3);
    EXPECT_EQ(Sends(), limit + 1);
}

INSTANTIATE_TEST_SUITE_P(GroupStart, GroupStartForms, ::testing::ValuesIn(kForms),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(GroupStartTest, AGameOversContinueStartsTheEpisodeAgainAtTheRevertCommand) {
    Server.WithStore([](standin::ObjectStore& store) {
        // Replaces the fixture's script under the same hash, and must do so before the start loads
        // it. The check point "back" is command 1 and "Before" is command 2.
        store.Put("group/gscript1",
                  "check_point(back)\n()Before\ngame_over(revert:back, skip:on)\ncheck_point(on)\n()After\n");
    });
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.State().GameOver.Prices[kDrama] = {2, 10, 3, 1};
        // The balance is set on the server and in the client alike, so the 15 left at the end can
        // only come from the continue: 25 less 10.
        h.State().UserStatus.Set("ruby", Value(std::int32_t{25}));
    });
    Users->UserStatus().Ruby = 25;
    game::GameUIPageHost pages;
    game::StoryPageHost::SetCurrent(&pages);
    SetOwnSave(1, 1);
    Game->RequestGroupGameStart(kDrama, kEpisode, 0, true);
    game::CommandThreadV1* runner = WaitingRunner(0);
    ASSERT_TRUE(runner) << Log().Tail();
    // The start at command 1 runs through the check point and waits at the line, command 2, which
    // makes this 1.
    const int revertId = runner->CommandId() - 1;  // the check point before the first line
    const platform::Ref<game::CommandThreadV1> old(runner);
    const int attempts = Game->StartAttempts();

    // Taps on the line until the game over opens its page and its buttons act.
    platform::Ref<game::GameOverPageWindow> page;
    ASSERT_TRUE(Pump([&] {
        // The predicate acts as well as tests: each poll taps a waiting line on. The runner is
        // checked first, since it may be gone by then, and the page is looked up anew because it
        // does not exist until the game over opens it.
        if (old && old->STATUS() == game::COMMAND_STATUS::WAITING) old->Next();
        auto* object = platform::drive::UiQuery::Find("GameOverPage");
        page = platform::Ref<game::GameOverPageWindow>(
            object ? object->GetComponent<game::GameOverPageWindow>() : nullptr);
        return page && page->State() == game::GameOverState::Ope;
    })) << Log().Tail();
    EXPECT_EQ(page->ContinueCommandId(), revertId);
    ASSERT_TRUE(TapObject("GameOverPage/parent/ContinueButton/Press"));

    game::CommandThreadV1* resumed = WaitingRunner(attempts);
    ASSERT_TRUE(resumed) << Log().Tail();
    EXPECT_FALSE(old) << "the game-over chapter's runner is gone";
    EXPECT_FALSE(page) << "the page went with the new start";
    // The new runner starts at command 1, passes the check point and waits at command 2 again, not
    // at the line after the game over.
    EXPECT_EQ(resumed->CommandId(), revertId + 1) << "the story goes on from the check point";
    EXPECT_EQ(Calls("050027").size(), 1u);
    const auto saves = Calls("050020");
    ASSERT_FALSE(saves.empty());
    EXPECT_EQ(saves.back()["command_id"].AsString(), std::to_string(revertId));
    EXPECT_EQ(Users->UserStatus().Ruby, 15) << "the continue cost 10 rubies";
    // The current host points at a local of this test, so it is cleared before that local goes out
    // of scope.
    game::StoryPageHost::SetCurrent(nullptr);
}

TEST_F(GroupStartTest, AFlagSetWithARoomConnectedButNoLocalPlayerStillSetsTheLocalFlag) {
    ASSERT_NO_FATAL_FAILURE(ConnectToService(*Group, "me-1"));
    // Connected to the master server but in no room: the group path is open, yet there is no
    // player to record a flag on. The flags must then land in the save, which also answers the
    // condition tests below.
    ASSERT_TRUE(Group->IsConnected());
    ASSERT_FALSE(Group->Client()->Room());
    Game->LoadedSaveData = std::make_shared<game::UserSaveData>(std::string());
    Game->SetSystemScenarioFlag("MET", 3.0f, true);
    Game->SetSystemScenarioFlag("EFLG_MET", true, true);
    EXPECT_TRUE(Game->GetScenarioFlag("MET==3", true));
    EXPECT_TRUE(Game->GetScenarioFlag("EFLG_MET==1", true));
}

TEST_F(GroupStartTest, InARoomTheRunnerWaitsForThePartnersLoadingAndStartsAtTheCommonSyncPoint) {
    ASSERT_NO_FATAL_FAILURE(ConnectToService(*Group, "me-1"));
    // Under the group manager's object, which the scene change of the start keeps.
    platform::scene::Transform* kept = &Group->GetGameObject().GetTransform();
    auto& playback =
        CreateObject("Playback", false, kept).AddComponent<game::GroupScenarioPlaybackController>();
    Game->GroupScenarioPlaybackController = &playback;
    // The partner's device: its own connection, controller and save, one sync point behind.
    auto& partnerGroup = CreateObject("PartnerGroup", false, kept).AddComponent<game::GroupScenarioManager>();
    // Connects under the identifier that SetUp lists as the player's partner.
    ASSERT_NO_FATAL_FAILURE(ConnectToService(partnerGroup, "pa-1"));
    // This device first in: the room's master client.
    ASSERT_TRUE(game::testing::MeetInRoom(
        {Group->Client(), partnerGroup.Client()},
        [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); }));
    // Two group managers exist in this scene; the game must find this device's, or it would act
    // through the partner's session.
    ASSERT_EQ(game::GroupScenarioManager::Instance(), Group);
    auto& partner =
        CreateObject("PartnerPlayback", false, kept).AddComponent<game::GroupScenarioPlaybackController>();
    // The partner's controller is driven by hand, with its own client and save in place before
    // Initialize. No game manager runs on that side, so its loading ends only when the test says
    // so.
    partner.SetClient(partnerGroup.Client());
    auto partnerSave = std::make_shared<game::UserSaveData>();
    partnerSave->CommandId = 2;
    partnerSave->SyncCommandId = 1;
    partner.SetSaveData(partnerSave);
    partner.Initialize(true);

    SetOwnSave(1, 3);  // at command 3, synchronised at 2
    Game->RequestGroupGameStart(kDrama, kEpisode, 0, true);
    // Ready covers this device's own loading only; IsPlayable stays false until the partner has
    // finished too.
    ASSERT_TRUE(Pump([&] { return playback.State() == game::PlaybackState::Ready; })) << Log().Tail();
    Frames(180);
    EXPECT_FALSE(Game->activeThread) << "no command runs while the partner is loading";
    EXPECT_FALSE(playback.IsPlayable());

    partner.EndLoading();
    ASSERT_TRUE(Pump([&] { return Game->activeThread.Get() != nullptr; })) << Log().Tail();
    EXPECT_TRUE(playback.IsPlayable());
    // The sync points are 2 here and 1 on the partner, and the lower one is common to both. This
    // device goes back from command 3 to 1, while the partner, already at that sync point, stays
    // at command 2.
    EXPECT_EQ(Runner()->CommandId(), 1) << "the device that is ahead resumes at the partner's sync point";
    EXPECT_EQ(Game->LoadedSaveData->SyncCommandId, 1);
    EXPECT_EQ(partnerSave->CommandId, 2) << "the partner keeps its place";
}

}  // namespace
