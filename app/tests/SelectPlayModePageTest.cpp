// The play-mode page: the free and paid pictures by the build configuration's two flags, the
// language button by the number of server languages; and, in the login chain against the
// stand-in server answering in process, the choice by a tap that makes the package current,
// logs it, runs the full login and leaves the page inactive, with a second tap doing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "app/LoginManager.h"
#include "app/LoginScreen.h"
#include "app/PushTokenManager.h"
#include "app/SelectPlayModePageWindow.h"
#include "app/testing/LoginStage.h"
#include "data/MVPConfigAsset.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/render/Sprite.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tools/standin/StandinHandlers.h"
#include "ui/ModalList.h"
#include "ui/PrefabManager.h"
#include "ui/TRUIManager.h"
#include "ui/UIManager.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::SelectPlayModePageWindow;
using game::UIManager;
using platform::Value;

// Tests the play-mode page in two settings. The first fixture opens the page by itself and checks
// how it looks for given build flags and language lists, and that a choice needs a login screen.
// The second runs the login chain against the in-process server until the chain shows the page,
// then makes a choice and follows the login to its end. Flags, languages and server state are
// shared with the code under test, so they are set before the page opens. Afterwards the server's
// record shows how many full logins and choice logs arrived.
constexpr const char* kPage = "Windows/SelectPlayModePage";
constexpr const char* kSolo = "net.sorvane.demo";
constexpr const char* kGroup = "net.sorvane.groupdemo";

using game::testing::Json;

class SelectPlayModePage : public ui_test::OutGameUITest {
protected:
    // The cast gives null when the window is missing or of another type, so callers check the
    // result before using it.
    SelectPlayModePageWindow* OpenPage() {
        UIManager::ChangeWindow(kPage, nullptr, nullptr);
        Frames(2);
        return dynamic_cast<SelectPlayModePageWindow*>(UIManager::FindWindow(kPage));
    }
};

struct LookCase {
    const char* name;
    bool freeSolo;
    bool freeGroup;
    const char* languages;  // the server's list; null: none received
    bool languageButton;
};

// The first two rows have opposite flags, so a mix-up of the solo and group pictures would show.
// No language and one language both hide the button; it takes two to show it.
const LookCase kLooks[] = {
    {"free solo, paid group, no languages", true, false, nullptr, false},
    {"paid solo, free group, one language", false, true, R"([{"id": 1, "title": "English", "version": "1"}])",
     false},
    {"both paid, two languages", false, false,
     R"([{"id": 1, "title": "English", "version": "1"}, {"id": 2, "title": "Deutsch", "version": "1"}])",
     true},
};

TEST_F(SelectPlayModePage, ShowsThePicturesByTheFreeFlagsAndTheLanguageButtonBySeveralLanguages) {
    for (const LookCase& c : kLooks) {
        SCOPED_TRACE(c.name);
        game::MVPConfigAsset config;
        config.freeSoloScenario = c.freeSolo;
        config.freeGroupScenario = c.freeGroup;
        // Set before OpenPage, so that the page opens with this row's flags.
        game::MVPConfigAsset::current = config;
        game::MasterDataManager* master = game::MasterDataManager::Instance();
        ASSERT_NE(master, nullptr);
        // A row without languages still hands over an empty array, because the master data
        // instance is shared by the rows and would otherwise keep an earlier list.
        ASSERT_TRUE(master->ResponseLanguageList(Json(c.languages ? c.languages : "[]")).Ok());

        SelectPlayModePageWindow* page = OpenPage();
        ASSERT_NE(page, nullptr) << Log().Tail();
        ASSERT_EQ(page->buttonSpriteList.size(), 2u);
        const auto& paid = page->buttonSpriteList[SelectPlayModePageWindow::PaidSprite];
        const auto& free = page->buttonSpriteList[SelectPlayModePageWindow::FreeSprite];
        // Without this check, two missing or identical pictures would make the comparisons below
        // pass whatever the flags are.
        ASSERT_TRUE(paid && free && paid != free) << "the template names two pictures";
        ASSERT_TRUE(page->soloPlayImg && page->groupPlayImg && page->selectLanguageButton);
        EXPECT_EQ(page->soloPlayImg->Sprite(), c.freeSolo ? free : paid);
        EXPECT_EQ(page->groupPlayImg->Sprite(), c.freeGroup ? free : paid);
        EXPECT_EQ(page->selectLanguageButton->GetGameObject().ActiveSelf(), c.languageButton);
        // Closes this row's page so that the next row opens one with its own settings.
        UIManager::CloseAllWindows();
        Frames(1);
    }
    EXPECT_EQ(Log().Count(platform::log::LogType::Error), 0) << Log().Tail();
}

