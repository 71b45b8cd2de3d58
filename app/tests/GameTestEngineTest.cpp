// The game test fixture: templates can name every game component after its set-up, the game
// manager and the drama's command engine find each other whichever is made first, a manifest
// loads (a bad one fails the test and keeps the loaded one), and a chapter starts as the game
// shell's active thread from script text or from a manifest scene.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "app/testing/GameTestEngine.h"
#include "app/testing/IdleRunner.h"
#include "data/testing/CountingProvider.h"
#include "platform/storage/Resources.h"
#include "platform/templates/Instantiate.h"

namespace {

using namespace game;

// Each chapter stands for one outcome: 4 has a path that a test backs with text, 5 has a path that
// is never given a file, and 6 has no path at all.
const char* kManifest = R"(<manifest name="Fixture" package="net.sorvane.fixture">
  <engine version="1"/>
  <episodes><episode id="1"><chapters>
    <chapter id="4" path="scripts/c4.txt"/>
    <chapter id="5" path="scripts/missing.txt"/>
    <chapter id="6"/>
  </chapters></episode></episodes>
</manifest>)";

// A runner that keeps what it was started with and where it was sent.
class RecordingRunner : public game::testing::IdleRunner {
    PF_COMPONENT(RecordingRunner, game::testing::IdleRunner)
public:
    std::string script;
    std::vector<int> jumps;
    // Starting goes through CommandThread by name, so the engine, command id and status checked
    // below come from the real start, and only the text is kept in addition.
    void Init(CommandEngine& e, const std::string& text, int commandId) override {
        CommandThread::Init(e, text, commandId);
        script = text;
    }
    // The id is recorded without moving the runner, so its command id stays as started.
    void Jump(int id) override { jumps.push_back(id); }
};

class GameFixture : public game::testing::GameTestEngine {};

// Adds nothing but a type of its own, enough to show that a lookup for the base type finds it.
class ManagerSubclass : public GameManager {
    PF_COMPONENT(ManagerSubclass, GameManager)
};

}  // namespace

TEST_F(GameFixture, TemplatesNameEveryGameComponent) {
    // The list holds plain character pointers; naming std::string here converts each one, which
    // the concatenations below rely on.
    for (const std::string type :
         {"GameManager", "CommandEngine", "SceneStateManager", "FileIOManager", "GroupScenarioManager"}) {
        SCOPED_TRACE(type);
        const std::string path = "Prefabs/Fixture" + type;
        // Registered with ".json" but instantiated without it: for "GameManager" the key is
        // "Prefabs/FixtureGameManager.json" and the template names that one component.
        platform::storage::Resources::AddVirtual(
            path + ".json", R"({"name": "Holder", "components": [{"type": ")" + type + R"("}]})");
        auto made = platform::templates::Instantiate(path);
        ASSERT_TRUE(made) << made.Message();
        // A made object alone would not prove that the type name was resolved, so its components
        // are searched for one with that name.
        bool built = false;
        for (const auto& component : (*made)->Components())
            built = built || component->GetType().Name == type;
        EXPECT_TRUE(built);
    }
    platform::storage::Resources::ClearVirtual();
}

// The engine is made first here; the subclass test below makes the manager first.
TEST_F(GameFixture, ManagerAndEngineFindEachOtherInEitherOrder) {
    CommandEngine& engine = DramaEngine();
    GameManager& game = Game();
    EXPECT_EQ(game.engine, &engine);
    EXPECT_EQ(GameManager::Instance(), &game);
    EXPECT_EQ(&Game(), &game) << "made once";
    EXPECT_EQ(&DramaEngine(), &engine) << "made once";
}

TEST_F(GameFixture, ASubclassManagerIsTheGameManager) {
    ManagerSubclass& manager = AddGameManager<ManagerSubclass>();
    EXPECT_EQ(&Game(), &manager);
    // EXPECT_EQ takes its arguments by reference, so the manager's field is compared after
    // DramaEngine() has made and linked the engine.
    EXPECT_EQ(manager.engine, &DramaEngine()) << "the engine made later is linked too";
    EXPECT_NONFATAL_FAILURE(AddGameManager<ManagerSubclass>(), "has a game manager already");
}

TEST_F(GameFixture, ManifestLoadsAndABadOneKeepsTheLoadedOne) {
    ASSERT_TRUE(LoadManifest(kManifest));
    EXPECT_EQ(DramaEngine().Manifest.Package, "net.sorvane.fixture");
    EXPECT_EQ(Game().engine, &DramaEngine()) << "providers reach the manifest through the game manager";
    EXPECT_EQ(DramaEngine().EngineVersion(), 1);
    ASSERT_NE(FindScene(4), nullptr);
    EXPECT_EQ(FindScene(4)->Path, "scripts/c4.txt");
    EXPECT_EQ(FindScene(7), nullptr);

    // Starts true so that the first false can only come from the failed load.
    bool loaded = true;
    EXPECT_NONFATAL_FAILURE(loaded = LoadManifest("<manifest"), "does not read");
    EXPECT_FALSE(loaded);
    EXPECT_NONFATAL_FAILURE(loaded = LoadManifestFile(Dirs().Root() / "none.xml"), "cannot read");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(DramaEngine().Manifest.Package, "net.sorvane.fixture");
}

TEST_F(GameFixture, ChapterStartsAsTheActiveThreadUnderTheEngine) {
    RecordingRunner& runner = StartChapter<RecordingRunner>("(Mia) Hi.", 3);
    EXPECT_EQ(runner.script, "(Mia) Hi.");
    EXPECT_EQ(runner.CommandId(), 3);
    EXPECT_EQ(runner.Engine(), &DramaEngine());
    EXPECT_EQ(runner.STATUS(), COMMAND_STATUS::INITIALIZING);
    EXPECT_EQ(runner.GetTransform().Parent(), &DramaEngine().GetTransform());
    EXPECT_EQ(Game().activeThread, &runner);
    // The shell's jumps reach the started runner.
    Game().JumpCommand(9);
    EXPECT_EQ(runner.jumps, std::vector<int>{9});

    RecordingRunner& next = StartChapter<RecordingRunner>("(Mia) Again.");
    EXPECT_EQ(Game().activeThread, &next);
    EXPECT_EQ(next.CommandId(), 1);
}

TEST_F(GameFixture, ChapterStartsFromAManifestSceneThroughTheProvider) {
    ASSERT_TRUE(LoadManifest(kManifest));
    // The first three bytes are the UTF-8 byte order mark. The last hex escape ends at "(", since
    // a hex digit right after it would be read as part of the escape.
    const std::string text = "\xEF\xBB\xBF(Aoi) From the pack.";
    game::testing::CountingProvider::Install()->Files["scripts/c4.txt"].assign(text.begin(), text.end());

    RecordingRunner* runner = StartChapter<RecordingRunner>(*FindScene(4));
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->script, "(Aoi) From the pack.") << "read as the game reads it, mark removed";
    EXPECT_EQ(Game().activeThread, runner);

    for (int id : {5, 6}) {
        SCOPED_TRACE(id);
        // Holds the running chapter beforehand, so a null afterwards proves that the failed start
        // returned it. Chapter 5 fails for want of a file, chapter 6 for want of a path.
        RecordingRunner* none = runner;
        EXPECT_NONFATAL_FAILURE(none = StartChapter<RecordingRunner>(*FindScene(id)), "script");
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(Game().activeThread, runner) << "a chapter that does not load leaves the running one";
    }
}
