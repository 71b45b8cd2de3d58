// Scene manager: loads finish at step 3 of the next frame (or after the frames a test sets),
// additive and replacing loads, unloads, the build list, broken scene files.
#include <gtest/gtest.h>

#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/storage/Resources.h"
#include "platform/templates/TemplateLoader.h"
#include "platform/testing/Recorder.h"
#include "platform/testing/TestEngine.h"

using platform::Ref;
using platform::boot::Engine;
using platform::scene::AsyncOperationPtr;
using platform::scene::Behaviour;
using platform::scene::GameObject;
using platform::scene::Scene;
using platform::scene::SceneManager;
using platform::scene::Schema;
using platform::scene::TypeRegistry;
using platform::storage::Resources;

namespace scene_test {

// Drives asynchronous scene loads and unloads on the test engine and checks which frame each one
// finishes in. The fixture registers a probe component and supplies a build list and scene files
// as virtual resources, so a load turns JSON into objects, resolves their references and runs
// their hooks. Each probe hook writes one entry to the event log, and the tests compare that log,
// the operation's state and the table of loaded scenes. Starting an operation and stepping a frame
// are separate acts: a valid request stays pending until a step, while a refused one is done at
// once.
class SceneProbe : public Behaviour {
    PF_COMPONENT(SceneProbe, Behaviour)
public:
    Ref<GameObject> Peer;
    int SpawnOnDestroy = 0;  // new root objects its OnDestroy makes
    bool KillPeer = false;   // its OnDestroy destroys Peer at once
    // The quoted names are the keys used in the scene JSON, so they must change together with the
    // scene texts below. Peer goes through Ref because its JSON value is an object holding a path,
    // not a plain value.
    static void Describe(Schema<SceneProbe>& s) {
        s.Ref("Peer", &SceneProbe::Peer)
            .Field("SpawnOnDestroy", &SceneProbe::SpawnOnDestroy)
            .Field("KillPeer", &SceneProbe::KillPeer);
    }
    // Entries have the form object.hook, such as "Logo.Awake", so one list shows both the order
    // and the object each hook ran on.
    void Rec(const std::string& hook) { platform::testing::EventLog::Record(Name() + "." + hook); }
    void Awake() override { Rec("Awake"); }
    void Start() override { Rec("Start"); }
    void OnDestroy() override {
        Rec("OnDestroy");
        // No parent is passed, so each object becomes a root of the active scene. That matters
        // when the active scene is the one being unloaded.
        for (int i = 0; i < SpawnOnDestroy; ++i) GameObject::Create("Spawned");
        // Peer's own OnDestroy runs inside this call, before the hook returns. The unload test
        // relies on that when it expects C's entry straight after A's.
        if (KillPeer && Peer) platform::scene::World::Current().DestroyImmediate(*Peer);
    }
};

}  // namespace scene_test

namespace {

using namespace scene_test;

// "Broken" is listed on purpose: its load must get past the list check and fail on the file's
// contents. "Nope" is absent, so it is refused by name.
constexpr const char* kBuild = R"({"scenes": ["Title", "Extra", "Broken"], "first": "Title"})";

class SceneManagerTest : public platform::testing::TestEngine {
protected:
    explicit SceneManagerTest(platform::testing::TestOptions o = {}) : TestEngine(o) {}
    void SetUp() override {
        TestEngine::SetUp();
        // Registered before any load, because a scene file names its components by type and an
        // unknown type fails the whole load.
        TypeRegistry::Register<SceneProbe>();
        Resources::AddVirtual("Scenes/build.json", kBuild);
        // Canvas refers to an object under Camera, which comes later in the file, so the reference
        // can resolve only after Camera has been created. Logo is a child, so its "/" has to climb
        // to Canvas rather than find itself.
        Resources::AddVirtual("Scenes/Title.scene.json", R"({"name": "Title", "roots": [
            {"name": "Canvas", "components": [{"type": "SceneProbe", "Peer": {"ref": "/Camera/Lens"}}],
             "children": [{"name": "Logo", "components": [{"type": "SceneProbe", "Peer": {"ref": "/"}}]}]},
            {"name": "Camera", "children": [{"name": "Lens"}]}]})");
        Resources::AddVirtual("Scenes/Extra.scene.json",
                              R"({"name": "Extra", "roots": [{"name": "Overlay", "components": [{"type": "SceneProbe"}]}]})");
        Resources::AddVirtual("Scenes/Broken.scene.json",
                              R"({"name": "Broken", "roots": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})");
    }
    // Declared before log, which writes into it: members are destroyed in reverse order, so the
    // vector outlives its writer.
    std::vector<std::string> events;
    platform::testing::EventLog log{events};
};

