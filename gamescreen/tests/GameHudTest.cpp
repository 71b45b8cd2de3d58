// The in-game HUD through taps: the header's play control, in-game menu bracket, event lock and
// balloon help; the footer's auto-play toggles, home button, badge, tap and next triggers and
// video-bonus countdown; the event timer's anchors; and the three templates laid out on a tall
// and a taller phone screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "api/ApiManager.h"
#include "api/BonusRecords.h"
#include "api/NetworkManager.h"
#include "app/testing/GameTestEngine.h"
#include "base/UnixTimeUtil.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "engine/CommandThreadV1.h"
#include "gamescreen/GameHeaderUI.h"
#include "gamescreen/GameHistoryUI.h"
#include "gamescreen/GameUI.h"
#include "gamescreen/GameUIManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "outgame/ModalCommonMenu.h"
#include "pages/GameEventTimer.h"
#include "pages/ItemSearch.h"
#include "platform/anim/Animator.h"
#include "platform/net/ITransport.h"
#include "platform/services/FakeRewardedNetworkA.h"
#include "platform/services/Services.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tools/standin/StandinServer.h"
#include "ui/AdManager.h"
#include "ui/I18nComponent.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabManager.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIManager.h"
#include "ui/testing/LayoutChecks.h"
#include "ui/testing/UITestTexts.h"

using namespace game;

namespace {

using platform::scene::GameObject;
using platform::scene::Rect;

// Counts trips home instead of making them: the override does not call the base, so the test stays
// on the same screen and Homes is the trace that a tap got through.
class HomeCountingGame : public GameManager {
    PF_COMPONENT(HomeCountingGame, GameManager)
public:
    void BackToHome() override { ++Homes; }
    int Homes = 0;
};

// Each test starts from a fully built game screen and then loads the one HUD it wants to tap. The
// raw pointers below are null until SetUp has run.
class HudFixture : public game::testing::GameTestEngine {
protected:
    explicit HudFixture(platform::testing::TestOptions options = {}) : GameTestEngine(options) {}
    // The UI and prefab managers and the demo texts are in place before BuildScreen, which loads
    // templates and shows texts. A failed assertion here ends the setup, and gtest then skips the
    // test body.
    void SetUp() override {
        GameTestEngine::SetUp();
        game = &AddGameManager<HomeCountingGame>();
        game->PackageName = "net.sorvane.demo";
        auto& managers = CreateObject("Managers");
        managers.AddComponent<TRUIManager>();
        managers.AddComponent<PrefabManager>();
        ASSERT_TRUE(ui_test::InstallDemoTexts(managers));
        user = UserDataManager::Instance();
        manager = &CreateObject("GameUI").AddComponent<GameUIManager>();
        manager->BuildScreen();
        // Nothing of the screen covers the HUD while these tests tap it.
        if (TRUIBase* loading = manager->Loading()) loading->GetGameObject().SetActive(false);
        Step();
    }
    // The HUD as the game screen loads it; with `templateKey` the header key names that
    // template instead.
    IGameUI* LoadHud(const char* templateKey = "GAME_HEADER_UI") {
        // One HUD at a time, so that the tapped paths name one object: the screen's goes first.
        DropScreenHud();
        // GameHeaderUI::Load is given no key, so another template is loaded by copying its path
        // over the header's entry. The entry is not put back here: after LoadHud("GAME_UI"), a
        // plain LoadHud() in the same test would still give the footer. A test that needs both
        // loads the header first.
        if (std::string(templateKey) != "GAME_HEADER_UI") {
            const std::string* path = EngineV1PrefabTable::Table().Find(templateKey);
            if (!path) {
                // ADD_FAILURE rather than a fatal assertion, because gtest's fatal ones can't be
                // used in a function that returns a value. The callers assert on the null result
                // instead.
                ADD_FAILURE() << templateKey << " is not registered";
                return nullptr;
            }
            EngineV1PrefabTable::Table().Set("GAME_HEADER_UI", *path);
        }
        IGameUI* hud = GameHeaderUI::Load(*manager->UIWrap);
        if (!hud) ADD_FAILURE() << Log().Tail();
        // The footer hides itself in its Init, so the HUD is shown explicitly; otherwise its
        // children would be inactive in the hierarchy and Shown would be false for them.
        if (hud) hud->SetVisible(true);
        Step();
        return hud;
    }
    void DropScreenHud() {
        // IGameUI is cast across to the component to reach its game object. With no HUD the cast
        // gives null and nothing happens. The step lets the destruction take effect before the
        // next HUD is loaded.
        if (auto* hud = dynamic_cast<platform::scene::Component*>(manager->HUD())) {
            platform::scene::Destroy(hud->GetGameObject());
            Step();
        }
    }
    // Null stands for two failures here, a template that did not load and a HUD of another type,
    // so one null check in the test covers both. LoadFooter works the same way.
    GameHeaderUI* LoadHeader() { return dynamic_cast<GameHeaderUI*>(LoadHud()); }
    GameUI* LoadFooter() { return dynamic_cast<GameUI*>(LoadHud("GAME_UI")); }
    // Call this before loading the header: with auto play off the header pauses playback while it
    // loads, and it can do so only if the game manager already points to a controller.
    GroupScenarioPlaybackController& AddGroupPlayback() {
        auto& controller = CreateObject("Playback").AddComponent<GroupScenarioPlaybackController>();
        game->GroupScenarioPlaybackController = &controller;
        return controller;
    }
    // The user data's clock: whole Unix seconds.
    static std::int64_t NowSeconds() {
        // The floor drops the fraction, 100.9 becoming 100, so that a deadline of now plus one
        // second is compared in the same whole seconds as the user data.
        return static_cast<std::int64_t>(std::floor(UnixTimeUtil::GetUnixTimeNow()));
    }
    // Writes the stored preference and nothing else. A header picks it up when it loads or when
    // its player group runs RefreshPlayState, so set it before either.
    static void SetAutoPlay(bool on) { platform::storage::Preferences::SetInt("auto_play", on ? 1 : 0); }
    // A child counts as shown only if it and all its parents are active. A name that isn't found
    // also gives false, so a negative check alone does not prove that the child exists.
    static bool Shown(TRUIBase& ui, const char* name) {
        GameObject* o = FindDescendant(ui.GetTransform(), name);
        return o && o->ActiveInHierarchy();
    }
    static platform::ui::Button* ButtonOf(TRUIBase& ui, const char* name) {
        return FindDescendantComponent<platform::ui::Button>(ui.GetTransform(), name);
    }

