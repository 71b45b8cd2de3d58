// The chapter start against the stand-in server, answering in process on the next frame: the
// episode opening merges the server's save, the drama manifest comes enciphered from the object
// store, only the chapter's missing files are downloaded, and the runner starts at the saved
// command; an unreadable manifest is deleted and the player is asked to try again; too little
// free space downloads nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "app/testing/DramaServerTest.h"
#include "data/DeviceInfoUtil.h"
#include "data/DownloadManager.h"
#include "data/FileIOManager.h"
#include "data/MasterDataManager.h"
#include "data/UserSaveData.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThreadV1.h"
#include "gamescreen/GameUIManager.h"
#include "platform/scene/World.h"
#include "ui/IModalInterface.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kDrama = 7;
constexpr std::int32_t kEpisode = 1;
constexpr const char* kPackage = "net.sorvane.start";
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";  // 32 bytes: the manifest's key
constexpr const char* kManifestHash = "manifesthash1";

std::string Manifest() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<manifest name="Start" package="net.sorvane.start" version="1">
  <engine version="1"/>
  <episodes><episode id="1"><chapters>
    <chapter id="1" path="scripts/c1.txt" canvas="canvas/c1.xml">
      <assets>
        <asset hash="scripthash1" path="scripts/c1.txt"/>
        <asset hash="canvashash1" path="canvas/c1.xml"/>
      </assets>
    </chapter>
    <chapter id="2" path="scripts/c2.txt">
      <assets><asset hash="scripthash2" path="scripts/c2.txt"/></assets>
    </chapter>
  </chapters></episode></episodes>
</manifest>)";
}

constexpr game::testing::PublishedDrama kPublished{kDrama, kEpisode, kPackage, "start", kManifestHash, kKey};

// Chooses the free space the start sees.
class SpaceGameManager : public game::GameManager {
    PF_COMPONENT(SpaceGameManager, game::GameManager)
public:
    int FreeMegabytes = 100000;

protected:
    int AvailableSpaceMegabytes() const override { return FreeMegabytes; }
};

class ChapterStartTest : public game::testing::DramaServerTest<SpaceGameManager> {
protected:
    void SetUp() override {
        DramaServerTest::SetUp();
        SetUpGameScene(kPackage);
        const game::testing::DramaFile files[] = {
            {"scripthash1", "()One\n()Two\n()Three\n()Four\n"},
            {"canvashash1", R"(<canvas w="1080" h="1920"><layer name="bg" camera="background"/></canvas>)"},
            {"scripthash2", "()Later\n"},
        };
        PublishDrama(kPublished, Manifest(), files);
        // The server's copy of the slot stands at command 3 of chapter 1.
        PutServerSave(kPublished, 3);
        ASSERT_TRUE(Authorize());
        // After the in-game UI has registered itself.
        game::GlobalSceneManager::RegisterModalInterface(Modals);
    }

    static std::string AssetPath(const std::string& hash) {
        return game::GameManager::ToDramaAssetPath(hash, kPackage);
    }
    static std::string ManifestPath() {
        return game::GameManager::GetDramaManifestPath(kPackage, kManifestHash);
    }
    static std::string SavePath() { return game::FileIOManagerBase::PersistentDataPath() + "/data/ep/7/1/1"; }
    // The save of slot 1 at chapter 1 of the episode, at the command.
    static game::UserSaveData ChapterSave(int commandId) {
        game::UserSaveData save(SavePath());
        save.DramaId = kDrama;
        save.EpisodeId = kEpisode;
        save.StoryId = 1;
        save.ChapterId = 1;
        save.CommandId = commandId;
        save.SaveSlot = 1;
        return save;
    }

    // Starts the slot's chapter and runs frames until the preparation has ended.
    bool Start() {
        const int before = Game->StartAttempts();
        Game->RequestGameStart(kDrama, kEpisode, 1);
        return Pump([&] { return Game->StartAttempts() > before; });
    }
    std::size_t StoreGets(const std::string& name) { return Server.Requests("/store/start/" + name).size(); }
    game::CommandThreadV1* Runner() { return dynamic_cast<game::CommandThreadV1*>(Game->activeThread.Get()); }

};