TEST_F(SceneManagerTest, AdditiveLoadFinishesAtStepThreeOfTheNextFrame) {
    Step();
    // What the frame's steps see: the platform events (2) before the load, the event
    // system (6) after it.
    std::vector<std::string> seen;
    AsyncOperationPtr op = SceneManager::LoadSceneAsync("Title", true);
    // Both handlers look at the operation during the same Step. Phase 2 runs before the load
    // finishes and phase 6 after it, which places the completion between them.
    Engine().AddPhaseHandler(Engine::Phase::PlatformEvents, [&] { seen.push_back(op->IsDone() ? "2:done" : "2:loading"); });
    Engine().AddPhaseHandler(Engine::Phase::EventSystem, [&] { seen.push_back(op->IsDone() ? "6:done" : "6:loading"); });
    ASSERT_FALSE(op->IsDone());
    // The scene cannot be found by name while its load is pending.
    EXPECT_EQ(SceneManager::GetSceneByName("Title"), nullptr);
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"2:loading", "6:done"}));
    ASSERT_TRUE(op->Ok()) << op->Error();
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    // Awake at step 3, Start at the start point that follows in the same frame.
    EXPECT_EQ(events, (std::vector<std::string>{"Canvas.Awake", "Logo.Awake", "Canvas.Start", "Logo.Start"}));
    Scene* title = SceneManager::GetSceneByName("Title");
    ASSERT_TRUE(SceneManager::IsValid(title));
    // The engine starts with one scene, "Main", and the additive load puts Title beside it.
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Main");  // additive keeps the active scene
    // Canvas and Camera are counted; Logo and Lens are children and are not roots.
    ASSERT_EQ(title->RootCount(), 2);
    // Scene references: "/" is the object's own root, "/Camera/Lens" starts at a scene root.
    GameObject& canvas = title->GetRoot(0);
    auto* canvasProbe = canvas.GetComponent<SceneProbe>();
    ASSERT_NE(canvasProbe, nullptr);
    EXPECT_EQ(canvasProbe->Peer->Name(), "Lens");
    auto* logo = canvas.GetTransform().Find("Logo");
    ASSERT_NE(logo, nullptr);
    auto* logoProbe = logo->GetGameObject().GetComponent<SceneProbe>();
    ASSERT_NE(logoProbe, nullptr);
    EXPECT_EQ(logoProbe->Peer.Get(), &canvas);
}