    HomeCountingGame* game = nullptr;
    UserDataManager* user = nullptr;
    GameUIManager* manager = nullptr;
};

using GameHeader = HudFixture;
using GameFooter = HudFixture;

}  // namespace

// Walks through three outcomes of one Load call by pointing the same table entry at different
// templates: one with its own HUD, one without, and a path that leads nowhere.
TEST_F(GameHeader, LoadTakesTheTemplatesHudOrAddsTheFooter) {
    EXPECT_NE(dynamic_cast<GameHeaderUI*>(manager->HUD()), nullptr) << "the game screen loads the header";
    auto* header = dynamic_cast<GameHeaderUI*>(LoadHud());
    ASSERT_NE(header, nullptr) << "the header template carries its own HUD";
    EXPECT_NE(header->GetGameObject().GetComponent<I18nComponent>(), nullptr);
    EXPECT_EQ(&header->GetTransform().Parent()->GetGameObject(), &manager->UIWrap->GetGameObject());

    // A template without a HUD of its own gets the footer, set up and hidden by its Init.
    EngineV1PrefabTable::Table().Set("GAME_HEADER_UI", *EngineV1PrefabTable::Table().Find("GAME_TEXT_UI"));
    // Load is called directly because LoadHud would make the footer visible and so mask the hidden
    // state checked below.
    auto* footer = dynamic_cast<GameUI*>(GameHeaderUI::Load(*manager->UIWrap));
    ASSERT_NE(footer, nullptr);
    EXPECT_FALSE(footer->Visible());
    EXPECT_FALSE(footer->GetGameObject().ActiveSelf());
    EXPECT_NE(footer->GetGameObject().GetComponent<I18nComponent>(), nullptr);

    // A failed load is reported by a null result and a log entry that names the table key, not by
    // a crash.
    EngineV1PrefabTable::Table().Set("GAME_HEADER_UI", "Prefabs/Game/EngineV1/NoSuchHeader");
    EXPECT_EQ(GameHeaderUI::Load(*manager->UIWrap), nullptr);
    EXPECT_TRUE(Log().Contains("GAME_HEADER_UI"));
}