TEST_F(SelectPlayModePage, TheLanguageButtonOpensTheLanguageList) {
    // Two languages are needed here, since with fewer the button to be tapped is inactive.
    ASSERT_TRUE(game::MasterDataManager::Instance()
                    ->ResponseLanguageList(Json(R"([{"id": 1, "title": "English", "version": "1"},
                                                    {"id": 2, "title": "Deutsch", "version": "1"}])"))
                    .Ok());
    ASSERT_NE(OpenPage(), nullptr) << Log().Tail();
    ASSERT_TRUE(TapObject("BtnOnClickSelectLanguageButton"));
    Frames(2);
    auto* list = platform::scene::World::Current().FindObjectOfType<game::ModalList>();
    ASSERT_NE(list, nullptr) << Log().Tail();
    EXPECT_TRUE(list->GetGameObject().ActiveInHierarchy());
}

// Without a login screen beside it (the page opened outside the login scene) a choice is
// refused with a log line and the page stays as it is.
TEST_F(SelectPlayModePage, AChoiceWithoutTheLoginScreenIsRefused) {
    Game().SetPackageNameList({kSolo, kGroup});
    // Starting from the group package makes a wrongly accepted solo choice visible as a changed
    // PackageName.
    Game().SetPackageName(kGroup, false);
    SelectPlayModePageWindow* page = OpenPage();
    ASSERT_NE(page, nullptr);
    // Calls the handler directly instead of tapping, so the refusal is tested in the page itself.
    page->OnClickSoloPlayButton();
    EXPECT_EQ(Game().PackageName, kGroup);
    EXPECT_FALSE(page->Chosen());
    EXPECT_TRUE(page->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Log().Contains("no login screen", platform::log::LogType::Error));
}

using game::testing::StartRecordingGame;

// The login chain of a returning player whose install offers both packages.
class SelectPlayModeLogin : public game::testing::LoginStage {
protected:
    void SetUp() override {
        LoginStage::SetUp();
        Game = &AddLoginManagers<StartRecordingGame>(kSolo);
        Users->UserLocal().DefaultName("");
        Step();
        // The server's state is changed inside the callback, and before the chain starts, so its
        // first requests already see both packages.
        Server.WithHandlers([](standin::StandinHandlers& h) {
            h.State().Languages = Json(R"([{"id": 1, "title": "English", "version": "1", "iso": "en"}])");
            standin::OfferGroupDemo(h.State());
            // A returning player: a save of the solo drama is kept.
            h.State().UserStatus.Set("matching_identifier", Value("standin-match"));
            // The save carries the same matching_identifier as the user status above.
            platform::ValueMap save;
            save.Set("matching_identifier", Value("standin-match"));
            h.State().GroupEpisodes.ScenarioSaves[standin::DemoDramaId].push_back(Value(std::move(save)));
        });
        platform::storage::Preferences::SetInt("title_tutorial", 1);
    }

