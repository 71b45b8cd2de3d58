// The login chain of the login scene, run headless against the stand-in server answering in
// process: the scene as the build has it (the UI manager and the login screen), the batches
// sent, and the windows and modals opened, in the order they came. A new player, a returning
// player and a re-entry from the title page; the package lists, the language window, the free
// space, the character ids, the title music after the sign-in, and the repeats after failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "api/CatalogueRecords.h"
#include "api/testing/ApiTestServer.h"
#include "app/AppManager.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "app/LoginManager.h"
#include "app/LoginScreen.h"
#include "app/PushTokenManager.h"
#include "app/TitleTutorialPageWindow.h"
#include "app/testing/LoginStage.h"
#include "base/AudioManager.h"
#include "data/DeviceInfoUtil.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "engine/DramaManifest.h"
#include "outgame/FirstQuestionnairePageWindow.h"
#include "outgame/InputNamePageWindow.h"
#include "platform/drive/InputDriver.h"
#include "platform/drive/UiQuery.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/services/FakeGamesSignIn.h"
#include "platform/services/Services.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "tools/standin/StandinHandlers.h"
#include "ui/ModalAssetShop.h"
#include "ui/ModalFacade.h"
#include "ui/ModalLanguage.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabManager.h"
#include "ui/ScrollRectSnap.h"
#include "ui/TRUIManager.h"
#include "ui/TitleBgmPlayer.h"
#include "ui/UIDataValues.h"
#include "ui/UIManager.h"

namespace {

using game::LoginScreen;
using game::UIManager;
using platform::Value;

using game::testing::StartRecordingGame;

// Tests prepare the server first, start the scene, then follow it. What happens on the way is
// collected in Trace as plain text, one entry per request batch, window or modal, and the tests
// compare that list or count entries in it.
class LoginScreenTest : public game::testing::LoginStage {
protected:
    void SetUp() override {
        LoginStage::SetUp();
        Game = &AddLoginManagers<StartRecordingGame>("net.sorvane.demo");
        Users->UserLocal().DefaultName("");
        Step();
        // With one language on the server a new player is not asked to choose. Tests that want the
        // language window pass a longer list.
        Languages(kOneLanguage);
    }

    static constexpr const char* kOneLanguage =
        R"([{"id": 1, "title": "English", "version": "1", "iso": "en"}])";
    // The list is parsed before the server is touched, so a typing error in a test's JSON fails
    // here and leaves the server's languages as they were.
    void Languages(const std::string& json) {
        bool ok = false;
        const Value languages = standin::StandinHandlers::FromJson(json, ok);
        ASSERT_TRUE(ok) << json;
        Server.WithHandlers([&](standin::StandinHandlers& h) { h.State().Languages = languages; });
    }