TEST_F(GameHeader, PlayAndStopFollowThePreferenceAndDriveGroupPlayback) {
    GroupScenarioPlaybackController& playback = AddGroupPlayback();
    for (const bool autoPlay : {false, true}) {
        SCOPED_TRACE(autoPlay ? "auto play on" : "auto play off");
        SetAutoPlay(autoPlay);
        // Starts every pass from running playback, so that a pause seen after loading comes from
        // the header and not from an earlier state.
        playback.ResumePlay();
        GameHeaderUI* header = LoadHeader();
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(Shown(*header, "Play"), !autoPlay);
        EXPECT_EQ(Shown(*header, "Stop"), autoPlay);
        EXPECT_EQ(playback.IsPausedPlay(), !autoPlay) << "the header pauses playback when auto play is off";

        // With auto play on, Stop is the visible control and is tapped first. That brings this
        // pass to the state in which the other one starts, and both then go on with Play.
        if (autoPlay) {
            ASSERT_TRUE(TapObject(Ui().PathOf(*FindDescendant(header->GetTransform(), "Stop"))));
            Step();
            EXPECT_FALSE(RunningStory::IsAutoPlay());
            EXPECT_TRUE(Shown(*header, "Play"));
            EXPECT_FALSE(Shown(*header, "Stop"));
            EXPECT_TRUE(playback.IsPausedPlay());
        }
        ASSERT_TRUE(TapObject(Ui().PathOf(*FindDescendant(header->GetTransform(), "Play"))));
        Step();
        EXPECT_TRUE(RunningStory::IsAutoPlay());
        EXPECT_TRUE(Shown(*header, "Stop"));
        EXPECT_FALSE(Shown(*header, "Play"));
        EXPECT_FALSE(playback.IsPausedPlay());
        // The pass removes its own header, so that the next one starts with a freshly loaded HUD
        // and a tapped path still names one object.
        platform::scene::Destroy(header->GetGameObject());
        Step();
    }
}