TEST_F(ChapterStartTest, FirstStartDownloadsTheChapterAndRunsFromTheSavedCommandSecondDownloadsNothing) {
    ASSERT_FALSE(fs::exists(SavePath()));
    ASSERT_TRUE(Start());
    const auto openings = Calls("050008");
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0]["chapter_id"].AsString(), "1");

    // The server's save is the one being played, and it was merged into the slot's file.
    ASSERT_TRUE(Game->LoadedSaveData);
    EXPECT_EQ(Game->LoadedSaveData->CommandId, 3);
    game::UserSaveData stored(SavePath());
    ASSERT_TRUE(Game->ReadData(stored));
    EXPECT_EQ(stored.CommandId, 3);

    // The manifest is kept enciphered; this chapter's files came, the later chapter's did not.
    std::ifstream cached(ManifestPath(), std::ios::binary);
    const std::string atRest((std::istreambuf_iterator<char>(cached)), {});
    EXPECT_FALSE(atRest.empty());
    EXPECT_EQ(atRest.find("<manifest"), std::string::npos);
    EXPECT_EQ(StoreGets("manifest.xml"), 1u);
    EXPECT_EQ(StoreGets("scripthash1"), 1u);
    EXPECT_EQ(StoreGets("canvashash1"), 1u);
    EXPECT_EQ(StoreGets("scripthash2"), 0u);
    EXPECT_TRUE(fs::exists(AssetPath("scripthash1")));

    game::CommandThreadV1* runner = Runner();
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->Commands().size(), 4u);
    ASSERT_TRUE(Pump([&] { return runner->STATUS() == game::COMMAND_STATUS::WAITING; }));
    EXPECT_EQ(runner->CommandId(), 3);
    EXPECT_TRUE(Modals->Dialogs.empty());
    EXPECT_TRUE(Game->m_isInGame);
    EXPECT_FALSE(Game->m_isInTutorial);

    ASSERT_TRUE(Start());
    EXPECT_EQ(Calls("050008").size(), 2u);
    EXPECT_EQ(StoreGets("manifest.xml"), 1u);
    EXPECT_EQ(StoreGets("scripthash1"), 1u);
    EXPECT_EQ(StoreGets("canvashash1"), 1u);
    EXPECT_EQ(Calls("020002").size(), 1u);
    ASSERT_TRUE(Runner());
    EXPECT_TRUE(Modals->Dialogs.empty());

    // Ending the game leaves it: modals go to the out-game screens again.
    Game->EndGame({});
    EXPECT_FALSE(Game->m_isInGame);
}

struct FailureCase {
    const char* name;
    // Run before the start: spoils the manifest or the free space.
    void (*prepare)(ChapterStartTest&);
    const char* messageKey;  // the dialog's text, with no title
    bool manifestKept;
};

class ChapterStartFailure : public ChapterStartTest, public ::testing::WithParamInterface<FailureCase> {
public:
    void ServeManifest(std::string bytes) {
        Server.WithStore([&](standin::ObjectStore& store) { store.Put("start/manifest.xml", bytes, kKey); });
    }
    static void WriteCachedManifest(const std::string& bytes) {
        fs::create_directories(fs::path(ManifestPath()).parent_path());
        std::ofstream(ManifestPath(), std::ios::binary) << bytes;
    }
    void SetFree(int mb) { Game->FreeMegabytes = mb; }
};

const FailureCase kFailures[] = {
    {"NotAManifest",
     [](ChapterStartTest& t) { static_cast<ChapterStartFailure&>(t).ServeManifest("plain words"); },
     "DOWNLOAD_FAILED_MESSAGE", false},
    {"CachedFileNotWholeBlocks", [](ChapterStartTest&) { ChapterStartFailure::WriteCachedManifest("short"); },
     "DOWNLOAD_FAILED_MESSAGE", false},
    {"TooLittleFreeSpace", [](ChapterStartTest& t) { static_cast<ChapterStartFailure&>(t).SetFree(0); },
     "NOT_ENOUGH_AVAILABLE_SPACE", true},
};

TEST_P(ChapterStartFailure, AsksAgainAndStartsNothing) {
    const FailureCase& c = GetParam();
    c.prepare(*this);
    ASSERT_TRUE(Start());
    EXPECT_EQ(Modals->Dialogs,
              std::vector<std::string>{game::MasterDataManager::Localised(c.messageKey) + "|"});
    EXPECT_EQ(fs::exists(ManifestPath()), c.manifestKept);
    EXPECT_FALSE(Runner());
    EXPECT_EQ(StoreGets("scripthash1"), 0u);
    EXPECT_FALSE(fs::exists(AssetPath("scripthash1")));

    // The dialog's OK prepares the chapter again; once the cause is gone the chapter starts.
    ServeManifest(Manifest());
    SetFree(100000);
    ASSERT_TRUE(Modals->LastOk);
    const int before = Game->StartAttempts();
    Modals->LastOk();
    ASSERT_TRUE(Pump([&] { return Game->StartAttempts() > before; }));
    EXPECT_TRUE(Runner());
    EXPECT_EQ(Modals->Dialogs.size(), 1u);
    EXPECT_TRUE(fs::exists(AssetPath("scripthash1")));
}

