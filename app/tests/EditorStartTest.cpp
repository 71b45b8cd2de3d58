// The authoring tool's and the local asset server's chapter starts: a bare script plays from its
// command (an empty one, or one whose canvas does not load, starts nothing); a pushed manifest
// plays its chapter from the cached files at the given command or the save's, and a chapter it
// lacks stops the game; the game objects are reset between chapters; a local-server start
// fetches the chapter's files one by one and starts, and a missing file starts nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "api/testing/ApiTestServer.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "app/testing/StartTestModals.h"
#include "data/AudioClipCache.h"
#include "data/DownloadManager.h"
#include "data/DramaAssetProvider.h"
#include "data/ResourceProvider.h"
#include "data/TextureCache.h"
#include "data/UserSaveData.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThreadV1.h"
#include "engine/SceneState.h"
#include "engine/SceneStateManager.h"
#include "gamescreen/GameUIManager.h"

namespace {

namespace fs = std::filesystem;

// Starts chapters the ways an authoring tool does and checks where the runner comes to rest. A
// bare script goes in through StartWithScript, a manifest through StartWithManifest with its files
// already in the cache, and DownloadFromLocalServer fetches those files first. Successful starts
// are judged by WaitingRunner, which returns the command thread once it waits at a message, so its
// CommandId tells where play began. Starts that must fail have no event to wait for, so those
// tests let some frames pass and then look for a thread or a loaded save.
constexpr const char* kPackage = "net.sorvane.tool";
// Each line is a message at which the runner waits, so a start at command 2, 3 or 4 comes to rest
// on exactly that command.
constexpr const char* kScript = "()One\n()Two\n()Three\n()Four\n";
constexpr const char* kCanvas =
    R"(<canvas w="1080" h="1920"><layer name="bg" camera="background"/></canvas>)";

// Every asset has two names: the path is what the local server is asked for, the hash is what the
// file is called in the cache. The package must equal kPackage, or Cached would look in another
// place than the game does.
std::string Manifest() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<manifest name="Tool" package="net.sorvane.tool" version="1">
  <engine version="1"/>
  <episodes><episode id="1"><chapters>
    <chapter id="1" path="scripts/c1.txt" canvas="canvas/c1.xml">
      <assets>
        <asset hash="tscript1" path="scripts/c1.txt"/>
        <asset hash="tcanvas1" path="canvas/c1.xml"/>
      </assets>
    </chapter>
  </chapters></episode></episodes>
</manifest>)";
}

class EditorStartTest : public game::testing::ApiTestServer {
protected:
    void SetUp() override {
        ApiTestServer::SetUp();
        Game = &AddGameManager<game::GameManager>();
        // A logged-in player: the group save tree the tool's plays use is this player's.
        Game->GroupScenarioIdentity.emplace().PlayerId = 5;
        CreateObject("Downloads").AddComponent<game::DownloadManager>();
        CreateObject("SceneManagers").AddComponent<game::GlobalSceneManager>();
        Modals = &CreateObject("Modals").AddComponent<game::testing::RecordingStartModals>();
        CreateObject("GameUI").AddComponent<game::GameUIManager>().BuildScreen();
        // Installed for the manifest starts, which read cached files. The bare script tests
        // replace it with ToolFiles.
        game::ResourceProvider::SetProvider(std::make_unique<game::DramaAssetProvider>());
        game::GlobalSceneManager::RegisterModalInterface(Modals);
    }
    static std::string Cached(const std::string& hash) {
        return game::GameManager::ToDramaAssetPath(hash, kPackage);
    }
    static void Cache(const std::string& hash, const std::string& bytes) {
        // An ofstream does not create missing directories, so the first file of a package needs
        // them made beforehand.
        fs::create_directories(fs::path(Cached(hash)).parent_path());
        std::ofstream(Cached(hash), std::ios::binary) << bytes;
    }
    // Gives null both when no thread is active and when the active one is of another type.
    game::CommandThreadV1* Runner() { return dynamic_cast<game::CommandThreadV1*>(Game->activeThread.Get()); }
    // The runner once it waits at a message line; null when none comes.
    game::CommandThreadV1* WaitingRunner() {
        // The result of this wait is not used: if it runs out, Runner() below is still null and
        // the function returns null.
        Pump([&] { return Runner() != nullptr; }, 5);
        game::CommandThreadV1* runner = Runner();
        if (!runner || !Pump([&] { return runner->STATUS() == game::COMMAND_STATUS::WAITING; }))
            return nullptr;
        return runner;
    }

    game::GameManager* Game = nullptr;
    game::testing::RecordingStartModals* Modals = nullptr;
};

struct ScriptCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* script;
    // No value means a start without a canvas, while a path that cannot be loaded stops the start.
    std::optional<std::string> canvas;
    int startsAt;  // 0: nothing starts
};

// The tool's files: one canvas.
class ToolFiles : public game::ResourceProvider {
public:
    std::optional<game::ResourceBytes> LoadResourceBytes(std::string_view name) override {
        // Every other name is refused, which is how "canvas/missing.xml" comes to fail.
        if (name != "canvas/tool.xml") return std::nullopt;
        const std::string text = kCanvas;
        return game::ResourceBytes(text.begin(), text.end());
    }
};