// Opening the menu pauses playback and closing it resumes, unless playback was already paused at
// opening or the menu asked for no auto play. The cases share one header and run in order: the
// last one shows that the third case's request does not carry over.
TEST_F(GameHeader, TheMenuPausesAndItsCloseResumesOnlyWhatWasPlaying) {
    GroupScenarioPlaybackController& playback = AddGroupPlayback();
    SetAutoPlay(true);
    GameHeaderUI* header = LoadHeader();
    ASSERT_NE(header, nullptr);
    GameObject* menuButton = FindDescendant(header->GetTransform(), "MenuButton");
    ASSERT_NE(menuButton, nullptr);
    struct Case {
        const char* name;
        bool pausedBefore;
        bool disableAutoPlay;  // set by the menu's restart or match end
        bool playingAfter;
    } cases[] = {
        {"playing before", false, false, true},
        {"paused before", true, false, false},
        {"the menu restarted the chapter", false, true, false},
        {"the next close after a restart", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the starting state for the case. The preference stays on throughout, so
        // RefreshPlayState brings playback back even after a case that ended paused.
        if (c.pausedBefore)
            header->PlayerGroup().ShowPaused();
        else
            header->PlayerGroup().RefreshPlayState();
        ASSERT_EQ(playback.IsPausedPlay(), c.pausedBefore);
        ASSERT_TRUE(TapObject(Ui().PathOf(*menuButton)));
        Step();
        auto* menu = manager->Modals().Find<ModalCommonMenu>(true);
        ASSERT_NE(menu, nullptr) << "the menu button opens the in-game menu";
        EXPECT_TRUE(playback.IsPausedPlay()) << "the open menu pauses playback";
        EXPECT_TRUE(Shown(*header, "Play"));
        // Set while the menu is open, as a restart chosen in it would do; the header reads the
        // flag when it notices the close.
        GameHeaderUI::DisableAutoPlay = c.disableAutoPlay;
        // Several frames pass with the menu open so that a resume made too early, before the
        // close, would show up here.
        Frames(3);
        EXPECT_TRUE(playback.IsPausedPlay()) << "nothing resumes while the menu is open";
        // The resume follows the close within the next frames rather than inside Hide, hence the
        // frames before the checks.
        menu->Hide();
        Frames(2);
        EXPECT_EQ(!playback.IsPausedPlay(), c.playingAfter);
        EXPECT_EQ(Shown(*header, "Stop"), c.playingAfter);
        EXPECT_FALSE(GameHeaderUI::DisableAutoPlay) << "a close clears the request";
    }
}

// An open choice locks Play and Stop in both passes, while MenuButton is locked only in the
// second, with IsEnableQTE set. Closing unlocks all three either way. The test reads Interactable
// rather than tapping, because one of Play and Stop is hidden at any time.
TEST_F(GameHeader, AChoiceLocksPlayAndStopAndTheMenuOnlyWithQTEEnabled) {
    GameHeaderUI* header = LoadHeader();
    ASSERT_NE(header, nullptr);
    for (const bool qte : {false, true}) {
        SCOPED_TRACE(qte ? "QTE enabled" : "QTE off");
        manager->IsEnableQTE = qte;
        header->OnOpenEventUI();
        EXPECT_FALSE(ButtonOf(*header, "Play")->Interactable());
        EXPECT_FALSE(ButtonOf(*header, "Stop")->Interactable());
        EXPECT_EQ(ButtonOf(*header, "MenuButton")->Interactable(), !qte);
        header->OnCloseEventUI();
        for (const char* name : {"Play", "Stop", "MenuButton"})
            EXPECT_TRUE(ButtonOf(*header, name)->Interactable()) << name;
    }
}

TEST_F(GameHeader, VisibilityAndTheChoiceElement) {
    GameHeaderUI* header = LoadHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(Shown(*header, "OnChoiseShowUI")) << "hidden at Init";
    // Hiding switches off the header's own game object, which takes all its children out of the
    // hierarchy, and Visible has to agree with that in both directions.
    header->SetVisible(false);
    EXPECT_FALSE(header->GetGameObject().ActiveSelf());
    EXPECT_FALSE(header->Visible());
    header->SetVisible(true);
    EXPECT_TRUE(header->GetGameObject().ActiveSelf());
    EXPECT_TRUE(header->Visible());
}

TEST_F(GameHeader, ThePauseStopBalloonShowsOncePerRequest) {
    // Counts matching log lines. The log keeps growing during the test, so the counts are running
    // totals: 0 before the request, 1 after it, and still 1 after a further call. The text also
    // pins the balloon's number and its delay.
    auto opened = [&] {
        int n = 0;
        for (const auto& m : Log().Messages())
            if (m.Text.find("Balloon help 1 opened, 1 s delay") != std::string::npos) ++n;
        return n;
    };
    GameHeaderUI::Show_BallonHelp_PauseStop();
    EXPECT_EQ(opened(), 0) << "no request, no balloon";
    // The request is a static flag that the next show consumes, so one request yields one balloon
    // however often show is called.
    GameHeaderUI::Request_BallonHelp_PauseStop = true;
    GameHeaderUI::Show_BallonHelp_PauseStop();
    EXPECT_EQ(opened(), 1);
    EXPECT_FALSE(GameHeaderUI::Request_BallonHelp_PauseStop);
    GameHeaderUI::Show_BallonHelp_PauseStop();
    EXPECT_EQ(opened(), 1);
}

TEST_F(GameFooter, AutoPlayHidesTheButtonsAndItsStopShowsThemAndUnchecksTheToggle) {
    // The runner has to exist before the toggles are tapped, since they change its auto-play mode.
    // The chapter holds just its end, as no story content is needed.
    CommandThreadV1& runner = StartChapter<CommandThreadV1>("()End\n");
    GameUI* footer = LoadFooter();
    ASSERT_NE(footer, nullptr);
    const char* buttons[] = {"BtnOnHome", "BtnOnMenu", "BtnOnVideoBonus"};
    // The bonus may be set after loading here: stopping auto play shows the buttons again, and
    // with a bonus of zero the video-bonus button would be hidden on the next frame.
    user->VideoBonus = 5;
    auto* autoToggle = footer->GetElement<platform::ui::Toggle>(GameUI::AutoToggleName);
    ASSERT_NE(autoToggle, nullptr);
    struct Case {
        const char* toggle;
        AutoMode mode;
    } cases[] = {{"TogOnAutoMode", AutoMode::AUTO_NORMAL}, {"TogOnFastFoward", AutoMode::AUTO_DEBUG}};
    // Each toggle is tapped twice, once to start its mode and once to stop it. The buttons must
    // disappear and return in step with the mode.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toggle);
        ASSERT_TRUE(TapObject(Ui().PathOf(*FindDescendant(footer->GetTransform(), c.toggle))));
        Frames(2);
        EXPECT_EQ(runner.AutoPlayMode(), c.mode);
        for (const char* name : buttons) EXPECT_FALSE(Shown(*footer, name)) << name;
        EXPECT_TRUE(Shown(*footer, GameUI::AutoToggleName)) << "the auto toggle stays to stop it";

        ASSERT_TRUE(TapObject(Ui().PathOf(*FindDescendant(footer->GetTransform(), c.toggle))));
        Frames(2);
        EXPECT_EQ(runner.AutoPlayMode(), AutoMode::AUTO_DISABLED);
        for (const char* name : buttons) EXPECT_TRUE(Shown(*footer, name)) << name;
        // Checked after both toggles, so stopping the fast-forward mode must also leave the auto
        // toggle unchecked although that one was not tapped.
        EXPECT_FALSE(autoToggle->IsOn());
    }
}

TEST_F(GameFooter, HomeGoesBackHomeAndMenuAndNextDriveTheAnimator) {
    GameUI* footer = LoadFooter();
    ASSERT_NE(footer, nullptr);
    ASSERT_TRUE(TapObject(Ui().PathOf(*FindDescendant(footer->GetTransform(), "BtnOnHome"))));
    Frames(2);
    EXPECT_EQ(game->Homes, 1);

    auto* animator = footer->GetGameObject().GetComponent<platform::anim::Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(TapObject(Ui().PathOf(*FindDescendant(footer->GetTransform(), "BtnOnMenu"))));
    Step();
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("tap")) << "the menu button plays the tap";
    // No frame runs between these direct calls and the reads after them, so the values are what
    // OnNext and OnTap set, before the animator has had a chance to act on them. Each call sets
    // one trigger and must leave the other cleared.
    footer->OnNext();
    EXPECT_FALSE(animator->GetBool("tap"));
    EXPECT_TRUE(animator->GetBool("next"));
    footer->OnTap();
    EXPECT_TRUE(animator->GetBool("tap"));
    EXPECT_FALSE(animator->GetBool("next")) << "a tap resets next";
}