TEST_F(SceneManagerTest, ReplacingLoadUnloadsTheOthersAndBecomesActive) {
    GameObject& old = CreateObject("OldRoot");
    old.AddComponent<SceneProbe>();
    // Drops what was recorded while the probe was set up, so that the first entry checked below
    // comes from the load.
    events.clear();
    bool completed = false;
    auto op = SceneManager::LoadSceneAsync("Title", false);
    // The flag takes the value of Ok(), so the assertion after the step fails both when the
    // callback does not run and when the load ends in an error.
    op->OnCompleted([&](platform::scene::AsyncOperation& o) { completed = o.Ok(); });
    Step();
    ASSERT_TRUE(completed) << op->Error();
    EXPECT_EQ(events.front(), "OldRoot.OnDestroy");  // the old scene goes before the new one wakes
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::GetSceneByName("Main"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Title");
    // New objects go into the active scene, so this shows that later creation follows the switch
    // to Title.
    EXPECT_EQ(CreateObject("New").GetScene(), SceneManager::GetSceneByName("Title"));
}

TEST_F(SceneManagerTest, UnloadAndActiveScene) {
    auto load = SceneManager::LoadSceneAsync("Extra", true);
    Step();
    ASSERT_TRUE(load->Ok());
    Scene* extra = SceneManager::GetSceneByName("Extra");
    ASSERT_TRUE(SceneManager::SetActiveScene(extra));
    EXPECT_EQ(CreateObject("Made").GetScene(), extra);
    // Removes the hooks recorded while Extra loaded, leaving the list to the unload alone.
    events.clear();
    auto unload = SceneManager::UnloadSceneAsync("Extra");
    EXPECT_FALSE(unload->IsDone());
    // Asking for the unload changes nothing yet: the scene stays valid until the next step.
    EXPECT_TRUE(SceneManager::IsValid(extra));
    Step();
    ASSERT_TRUE(unload->Ok()) << unload->Error();
    // "Made" was also created in Extra but carries no probe, so Overlay gives the single entry.
    EXPECT_EQ(events, (std::vector<std::string>{"Overlay.OnDestroy"}));
    EXPECT_FALSE(SceneManager::IsValid(extra));  // a stale pointer is answered safely
    EXPECT_FALSE(SceneManager::SetActiveScene(extra));
    // Extra was the active scene, so its unload has to hand that role to a scene that is still
    // loaded.
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Main");

    // Refused at once: the last scene, a scene that is not loaded.
    for (const char* name : {"Main", "Extra"}) {
        SCOPED_TRACE(name);
        auto refused = SceneManager::UnloadSceneAsync(name);
        // A refusal needs no frame: the operation comes back already done, with its error set and
        // a line in the log.
        EXPECT_TRUE(refused->IsDone());
        EXPECT_FALSE(refused->Ok());
        EXPECT_TRUE(Log().Contains(std::string("Scene '") + name + "' cannot be unloaded"));
    }
    EXPECT_EQ(SceneManager::SceneCount(), 1);
}

// Objects that hooks make while their (active) scene goes away land in a scene that stays;
// a root that a hook destroys goes once.
TEST_F(SceneManagerTest, HooksThatMakeObjectsWhileTheirSceneUnloads) {
    // Replaces the fixture's Extra text before the load reads it. A destroys C, a later root,
    // while the unload is still going through the roots, and A, B and B1 each create five objects.
    Resources::AddVirtual("Scenes/Extra.scene.json", R"({"name": "Extra", "roots": [
        {"name": "A", "components": [{"type": "SceneProbe", "SpawnOnDestroy": 5, "KillPeer": true, "Peer": {"ref": "/C"}}]},
        {"name": "B", "components": [{"type": "SceneProbe", "SpawnOnDestroy": 5}],
         "children": [{"name": "B1", "components": [{"type": "SceneProbe", "SpawnOnDestroy": 5}]}]},
        {"name": "C", "components": [{"type": "SceneProbe"}]}]})");
    auto load = SceneManager::LoadSceneAsync("Extra", true);
    Step();
    ASSERT_TRUE(load->Ok()) << load->Error();
    Scene* extra = SceneManager::GetSceneByName("Extra");
    // Needed for the case under test: with Main active, the spawned objects would go to Main
    // anyway and nothing would be proved.
    ASSERT_TRUE(SceneManager::SetActiveScene(extra));
    events.clear();
    auto unload = SceneManager::UnloadSceneAsync(*extra);
    Step();
    ASSERT_TRUE(unload->Ok()) << unload->Error();
    // C, destroyed from A's hook, goes once.
    EXPECT_EQ(events, (std::vector<std::string>{"A.OnDestroy", "C.OnDestroy", "B1.OnDestroy", "B.OnDestroy"}));
    ASSERT_EQ(SceneManager::SceneCount(), 1);
    Scene* main = SceneManager::GetActiveScene();
    ASSERT_EQ(main->Name(), "Main");
    int spawned = 0;
    // The comparison adds 1 for each matching root and 0 for the others.
    for (int i = 0; i < main->RootCount(); ++i) spawned += main->GetRoot(i).Name() == "Spawned";
    // A, B and B1 make 5 each, which gives 15; C keeps the default of 0. A smaller count would
    // mean that objects were lost with Extra.
    EXPECT_EQ(spawned, 15);
}