    SelectPlayModePageWindow* StartAtThePage() {
        CreateObject("SceneManagers").AddComponent<game::GlobalSceneManager>();
        SelectPlayModePageWindow* page = nullptr;
        Pump(
            [&] {
                // The chain creates the UI manager on its way, so the early polls may find none
                // and must not ask it for a window.
                page = UIManager::IsInstantiated()
                           ? dynamic_cast<SelectPlayModePageWindow*>(UIManager::GetActiveWindow())
                           : nullptr;
                // Being visible is not enough: without its loginScreen the page would refuse the
                // choice.
                return page && page->GetGameObject().ActiveInHierarchy() && page->loginScreen;
            },
            30);
        return page;
    }
    // The "scenario_choice" server logs received, by their data.
    std::vector<std::string> ChoiceLogs() {
        // The texts are copied out, so the result does not depend on the server's state once the
        // callback has ended.
        std::vector<std::string> out;
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            for (const Value& log : h.State().GroupEpisodes.Logs)
                if (log["log_type"].AsString() == "scenario_choice") out.push_back(log["data"].AsString());
        });
        return out;
    }
    std::size_t FullLogins() const {
        std::size_t n = 0;
        // A request can carry several operation ids. It counts once if 050036, the id taken here
        // for the full login, is among them.
        for (const auto& r : Server.Requests("/api"))
            if (std::find(r.OperationIds.begin(), r.OperationIds.end(), "050036") != r.OperationIds.end())
                ++n;
        return n;
    }

    StartRecordingGame* Game = nullptr;
};

struct ChoiceCase {
    const char* name;
    const char* button;
    const char* package;
    bool solo;
    const char* scene;  // the scene the chain loads after the full login; null: the solo start
};

// Each row runs as its own test with a new SetUp, so the second choice does not start from the
// state the first one left.
class SelectPlayModeChoice : public SelectPlayModeLogin, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SelectPlayModeChoice, SetsThePackageLogsItAndContinuesTheLogin) {
    const ChoiceCase& c = GetParam();
    SelectPlayModePageWindow* page = StartAtThePage();
    ASSERT_NE(page, nullptr) << Log().Tail();
    // Both packages must be on offer, the solo one first, before a choice means anything.
    EXPECT_EQ(Game->PackageNameList, (std::vector<std::string>{kSolo, kGroup}));
    EXPECT_EQ(FullLogins(), 0u) << "the full login waits for the choice";

    ASSERT_TRUE(TapObject(c.button));
    // The choice need not be complete when the tap returns, so it is awaited before the page is
    // checked.
    ASSERT_TRUE(RunUntil([&] { return page->Chosen(); }, 10));
    EXPECT_FALSE(page->GetGameObject().ActiveSelf()) << "the page deactivates itself";
    EXPECT_EQ(Game->PackageName, c.package);
    EXPECT_EQ(Game->IsSolo, c.solo);
    // A tap of the other button that still reaches the page (queued in the same frame) does
    // nothing: the first choice holds.
    if (c.solo)
        page->OnClickGroupButton();
    else
        page->OnClickSoloPlayButton();
    EXPECT_EQ(Game->PackageName, c.package);

    const bool landed = Pump(
        [&] {
            return c.scene ? platform::scene::SceneManager::GetSceneByName(c.scene) != nullptr
                           : !Game->Starts.empty();
        },
        30);
    ASSERT_TRUE(landed) << Log().Tail();
    // Exactly one, so the second tap did not start another login.
    EXPECT_EQ(FullLogins(), 1u);
    EXPECT_EQ(Game->PackageName, c.package) << "the second tap changed nothing";
    const std::vector<std::string> logs = ChoiceLogs();
    ASSERT_EQ(logs.size(), 1u);
    // Neither package name is part of the other, so finding the expected one cannot be a match on
    // the wrong package.
    EXPECT_NE(logs[0].find(c.package), std::string::npos) << logs[0];
}

const ChoiceCase kChoices[] = {
    {"Solo", "BtnOnClickSoloPlayButton", kSolo, true, nullptr},
    {"Group", "BtnOnClickGroupButton", kGroup, false, "MatchingScene"},
};
// These names become part of the test names, where GoogleTest allows no spaces and no duplicates.
// The names in kLooks go only to SCOPED_TRACE and may be free text.
INSTANTIATE_TEST_SUITE_P(SelectPlayMode, SelectPlayModeChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