INSTANTIATE_TEST_SUITE_P(ChapterStart, ChapterStartFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

namespace {

TEST_F(ChapterStartTest, ASaveOfOlderContentStartsItsChapterAgainOnTheNewest) {
    game::DramaMasterData* drama = Master->GetDramaMasterData(kDrama);
    ASSERT_TRUE(drama);
    game::ManifestData newer = drama->ManifestList.front();
    newer.hash = "manifesthash2";
    newer.serial = 2;
    drama->ManifestList.push_back(newer);

    ASSERT_TRUE(Start());
    ASSERT_TRUE(Game->LoadedSaveData);
    EXPECT_EQ(Game->LoadedSaveData->Serial, 2);
    EXPECT_EQ(Game->LoadedSaveData->SyncCommandId, 1);
    EXPECT_TRUE(fs::exists(game::GameManager::GetDramaManifestPath(kPackage, "manifesthash2")));
    EXPECT_FALSE(fs::exists(ManifestPath()));
    game::CommandThreadV1* runner = Runner();
    ASSERT_TRUE(runner);
    ASSERT_TRUE(Pump([&] { return runner->STATUS() == game::COMMAND_STATUS::WAITING; }));
    EXPECT_EQ(runner->CommandId(), 1);
}

}  // namespace

namespace {

TEST_F(ChapterStartTest, AFileThatFailsItsDigestFailsTheStartAndLeavesNoDownloadRunning) {
    Server.WithStore([](standin::ObjectStore& store) {
        store.Put("start/canvashash1", "<canvas/>", "", std::string("0000000000000000000000000000dead"));
    });
    ASSERT_TRUE(Start());
    EXPECT_EQ(Modals->Dialogs,
              std::vector<std::string>{game::MasterDataManager::Localised("DOWNLOAD_FAILED_MESSAGE") + "|"});
    EXPECT_FALSE(Runner());
    EXPECT_FALSE(fs::exists(AssetPath("canvashash1")));
    Settle();
    EXPECT_TRUE(game::DownloadManager::Instance()->DownloadQueue().empty());
}

}  // namespace

namespace {

// Free space that cannot be measured is no shortage: the chapter downloads and starts.
TEST_F(ChapterStartTest, UnknownFreeSpaceDoesNotStopTheDownload) {
    Game->FreeMegabytes = game::DeviceInfoUtil::UnknownAvailableSpace;
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Modals->Dialogs.empty());
    EXPECT_EQ(StoreGets("scripthash1"), 1u);
    EXPECT_TRUE(Runner());
}

}  // namespace