// At Init the badge needs both the badge flag and a game name, and then shows a count of 1.
// ShowBadge afterwards overrides this with its own count.
TEST_F(GameFooter, TheBadgeShowsItsCountAndFollowsTheMiniGameStatusAtInit) {
    struct Case {
        const char* name;
        bool status;
        bool badge;
        const char* game;
        bool shown;
    } cases[] = {
        {"no status", false, false, "", false},
        {"a badge for a game", true, true, "quiz", true},
        {"a badge without a game", true, true, "", false},
        {"a game without a badge", true, false, "quiz", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves the status untouched and therefore has to run first, because what
        // later cases write stays in the user data.
        if (c.status) {
            user->MiniGameStatus().Badge = c.badge;
            user->MiniGameStatus().Game = c.game;
        }
        // The status is read at Init, so each case needs a footer loaded after its data is in
        // place.
        GameUI* footer = LoadFooter();
        ASSERT_NE(footer, nullptr);
        EXPECT_EQ(Shown(*footer, "Badge"), c.shown);
        if (c.shown) {
            EXPECT_EQ(Ui().TextOf(*FindDescendant(footer->GetTransform(), "count")), "1");
        }
        platform::scene::Destroy(footer->GetGameObject());
        Step();
    }
    // The last case left a game without a badge, so this footer starts with its badge hidden. A
    // count of 3 shows it all the same and 0 hides it again.
    GameUI* footer = LoadFooter();
    ASSERT_NE(footer, nullptr);
    footer->ShowBadge(3);
    EXPECT_TRUE(Shown(*footer, "Badge"));
    EXPECT_EQ(Ui().TextOf(*FindDescendant(footer->GetTransform(), "count")), "3");
    footer->ShowBadge(0);
    EXPECT_FALSE(Shown(*footer, "Badge"));
}

TEST_F(GameFooter, TheVideoBonusCountdownShowsWholeHours) {
    // Hidden once there is no bonus, the button is shown again only with the others (after
    // auto play), so the bonus is there from the start.
    user->VideoBonus = 5;
    GameUI* footer = LoadFooter();
    ASSERT_NE(footer, nullptr);
    // The hours are not wrapped into days: 90061 seconds is 25 * 3600 + 60 + 1 and reads 25:01:01,
    // and 4 * 86400 + 59 reads 96:00:59. A deadline of now or earlier means ready. The case
    // without a bonus comes last because a refresh does not bring the hidden button back.
    struct Case {
        const char* name;
        std::int32_t bonus;
        std::int64_t secondsLeft;
        bool buttonShown;
        bool ready;
        const char* timer;  // when not ready
    } cases[] = {
        {"due now", 5, 0, true, true, nullptr},
        {"due a while ago", 5, -40, true, true, nullptr},
        {"one second", 5, 1, true, false, "00:00:01"},
        {"an hour, a minute, a second", 5, 3661, true, false, "01:01:01"},
        {"a day and an hour, a minute, a second", 5, 90061, true, false, "25:01:01"},
        {"four days", 5, 4 * 86400 + 59, true, false, "96:00:59"},
        {"no bonus at all", 0, 0, false, true, nullptr},
    };
    GameObject* button = FindDescendant(footer->GetTransform(), GameUI::VideoBonusButtonName);
    ASSERT_NE(button, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user->VideoBonus = c.bonus;
        // The deadline is taken from the clock anew for each case, so time spent on earlier cases
        // does not shorten the countdown.
        user->UserStatus().VideoBonusTimeStamp = static_cast<std::int32_t>(NowSeconds() + c.secondsLeft);
        // Refreshing by hand updates the button and text at once, so they can be read before
        // another second goes by.
        footer->RefreshVideoBonus();
        EXPECT_EQ(button->ActiveSelf(), c.buttonShown);
        EXPECT_EQ(button->GetComponent<platform::ui::Button>()->Interactable(), c.ready);
        EXPECT_EQ(FindDescendant(footer->GetTransform(), "on")->ActiveSelf(), c.ready);
        EXPECT_EQ(FindDescendant(footer->GetTransform(), "off")->ActiveSelf(), !c.ready);
        // When the bonus is ready the countdown's "off" part is hidden, so its text is left
        // unchecked.
        if (c.timer) {
            EXPECT_EQ(Ui().TextOf(*FindDescendant(footer->GetTransform(), "timer")), c.timer);
        }
    }
    user->VideoBonus = 0;
    // Switched on by force while there is no bonus, to show that the footer's own frame update
    // hides it, without a call to RefreshVideoBonus.
    button->SetActive(true);
    Step();
    EXPECT_FALSE(button->ActiveSelf()) << "hidden again on every frame";
}

TEST_F(HudFixture, TheEventTimerMovesItsCountdownUnderEachAnchorAndResetsWhenHidden) {
    GameEventTimer* timer = manager->EventTimer();
    ASSERT_NE(timer, nullptr) << Log().Tail();
    EXPECT_EQ(GameEventTimer::Current(), timer);
    CryptoTimerItem* countdown = timer->Countdown();
    ASSERT_NE(countdown, nullptr);
    EXPECT_FALSE(timer->GetGameObject().ActiveSelf()) << "loaded hidden";
    auto& local = countdown->GetTransform();
    // An uneven, non-zero position, so that a move to another parent that zeroed the placement or
    // kept the world position instead would be noticed.
    local.SetLocalPosition({12, -7, 0});
    struct Case {
        void (GameEventTimer::*setup)();
        const char* anchor;
    } cases[] = {{&GameEventTimer::SetupForCryptograph, GameEventTimer::CryptographRootName},
                 {&GameEventTimer::SetupForChoiceSelect, GameEventTimer::ChoiceSelectRootName}};
    // The single countdown object is moved from anchor to anchor, not copied: the same transform
    // must report a new parent each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        timer->Open();
        (timer->*c.setup)();
        ASSERT_NE(local.Parent(), nullptr);
        EXPECT_EQ(local.Parent()->GetGameObject().Name(), c.anchor);
        EXPECT_EQ(local.LocalPosition(), glm::vec3(12, -7, 0)) << "the local placement is kept";
    }
    timer->Open();
    // One second of thirty leaves the countdown running, so when it is no longer started after
    // Hide, that is the hiding and not the time running out.
    countdown->StartTimer(30, false, false);
    Seconds(1.0);
    ASSERT_TRUE(countdown->IsStarted());
    timer->Hide();
    EXPECT_FALSE(countdown->IsStarted()) << "hiding resets the countdown";
    EXPECT_FALSE(timer->GetGameObject().ActiveSelf());
}