    // A player the server does not know yet, who has not finished the tutorial, with the
    // given server languages.
    void NewPlayer(const std::string& languagesJson = kOneLanguage) {
        // The player's language is set to 0, an id that is in none of the lists, so the chain has
        // to settle the language before it can log in.
        Languages(languagesJson);
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            h.State().IsInit = 0;
            h.State().Login.LoginBonus.Set("is_finish_tutorial", Value(std::int32_t{0}));
            h.State().UserStatus.Set("lang", Value(std::int32_t{0}));
        });
    }
    void Packages(const std::vector<std::pair<std::string, bool>>& packages) {
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            // The old entries are dropped first, and the new ones keep the order given: with two
            // packages of the same kind the order decides which one wins.
            h.State().Catalogue.Packages.clear();
            for (const auto& [name, solo] : packages) {
                platform::ValueMap entry;
                entry.Set("package_name", Value(name));
                entry.Set("is_solo", Value(solo));
                h.State().Catalogue.Packages.push_back(Value(std::move(entry)));
            }
        });
    }

    // The server keeps a scenario save of the demo drama for the player: a returning player.
    void KeepScenarioSave() {
        // The player's status and the save carry the same identifier, and the save is filed under
        // the demo drama's id. Call this before StartLoginScene, since the chain reads the
        // server's state as it goes.
        Server.WithHandlers([](standin::StandinHandlers& h) {
            h.State().UserStatus.Set("matching_identifier", Value("standin-match"));
            platform::ValueMap save;
            save.Set("matching_identifier", Value("standin-match"));
            h.State().GroupEpisodes.ScenarioSaves[standin::DemoDramaId].push_back(Value(std::move(save)));
        });
    }

    // The scene manager, which loads the login scene when it starts: the chain begins.
    void StartLoginScene() {
        // Adding the component sets the chain going, so everything the server should answer with
        // has to be set up before this call. Note runs within the condition so that requests sent
        // before the scene is found are already in the trace.
        Scenes = &CreateObject("SceneManagers").AddComponent<game::GlobalSceneManager>();
        ASSERT_TRUE(RunUntil(
            [this] {
                Note();
                return platform::scene::SceneManager::GetSceneByName("LoginScene") != nullptr;
            },
            10));
        Note();
    }

    // Frames until done holds, writing down what came meanwhile.
    bool Follow(const std::function<bool()>& done, double seconds = 30) {
        // Note is passed along as the hook of the pump. Conditions built on Count depend on this,
        // because Trace grows through Note alone: the same condition under a bare Pump would wait
        // in vain.
        return Pump(done, seconds, [this] { Note(); });
    }
    // Appends what is new since the last call, in a fixed order: requests, then the active window,
    // then modals. Things that arrive between two calls are therefore listed in that order,
    // whichever came first, which is why it is called often.
    void Note() {
        const auto requests = Server.Requests();
        // The server's list of requests grows at its end, so the count from the last call is the
        // index of the first new one.
        for (std::size_t i = m_requestsSeen; i < requests.size(); ++i) {
            const auto& r = requests[i];
            // The token request is recognised by its path and written down by name, not by
            // operation ids.
            if (r.Path == "/oauth/token") {
                Trace.push_back("token");
                continue;
            }
            std::string ids;
            // Three operations are left out of the trace. A batch of "010001 011002 050001" is
            // written as "010001 050001", and a batch made up of these three alone leaves no
            // entry.
            for (const std::string& id : r.OperationIds)
                if (id != "011002" && id != "011004" && id != "011005") ids += (ids.empty() ? "" : " ") + id;
            if (!ids.empty()) Trace.push_back(ids);
        }
        m_requestsSeen = requests.size();
        game::TRUIBase* window = UIManager::IsInstantiated() ? UIManager::GetActiveWindow() : nullptr;
        const std::string name = window ? window->GetGameObject().Name() : std::string();
        // A window is written down when the name of the active one changes. With no window the
        // remembered name becomes empty, so the same window opened again after a gap is listed a
        // second time.
        if (window && name != m_window) Trace.push_back("window " + name);
        m_window = name;
        UIManager* ui = UIManager::Instance();
        platform::scene::Transform* modals = ui ? ui->m_ModalObj.Get() : nullptr;
        for (int i = 0; modals && i < modals->ChildCount(); ++i) {
            platform::scene::GameObject& modal = modals->GetChild(i).GetGameObject();
            // The instance id decides whether a modal is new: two modals with the same name give
            // two entries, while one that stays open over many frames gives one. A modal that
            // comes and goes between two calls is not seen.
            if (m_modalsSeen.insert(modal.InstanceId()).second) Trace.push_back("modal " + modal.Name());
        }
    }
    // The trace without the loading modals, which come and go around every request.
    std::vector<std::string> Steps() const {
        std::vector<std::string> out;
        // rfind with position 0 tests for a beginning, so a longer name that starts with one of
        // these two is dropped as well. Trace itself keeps them for tests that care about the
        // loading modals.
        for (const std::string& s : Trace)
            if (s.rfind("modal ModalWaitingCommon", 0) != 0 && s.rfind("modal ModalLoadingType2", 0) != 0)
                out.push_back(s);
        return out;
    }
    static bool WindowIs(const char* name) {
        game::TRUIBase* window = UIManager::IsInstantiated() ? UIManager::GetActiveWindow() : nullptr;
        return window && window->GetGameObject().Name() == name;
    }
    // Gives null when there is no UI manager yet and also when the active screen is of another
    // type.
    LoginScreen* Screen() const {
        game::TRUIBase* screen = UIManager::IsInstantiated() ? UIManager::GetActiveScreen() : nullptr;
        return dynamic_cast<LoginScreen*>(screen);
    }
    // The name page's field gets a name, and its OK is pressed.
    bool EnterName(const std::string& name) {
        // Does not wait for the page: it returns false unless the name page is the active window
        // and has its field and button. Callers follow the chain to the page first.
        auto* page = dynamic_cast<game::InputNamePageWindow*>(UIManager::GetActiveWindow());
        if (!page || !page->m_inputField || !page->m_okButton) return false;
        page->m_inputField->SetText(name);
        // A frame between the text and the press gives the page a chance to take in the text
        // before OK is handled.
        Step();
        page->m_okButton->Press();
        return true;
    }
    // Answers the questionnaire page as a player does, by taps: on each page the first option
    // (unless one is ticked), then Next, until the page has closed itself.
    bool AnswerQuestionnaire() {
        // The condition does the work here: it is evaluated again and again, makes one tap at most
        // per evaluation, and reports false after it, so the page can react before the next look.
        return Follow(
            [this] {
                auto* page = dynamic_cast<game::FirstQuestionnairePageWindow*>(UIManager::GetActiveWindow());
                // No questionnaire page counts as finished. A caller that has not waited for the
                // page to open would get true at once, without a single answer given.
                if (!page || !page->GetGameObject().ActiveSelf()) return true;
                // Taps are made in the Wait state alone; in any other state the page is left to
                // itself until the next look.
                if (page->State() != game::QuestionnairePageState::Wait) return false;
                std::vector<platform::ui::Toggle*> toggles;
                Usable<platform::ui::Toggle>(page->GetTransform(), toggles);
                // A ticked option means the page is already answered, either by the last tap or
                // beforehand; tapping again could untick it. A page without toggles goes on to
                // Next directly.
                const bool ticked =
                    std::any_of(toggles.begin(), toggles.end(), [](auto* t) { return t->IsOn(); });
                if (!toggles.empty() && !ticked) {
                    EXPECT_TRUE(platform::drive::InputDriver::TapObject(toggles.front()->GetGameObject()));
                    RunQueuedInput();
                    return false;
                }
                platform::scene::Transform* next = page->GetTransform().Find("SafeArea/Lower/NextButton");
                auto* button = next ? next->GetGameObject().GetComponent<platform::ui::Button>() : nullptr;
                // If Next is hidden or cannot be pressed yet, nothing is tapped and the next
                // evaluation tries again, up to the limit of 60 s.
                if (button && button->IsInteractable() && next->GetGameObject().ActiveInHierarchy()) {
                    EXPECT_TRUE(platform::drive::InputDriver::TapObject(next->GetGameObject()));
                    RunQueuedInput();
                }
                return false;
            },
            60);
    }
    // The title tutorial, once it shows and takes its start: swiped to its last page by drags,
    // then its start button tapped.
    bool PassTitleTutorial() {
        game::TitleTutorialPageWindow* page = nullptr;
        // Being the active window is not enough: drags are sent once the page reports Idle.
        if (!Follow([&] {
                page = dynamic_cast<game::TitleTutorialPageWindow*>(UIManager::GetActiveWindow());
                return page && page->State() == game::TitleTutorialPageState::Idle;
            }))
            return false;
        game::ScrollRectSnap* snap = page->scrollRectSnap.Get();
        if (!snap || !page->buttonTarget) return false;
        const std::optional<platform::scene::Rect> shown =
            platform::drive::UiQuery::ScreenRect(snap->GetGameObject());
        if (!shown) return false;
        const platform::scene::Rect view = *shown;
        // The first page is already shown, so one swipe less than there are pages is needed: three
        // pages take the rounds i = 1 and i = 2.
        for (int i = 1; i < snap->HPageNum(); ++i) {
            // The drag runs from three quarters of the view's width to one quarter. For a view 400
            // wide centred at x = 300 it goes from 400 to 200, a movement to the left, which
            // brings the next page.
            const glm::vec2 from = view.center() + glm::vec2(view.width / 4, 0);
            Drag(from, from - glm::vec2(view.width / 2, 0), 20);
            if (!Follow([&] {
                    // The index alone can change while the content is still moving. Waiting until
                    // the position equals its target lets the next drag start from a page at rest.
                    return snap->HIndex() == i && snap->NormalizedPosition() == snap->TargetPosition();
                }))
                return false;
        }
        // The start button has to be there once the last page is reached; if it is not, the helper
        // fails here and taps nothing.
        if (!page->buttonTarget->ActiveInHierarchy()) return false;
        EXPECT_TRUE(TapObject(platform::drive::UiQuery::PathOf(*page->buttonTarget)));
        return Follow([&] { return !page->GetGameObject().ActiveSelf(); });
    }
    // Collects depth first, in the order of the hierarchy, which makes front() the first option on
    // the page. An inactive child is skipped with everything below it, and the root itself is not
    // examined.
    template <class T>
    static void Usable(platform::scene::Transform& root, std::vector<T*>& out) {
        for (int i = 0; i < root.ChildCount(); ++i) {
            platform::scene::Transform& child = root.GetChild(i);
            if (!child.GetGameObject().ActiveInHierarchy()) continue;
            if (T* found = child.GetGameObject().GetComponent<T>(); found && found->IsInteractable())
                out.push_back(found);
            Usable(child, out);
        }
    }
    std::size_t Count(const std::string& step) const {
        // Compares whole entries: a batch is found by its complete list of ids, so looking for one
        // id does not find a longer batch that contains it.
        return static_cast<std::size_t>(std::count(Trace.begin(), Trace.end(), step));
    }

    StartRecordingGame* Game = nullptr;
    game::GlobalSceneManager* Scenes = nullptr;
    std::vector<std::string> Trace;

