// The save-file tree on a real temporary folder: which root a save lands in, outside names
// kept to one path component, chapter-start backups and their restore, the merge of the
// server's save copies, and the deletions that must spare what they do not name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "api/testing/AnswerDocument.h"
#include "app/GameBoot.h"
#include "app/GameManager.h"
#include "data/FileIOManager.h"
#include "data/UserDramaSaveData.h"
#include "data/UserSaveData.h"
#include "data/UserScenarioSaveData.h"
#include "engine/CommandEngine.h"
#include "platform/testing/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using game::GameManager;
using game::UserSaveData;

// The saves go through the real file layer, so the tests can compare what the manager answers with
// what lies on disk.
class GameManagerSavesTest : public platform::testing::TestEngine {
protected:
    // The game booted on the engine: the device helpers' package is the game manager's.
    void SetUp() override {
        TestEngine::SetUp();
        game::BootGame(Engine());
    }
    // Creates the manager on first use and sets package and solo flag on every call. A plain
    // Manager() therefore switches back to the solo demo package, so a test of another package
    // must keep the returned reference instead of calling it again without arguments.
    GameManager& Manager(const std::string& package = "net.sorvane.demo", bool solo = true) {
        if (!m_manager) m_manager = &CreateObject("GameManager").AddComponent<GameManager>();
        m_manager->PackageName = package;
        m_manager->IsSolo = solo;
        return *m_manager;
    }
    // Saves lie under the persistent folder, assets and manifests under the cache folder, so the
    // tests look in two places.
    static fs::path P() { return game::FileIOManagerBase::PersistentDataPath(); }
    static fs::path C() { return game::FileIOManagerBase::TemporaryCachePath(); }

    // A save of drama 3, episode 12 at the chapter and command, written to its slot.
    UserSaveData Saved(int chapter, int command, int slot = 1) {
        // An existing file is loaded first, so whatever is not set below, such as flags, carries
        // over from the earlier save. The serial of 4 differs from the 9 in Remote, which shows
        // later whose value won.
        auto save = Manager().LoadSaveDataCreateIfMissing(3, 12, slot);
        save->ChapterId = chapter;
        save->CommandId = command;
        save->Serial = 4;
        EXPECT_TRUE(Manager().WriteData(*save));
        return std::move(*save);
    }
    // A record written at `path` whatever its own fields say.
    static void WriteAt(const fs::path& path, const UserSaveData& record) {
        game::FileIOManagerBase io;
        // A failed ASSERT_TRUE returns from this helper only; the test that called it runs on.
        ASSERT_TRUE(io.WriteBinary(path.string(), [&](game::BinaryWriter& w) { record.Write(w); }));
    }
    // An answer maps a call's id to its list of records. Play saves come under "050005"; the drama
    // saves used further down come under "050014".
    static platform::Value Answer(const UserSaveData& save) {
        platform::ValueArray list{save.Pack()};
        platform::ValueMap map;
        map.Set("050005", platform::Value(std::move(list)));
        return platform::Value(std::move(map));
    }
    // Story 7, serial 9 and the fixed play time are values that Saved never sets, so finding them
    // in a file proves they came from the server. No flags are set, so any flag found after a
    // merge is a local one.
    static UserSaveData Remote(int chapter, int command, int slot = 1) {
        UserSaveData r;
        r.DramaId = 3;
        r.EpisodeId = 12;
        r.SaveSlot = slot;
        r.ChapterId = chapter;
        r.CommandId = command;
        r.StoryId = 7;
        r.Serial = 9;
        r.LastPlayedAt = "2026-12-01 10:00:00";
        return r;
    }

    // Null until the first call of Manager.
    GameManager* m_manager = nullptr;
};