namespace {

using ui_test::ScreenCase;

// Runs the HUD checks once per screen size. The size goes to the engine through the constructor,
// before SetUp builds the screen, so the whole layout is made for that size. gtest makes GetParam
// available by then.
class HudTemplateLayout : public HudFixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    HudTemplateLayout() : HudFixture(ui_test::ScreenOptions(GetParam())) {}
    Rect Screen() const { return ui_test::ScreenRectOf(GetParam()); }
    // Every active text below `root` holds its content and lies on the screen; no two active
    // buttons or toggles overlap, and each lies on the screen.
    void ExpectReadable(GameObject& root) {
        const Rect screen = Screen();
        // The assertion leaves just the lambda, so one element without a screen rectangle does not
        // stop the checks of the others.
        auto onScreen = [&](GameObject& o, const std::string& path) {
            auto r = Ui().ScreenRect(o);
            ASSERT_TRUE(r) << path;
            ui_test::ExpectOnScreen(*r, screen, path);
        };
        for (auto* text : root.GetComponentsInChildren<platform::ui::Text>(false)) {
            GameObject& o = text->GetGameObject();
            const std::string path = Ui().PathOf(o);
            auto* rect = o.GetTransform().AsRect();
            ASSERT_NE(rect, nullptr) << path;
            ui_test::ExpectTextFits(*text, *rect, path, ui_test::WidthCheck::Always);
            onScreen(o, path);
        }
        // Buttons and toggles go into one list, so that a button lying over a toggle is reported
        // as well as two of a kind.
        ui_test::PlacedRects pressable;
        for (auto* button : root.GetComponentsInChildren<platform::ui::Button>(false))
            pressable.emplace_back(Ui().PathOf(button->GetGameObject()),
                                   *Ui().ScreenRect(button->GetGameObject()));
        for (auto* toggle : root.GetComponentsInChildren<platform::ui::Toggle>(false))
            pressable.emplace_back(Ui().PathOf(toggle->GetGameObject()),
                                   *Ui().ScreenRect(toggle->GetGameObject()));
        // Objects are looked up again by path, which works because each path names one object; two
        // HUDs loaded from one template would break that.
        for (auto& [path, r] : pressable) onScreen(*Ui().Find(path), path);
        ui_test::ExpectNoOverlap(pressable);
    }
};

}  // namespace

