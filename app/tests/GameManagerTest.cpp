// GameManager: one live instance, and the save written at every input wait, run for real on a
// temporary save tree with the file layer failing where a full disk or a crash would.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameManager.h"
#include "app/testing/IdleRunner.h"
#include "data/FileIOManager.h"
#include "data/UserSaveData.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThread.h"
#include "platform/storage/AtomicFile.h"
#include "platform/testing/FailingRename.h"
#include "platform/testing/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using game::GameManager;

// A runner that stands at a command and does nothing else.
using StandingThread = game::testing::IdleRunner;

class GameManagerTest : public platform::testing::TestEngine {
protected:
    void TearDown() override {
        game::FileIOManagerBase::SetFileOps(nullptr);
        TestEngine::TearDown();
    }

    // A version-1 drama at command `commandId`, its save in the solo save tree.
    GameManager& Playing(int commandId) {
        auto& root = CreateObject("GameManager");
        auto& manager = root.AddComponent<GameManager>();
        auto& engine = CreateObject("Engine").AddComponent<game::CommandEngine>();
        engine.Manifest.Engine = game::ManifestEngineInfo{};
        engine.Manifest.Engine->Version = "1";
        auto& thread = CreateObject("Thread").AddComponent<StandingThread>();
        thread.SetCommandId(commandId);
        manager.engine = &engine;
        manager.activeThread = &thread;
        manager.LoadedSaveData = std::make_shared<game::UserSaveData>(SavePath());
        manager.LoadedSaveData->DramaId = 3;
        manager.LoadedSaveData->CommandId = 1;
        manager.LoadedSaveData->SyncCommandId = 1;
        return manager;
    }
    static std::string SavePath() { return game::FileIOManagerBase::PersistentDataPath() + "/data/ep/3/1/1"; }
    static game::UserSaveData ReadBack() {
        game::UserSaveData back(SavePath());
        game::FileIOManagerBase io;
        EXPECT_TRUE(io.ReadBinary(back));
        return back;
    }
};

TEST_F(GameManagerTest, ASecondLiveInstanceDestroysItself) {
    auto& first = CreateObject("first").AddComponent<GameManager>();
    auto& secondObject = CreateObject("second");
    platform::Ref<GameManager> second(&secondObject.AddComponent<GameManager>());
    EXPECT_EQ(GameManager::Instance(), &first);
    Step();
    EXPECT_FALSE(second) << "the copy is destroyed";
    EXPECT_TRUE(platform::Ref<platform::scene::GameObject>(&secondObject)) << "its object stays";
    EXPECT_EQ(GameManager::Instance(), &first);

    // Once the first is gone, a new copy is the manager and stays.
    platform::scene::Destroy(first.GetGameObject());
    Step();
    platform::Ref<GameManager> third(&CreateObject("third").AddComponent<GameManager>());
    Step();
    ASSERT_TRUE(third);
    EXPECT_EQ(GameManager::Instance(), third.Get());
}

TEST_F(GameManagerTest, SaveGameWritesTheProgressAndAFailedWriteKeepsTheOldSave) {
    GameManager& manager = Playing(57);
    manager.SaveGame(false);
    ASSERT_TRUE(fs::exists(SavePath())) << Log().Tail();
    game::UserSaveData first = ReadBack();
    EXPECT_EQ(first.DramaId, 3);
    EXPECT_EQ(first.CommandId, 57);
    EXPECT_EQ(first.SyncCommandId, 1) << "the sync point moves only when asked";
    ASSERT_EQ(first.LastPlayedAt.size(), 19u) << first.LastPlayedAt;  // "yyyy-MM-dd HH:mm:ss"
    EXPECT_EQ(first.LastPlayedAt.substr(0, 5), "2026-");

    manager.activeThread->SetCommandId(60);
    Clock().AdvanceWallClock(86400);
    manager.SaveGame(true);
    game::UserSaveData second = ReadBack();
    EXPECT_EQ(second.CommandId, 60);
    EXPECT_EQ(second.SyncCommandId, 60);
    EXPECT_NE(second.LastPlayedAt, first.LastPlayedAt);

    platform::testing::FailingRename ops;
    game::FileIOManagerBase::SetFileOps(&ops);
    manager.activeThread->SetCommandId(99);
    manager.SaveGame(true);
    EXPECT_TRUE(Log().Contains("The save of drama 3 could not be written")) << Log().Tail();
    game::UserSaveData kept = ReadBack();
    EXPECT_EQ(kept.CommandId, 60) << "the old save is intact";
    EXPECT_EQ(kept.SyncCommandId, 60);
    EXPECT_EQ(kept.LastPlayedAt, second.LastPlayedAt);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(fs::path(SavePath()).parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file is left beside the save";

    // The next wait, with the disk back, writes the progress made meanwhile.
    ops.Armed = false;
    manager.SaveGame(false);
    EXPECT_EQ(ReadBack().CommandId, 99);
}

TEST_F(GameManagerTest, SaveGameWritesNothingOutsideEngineVersionOne) {
    GameManager& manager = Playing(57);
    manager.engine->Manifest.Engine->Version = "2";
    manager.SaveGame(true);
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_EQ(manager.LoadedSaveData->CommandId, 1);

    manager.engine->Manifest.Engine->Version = "1";
    manager.LoadedSaveData->Path.clear();  // a save that never had a slot
    manager.SaveGame(true);
    EXPECT_TRUE(Log().Contains("kept in memory only"));
    EXPECT_TRUE(Log().Contains("The save of drama 3 could not be written"));
}

TEST_F(GameManagerTest, ASaveInMemoryTakesTheProgressWithoutAFileUntilAnotherSaveIsLoaded) {
    GameManager& manager = Playing(57);
    const auto path = manager.LoadedSaveData->Path;
    // The play of one chapter on its own: a save with the same path, never written.
    auto inMemory = std::make_shared<game::UserSaveData>(path);
    manager.UseSaveInMemory(inMemory);
    ASSERT_TRUE(manager.SaveIsInMemory());
    manager.SaveGame(true);
    EXPECT_EQ(inMemory->CommandId, 57);
    EXPECT_EQ(inMemory->SyncCommandId, 57);
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_FALSE(Log().Contains("could not be written")) << Log().Tail();

    // A save the game loads afterwards is written again.
    manager.LoadedSaveData = std::make_shared<game::UserSaveData>(path);
    manager.LoadedSaveData->DramaId = 3;
    EXPECT_FALSE(manager.SaveIsInMemory());
    manager.SaveGame(false);
    ASSERT_TRUE(fs::exists(SavePath())) << Log().Tail();
    EXPECT_EQ(ReadBack().CommandId, 57);
}

}  // namespace
