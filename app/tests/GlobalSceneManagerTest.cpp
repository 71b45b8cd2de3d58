// GlobalSceneManager's scene half, frame by frame on the real scene files: scenes load beside the
// global scene, the replaced scene goes (with the unused assets), a load's callbacks run one
// frame after the load finished and only then the responders, once each, in registration order.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

#include "api/ShopRecords.h"
#include "app/AppManager.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "app/testing/GameTestEngine.h"
#include "data/DeviceInfoUtil.h"
#include "data/MVPConfigAsset.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "platform/loop/Screen.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/storage/Resources.h"
#include "ui/IModalInterface.h"
#include "ui/PurchaseManager.h"

namespace scene_test {

// A screen that manages its own modals; it records the message modals asked of it.
class MessageRecorder : public platform::scene::Behaviour, public game::IModalInterface {
    PF_COMPONENT(MessageRecorder, platform::scene::Behaviour)
public:
    // One string per request, as message|title|callbacks given. A notice with an empty title, an
    // OK callback, no cancel and hideOthers set reads "You got 5 points||ok|hides others".
    std::vector<std::string> messages;

    bool ShowMessageModal(const std::string& message, const std::string& title, std::function<void()> ok,
                          std::function<void()> cancel, bool hideOthers) override {
        // The callbacks are only tested for presence and are not run, so whatever the OK would do
        // does not happen in a test.
        messages.push_back(fmt::format("{}|{}|{}{}{}", message, title, ok ? "ok" : "", cancel ? "cancel" : "",
                                       hideOthers ? "|hides others" : ""));
        return true;
    }
    // This and the overrides below open nothing and record nothing, so the size of messages counts
    // message modals alone.
    void ShowShop(game::UIData) override {}
    game::TRUIBase* ShowLoading(bool, game::LoadingStyle) override { return nullptr; }
    game::TRUIBase* ShowModal(const std::string&, game::UIData, game::UICompleteCallback, bool,
                              const platform::scene::TypeInfo&) override {
        return nullptr;
    }
    game::TRUIBase* ShowAnnounce(const std::string&, game::UIData, game::UICompleteCallback,
                                 const platform::scene::TypeInfo&) override {
        return nullptr;
    }
};

}  // namespace scene_test

namespace {

using game::GlobalSceneManager;
using platform::scene::SceneManager;

// Global because the hook that raises it is added once per process and outlives the single
// fixture; SetUp and StartAtLogin set it back to 0.
int g_assetReleases = 0;

class SceneManagerTest : public game::testing::GameTestEngine {
public:
    struct Responder : game::ISceneResponder {
        // Must be set before the responder is registered, since OnSceneLoaded uses it without a
        // check; SetUp does so.
        SceneManagerTest* owner = nullptr;
        std::string tag;
        void OnSceneLoaded(const std::string& sceneName) override {
            owner->Note(fmt::format("{} {}", tag, sceneName));
        }
    };

    // Tests with a case table also call this by hand after TearDown, so it must be able to run
    // several times within one process and one fixture object.
    void SetUp() override {
        GameTestEngine::SetUp();
        // A static local is initialised once, so the hook is added a single time however often
        // SetUp runs. Added on every run, the hooks would pile up and one release would count
        // several times. The comma expression drops the call's result and gives the flag its
        // value.
        static const bool hooked =
            (platform::storage::Resources::AddUnloadHook([] { ++g_assetReleases; }), true);
        (void)hooked;
        g_assetReleases = 0;
        // The title scene stands for any scene here, without its UI: a UI manager woken with no
        // story running loads the global scene afresh, which these cases do not look at.
        platform::storage::Resources::AddVirtual("Scenes/TitleScene.scene.json",
                                                 R"({"name": "TitleScene", "roots": []})");
        first.owner = second.owner = this;
        first.tag = "r1";
        second.tag = "r2";
    }

    // The global scene replaces the engine's first scene, as at start-up, and carries the manager.
    GlobalSceneManager& StartManager() {
        auto load = SceneManager::LoadSceneAsync("GlobalScene", false);
        EXPECT_TRUE(RunUntil([&] { return load->IsDone(); }, 5));
        // The manager is made only after the load is done, because an object made earlier would
        // sit in the scene that this load replaces.
        Manager = &CreateObject("GlobalSceneManager").AddComponent<GlobalSceneManager>();
        return *Manager;
    }