private:
    // These three are Note's memory and are separate from Trace. Clearing Trace in a test
    // therefore does not bring back the requests and modals already seen.
    std::size_t m_requestsSeen = 0;
    std::string m_window;
    std::set<int> m_modalsSeen;
};

// Written exactly as Note joins a batch: ids in the order sent, with one space between. A changed
// order within the batch is a different step and fails the comparisons.
constexpr const char* kStartupLogin = "010001 050001 070001";
constexpr const char* kFullLogin =
    "010001 050036 010012 020001 020009 010004 010006 050001 013003 070001 060001 060002 010005 010007";

TEST_F(LoginScreenTest, ANewPlayerGoesThroughTheLanguageTheQuestionnaireAndTheNamePageIntoTheChapter) {
    NewPlayer();
    StartLoginScene();
    ASSERT_TRUE(Follow([] { return WindowIs("FirstQuestionnairePage"); })) << Log().Tail();
    // The window may be open before its data has come, so the key is awaited separately before any
    // answer is tapped.
    ASSERT_TRUE(Follow([] {
        auto* page = dynamic_cast<game::FirstQuestionnairePageWindow*>(UIManager::GetActiveWindow());
        return page && page->Data().ContainsKey(LoginScreen::QuestionnaireKey);
    })) << "the questionnaire is handed to the page";
    ASSERT_TRUE(AnswerQuestionnaire()) << Log().Tail();
    ASSERT_TRUE(PassTitleTutorial()) << Log().Tail();
    ASSERT_TRUE(Follow([] { return WindowIs("InputNamePage"); })) << Log().Tail();
    ASSERT_TRUE(EnterName("Rin"));
    ASSERT_TRUE(Follow([&] { return !Game->Starts.empty(); })) << Log().Tail();
    // Picks up what arrived in the last frame, after the hook had run, so the comparison below
    // sees the whole chain.
    Note();

    // The page opens at once and waits for the questionnaire the request brings.
    const std::vector<std::string> expected = {
        "token",
        "020008",
        "070001",
        "050007 050001 070002",
        kStartupLogin,
        "window FirstQuestionnairePage",
        "010011",
        "011007",
        "window TitleTutorialPage",
        kFullLogin,
        "010008",
        "window InputNamePage",
        "010010",
    };
    EXPECT_EQ(Steps(), expected) << Log().Tail();
    // With the token request: the title-style loading modal, up until the token came.
    const auto title = std::find(Trace.begin(), Trace.end(), "modal ModalLoadingType2");
    // If the modal never appeared, find gives the end of the trace, whose index is larger than
    // that of "020008", and the check fails as it should. Steps leaves this modal out, hence the
    // look at the raw trace.
    EXPECT_LT(title - Trace.begin(), std::find(Trace.begin(), Trace.end(), "020008") - Trace.begin());
    EXPECT_EQ(Game->Starts, std::vector<std::string>{"1/1/0/true"});
    // The name went with the avatar.
    Server.WithHandlers([](standin::StandinHandlers& h) {
        // The ASSERT leaves the lambda alone, but that is enough to keep the next line from
        // reading an empty list.
        ASSERT_EQ(h.State().AvatarChoices.size(), 1u);
        EXPECT_EQ(h.State().AvatarChoices[0]["chara_name"].AsString(), "Rin");
    });
    EXPECT_EQ(Log().Count(platform::log::LogType::Error), 0) << Log().Tail();
    // The answers reached the server, and questionnaire 1 counts as the finished tutorial.
    Server.WithHandlers([](standin::StandinHandlers& h) {
        EXPECT_EQ(h.State().Questionnaires.Answered.count(1), 1u);
        // NewPlayer set this flag to 0, so a 1 here can have come from the answered questionnaire.
        EXPECT_EQ(h.State().Login.LoginBonus["is_finish_tutorial"].AsInt(), 1);
    });
    EXPECT_EQ(Users->TimerActivations(), 2) << "after the start-up and the full login";
}