TEST_P(HudTemplateLayout, HeaderFooterAndEventTimerReadWell) {
    GameHeaderUI* header = LoadHeader();
    ASSERT_NE(header, nullptr);
    // Play and Stop replace each other, so both states are laid out and checked; a single pass
    // would leave one of them unmeasured.
    for (const bool autoPlay : {false, true}) {
        SCOPED_TRACE(autoPlay ? "playing" : "paused");
        SetAutoPlay(autoPlay);
        header->PlayerGroup().RefreshPlayState();
        Step();
        ExpectReadable(header->GetGameObject());
    }
    auto headerRect = Ui().ScreenRect(header->GetGameObject());
    ASSERT_TRUE(headerRect);
    // The vertical axis points up: the top edge is yMax and the bottom edge, used for the footer
    // below, is yMin. Half a unit is allowed for rounding.
    EXPECT_NEAR(headerRect->yMax(), Screen().yMax(), 0.5f) << "the header sits at the top";
    header->SetVisible(false);

    GameUI* footer = LoadFooter();
    ASSERT_NE(footer, nullptr);
    user->VideoBonus = 5;
    // 99 * 3600 + 3599 seconds is 99:59:59, the longest countdown with two-digit hours, so the
    // text is measured near its widest. The bonus must not be zero or the button would be hidden
    // and left out of the check.
    user->UserStatus().VideoBonusTimeStamp = static_cast<std::int32_t>(NowSeconds() + 99 * 3600 + 3599);
    footer->ShowBadge(9);
    footer->RefreshVideoBonus();
    Step();
    ExpectReadable(footer->GetGameObject());
    auto footerRect = Ui().ScreenRect(footer->GetGameObject());
    ASSERT_TRUE(footerRect);
    EXPECT_NEAR(footerRect->yMin(), Screen().yMin(), 0.5f) << "the footer sits at the bottom";
    footer->SetVisible(false);

    GameEventTimer* timer = manager->EventTimer();
    ASSERT_NE(timer, nullptr);
    timer->Open();
    // The countdown is running while it is measured, so its text is the one a player would see,
    // under each of the two anchors in turn.
    timer->Countdown()->StartTimer(120, false, false);
    for (auto setup : {&GameEventTimer::SetupForChoiceSelect, &GameEventTimer::SetupForCryptograph}) {
        (timer->*setup)();
        Step();
        ExpectReadable(timer->GetGameObject());
    }
}

// The same width at two heights, 9:16 and 1:2, so elements tied to the top and bottom edges are
// tested at different distances.
INSTANTIATE_TEST_SUITE_P(PhoneScreens, HudTemplateLayout,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{1080, 2160}),
                         ui_test::ScreenCaseName);

namespace {

// The footer's video bonus against the stand-in server, with the first ad network scripted.
class FooterVideoBonus : public HudFixture {
protected:
    // The server is started before its address is handed to the API, and the ad network is given
    // its answers before it is registered and AdManager is created. Signing in comes in between,
    // as the claims go through the same network manager.
    void SetUp() override {
        HudFixture::SetUp();
        ASSERT_TRUE(Server.Start().Ok());
        ApiManager::BaseAddress = Server.BaseUrl();
        platform::net::ITransport::AllowInsecureLoopback = true;
        auto& managers = *Ui().Find("Managers");
        auto& network = managers.AddComponent<NetworkManager>();
        managers.AddComponent<ApiManager>();
        Step();
        bool authed = false;
        // The failure callback is empty: if signing in fails, authed stays false, the pump gives
        // up and the assertion ends the setup.
        network.OauthRequest([&] { authed = true; }, [] {});
        ASSERT_TRUE(Pump([&] { return authed; }));
        Ads.InitializeAtOnce = true;
        Ads.LoadAnswer = platform::services::FakeRewardedNetworkA::Answer::Loaded;
        platform::services::Services::SetRewardedNetworkA(&Ads);
        user->SetVideoAdsEnabled(true);
        user->VideoBonus = 5;
        AdManager::Instantiate();
        Step();
    }
    // The service registry holds a plain pointer to the Ads member, so it is cleared before the
    // fixture and its members go away. The server stops before the engine is torn down.
    void TearDown() override {
        platform::services::Services::SetRewardedNetworkA(nullptr);
        Server.Stop();
        HudFixture::TearDown();
    }
    // One request can carry several operations, so the ids are counted rather than the requests.
    // Each comparison adds 0 or 1.
    int BonusCalls() const {
        int n = 0;
        for (const auto& request : Server.Requests("/api"))
            for (const std::string& id : request.OperationIds) n += id == VideoBonusRequest::ApiId;
        return n;
    }
    // The open message's text, tapped on the named button ("ok" or "cancel").
    std::string AnswerMessage(const char* button) {
        auto* message = manager->Modals().Find<ModalMessage>(true);
        if (!message) {
            ADD_FAILURE() << "no message is open";
            return {};
        }
        const std::string text =
            Ui().TextOf(*FindDescendant(message->GetTransform(), "message")).value_or("");
        // The text is read before the tap because the dialog may be gone afterwards. The reference
        // turns empty if the object is destroyed, so the wait ends whether the dialog is destroyed
        // or merely hidden, within 120 tries.
        platform::Ref<ModalMessage> open(message);
        EXPECT_TRUE(TapObject(Ui().PathOf(*FindDescendant(message->GetTransform(), button))));
        // The dialog closes after its fade.
        EXPECT_TRUE(RunUntil([&] { return !open || !open->GetGameObject().ActiveInHierarchy(); }, 120));
        Frames(2);
        return text;
    }