class EditorScriptStart : public EditorStartTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(EditorScriptStart, PlaysABareScriptFromItsCommand) {
    const ScriptCase& c = GetParam();
    game::ResourceProvider::SetProvider(std::make_unique<ToolFiles>());
    // All cases ask for command 2. A startsAt of 0 is only the sign that nothing may start, not a
    // command.
    Game->StartWithScript(c.script, c.canvas, 2, 1);
    if (c.startsAt == 0) {
        Frames(60);
        EXPECT_FALSE(Game->activeThread);
        EXPECT_FALSE(Game->LoadedSaveData) << "the game was entered";
        return;
    }
    game::CommandThreadV1* runner = WaitingRunner();
    ASSERT_TRUE(runner) << Log().Tail();
    EXPECT_EQ(runner->CommandId(), c.startsAt);
    // A bare script has no hash to go by, so both the runner's object and the package are called
    // "Editor". A manifest start names the object after the script's hash.
    EXPECT_EQ(runner->GetGameObject().Name(), "Editor");
    EXPECT_EQ(Game->LoadedDramaData->PackageName, "Editor");
}

const ScriptCase kScriptCases[] = {
    {"EmptyScriptStartsNothing", "", std::nullopt, 0},
    {"CanvasThatDoesNotLoadStartsNothing", kScript, std::string("canvas/missing.xml"), 0},
    {"ScriptStartsAtTheCommand", kScript, std::nullopt, 2},
    {"ScriptWithACanvasThatLoadsStarts", kScript, std::string("canvas/tool.xml"), 2},
};
INSTANTIATE_TEST_SUITE_P(EditorStart, EditorScriptStart, ::testing::ValuesIn(kScriptCases),
                         [](const auto& param) { return std::string(param.param.name); });

struct ManifestCase {
    const char* name;
    // Also picks the overload: 0 takes the form that reads the position from the save, any other
    // number is passed on with command 3.
    int chapter;   // 0: the form without a position, at the slot save's
    int startsAt;  // 0: the game stops
};

class EditorManifestStart : public EditorStartTest, public ::testing::WithParamInterface<ManifestCase> {};

TEST_P(EditorManifestStart, PlaysTheManifestsChapterFromTheCachedFiles) {
    const ManifestCase& c = GetParam();
    Cache("tscript1", kScript);
    Cache("tcanvas1", kCanvas);
    if (c.chapter == 0) {
        // The path is built from drama 0, episode 1 and slot 1, and the fields below repeat those
        // numbers. The start names only the episode and the slot, so it has to find chapter 1 and
        // command 4 in this save.
        game::UserSaveData save(game::GameManager::ToSaveDataPath(0, 1, 1));
        save.DramaId = 0;
        save.EpisodeId = 1;
        save.SaveSlot = 1;
        save.StoryId = 1;
        save.ChapterId = 1;
        save.CommandId = 4;
        ASSERT_TRUE(Game->WriteData(save));
        Game->StartWithManifest(Manifest(), 1, 1);
    } else {
        Game->StartWithManifest(Manifest(), 1, c.chapter, 3, 1);
    }
    if (c.startsAt == 0) {
        // A missing engine alone proves nothing, as there is none before the start either. The
        // loaded save shows that the game was entered, so the two together mean it was entered and
        // then stopped.
        ASSERT_TRUE(Pump([&] { return Game->LoadedSaveData && !Game->engine; }));
        Frames(30);
        EXPECT_FALSE(Game->activeThread);
        EXPECT_FALSE(Game->engine);
        return;
    }
    game::CommandThreadV1* runner = WaitingRunner();
    ASSERT_TRUE(runner) << Log().Tail();
    EXPECT_EQ(runner->CommandId(), c.startsAt);
    EXPECT_EQ(runner->GetGameObject().Name(), "tscript1");
    EXPECT_TRUE(Batches().empty()) << "the tool's start asks the server nothing";
}