TEST_F(GameManagerSavesTest, SavesLandUnderTheRootOfThePackageAndTheSoloFlag) {
    struct Case {
        const char* package;
        bool solo;
        // The identity matters only for a group save: solo play with player 41 still uses "data".
        // The product package counts as group play even with the solo flag on, hence "gsdata/7".
        std::optional<int> player;  // the group player id of the identity
        const char* root;
    } cases[] = {
        {"net.sorvane.demo", true, std::nullopt, "data"},
        {"net.sorvane.demo", true, 41, "data"},
        {"net.sorvane.demo", false, 41, "gsdata/41"},
        {GameManager::PRODUCT_PACKAGE_NAME, true, 7, "gsdata/7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root + std::string(" for ") + c.package);
        GameManager& manager = Manager(c.package, c.solo);
        // The manager is shared by all cases, so the identity of the last case must go. The folder
        // is emptied below for the same reason: an old file could otherwise pass for a new one.
        manager.GroupScenarioIdentity.reset();
        if (c.player) manager.GroupScenarioIdentity.emplace().PlayerId = *c.player;
        fs::remove_all(P());
        auto save = manager.LoadSaveDataCreateIfMissing(3, 12, 2);
        ASSERT_TRUE(manager.WriteData(*save));
        // The path runs root, kind, drama, episode, slot, as in data/ep/3/12/2. A backup puts the
        // chapter before the slot, so bk/3/12/5/2 is chapter 5 of slot 2.
        EXPECT_TRUE(fs::is_regular_file(P() / c.root / "ep/3/12/2"));
        EXPECT_TRUE(manager.ExistsSaveData(3, 12, 2));
        auto drama = manager.LoadDramaSaveDataCreateIfMissing(3);
        ASSERT_TRUE(manager.WriteData(*drama));
        EXPECT_TRUE(fs::is_regular_file(P() / c.root / "dm/3"));
        EXPECT_EQ(GameManager::ToBackupPath(3, 12, 5, 2), (P() / c.root / "bk/3/12/5/2").string());
        EXPECT_EQ(GameManager::ToScenarioSaveDataPath(3, "partner-1"),
                  (P() / c.root / "ss/3/partner-1").string());
    }
    // The same play as another package is another file.
    Manager("net.sorvane.demo", true);
    // The last case wrote its save under gsdata/7, after the folder was emptied, so the solo root
    // holds nothing for the same ids.
    EXPECT_FALSE(Manager().ExistsSaveData(3, 12, 2));
}

TEST_F(GameManagerSavesTest, AGroupSaveWithoutThePlayersIdentityIsRefused) {
    // Both ways into group play are tried: the solo flag off, and the product package with the
    // flag on.
    for (bool solo : {false, true}) {
        SCOPED_TRACE(solo);
        const char* package = solo ? GameManager::PRODUCT_PACKAGE_NAME : "net.sorvane.demo";
        GameManager& manager = Manager(package, solo);
        manager.GroupScenarioIdentity.reset();
        fs::remove_all(P());
        Log().Clear();
        EXPECT_EQ(GameManager::SaveDataRoot(), "");
        EXPECT_TRUE(Log().Contains("no group player identity")) << Log().Tail();
        // The empty root has to carry through every path builder. If one simply appended its part,
        // the result would be something like /ep/3/12/2, outside the save folder.
        for (const std::string& path :
             {GameManager::SaveDataPath(), GameManager::ToSaveDataPath(3, 12, 2),
              GameManager::ToBackupDirectory(3, 12), GameManager::ToBackupPath(3, 12, 5, 2),
              GameManager::ToDramaSaveDataPath(3), GameManager::ToScenarioSaveDataPath(3, "partner-1")})
            EXPECT_EQ(path, "");
        // Loading still hands out a record to play with in memory; it is the writing that is
        // refused, by returning false.
        auto save = manager.LoadSaveDataCreateIfMissing(3, 12, 2);
        EXPECT_FALSE(manager.WriteData(*save));
        EXPECT_FALSE(manager.WriteBackupData(*save));
        EXPECT_FALSE(manager.WriteData(*manager.LoadDramaSaveDataCreateIfMissing(3)));
        EXPECT_FALSE(manager.ExistsSaveData(3, 12, 2));
        EXPECT_FALSE(fs::exists(P() / "gsdata")) << "nothing lands under player 0";
        EXPECT_FALSE(fs::exists(P() / "ep"));
    }
}

TEST_F(GameManagerSavesTest, OutsideNamesStayOneComponentUnderTheirRoot) {
    Manager();
    EXPECT_EQ(GameManager::ToDramaAssetPath("ab12", "net.sorvane.demo"),
              (C() / "assets/net.sorvane.demo/ab12").string());
    EXPECT_EQ(GameManager::GetDramaManifestPath("net.sorvane.demo", "ff00"),
              (C() / "manifests/net.sorvane.demo/ff00").string());
    // The names cover the dot names, the empty name, both kinds of slash, an absolute path, a
    // space and a line break. Each is tried as the package and as the file name, since either
    // could lead out of the folder.
    for (const char* bad : {"..", ".", "", "a/b", "..\\..", "/etc", "x y", "a\nb"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(GameManager::ToDramaAssetPath("ab12", bad), "");
        EXPECT_EQ(GameManager::ToDramaAssetPath(bad, "net.sorvane.demo"), "");
        EXPECT_EQ(GameManager::GetDramaManifestPath(bad, "ff00"), "");
        EXPECT_EQ(GameManager::GetDramaManifestPath("net.sorvane.demo", bad), "");
        const std::string scenario = GameManager::ToScenarioSaveDataPath(3, bad);
        EXPECT_EQ(scenario, "");
        // A refused name still yields a record, so the caller learns of the refusal only when the
        // write returns false.
        game::UserScenarioSaveData record = Manager().LoadScenarioSaveDataCreateIfMissing(3, bad);
        EXPECT_FALSE(Manager().WriteData(record)) << "a refused path is never written";
        EXPECT_FALSE(GameManager::ExistAssets(bad));
    }
    // The folder itself must be missing too, which shows that a refused write does not create
    // directories on its way.
    EXPECT_FALSE(fs::exists(P() / "data/ss"));
    EXPECT_TRUE(Log().Contains("is not a safe path name"));

    // The one-name form takes the package of the running drama's manifest, and needs one.
    EXPECT_EQ(GameManager::ToDramaAssetPath("ab12"), "");
    auto& engine = CreateObject("Engine").AddComponent<game::CommandEngine>();
    Manager().engine = &engine;
    engine.Manifest.Package = "net.sorvane.other";
    EXPECT_EQ(GameManager::ToDramaAssetPath("ab12"), (C() / "assets/net.sorvane.other/ab12").string());
    // The package from the manifest goes through the same name check as one passed in by the
    // caller.
    engine.Manifest.Package = "../x";
    EXPECT_EQ(GameManager::ToDramaAssetPath("ab12"), "");
}

TEST_F(GameManagerSavesTest, ScenarioSaveTakesDramaAndPartnerFromItsPath) {
    GameManager& manager = Manager();
    game::UserScenarioSaveData fresh = manager.LoadScenarioSaveDataCreateIfMissing(4, "p-9");
    EXPECT_EQ(fresh.DramaID, 4);
    EXPECT_EQ(fresh.PartnerMatchingIdentifier, "p-9");
    fresh.CommandID = 33;
    fresh.ChapterID = 2;
    ASSERT_TRUE(manager.WriteData(fresh));
    // Command 33 and chapter 2 can only come from the file, so this load read it back and did not
    // make another fresh record.
    game::UserScenarioSaveData back = manager.LoadScenarioSaveDataCreateIfMissing(4, "p-9");
    EXPECT_EQ(back.CommandID, 33);
    EXPECT_EQ(back.ChapterID, 2);
    EXPECT_EQ(back.DramaID, 4);
    EXPECT_EQ(back.PartnerMatchingIdentifier, "p-9");
}

TEST_F(GameManagerSavesTest, ABrokenSaveReadsAsMissingAndIsReplacedByAFreshRecord) {
    GameManager& manager = Manager();
    const fs::path file = P() / "data/ep/3/12/1";
    // An output stream creates the file but not its folders, so they must exist first.
    fs::create_directories(file.parent_path());
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes: "XXXX\x05\0\0\0"s is eight bytes long, while a conversion
    // from a plain literal would stop after five.
    for (const std::string& bytes : {""s, "KwR"s, "XXXX\x05\0\0\0"s, "KwRe\x63\0\0\0"s, "KwRe\x05\0\0\0"s}) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        // Existing means readable here: the file is on disk, yet the answer is false because its
        // content is no complete record.
        EXPECT_FALSE(manager.ExistsSaveData(3, 12, 1));
        EXPECT_EQ(manager.LoadSaveData(3, 12, 1), nullptr);
        auto fresh = manager.LoadSaveDataCreateIfMissing(3, 12, 1);
        EXPECT_EQ(fresh->DramaId, 3);
        EXPECT_EQ(fresh->EpisodeId, 12);
        EXPECT_EQ(fresh->SaveSlot, 1);
        EXPECT_EQ(fresh->ChapterId, 0);
        // The fresh record carries the path of the broken file, so writing it puts a good save in
        // that place.
        EXPECT_EQ(fresh->Path, file.string());
    }
    EXPECT_EQ(manager.LoadDramaSaveData(3), nullptr);
}

TEST_F(GameManagerSavesTest, BackupRestoresOnlyWhenItNamesTheRequestedChapterAndSlot) {
    GameManager& manager = Manager();
    UserSaveData start = Saved(2, 1);
    // Set after Saved has written the file, so this flag reaches only the backup. Finding it in
    // the save at the end proves that the backup was copied back.
    start.Data.NumericFlags["luck"] = 3;
    ASSERT_TRUE(manager.WriteBackupData(start));
    EXPECT_TRUE(manager.ExistsBackupData(3, 12, 2, 1));
    EXPECT_EQ(start.Path, GameManager::ToSaveDataPath(3, 12, 1)) << "the record's own path stays";
    Saved(2, 80);  // play went on

    // A file in the backup place whose fields name something else is refused.
    struct Case {
        int drama, episode, chapter, slot;
    } wrong[] = {{9, 12, 2, 1}, {3, 9, 2, 1}, {3, 12, 9, 1}, {3, 12, 2, 9}};
    // Each case differs from the requested 3, 12, 2, 1 in one field, so every field is shown to be
    // checked by itself. All are written over the good backup at the same path.
    for (const Case& c : wrong) {
        UserSaveData other = Remote(2, 1);
        other.DramaId = c.drama;
        other.EpisodeId = c.episode;
        other.ChapterId = c.chapter;
        other.SaveSlot = c.slot;
        WriteAt(GameManager::ToBackupPath(3, 12, 2, 1), other);
        EXPECT_FALSE(manager.CopyBackupToSaveIfExists(3, 12, 2, 1));
        EXPECT_EQ(manager.LoadSaveData(3, 12, 1)->CommandId, 80) << "the save is untouched";
    }
    EXPECT_FALSE(manager.CopyBackupToSaveIfExists(3, 12, 5, 1)) << "no backup of that chapter";

    // The loop left a mismatched record in the backup's place, so the good one has to be written
    // again before the restore can succeed.
    ASSERT_TRUE(manager.WriteBackupData(start));
    EXPECT_TRUE(manager.CopyBackupToSaveIfExists(3, 12, 2, 1));
    auto restored = manager.LoadSaveData(3, 12, 1);
    // The command goes back from 80 to 1, the point at which the backup was taken.
    EXPECT_EQ(restored->CommandId, 1);
    EXPECT_EQ(restored->Data.NumericFlags["luck"], 3);
}

TEST_F(GameManagerSavesTest, ServerSavesMergeByChapterAndCommand) {
    GameManager& manager = Manager();
    // Another chapter: the server's position is taken, and a chapter start is backed up.
    UserSaveData before = Saved(1, 40);
    before.Data.NumericFlags["kept"] = 1;
    ASSERT_TRUE(manager.WriteData(before));
    // The local save stands at chapter 1, command 40, and the server's at chapter 2, command 1. A
    // differing chapter decides by itself, so the lower command number does not hold the merge
    // back.
    ASSERT_TRUE(manager.ResponseSaveData(game::testing::AnswerDocument(Answer(Remote(2, 1))).Root()));
    auto moved = manager.LoadSaveData(3, 12, 1);
    EXPECT_EQ(moved->ChapterId, 2);
    EXPECT_EQ(moved->CommandId, 1);
    EXPECT_EQ(moved->StoryId, 7);
    EXPECT_EQ(moved->Serial, 9);
    EXPECT_EQ(moved->Point, 1);
    EXPECT_EQ(moved->LastPlayedAt, "2026-12-01 10:00:00");
    EXPECT_EQ(moved->Data.NumericFlags["kept"], 1) << "the local flags stay";
    // The position taken over is command 1, the start of the chapter, which is why a backup is
    // written. The steps below build on the files this one leaves, so their order matters.
    EXPECT_TRUE(manager.ExistsBackupData(3, 12, 2, 1));

    // Same chapter further on: nothing changes.
    Saved(2, 55);
    ASSERT_TRUE(manager.ResponseSaveData(game::testing::AnswerDocument(Answer(Remote(2, 30))).Root()));
    EXPECT_EQ(manager.LoadSaveData(3, 12, 1)->CommandId, 55);

    // Same chapter at command 0: the chapter start comes back, at command 1.
    ASSERT_TRUE(manager.ResponseSaveData(game::testing::AnswerDocument(Answer(Remote(2, 0))).Root()));
    auto restarted = manager.LoadSaveData(3, 12, 1);
    EXPECT_EQ(restarted->CommandId, 1);
    EXPECT_EQ(restarted->Point, 1);
    EXPECT_EQ(restarted->Data.NumericFlags["kept"], 1);

    // Another chapter at a later command writes no backup of it.
    ASSERT_TRUE(manager.ResponseSaveData(game::testing::AnswerDocument(Answer(Remote(3, 12))).Root()));
    EXPECT_EQ(manager.LoadSaveData(3, 12, 1)->ChapterId, 3);
    // Command 12 is in the middle of chapter 3. A backup made there would later be restored as if
    // it were the chapter's start.
    EXPECT_FALSE(manager.ExistsBackupData(3, 12, 3, 1));

    // A first save for a slot is created.
    ASSERT_TRUE(manager.ResponseSaveData(game::testing::AnswerDocument(Answer(Remote(1, 1, 2))).Root()));
    EXPECT_EQ(manager.LoadSaveData(3, 12, 2)->ChapterId, 1);
}

TEST_F(GameManagerSavesTest, ServerSaveForAFileOfAnotherDramaIsSkipped) {
    GameManager& manager = Manager();
    // The file lies where drama 3 is expected but names drama 8, so the ids inside and the path
    // disagree.
    UserSaveData foreign = Remote(5, 50);
    foreign.DramaId = 8;
    WriteAt(GameManager::ToSaveDataPath(3, 12, 1), foreign);
    // The answer itself is well formed, so the call still succeeds; only the entry that does not
    // fit its file is passed over.
    ASSERT_TRUE(manager.ResponseSaveData(game::testing::AnswerDocument(Answer(Remote(2, 1))).Root()));
    auto kept = manager.LoadSaveData(3, 12, 1);
    EXPECT_EQ(kept->DramaId, 8);
    EXPECT_EQ(kept->ChapterId, 5);
}

TEST_F(GameManagerSavesTest, ServerDramaSavesReplaceTheNicknameAndBadAnswersChangeNothing) {
    GameManager& manager = Manager();
    game::UserDramaSaveData remoteDrama;
    remoteDrama.DramaId = 3;
    remoteDrama.NickName = "Aki";
    platform::Value answer = Answer(Remote(2, 1));
    // Both lists travel in one answer, so the play save and the drama save are handled in the same
    // call.
    answer.GetMap()->Set("050014", platform::Value(platform::ValueArray{remoteDrama.Pack()}));
    ASSERT_TRUE(manager.ResponseSaveData(game::testing::AnswerDocument(answer).Root()));
    // The drama save was never loaded in this test, so the call has to set it in memory as well as
    // write the file.
    ASSERT_TRUE(manager.LoadedDramaSaveData);
    EXPECT_EQ(manager.LoadDramaSaveData(3)->NickName, "Aki");

    // Gives the loop below a known state: whatever is refused must leave chapter 2 in the file.
    Saved(2, 44);
    platform::ValueMap badEntry;
    // The chapter is a text where a number belongs, which makes the entry unreadable.
    badEntry.Set("chapter_id", platform::Value("two"));
    // The drama list is present but the list of play saves is not, and without that one the answer
    // is refused.
    platform::ValueMap noList;
    noList.Set("050014", platform::Value(platform::ValueArray{}));
    platform::Value malformed[] = {
        platform::Value(std::move(noList)),
        platform::Value(platform::ValueMap{}),
        [] {
            platform::ValueMap m;
            m.Set("050005", platform::Value("saves"));
            return platform::Value(std::move(m));
        }(),
        [&] {
            platform::ValueMap m;
            // A good entry for chapter 9 stands before the broken one. It must not be written
            // either, so the whole list has to be read before the first file is touched.
            m.Set("050005",
                  platform::Value(platform::ValueArray{Remote(9, 1).Pack(), platform::Value(badEntry)}));
            return platform::Value(std::move(m));
        }(),
    };
    for (const platform::Value& bad : malformed) {
        EXPECT_FALSE(manager.ResponseSaveData(game::testing::AnswerDocument(bad).Root()));
        EXPECT_EQ(manager.LoadSaveData(3, 12, 1)->ChapterId, 2) << "a bad answer changes no file";
    }
}

TEST_F(GameManagerSavesTest, DeletionsRemoveWhatTheyNameAndSpareTheRest) {
    GameManager& manager = Manager();
    // Leaves four backups, chapters 1 and 2 for each of slots 1 and 2. Changing the chapter below
    // alters only the copy in hand, so both save files stay at chapter 1.
    for (int slot : {1, 2}) {
        UserSaveData s = Saved(1, 1, slot);
        ASSERT_TRUE(manager.WriteBackupData(s));
        s.ChapterId = 2;
        ASSERT_TRUE(manager.WriteBackupData(s));
    }
    UserSaveData otherEpisode = Remote(1, 1);
    otherEpisode.EpisodeId = 13;
    // This record never had a path of its own; the backup's place is worked out from its ids.
    ASSERT_TRUE(manager.WriteBackupData(otherEpisode));

    // With four arguments exactly one backup goes, here chapter 2 of slot 2.
    manager.DeleteBackupData(3, 12, 2, 2);
    EXPECT_FALSE(manager.ExistsBackupData(3, 12, 2, 2));
    EXPECT_TRUE(manager.ExistsBackupData(3, 12, 1, 2));

    // With three arguments the whole backup folder of the episode goes. The last argument, 1, does
    // not limit it: the backup of slot 2 left above is removed too.
    manager.DeleteBackupData(3, 12, 1);
    EXPECT_FALSE(fs::exists(GameManager::ToBackupDirectory(3, 12))) << "every chapter and slot goes";
    EXPECT_TRUE(manager.ExistsBackupData(3, 13, 1, 1));
    manager.DeleteBackupData(3, 12, 1);  // already gone: no error
    manager.DeleteSaveData(3, 12, 1);
    EXPECT_FALSE(manager.ExistsSaveData(3, 12, 1));
    EXPECT_TRUE(manager.ExistsSaveData(3, 12, 2));
    // Deleting a save that is already gone must stay quiet; the log check at the end of the test
    // covers this call and the repeated backup deletion.
    manager.DeleteSaveData(3, 12, 1);

    ASSERT_TRUE(manager.WriteData(*manager.LoadDramaSaveDataCreateIfMissing(3)));
    manager.DeleteDramaSaveData(3);
    EXPECT_EQ(manager.LoadDramaSaveData(3), nullptr);
    EXPECT_FALSE(Log().Contains("Save tree:")) << Log().Tail();
}

TEST_F(GameManagerSavesTest, DeleteAllSaveDataKeepsTheSoloScenarioSaves) {
    // The content is no valid save, since the deletion goes by folder and does not read the files.
    // Two group players, 0 and 41, show that it is not tied to one identity.
    for (const char* file : {"data/ep/3/12/1", "data/bk/3/12/1/1", "data/dm/3", "data/ss/3/p",
                             "gsdata/0/ep/3/12/1", "gsdata/41/dm/3", "usr/user_local"}) {
        fs::create_directories((P() / file).parent_path());
        std::ofstream(P() / file) << "x";
    }
    // Manager() is not called in this test, so the deletion must reach the solo and the group root
    // without a package or identity being set up first.
    GameManager::DeleteAllSaveData();
    for (const char* gone : {"data/ep", "data/bk", "data/dm", "gsdata"})
        EXPECT_FALSE(fs::exists(P() / gone)) << gone;
    EXPECT_TRUE(fs::exists(P() / "data/ss/3/p"));
    EXPECT_TRUE(fs::exists(P() / "usr/user_local"));
}

TEST_F(GameManagerSavesTest, AssetsFolderExistsOnlyOnceCreatedAndIsDeletedWhole) {
    EXPECT_FALSE(GameManager::ExistAssets("net.sorvane.demo"));
    const fs::path asset = GameManager::ToDramaAssetPath("ab12", "net.sorvane.demo");
    fs::create_directories(asset.parent_path());
    std::ofstream(asset) << "pack";
    // A file right beside the package's folder, to show that the deletion goes no higher than that
    // folder.
    std::ofstream(C() / "assets/keep") << "other";
    EXPECT_TRUE(GameManager::ExistAssets("net.sorvane.demo"));
    GameManager::DeleteAssets("net.sorvane.demo");
    EXPECT_FALSE(GameManager::ExistAssets("net.sorvane.demo"));
    EXPECT_TRUE(fs::exists(C() / "assets/keep"));
    // Taken literally, ".." below assets would be the cache folder itself, and deleting it would
    // take everything with it.
    GameManager::DeleteAssets("..");
    EXPECT_TRUE(fs::exists(C() / "assets/keep")) << "a refused name deletes nothing";
}

}  // namespace