namespace {

// Saves the chapter must not resume from: a command the script does not have, and a chapter
// played to its end. Each begins at the first command, and the log says why.
struct FromTheBeginningCase {
    const char* name;
    std::int32_t serverCommand;  // the server's copy of the slot
    bool endedLocally;           // the slot's own file: chapter 1 played to its end at command 4
    const char* logged;
};

class ChapterStartFromTheBeginning : public ChapterStartTest,
                                     public ::testing::WithParamInterface<FromTheBeginningCase> {};

const FromTheBeginningCase kFromTheBeginning[] = {
    {"PastTheEnd", 99, false, "The start at command 99 is refused"},
    {"BeforeTheStart", -2, false, "The start at command -2 is refused"},
    {"PlayedToItsEnd", 3, true, "Chapter 1 was played to its end; it begins again"},
};

TEST_P(ChapterStartFromTheBeginning, StartsAtTheFirstCommandAndSaysWhy) {
    const FromTheBeginningCase& c = GetParam();
    Server.WithHandlers([&](standin::StandinHandlers& h) {
        h.State().Catalogue.Saves[{kDrama, kEpisode, 1}].Set("command_id", platform::Value(c.serverCommand));
    });
    if (c.endedLocally) {
        game::UserSaveData ended = ChapterSave(4);
        ended.HistoryTextIDs = std::vector<std::int32_t>{1, 2, 3};
        Game->LoadedSaveData = std::make_shared<game::UserSaveData>(std::move(ended));
        Game->ReachChapterEnd();
        Game->LoadedSaveData.reset();
        game::UserSaveData stored(SavePath());
        ASSERT_TRUE(Game->ReadData(stored));
        ASSERT_EQ(stored.Point, 1) << "the save records the chapter's end";
    }
    ASSERT_TRUE(Start());
    game::CommandThreadV1* runner = Runner();
    ASSERT_TRUE(runner) << Log().Tail();
    ASSERT_TRUE(Pump([&] { return runner->STATUS() == game::COMMAND_STATUS::WAITING; })) << Log().Tail();
    EXPECT_EQ(runner->CommandId(), 1);
    EXPECT_TRUE(Log().Contains(c.logged)) << Log().Tail();
    ASSERT_TRUE(Game->LoadedSaveData);
    EXPECT_EQ(Game->LoadedSaveData->CommandId, 1);
    EXPECT_EQ(Game->LoadedSaveData->Point, 0) << "the chapter is being played again";
    EXPECT_TRUE(!Game->LoadedSaveData->HistoryTextIDs || Game->LoadedSaveData->HistoryTextIDs->empty());
}

// Played again, a chapter begins with the flags it began with when its start was kept.
TEST_F(ChapterStartTest, AChapterPlayedAgainBeginsFromItsStartBackup) {
    game::UserSaveData atStart = ChapterSave(1);
    ASSERT_TRUE(atStart.ChapterFlags.Execute("before = 1"));
    ASSERT_TRUE(Game->WriteBackupData(atStart));
    auto ended = std::make_shared<game::UserSaveData>(SavePath());
    ended->DramaId = kDrama;
    ended->EpisodeId = kEpisode;
    ended->StoryId = 1;
    ended->ChapterId = 1;
    ended->CommandId = 4;
    ended->SaveSlot = 1;
    ASSERT_TRUE(ended->ChapterFlags.Execute("before = 1"));
    ASSERT_TRUE(ended->ChapterFlags.Execute("during = 1"));
    Game->LoadedSaveData = ended;
    Game->ReachChapterEnd();
    Game->LoadedSaveData.reset();

    ASSERT_TRUE(Start());
    ASSERT_TRUE(Runner()) << Log().Tail();
    ASSERT_TRUE(Pump([&] { return Runner()->STATUS() == game::COMMAND_STATUS::WAITING; })) << Log().Tail();
    EXPECT_EQ(Runner()->CommandId(), 1);
    EXPECT_TRUE(Log().Contains("begins again from its first command, with the flags it began with"))
        << Log().Tail();
    ASSERT_TRUE(Game->LoadedSaveData);
    EXPECT_EQ(Game->LoadedSaveData->ChapterFlags.GetValue("before"), 1.0f);
    EXPECT_EQ(Game->LoadedSaveData->ChapterFlags.GetValue("during"), 0.0f);
    game::UserSaveData stored(SavePath());
    ASSERT_TRUE(Game->ReadData(stored));
    EXPECT_EQ(stored.Point, 0) << "the restart is written";
    EXPECT_EQ(stored.CommandId, 1);
}

INSTANTIATE_TEST_SUITE_P(ChapterStart, ChapterStartFromTheBeginning, ::testing::ValuesIn(kFromTheBeginning),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

// The screen registered last for the common modals (the login's) is gone once its scene has
// unloaded: a chapter that starts then gives them to the in-game UI, so the menu's shop opens.
// A screen still alive keeps them. The second start comes while the first one's opening fade
// runs, whose fade screen the new start rebuilds.
TEST_F(ChapterStartTest, AChapterTakesTheCommonModalsWhenTheScreenRegisteredLastIsGone) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(game::GlobalSceneManager::modalInterface(), Modals) << "a live screen keeps them";

    auto& login = CreateObject("Login").AddComponent<game::testing::RecordingStartModals>();
    game::GlobalSceneManager::RegisterModalInterface(&login);
    platform::scene::Destroy(login.GetGameObject());
    Step();
    ASSERT_EQ(game::GlobalSceneManager::modalInterface(), nullptr);
    ASSERT_TRUE(Start());
    EXPECT_EQ(game::GlobalSceneManager::modalInterface(),
              static_cast<game::IModalInterface*>(game::GameUIManager::Instance()));
}