const ManifestCase kManifestCases[] = {
    {"AtTheGivenCommand", 1, 3},
    {"AtTheSavesCommand", 0, 4},
    {"AChapterTheManifestLacksStopsTheGame", 5, 0},
};
INSTANTIATE_TEST_SUITE_P(EditorStart, EditorManifestStart, ::testing::ValuesIn(kManifestCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Caches that stand in for the canvas's and the sound module's: a name once asked for is kept.
class NameTextures : public game::ResourceCache<platform::render::Texture> {
    // Never being over the limit keeps the cache from dropping entries by itself, so a count of
    // zero can only come from being cleared.
    bool IsOverLimit() override { return false; }
    // The load fails, yet the name still counts as an entry. That gives the test something to
    // clear without any real texture.
    bool LoadResource(const std::string&, std::shared_ptr<platform::render::Texture>&) override {
        return false;
    }
};
class NameClips : public game::ResourceCache<platform::audio::AudioClip> {
    bool IsOverLimit() override { return false; }
    bool LoadResource(const std::string&, std::shared_ptr<platform::audio::AudioClip>&) override {
        return false;
    }
};

TEST_F(EditorStartTest, InitAllSceneObjectsLeavesNoEngineObjectAndEmptyCaches) {
    // The background command runs before the first message, so the scene is no longer in its
    // initial state when the reset comes.
    Game->StartWithScript("bg(\"room\")\n()One\n()Two\n", std::nullopt, 1, 1);
    game::CommandThreadV1* runner = WaitingRunner();
    ASSERT_TRUE(runner) << Log().Tail();
    // These Refs watch the objects themselves. Checking only the game's own fields would also pass
    // if they were merely set to null and the objects lived on.
    const platform::Ref<game::CommandThreadV1> thread(runner);
    const platform::Ref<game::CommandEngine> engine(Game->engine);
    NameTextures textures;
    NameClips clips;
    // Neither cache is handed to the game, yet the reset must reach both.
    textures.Load("bg_room");
    clips.Load("bgm_room");
    ASSERT_EQ(textures.Count() + clips.Count(), 2u);

    Game->InitAllSceneObjects(true);
    Frames(2);
    EXPECT_FALSE(Game->engine);
    EXPECT_FALSE(Game->activeThread);
    EXPECT_FALSE(engine) << "the engine object is destroyed";
    EXPECT_FALSE(thread) << "the runner goes with it";
    EXPECT_EQ(textures.Count(), 0u);
    EXPECT_EQ(clips.Count(), 0u);
    // Compared as JSON against a newly made state, so a difference in any written field fails the
    // test.
    EXPECT_EQ(game::SceneStateManager::GetState().ToJson(), game::SceneState().ToJson());
    EXPECT_FALSE(game::GameUIManager::Instance()->FadeScreen()) << "the in-game UI is cleared";
}

class LocalServerStart : public EditorStartTest {
protected:
    void SetUp() override {
        EditorStartTest::SetUp();
        Server.WithStore([](standin::ObjectStore& store) {
            // The key is the manifest's path behind "local/". Address() ends in the same folder,
            // so address plus path leads to this object.
            store.Put("local/scripts/c1.txt", kScript);
            store.Put("local/canvas/c1.xml", kCanvas);
        });
    }
    std::string Address() const { return Server.BaseUrl() + "/store/local"; }
    // Keeps three outcomes apart: true or false is the task's own answer, and no value means that
    // it did not finish in time or ended in an error.
    std::optional<bool> Run(int episode, int chapter) {
        auto task = Game->DownloadFromLocalServer(Address(), episode, chapter, 2, Manifest(), 1);
        if (!Pump([&] { return task.IsDone(); })) return std::nullopt;
        auto result = task.Result();
        return result ? std::optional<bool>(*result) : std::nullopt;
    }
    std::size_t Gets(const std::string& name) { return Server.Requests("/store/local/" + name).size(); }
};

TEST_F(LocalServerStart, FetchesTheChaptersFilesAndStartsIt) {
    ASSERT_EQ(Run(1, 1), std::optional<bool>(true)) << Log().Tail();
    EXPECT_EQ(Gets("scripts/c1.txt"), 1u);
    EXPECT_EQ(Gets("canvas/c1.xml"), 1u);
    // Fetched by its path, but stored under its hash, where the chapter start looks for it.
    EXPECT_TRUE(fs::exists(Cached("tscript1")));
    game::CommandThreadV1* runner = WaitingRunner();
    ASSERT_TRUE(runner) << Log().Tail();
    EXPECT_EQ(runner->CommandId(), 2);
    EXPECT_EQ(Game->LoadedDramaData->title, Address());
}

TEST_F(LocalServerStart, AChapterTheManifestLacksDownloadsNothingAndStarts) {
    // With no files listed for chapter 9 there is nothing that could fail, so the download reports
    // success and the start goes ahead with that chapter number.
    ASSERT_EQ(Run(1, 9), std::optional<bool>(true));
    ASSERT_TRUE(Pump([&] { return Game->LoadedSaveData != nullptr; }));
    EXPECT_EQ(Game->LoadedSaveData->ChapterId, 9);
    EXPECT_TRUE(Server.Requests("/store/local/scripts/c1.txt").empty());
    EXPECT_TRUE(Server.Requests("/store/local/canvas/c1.xml").empty());
}

TEST_F(LocalServerStart, AFileThatDoesNotComeStartsNothing) {
    // Served with a digest that does not match its bytes.
    Server.WithStore([](standin::ObjectStore& store) {
        // Replaces the good canvas that SetUp stored. The bytes are the same, so only the digest
        // can make the fetch fail.
        store.Put("local/canvas/c1.xml", kCanvas, "", std::string("0000000000000000000000000000dead"));
    });
    ASSERT_EQ(Run(1, 1), std::optional<bool>(false));
    EXPECT_EQ(Gets("canvas/c1.xml"), 4u) << "the first try and three more";
    EXPECT_TRUE(fs::exists(Cached("tscript1"))) << "the other file is fetched all the same";
    // Time for a start to show itself, had one been made in spite of the failed file.
    Frames(30);
    EXPECT_FALSE(Game->LoadedSaveData);
}

}  // namespace