TEST_F(SceneManagerTest, BuildListAnswersCanLoad) {
    const struct {
        const char* name;
        bool loadable;
    } cases[] = {{"Title", true}, {"Broken", true}, {"Nope", false}, {"", false}, {"title", false}};
    // CanLoad asks the build list and does not judge the file, so "Broken" counts as loadable.
    // Names match by case, so "title" is not "Title".
    for (const auto& c : cases) EXPECT_EQ(SceneManager::CanLoad(c.name), c.loadable) << c.name;
    EXPECT_EQ(SceneManager::FirstScene(), "Title");
    EXPECT_EQ(SceneManager::BuildScenes().size(), 3u);

    auto op = SceneManager::LoadSceneAsync("Nope", true);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Ok());
    EXPECT_TRUE(Log().Contains("Scene 'Nope' cannot be loaded"));
    // A frame is run after the refusal to show that no scene turns up later.
    Step();
    EXPECT_EQ(SceneManager::SceneCount(), 1);

    // A broken build list allows nothing and says why.
    for (const char* broken : {"{", R"({"scenes": "Title"})", R"({"scenes": ["A"], "first": "B"})"}) {
        // The three texts fail in different ways: JSON that ends too early, a scene list that is
        // not an array, and a first scene that is not in the list.
        SCOPED_TRACE(broken);
        Resources::AddVirtual("Scenes/build.json", broken);
        SceneManager::ReloadBuildList();
        // Cleared after the reload, so the error checked below has to be written during CanLoad
        // and cannot be left from an earlier round.
        Log().Clear();
        EXPECT_FALSE(SceneManager::CanLoad("Title"));
        EXPECT_TRUE(Log().Contains("Scenes/build.json", platform::log::LogType::Error));
    }
}

TEST_F(SceneManagerTest, BrokenSceneFileFailsWithoutAScene) {
    auto op = SceneManager::LoadSceneAsync("Broken", true);
    Step();
    ASSERT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Ok());
    EXPECT_NE(op->Error().find("Scenes/Broken.scene"), std::string::npos) << op->Error();
    EXPECT_NE(op->Error().find("unknown component type \"NoSuchType\""), std::string::npos) << op->Error();
    EXPECT_EQ(SceneManager::GetSceneByName("Broken"), nullptr);
    // A replacing load of a broken file leaves the loaded scenes alone.
    auto replace = SceneManager::LoadSceneAsync("Broken", false);
    // The new file has to be found good before the old scenes are unloaded; in the other order
    // this failure would leave no scene at all.
    Step();
    EXPECT_FALSE(replace->Ok());
    EXPECT_NE(SceneManager::GetSceneByName("Main"), nullptr);
}

class SceneManagerSlowTest : public SceneManagerTest {
protected:
    // Sets one option and leaves the others at their defaults; the base fixture passes them on to
    // the engine.
    SceneManagerSlowTest() : SceneManagerTest(platform::testing::TestOptions{.SceneLoadFrames = 3}) {}
};

TEST_F(SceneManagerSlowTest, LoadTakesTheFramesTheTestSets) {
    auto op = SceneManager::LoadSceneAsync("Extra", true);
    // Two frames are one short of the three set above, so the load is still pending here and
    // finishes in the single step that follows.
    Frames(2);
    EXPECT_FALSE(op->IsDone());
    Step();
    EXPECT_TRUE(op->Ok());
    EXPECT_NE(SceneManager::GetSceneByName("Extra"), nullptr);
}

}  // namespace