    standin::StandinServer Server;
    platform::services::FakeRewardedNetworkA Ads;
};

}  // namespace

TEST_F(FooterVideoBonus, AWatchedVideoClaimsTheBonusAndAFailedOrDeclinedOneDoesNot) {
    GameUI* footer = LoadFooter();
    ASSERT_NE(footer, nullptr);
    using Answer = platform::services::FakeRewardedNetworkA::Answer;
    struct Case {
        const char* name;
        bool accept;
        Answer show;
        bool noAdMessage;
        int claims;
    } cases[] = {
        {"declined", false, Answer::Completed, false, 0},
        {"the video fails", true, Answer::ShowFailed, true, 0},
        {"the video is skipped", true, Answer::Skipped, true, 0},
        {"watched", true, Answer::Completed, false, 1},
    };
    // The server's record is never cleared between cases, so the expected number is a running
    // total: 0, 0, 0 and then 1.
    int claims = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ads.ShowAnswer = c.show;
        const std::size_t shows = Ads.Shows.size();
        ASSERT_TRUE(
            TapObject(Ui().PathOf(*FindDescendant(footer->GetTransform(), GameUI::VideoBonusButtonName))));
        Frames(2);
        EXPECT_EQ(AnswerMessage(c.accept ? "ok" : "cancel"), MasterDataManager::Localised("GET_ADBONUS_POINT"))
            << "asked first";
        // Declining must not start a video. Accepting adds exactly one show, even where the
        // network then answers that showing failed.
        EXPECT_EQ(Ads.Shows.size(), shows + (c.accept ? 1 : 0));
        if (c.noAdMessage) {
            EXPECT_EQ(AnswerMessage("ok"), MasterDataManager::Localised("NO_AD_ERROR"));
        }
        claims += c.claims;
        // Where no claim is expected the pump is satisfied at once, so the extra frames give a
        // stray claim time to arrive before the total is compared again.
        ASSERT_TRUE(Pump([&] { return BonusCalls() == claims; }));
        Frames(5);
        EXPECT_EQ(BonusCalls(), claims);
        EXPECT_EQ(manager->Modals().Find<ModalMessage>(true), nullptr);
    }
}

TEST_F(FooterVideoBonus, NoVideoReadyOrNoBonusAsksNothing) {
    GameUI* footer = LoadFooter();
    ASSERT_NE(footer, nullptr);
    // Each pass lacks one of the two conditions: first video ads are off with a bonus of 5, then
    // ads are on with a bonus of 0.
    for (const bool videoReady : {false, true}) {
        SCOPED_TRACE(videoReady ? "no bonus" : "no video");
        user->SetVideoAdsEnabled(videoReady);
        user->VideoBonus = videoReady ? 0 : 5;
        // Called directly rather than by a tap, since without a bonus the button is hidden and
        // can't be tapped.
        footer->OnVideoBonus();
        Frames(2);
        EXPECT_EQ(manager->Modals().Find<ModalMessage>(true), nullptr);
        EXPECT_TRUE(Ads.Shows.empty());
    }
}

TEST_F(HudFixture, TheHistoryPanelStaysHiddenWhenOpenedWithAMessage) {
    auto& panel = CreateObject("GameHistoryUI", true, manager->UIWrap.Get()).AddComponent<GameHistoryUI>();
    // The panel is added in code rather than loaded from a template, so its Init has to be run by
    // hand here before Open is called.
    TRUIManager::InitialiseUI(panel, nullptr, nullptr);
    EXPECT_FALSE(panel.GetGameObject().ActiveSelf()) << "hidden at Init";
    auto data = std::make_shared<UIDataMap>();
    (*data)["message"] = std::string("Mia: Where shall we go?");
    panel.Open(data);
    Step();
    EXPECT_FALSE(panel.GetGameObject().ActiveSelf()) << "the panel has no history view to show";
}