    // The manager after start-up (the login scene loaded), both responders registered (the
    // first one twice) and the frame count at 0.
    void StartAtLogin() {
        StartManager();
        ASSERT_TRUE(RunUntil([] { return SceneManager::GetSceneByName("LoginScene") != nullptr; }, 10));
        // The login scene's own callbacks and notices come a frame after its load. These frames
        // let them pass before the responders are registered, so they do not show up in events.
        Frames(3);
        GlobalSceneManager::RegisterResponder(first);
        GlobalSceneManager::RegisterResponder(second);
        // The repeated registration must neither add a second notice nor move the responder: the
        // expected lists hold r1 once, ahead of r2.
        GlobalSceneManager::RegisterResponder(first);
        // From here on, frame numbers in the expected lists count from the end of start-up: "f2"
        // is the second frame that Run steps after this.
        events.clear();
        frame = 0;
        g_assetReleases = 0;
        // Without this starting value the first Run would report the scenes already loaded as a
        // change.
        lastScenes = Scenes();
    }

    // Scene names in the world's own order, joined by commas, such as "GlobalScene,LoginScene". A
    // swap of one scene for another within a frame therefore shows as one changed string.
    static std::string Scenes() {
        std::string names;
        for (const auto& scene : platform::scene::World::Current().Scenes())
            names += (names.empty() ? "" : ",") + scene->Name();
        return names;
    }

    // The stamp is the frame last begun by Run. Something that happens inside a direct call
    // between two Runs carries the earlier frame's number, which is how the cases tell an
    // immediate callback from a delayed one.
    void Note(const std::string& what) { events.push_back(fmt::format("f{} {}", frame, what)); }
    std::function<void()> Callback(const std::string& tag) {
        return [this, tag] { Note("cb " + tag); };
    }
    // Frames, noting each change of the loaded scenes and each release of unused assets.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            const int releases = g_assetReleases;
            // Raised before the step, so what runs inside the first step is stamped f1 and f0 is
            // left for what happens before any frame.
            ++frame;
            Step();
            // Looked at only after the step, so within one frame the notes of callbacks and
            // responders come ahead of the scene change, and the scene change ahead of the asset
            // release, whatever their real order was.
            if (const std::string now = Scenes(); now != lastScenes) {
                Note("scenes " + now);
                lastScenes = now;
            }
            // Compared for difference, not counted: several releases in one step give one note.
            if (g_assetReleases != releases) Note("assets released");
        }
    }

    GlobalSceneManager* Manager = nullptr;
    Responder first, second;
    std::vector<std::string> events;
    int frame = 0;
    std::string lastScenes;
};