TEST_F(LoginScreenTest, AReturningPlayerGoesStraightFromTheSplashToTheChapter) {
    // Known to the server, the tutorial finished, a scenario save of the drama kept.
    KeepScenarioSave();
    StartLoginScene();
    ASSERT_TRUE(Follow([&] { return !Game->Starts.empty(); })) << Log().Tail();
    Note();
    // The texts of the player's language are fetched once and found stored after the full login.
    const std::vector<std::string> expected = {"token",    "020008", kStartupLogin, "070002",
                                               kFullLogin, "010008", "010010"};
    EXPECT_EQ(Steps(), expected) << Log().Tail();
    EXPECT_EQ(Game->Starts, std::vector<std::string>{"1/1/0/true"});
    EXPECT_EQ(Count("window FirstQuestionnairePage"), 0u);
    EXPECT_EQ(Count("window InputNamePage"), 0u);
    ASSERT_NE(Screen(), nullptr);
    // Both flags are read after the chain has run through: the full login has replaced the
    // start-up one, and the finished tutorial reported by the server has reached the screen.
    EXPECT_FALSE(Screen()->isStartupLogin);
    EXPECT_TRUE(Screen()->isFinishTutorial);
}

// The screen is the modal interface the chapter started from: the shop asked of it opens.
TEST_F(LoginScreenTest, TheShopAskedOfTheScreenOpens) {
    KeepScenarioSave();
    StartLoginScene();
    ASSERT_TRUE(Follow([&] { return !Game->Starts.empty(); })) << Log().Tail();
    auto data = std::make_shared<game::UIDataMap>();
    (*data)["tab"] = std::string("ruby");
    game::ModalFacade::ShowShop(data, true);
    Frames(2);
    // Searches the whole world by type, so the test does not depend on which layer or manager the
    // shop is opened on.
    EXPECT_NE(platform::scene::World::Current().FindObjectOfType<game::ModalAssetShop>(), nullptr)
        << Log().Tail();
}

TEST_F(LoginScreenTest, AReEntryFromTheTitlePageRunsOnlyTheFullLoginAndWhatFollows) {
    // The token is fetched in advance, as a player who comes back from the title page already has
    // one; a "token" entry in the trace would then be an error.
    ASSERT_TRUE(Authorize());
    // The package is set by hand because this way in skips the catalogue request, from which the
    // chain would otherwise take it. The list holds the solo name first and the group name second,
    // here empty.
    Game->SetPackageName("net.sorvane.demo", true);
    Game->SetPackageNameList({"net.sorvane.demo", ""});
    KeepScenarioSave();
    // Writes down the token request made above and then throws the entry away, so the trace begins
    // with the re-entry itself.
    Note();
    Trace.clear();
    Scenes = &CreateObject("SceneManagers").AddComponent<game::GlobalSceneManager>();
    // The flag has to be set after the component is added and before the first frame runs, because
    // the scene manager loads the login scene when it starts. StartLoginScene runs frames itself
    // and would be too late for this.
    Scenes->fromEnding = true;
    ASSERT_TRUE(Follow([&] { return !Game->Starts.empty(); })) << Log().Tail();
    Note();
    // No token, no catalogue and no start-up login. The texts, "070002", come after the full login
    // here, since no earlier step of this run has fetched them.
    const std::vector<std::string> expected = {kFullLogin, "070002", "010008", "010010"};
    EXPECT_EQ(Steps(), expected) << Log().Tail();
    EXPECT_FALSE(Scenes->fromEnding) << "the flag is read once";
}

// The package lists as the package step reads them: the names of each kind (a later entry of a
// kind wins) and the package made current.
TEST(LoginScreenPackages, TheListGivesTheNamesAndTheCurrentPackage) {
    // In `names` the first place belongs to the solo package and the second to the group package;
    // an empty string means there is none of that kind.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, bool>> list;
        std::array<std::string, 2> names;
        std::optional<std::string> current;
        bool currentIsSolo;
    };
    // A group package becomes current wherever it stands in the list. For two solos the two
    // results part: s1 is made current when it is met, s2 then overwrites the solo name, and
    // current stays s1.
    const Case cases[] = {
        {"solo and group", {{"s", true}, {"g", false}}, {"s", "g"}, "g", false},
        {"group before solo", {{"g", false}, {"s", true}}, {"s", "g"}, "g", false},
        {"solo only", {{"s", true}}, {"s", ""}, "s", true},
        {"group only", {{"g", false}}, {"", "g"}, "g", false},
        {"two groups: the later wins", {{"g1", false}, {"g2", false}}, {"", "g2"}, "g2", false},
        {"two solos: the first is current, the later named",
         {{"s1", true}, {"s2", true}},
         {"s2", ""},
         "s1",
         true},
        {"empty", {}, {"", ""}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<game::DramaPackageInfo> list;
        for (const auto& [name, solo] : c.list) {
            game::DramaPackageInfo info;
            info.PackageName = name;
            info.IsSolo = solo;
            list.push_back(info);
        }
        const LoginScreen::PackageChoice choice = LoginScreen::ChoosePackages(list);
        EXPECT_EQ(choice.Names, c.names);
        EXPECT_EQ(choice.Current, c.current);
        // Without a current package the solo flag has no meaning, so it is left unchecked for the
        // empty list.
        if (c.current) {
            EXPECT_EQ(choice.CurrentIsSolo, c.currentIsSolo);
        }
    }
}

// Through the chain, a returning player with the tutorial finished: the play-mode choice after
// the start-up login takes the only package and logs in fully, offers the page with both (the
// chain waits there for the choice), and does nothing with neither.
struct PackageCase {
    const char* name;
    // The list goes to the server; the fields after it are what the game must hold once the chain
    // has come to rest.
    std::vector<std::pair<std::string, bool>> list;
    std::vector<std::string> nameList;
    std::string current;
    bool isSolo;
    bool fullLogin;
    const char* window = nullptr;  // the window the chain waits on without the full login
};

// Derives from the chain's fixture, so each case gets a fresh server, game and trace.
class LoginScreenPackageList : public LoginScreenTest, public ::testing::WithParamInterface<PackageCase> {};

TEST_P(LoginScreenPackageList, DecidesWhatFollowsTheStartupLogin) {
    const PackageCase& c = GetParam();
    // Starts from a known package that is not solo. The case with no packages expects exactly
    // these two values back, which shows that nothing was written; the solo case shows the flag
    // turning to true.
    Game->SetPackageName("net.sorvane.demo", false);
    Packages(c.list);
    StartLoginScene();
    ASSERT_TRUE(Follow([&] { return Count(kStartupLogin) == 1; })) << Log().Tail();
    // Some cases expect that nothing more happens, which cannot be awaited, so two seconds are
    // given for a wrong step to show. Seconds runs without the hook, hence the Note after it.
    Seconds(2);
    Note();
    EXPECT_EQ(Game->PackageNameList, c.nameList);
    EXPECT_EQ(Game->PackageName, c.current);
    EXPECT_EQ(Game->IsSolo, c.isSolo);
    EXPECT_EQ(Count(kFullLogin), c.fullLogin ? 1u : 0u);
    if (!c.fullLogin) {
        // Works on the raw trace, where an unexpected modal would also be an entry. The window, if
        // one is expected, must be the very last entry; it is removed, and the entry before it
        // must be the request for the texts.
        std::vector<std::string> sent = Trace;
        if (c.window) {
            game::TRUIBase* window = UIManager::GetActiveWindow();
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->GetGameObject().Name(), c.window);
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.back(), std::string("window ") + c.window);
            sent.pop_back();
        } else {
            EXPECT_EQ(UIManager::GetActiveWindow(), nullptr) << "no window opened";
        }
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), "070002") << "nothing was sent after the start-up login and its texts";
    }
}