TEST_F(SceneManagerTest, LoadsAndNotifiesInTheirOrder) {
    struct Case {
        const char* name;
        // Runs on a freshly started fixture at frame 0, with the login scene current.
        std::function<void(SceneManagerTest&)> act;
        std::vector<std::string> expected;
        // What the manager names as current, which need not be loaded: after the broken file only
        // GlobalScene is left, yet the name is "TitleScene".
        const char* currentAfter;
    };
    const Case cases[] = {
        {"a new scene loads beside the global scene and replaces the current one",
         [](SceneManagerTest& t) {
             // The request is made at frame 0, the swap shows at f2 and the notices at f3. The
             // frames up to 6 would reveal a late second notice.
             GlobalSceneManager::LoadTitleScene(t.Callback("a"));
             t.Run(6);
         },
         {"f2 scenes GlobalScene,TitleScene", "f2 assets released", "f3 cb a", "f3 r1 TitleScene",
          "f3 r2 TitleScene"},
         "TitleScene"},
        {"the current scene runs the callback at once, loads nothing and tells nobody",
         [](SceneManagerTest& t) {
             GlobalSceneManager::LoadTitleScene(t.Callback("a"));
             t.Run(4);
             // Made after four frames and before the fifth, so "f4 cb b" shows that the callback
             // ran inside the call itself.
             GlobalSceneManager::LoadTitleScene(t.Callback("b"));
             t.Run(4);
         },
         {"f2 scenes GlobalScene,TitleScene", "f2 assets released", "f3 cb a", "f3 r1 TitleScene",
          "f3 r2 TitleScene", "f4 cb b"},
         "TitleScene"},
        {"two requests during one load start one load; both callbacks run first-requested first",
         [](SceneManagerTest& t) {
             GlobalSceneManager::LoadTitleScene(t.Callback("a"));
             // One frame only: the load finishes at f2, so the next two requests arrive while it
             // is still under way.
             t.Run(1);
             // A request without a callback must be accepted as well; it leaves no trace in the
             // expected list.
             GlobalSceneManager::LoadTitleScene();
             GlobalSceneManager::LoadTitleScene(t.Callback("b"));
             t.Run(6);
         },
         {"f2 scenes GlobalScene,TitleScene", "f2 assets released", "f3 cb a", "f3 cb b", "f3 r1 TitleScene",
          "f3 r2 TitleScene"},
         "TitleScene"},
        {"reloading the current login scene unloads it, loads it again and tells the responders once",
         [](SceneManagerTest& t) {
             // Unloading and loading take separate frames here: f2 leaves GlobalScene alone, f3
             // brings LoginScene back, and the responders hear at f4, one frame later than after
             // an ordinary change.
             GlobalSceneManager::ReloadLoginScene();
             t.Run(6);
         },
         {"f2 scenes GlobalScene", "f2 assets released", "f3 scenes GlobalScene,LoginScene",
          "f4 r1 LoginScene", "f4 r2 LoginScene"},
         "LoginScene"},
        {"the main scene loads on a tablet screen too",
         [](SceneManagerTest& t) {
             // 2048 / 1536 is about 1.33, the same aspect as the 1024 x 768 that IsTablet accepts;
             // the scene loaded is still "MainScene".
             platform::loop::Screen::SetResolution(2048, 1536);
             GlobalSceneManager::LoadMainScene(t.Callback("m"));
             t.Run(6);
         },
         {"f2 scenes GlobalScene,MainScene", "f2 assets released", "f3 cb m", "f3 r1 MainScene",
          "f3 r2 MainScene"},
         "MainScene"},
        {"a scene outside the build runs the callback at once and keeps the current scene",
         [](SceneManagerTest& t) {
             // The list is cut down after start-up, so the login scene is already in place and
             // only TitleScene is missing from it. The expected "f0 cb a" means the callback ran
             // before any frame.
             platform::storage::Resources::AddVirtual("Scenes/build.json",
                                                      R"({"scenes": ["GlobalScene", "LoginScene"]})");
             SceneManager::ReloadBuildList();
             GlobalSceneManager::LoadTitleScene(t.Callback("a"));
             t.Run(4);
         },
         {"f0 cb a"},
         "LoginScene"},
        {"a broken scene file releases the waiting callbacks but tells no responder",
         [](SceneManagerTest& t) {
             // Takes the place of the valid file that SetUp put under this path. The old scene is
             // gone by the time the parse fails, so callers still get their callback but no scene
             // name is announced.
             platform::storage::Resources::AddVirtual("Scenes/TitleScene.scene.json", "{ not json");
             GlobalSceneManager::LoadTitleScene(t.Callback("a"));
             t.Run(6);
         },
         {"f2 scenes GlobalScene", "f2 assets released", "f3 cb a"},
         "TitleScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once and will run TearDown once after the body, so
        // this order keeps the pairs balanced while giving each case a fresh start.
        TearDown();
        SetUp();
        StartAtLogin();
        c.act(*this);
        // The whole list is compared, so an extra, missing or reordered event fails the case.
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(Manager->CurrentScene(), c.currentAfter);
    }
}

TEST_F(SceneManagerTest, StartUpLoadsTheLoginSceneWhenTheBuildHasOne) {
    struct Case {
        const char* name;
        bool buildHasLogin;
        bool installed;  // the device has its user id: not the first start
        bool loginLoaded;
        bool firstPlaySent;
    };
    const Case cases[] = {
        {"first start of the installation", true, false, true, true},
        {"a later start", true, true, true, false},
        {"a build without a login scene", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Done before StartManager, because the manager decides on the login scene as it starts.
        // GlobalScene stays listed since StartManager loads it.
        if (!c.buildHasLogin) {
            platform::storage::Resources::AddVirtual("Scenes/build.json",
                                                     R"({"scenes": ["GlobalScene", "TitleScene"]})");
            SceneManager::ReloadBuildList();
        }
        // Called for its effect, not its result: the user id then exists before the manager
        // starts, which makes this a later start.
        if (c.installed) game::DeviceInfoUtil::GetUuid();
        StartManager();
        Frames(5);
        EXPECT_EQ(SceneManager::GetSceneByName("LoginScene") != nullptr, c.loginLoaded);
        EXPECT_EQ(Manager->IsCurrentScene("LoginScene"), c.loginLoaded);
        // Scene names are compared with regard to case.
        EXPECT_FALSE(Manager->IsCurrentScene("loginscene"));
        // Follows the installed flag and not the login scene: the build without one still sends
        // the event on a first start.
        EXPECT_EQ(Log().Contains("Attribution event g_first_play_game"), c.firstPlaySent);
        EXPECT_NE(game::PurchaseManager::Instance(), nullptr) << "made beside the other global managers";
        EXPECT_TRUE(game::PurchaseContext::InitializePurchasing) << "the shop list reaches the store";
    }
}

TEST_F(SceneManagerTest, ASecondManagerDestroysItselfAndLoadsNothing) {
    StartAtLogin();
    auto& extra = CreateObject("Copy").AddComponent<GlobalSceneManager>();
    // The reference turns null once the component is destroyed, whereas the plain reference above
    // must not be used after the frames have run.
    platform::Ref<GlobalSceneManager> copy(&extra);
    // Long enough for a load begun by the copy to show, as a change of scenes appears at f2 and
    // the responders follow at f3.
    Run(4);
    EXPECT_FALSE(copy);
    EXPECT_EQ(GlobalSceneManager::Instance(), Manager);
    // The streamed text is evaluated only on failure, when events has an entry, so front() is not
    // called on an empty list.
    EXPECT_TRUE(events.empty()) << events.front();
}

// Notes the shell's end-of-game steps; they run as the base class runs them.
class EndRecordingGameManager : public game::GameManager {
    PF_COMPONENT(EndRecordingGameManager, game::GameManager)
public:
    void EndGame(std::function<void()> onFinish) override {
        // Noted before the base class runs, so a LeaveRoom begun from within EndGame is listed
        // after it.
        Steps.push_back("end game");
        GameManager::EndGame(std::move(onFinish));
    }
    void LeaveRoom(std::function<void()> onFinish) override {
        Steps.push_back("leave room");
        GameManager::LeaveRoom(std::move(onFinish));
    }
    std::vector<std::string> Steps;
};

TEST_F(SceneManagerTest, MatchingEndLeavesTheDramaOrTheRoomThenGoesToTitleOrMatching) {
    struct Case {
        const char* name;
        bool dramaRunning;
        bool goTitle;
        std::vector<std::string> steps;
        const char* sceneAfter;
    };
    const Case cases[] = {
        {"a running drama ends, then the login scene comes again",
         true,
         true,
         {"end game", "leave room"},
         "LoginScene"},
        {"a running drama ends, then matching", true, false, {"end game", "leave room"}, "MatchingScene"},
        {"without a drama the room is left, then matching", false, false, {"leave room"}, "MatchingScene"},
        {"without a drama the room is left, then the login scene", false, true, {"leave room"}, "LoginScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        StartAtLogin();
        // The shell's objects live in the global scene, which every scene change leaves alone.
        SceneManager::SetActiveScene(SceneManager::GetSceneByName("GlobalScene"));
        auto& game = AddGameManager<EndRecordingGameManager>();
        // Values that differ from the configured package, so that going to the title visibly puts
        // both back while going to matching leaves them alone.
        game.SetPackageName("net.sorvane.other", true);
        game::MVPConfigAsset::current = game::MVPConfigAsset{};
        game::MVPConfigAsset::current->PackageName = "com.tavrel.sorvane";
        auto& controller = CreateObject("Playback").AddComponent<game::GroupScenarioPlaybackController>();
        game.GroupScenarioPlaybackController = &controller;
        controller.IsEnabledUpdateErrorCheck = true;  // as while a group game plays
        // Without these two the manager has no drama to end, and the expected steps hold "leave
        // room" alone.
        if (c.dramaRunning) {
            game.LoadedDramaData = game::DramaMasterData{};
            game.LoadedSaveData = std::make_shared<game::UserSaveData>();
        }
        GlobalSceneManager::MatchingEnd(c.goTitle);
        Run(6);
        EXPECT_EQ(game.Steps, c.steps);
        EXPECT_FALSE(game.LoadedSaveData);
        EXPECT_FALSE(controller.IsEnabledUpdateErrorCheck) << "ending the game and leaving the room both stop the error checks";
        EXPECT_EQ(Manager->CurrentScene(), c.sceneAfter);
        // r2 is registered last and so is notified last. The login scene is already current and
        // has to be reloaded, which takes the extra frame: f4 against f3 for matching.
        EXPECT_EQ(events.back(), fmt::format("f{} r2 {}", c.goTitle ? 4 : 3, c.sceneAfter));
        EXPECT_EQ(game.PackageName, c.goTitle ? "com.tavrel.sorvane" : "net.sorvane.other");
        EXPECT_EQ(game.IsSolo, !c.goTitle);
    }
}

TEST_F(SceneManagerTest, TheApplicationManagerHearsOfScenesUntilItIsDestroyed) {
    StartAtLogin();
    SceneManager::SetActiveScene(SceneManager::GetSceneByName("GlobalScene"));
    // The scene manager made it when it woke; it registered in its first frame.
    game::AppManager* app = game::AppManager::Instance();
    ASSERT_NE(app, nullptr);
    Run(1);
    platform::scene::Destroy(app->GetGameObject());
    // Lets the destruction take effect before the next scene is requested.
    Run(1);
    // A responder left registered after its death would be called here.
    GlobalSceneManager::LoadTitleScene(Callback("a"));
    Run(6);
    // Two frames have passed at the request, and the notices come three frames later: 2 + 3 = 5.
    EXPECT_EQ(events.back(), "f5 r2 TitleScene");
}

// The user data manager's points notice is the scene manager's message modal (no title, an OK,
// the others hidden), and none opens while the mini-games scene is the current one.
TEST_F(SceneManagerTest, PointsGainedShowAMessageOutsideTheMiniGamesScene) {
    StartAtLogin();
    SceneManager::SetActiveScene(SceneManager::GetSceneByName("GlobalScene"));  // outlives the scene loads
    auto& data = CreateObject("Data");
    auto& users = data.AddComponent<game::UserDataManager>();
    auto& master = data.AddComponent<game::MasterDataManager>();
    auto& recorder = data.AddComponent<scene_test::MessageRecorder>();
    GlobalSceneManager::RegisterModalInterface(&recorder);
    platform::Value entry = platform::Value::Array();
    // An entry is a pair of key and text, and the table holds a list of such pairs; {0} is where
    // the number of points goes.
    entry.Push(game::UserDataManager::PointGainKey);
    entry.Push("You got {0} points");
    platform::Value texts = platform::Value::Array();
    texts.Push(entry);
    platform::Value table = platform::Value::Map();
    table.Set("language_id", 1);
    table.Set("version", "1");
    table.Set("i18n", texts);
    ASSERT_TRUE(master.ResponseI18NList(table).Ok());
    auto answer = [](std::int32_t points) {
        platform::Value status = platform::Value::Map();
        status.Set("point", points);
        // The same language number as the table's language_id above.
        status.Set("lang", 1);
        return status;
    };

    ASSERT_TRUE(users.ResponseUserStatusRequest(answer(5)).Ok());
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"You got 5 points||ok|hides others"});
    GlobalSceneManager::LoadMinigamesScene();
    Run(6);
    // An assertion, because the silence checked below would prove nothing in another scene.
    ASSERT_TRUE(Manager->IsCurrentScene("MiniGamesScene"));
    GlobalSceneManager::RegisterModalInterface(&recorder);  // in place of any the scene registered
    // The points rise from 5 to 9, so the missing message is due to the scene and not to an
    // unchanged total.
    ASSERT_TRUE(users.ResponseUserStatusRequest(answer(9)).Ok());
    EXPECT_EQ(recorder.messages.size(), 1u);
    // The registration is static and holds a plain pointer, which would otherwise outlast the
    // recorder.
    GlobalSceneManager::RegisterModalInterface(nullptr);
}

TEST_F(SceneManagerTest, TabletIsAShortAspectInEitherOrientation) {
    struct Case {
        int width, height;
        bool tablet;
    };
    // The long side is divided by the short one: 1459 / 1000 = 1.459 is still a tablet and 1460 /
    // 1000 = 1.46 is not, so the limit lies between them and 1.46 itself is outside.
    const Case cases[] = {{1024, 768, true},   {768, 1024, true},   {1920, 1080, false},
                          {1080, 1920, false}, {1460, 1000, false}, {1459, 1000, true}};
    for (const Case& c : cases) {
        platform::loop::Screen::SetResolution(c.width, c.height);
        EXPECT_EQ(GlobalSceneManager::IsTablet(), c.tablet) << c.width << " x " << c.height;
    }
}

TEST_F(SceneManagerTest, MainScenesAreTheThreeMainVariants) {
    StartAtLogin();
    EXPECT_FALSE(Manager->IsMainScene());
    // Set to landscape first, so that the portrait found at the end must come from LoadMainScene.
    platform::loop::Screen::SetOrientation(platform::loop::ScreenOrientation::LandscapeLeft);
    GlobalSceneManager::LoadMainScene();
    // No frame has run since the request: the manager names the new scene as current, and the
    // screen has turned, before the load is done.
    EXPECT_TRUE(Manager->IsMainScene());
    EXPECT_EQ(platform::loop::Screen::Orientation(), platform::loop::ScreenOrientation::Portrait);
}

}  // namespace