// The first member becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
const PackageCase kPackageCases[] = {
    {"SoloAndGroup",
     {{"net.sorvane.demo", true}, {"net.sorvane.group", false}},
     {"net.sorvane.demo", "net.sorvane.group"},
     "net.sorvane.group",
     false,
     false,
     "SelectPlayModePage"},
    {"SoloOnly", {{"net.sorvane.demo", true}}, {"net.sorvane.demo", ""}, "net.sorvane.demo", true, true},
    {"GroupOnly",
     {{"net.sorvane.group", false}},
     {"", "net.sorvane.group"},
     "net.sorvane.group",
     false,
     true},
    {"TwoGroupsTheLaterWins",
     {{"net.sorvane.g1", false}, {"net.sorvane.g2", false}},
     {"", "net.sorvane.g2"},
     "net.sorvane.g2",
     false,
     true},
    {"NeitherLeavesTheScreenAsItIs", {}, {"", ""}, "net.sorvane.demo", false, false},
};
INSTANTIATE_TEST_SUITE_P(LoginScreen, LoginScreenPackageList, ::testing::ValuesIn(kPackageCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A new player with several languages picks one in the window: the choice is sent, then the
// start-up login and the full login follow, each followed by the timers, before the
// questionnaire. A language that cannot be sent opens the window again.
TEST_F(LoginScreenTest, TheLanguageWindowLeadsToBothLoginsBeforeTheQuestionnaire) {
    // Two languages make the window appear, where a list of one lets the chain send the choice by
    // itself.
    NewPlayer(R"([{"id": 1, "title": "English", "version": "1", "iso": "en"},
                  {"id": 2, "title": "Deutsch", "version": "1", "iso": "de"}])");
    // The first language choice the server refuses.
    bool refused = false;
    Server.WithHandlers([&refused](standin::StandinHandlers& h) {
        // `real` takes the present handler before it is replaced. The first call is answered with
        // an error and sets the flag; later calls go on to the real handler.
        h.SetHandler("050007",
                     [&refused, real = h.Handler("050007")](
                         const Value& call, standin::StandinState& state) -> platform::Result<Value> {
                         if (!refused) {
                             refused = true;
                             return platform::MakeError(platform::ErrorCode::State,
                                                        "the language service is down");
                         }
                         return real(call, state);
                     });
    });
    StartLoginScene();
    // A window that is closing can still be a child of the layer. Leaving out closing and inactive
    // ones makes sure that the second wait finds the newly opened window and not the one just
    // answered.
    auto languageModal = [] {
        UIManager* ui = UIManager::Instance();
        platform::scene::Transform* layer = ui ? ui->m_ModalObj.Get() : nullptr;
        for (int i = 0; layer && i < layer->ChildCount(); ++i)
            if (auto* modal = layer->GetChild(i).GetGameObject().GetComponent<game::ModalLanguage>();
                modal && modal->GetGameObject().ActiveInHierarchy() && !modal->IsClosing())
                return modal;
        return static_cast<game::ModalLanguage*>(nullptr);
    };
    // Picks by calling the window's own onSelect action from its data, not by tapping, so the test
    // can name the index directly. Returns false when no window is open or it carries no action.
    auto pick = [&](int index) {
        game::ModalLanguage* modal = languageModal();
        if (!modal) return false;
        std::any select, message;
        modal->Data().TryGetValue("onSelect", select);
        modal->Data().TryGetValue("message", message);
        const auto* onSelect = std::any_cast<game::UIIndexAction>(&select);
        if (!onSelect || !*onSelect) return false;
        EXPECT_EQ(game::ui_data::AsText(message), LoginScreen::LanguageMessage);
        // The action is copied out before the window is hidden, so the call does not depend on the
        // window or its data still being there.
        const game::UIIndexAction chosen = *onSelect;
        modal->Hide();
        chosen(index);
        return true;
    };
    ASSERT_TRUE(Follow([&] { return languageModal() != nullptr; })) << Log().Tail();
    EXPECT_EQ(Count(kStartupLogin), 0u) << "the window comes before the logins";
    ASSERT_TRUE(pick(1));
    // The refusal's dialog, then the window again after a wait.
    ASSERT_TRUE(Follow([] { return UIManager::Instance()->IsActiveModal<game::ModalMessage>(); }))
        << Log().Tail();
    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(Follow([&] { return languageModal() != nullptr; })) << "the window opens again";
    ASSERT_TRUE(pick(1));
    ASSERT_TRUE(Follow([&] { return Count("010011") == 1; })) << Log().Tail();
    std::vector<std::string> sent;
    // Modals and windows are dropped by their prefix, which leaves the requests. The language
    // windows and the error dialog are checked on their own above.
    for (const std::string& s : Trace)
        if (s.rfind("modal", 0) != 0 && s.rfind("window", 0) != 0) sent.push_back(s);
    // The language batch stands there twice because the trace shows what was sent, not what was
    // accepted: the first was refused, the second went through.
    const std::vector<std::string> expected = {
        "token",       "020008",   "070001", "050007 050001 070002", "050007 050001 070002",
        kStartupLogin, kFullLogin, "010011"};
    EXPECT_EQ(sent, expected) << Log().Tail();
    // Index 1 of the list is "Deutsch" with id 2.
    EXPECT_EQ(Users->UserStatus().Lang, 2);
    EXPECT_EQ(Users->TimerActivations(), 2) << "after each login";
}

// A returning player whose language the list lacks is asked after the start-up login.
TEST_F(LoginScreenTest, AReturningPlayerWithAnUnlistedLanguageIsAskedAfterTheStartupLogin) {
    // The default list holds id 1 alone, so 9 is unlisted. Everything else about the player is
    // left as the server has it, which takes the chain through the start-up login first.
    Server.WithHandlers(
        [](standin::StandinHandlers& h) { h.State().UserStatus.Set("lang", Value(std::int32_t{9})); });
    StartLoginScene();
    ASSERT_TRUE(Follow([&] { return Count(kStartupLogin) == 1; })) << Log().Tail();
    bool asked = false;
    ASSERT_TRUE(Follow([&] {
        UIManager* ui = UIManager::Instance();
        platform::scene::Transform* layer = ui ? ui->m_ModalObj.Get() : nullptr;
        for (int i = 0; layer && i < layer->ChildCount(); ++i)
            if (layer->GetChild(i).GetGameObject().GetComponent<game::ModalLanguage>()) asked = true;
        return asked;
    })) << Log().Tail();
    Note();
    // The texts and the full login depend on the language, so neither an automatic choice nor a
    // fallback may carry the chain past the open window.
    EXPECT_EQ(Count(kFullLogin), 0u) << "the chain waits for the choice";
}

TEST(LoginScreenSpace, TheGameStartsWithoutAWarningFromTheRequiredSpaceOn) {
    struct Case {
        int available, required;
        bool passes;
    };
    // The limit itself passes: 100 of 100 is enough, 99 is not. An unknown amount passes too,
    // while a measured 0 of 1 fails, so a full device is not mistaken for one that cannot tell.
    const Case cases[] = {{100, 100, true},
                          {99, 100, false},
                          {101, 100, true},
                          {0, 1, false},
                          {game::DeviceInfoUtil::UnknownAvailableSpace, 1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(LoginScreen::HasRequiredSpace(c.available, c.required), c.passes)
            << c.available << " of " << c.required;
}

// Free space equal to "required_free_space" starts the game; one below warns first, and the
// warning's OK starts it.
class LoginScreenFreeSpace : public LoginScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(LoginScreenFreeSpace, BelowTheRequiredWarnsBeforeTheGame) {
    const int available = GetParam();
    // The requirement is a constant sent by the server, as text. It must be in place before the
    // scene starts, because the chain receives the constants on its way to the check.
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.State().Login.Constants.Set("constants_version", Value("2"));
        h.State().Login.Constants.Set("required_free_space", Value("250"));
    });
    KeepScenarioSave();
    // Replaces the measurement of the device's free space for the screen. The number is captured
    // by value, so the function does not depend on this test's local variable.
    LoginScreen::AvailableSpace = [available] { return available; };
    StartLoginScene();
    auto warning = [] { return UIManager::Instance()->IsActiveModal<game::ModalMessage>(); };
    // Waits for whichever comes first, the game going on or the warning, so that both parameters
    // share one path; the next line then says which of them had to happen: 250 gives no warning,
    // 249 does.
    ASSERT_TRUE(Follow([&] { return Count("010008") == 1 || warning(); })) << Log().Tail();
    EXPECT_EQ(warning(), available < 250);
    if (warning()) {
        const auto* dialog = game::ModalFacade::FindOpenModal<game::ModalMessage>();
        ASSERT_NE(dialog, nullptr);
        std::any message;
        dialog->Data().TryGetValue(game::ModalMessage::PARAM_MESSAGE_TEXT, message);
        EXPECT_EQ(game::ui_data::AsText(message),
                  game::MasterDataManager::Localised("NOT_ENOUGH_AVAILABLE_SPACE"));
        // Gives the chain a second to go on wrongly behind the open dialog; Note brings the trace
        // up to date before the count is read.
        Seconds(1);
        Note();
        EXPECT_EQ(Count("010008"), 0u) << "the game waits for the OK";
        ASSERT_TRUE(TapObject("ok"));
    }
    // Both ways must end in a started chapter: the warning delays the game and does not prevent
    // it.
    ASSERT_TRUE(Follow([&] { return !Game->Starts.empty(); })) << Log().Tail();
}

// The two values on either side of the limit of 250 set in the test.
INSTANTIATE_TEST_SUITE_P(LoginScreen, LoginScreenFreeSpace, ::testing::Values(250, 249));

TEST(LoginScreenCharacters, TheManifestsCharactersGiveTheNodeIdsByIndex) {
    // Builds a manifest with nothing but characters, which is all that the function under test is
    // given to work on here.
    auto manifest = [](std::vector<std::pair<std::string, int>> characters) {
        game::DramaManifest m;
        for (const auto& [id, index] : characters) {
            game::ManifestEntry e;
            e.Id = id;
            e.AvatarIndex = index;
            m.Characters.push_back(e);
        }
        return m;
    };
    // The list is as long as the highest avatar index plus one: indexes 0 and 7 give eight places,
    // and the six between them stay empty. A single character at index 0 gives a list of one.
    const auto eight = LoginScreen::CharacterNodeIdsOf(manifest({{"mia", 0}, {"ren", 7}}));
    ASSERT_TRUE(eight);
    EXPECT_EQ(*eight, (std::vector<std::string>{"mia", "", "", "", "", "", "", "ren"}));
    EXPECT_EQ(std::count(eight->begin(), eight->end(), std::string()), 6);
    EXPECT_EQ(LoginScreen::CharacterNodeIdsOf(manifest({{"solo", 0}})), (std::vector<std::string>{"solo"}));
    // No value at all is different from an empty list: the caller can tell that there is nothing
    // to take over.
    EXPECT_FALSE(LoginScreen::CharacterNodeIdsOf(manifest({}))) << "an empty list leaves the ids as they are";
}

// The title music starts 0.6 s after the platform sign-in answers, whatever the answer; the
// account login waits for it.
class LoginScreenSignIn : public LoginScreenTest,
                          public ::testing::WithParamInterface<platform::services::SignInResult> {};

TEST_P(LoginScreenSignIn, TheTitleMusicStartsAfterTheAnswerAndTheLoginWaitsForIt) {
    // This service holds the sign-in open until Answer is called, which lets the test decide the
    // moment. It has to be set before the scene starts, or the chain would ask the desktop's
    // service.
    platform::services::FakeGamesSignIn signIn;
    platform::services::Services::SetGamesSignIn(&signIn);
    StartLoginScene();
    // Made after the UI manager, which starts the theme itself when there is one.
    CreateObject("AudioManager").AddComponent<game::AudioManager>();
    ASSERT_TRUE(Follow([&] { return Count("020008") == 1; })) << Log().Tail();
    // Much longer than the 0.6 s delay, so music that was timed from the request and not from the
    // answer would already be playing.
    Seconds(3);
    Note();
    EXPECT_EQ(Count(kStartupLogin), 0u) << "the account login waits for the sign-in";
    EXPECT_FALSE(game::TitleBgmPlayer::IsPlaying());
    // True means a sign-in was really waiting; without this check the times below would be
    // measured from nothing.
    ASSERT_TRUE(signIn.Answer(GetParam()));
    Seconds(0.5);
    EXPECT_FALSE(game::TitleBgmPlayer::IsPlaying()) << "not before 0.6 s";
    // Together 0.65 s after the answer, just past the delay of 0.6 s.
    Seconds(0.15);
    EXPECT_TRUE(game::TitleBgmPlayer::IsPlaying());
    ASSERT_TRUE(Follow([&] { return Count(kStartupLogin) == 1; })) << Log().Tail();
    // The service is a local of this test and was registered by its address, so the registration
    // is removed before it goes out of scope.
    platform::services::Services::SetGamesSignIn(nullptr);
}

// A failed sign-in is run through the same expectations as a successful one: the outcome must
// change neither the music nor the login that follows.
INSTANTIATE_TEST_SUITE_P(LoginScreen, LoginScreenSignIn,
                         ::testing::Values(platform::services::SignInResult::Success,
                                           platform::services::SignInResult::Failed),
                         [](const auto& param) {
                             return std::string(platform::services::ToString(param.param));
                         });

// A failed request of the chain is sent again on a later frame, after 1 s, then 2 s, not from
// inside its failure.
TEST_F(LoginScreenTest, AFailedRequestIsSentAgainAfterAGrowingWait) {
    // Counted down in the handler: 2 and 1 are refused, and at 0 the call goes to the real
    // handler, so the third attempt succeeds.
    int refusals = 2;
    Server.WithHandlers([&refusals](standin::StandinHandlers& h) {
        h.SetHandler("020008",
                     [&refusals, real = h.Handler("020008")](
                         const Value& call, standin::StandinState& state) -> platform::Result<Value> {
                         if (refusals-- > 0)
                             return platform::MakeError(platform::ErrorCode::State, "the catalogue is down");
                         return real(call, state);
                     });
    });
    StartLoginScene();
    // Counts the attempts that reached the server, refused ones included, which is what makes a
    // repeat visible.
    auto sent = [this] { return Calls("020008").size(); };
    for (const double wait : {1.0, 2.0}) {
        SCOPED_TRACE(wait);
        ASSERT_TRUE(Follow([] { return UIManager::Instance()->IsActiveModal<game::ModalMessage>(); }))
            << Log().Tail();
        // Taken while the dialog is up, after the failure. The repeat is then the first call
        // beyond this number.
        const std::size_t before = sent();
        ASSERT_TRUE(TapObject("ok"));
        // Stops 0.2 s short of the wait, at 0.8 s in the first round and 1.8 s in the second. The
        // second round would fail if the delay stayed at 1 s.
        Seconds(wait - 0.2);
        EXPECT_EQ(sent(), before) << "not sent again before the wait";
        ASSERT_TRUE(Follow([&] { return sent() > before; }, wait));
    }
    // After the third attempt the chain goes on by itself to the start-up login, once, so the
    // repeats have not started it several times.
    ASSERT_TRUE(Follow([&] { return Count(kStartupLogin) == 1; })) << Log().Tail();
}

}  // namespace
