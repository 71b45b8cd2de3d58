// The in-game debug settings and the information overlay over a chapter: the two setting
// modals' rows in their order with their separators, what each row does, the debug
// information switch, the refusal outside a debug build, and the overlay's five lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/MasterDataManager.h"
#include "data/UserSaveData.h"
#include "devtools/DebugManager.h"
#include "devtools/GameSettingUI.h"
#include "devtools/InGameDebugUI.h"
#include "devtools/InGameSettingsDebugUI.h"
#include "devtools/testing/FakeDebugRoads.h"
#include "engine/CommandThreadV1.h"
#include "gamescreen/testing/GameUIStage.h"
#include "platform/loop/Application.h"
#include "platform/routine/Scheduler.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Toggle.h"
#include "ui/ModalInput.h"
#include "ui/PrefabTables.h"
#include "ui/SettingItem.h"
#include "ui/testing/LayoutChecks.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::DebugManager;
using game::GameSettingUI;
using game::InGameDebugUI;
using game::InGameSettingsDebugUI;
using platform::scene::Transform;

// Long enough to have a command with id 2 for the jump test. The tests read the command count from
// the runner and do not assume it from these lines.
const char* const kScript = "()One\n()Two\n()Three\n";

// Fixture with a debug manager and a game UI inside a running game, on top of the out-game UI
// stage. Its helpers open the two setting modals and read or press their rows by title, so a test
// does not depend on where a row lies on the screen.
class DebugOverlays : public game::testing::GameUIStageOn<ui_test::OutGameUITest> {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        // Created before the game UI, because a newly loaded game UI reads the debug switch to
        // decide whether its overlay shows.
        debug = &CreateObject("DebugManager").AddComponent<DebugManager>();
        ui = &BuildGameUI();
        // Decides where the settings open: on the game UI while this is set, on the out-game UI
        // otherwise.
        Game().m_isInGame = true;
        Step();
    }

    InGameSettingsDebugUI* OpenSettings() {
        InGameSettingsDebugUI* modal = InGameSettingsDebugUI::Show();
        Frames(3);  // the modal lists its rows a frame after it opens, the rows read theirs a frame later
        return modal;
    }
    GameSettingUI* OpenGameSetting() {
        // Opens the modal straight from its template path, with no debug build check on the way.
        // The release build test relies on that to reach the modal's own refusal.
        auto* modal = ui->ShowModal<GameSettingUI>("Modals/GameSettingUI", nullptr, nullptr, true);
        Frames(3);
        return modal;
    }
    // Each row of the list: its title ("SHOW DEBUG INFO [on]" for a toggle row), "---" for a
    // separator.
    static std::vector<std::string> Rows(const Transform& content) {
        std::vector<std::string> rows;
        for (int i = 0; i < content.ChildCount(); ++i) {
            const auto& row = content.GetChild(i).GetGameObject();
            // A child without a SettingItem counts as a separator, so the result shows the order
            // and the spacing of the list together.
            const auto* item = row.GetComponent<game::SettingItem>();
            if (!item) {
                rows.push_back("---");
                continue;
            }
            std::string title = item->m_Title ? item->m_Title->Content() : "?";
            if (const auto* toggle = row.GetComponentInChildren<platform::ui::Toggle>(true))
                title += toggle->IsOn() ? " [on]" : " [off]";
            rows.push_back(title);
        }
        return rows;
    }
    // The row of the list with this title.
    static game::SettingItem* Row(const Transform& content, const std::string& title) {
        // Returns the first match. The row belongs to the list as it is now; the list is rebuilt
        // after a modal over it closes, so look a row up again and do not keep the pointer.
        for (int i = 0; i < content.ChildCount(); ++i)
            if (auto* item = content.GetChild(i).GetGameObject().GetComponent<game::SettingItem>())
                if (item->m_Title && item->m_Title->Content() == title) return item;
        ADD_FAILURE() << "no row " << title;
        return nullptr;
    }
    // Taps the row of the list with this title; a missing row fails the test.
    static void TapRow(const Transform& content, const std::string& title) {
        // Calls the row's handler directly, so it works for a row that is scrolled out of view or
        // covered. Row has already failed the test when it returns null.
        if (game::SettingItem* row = Row(content, title)) row->onClick();
    }
    // False both before the game UI has an overlay and while the overlay's object is switched off.
    bool OverlayShown() const {
        return ui->InGameDebugUI() && ui->InGameDebugUI()->GetGameObject().ActiveSelf();
    }
    // Counts the modals open on the game UI, including those hidden by one above them;
    // ModalCount() covers the out-game UI.
    std::size_t InGameModals() const { return ui->Modals().Entries().size(); }

    DebugManager* debug = nullptr;
    game::GameUIManager* ui = nullptr;
};

TEST_F(DebugOverlays, BothSettingModalsListTheirRowsInTheirOrderWithSeparators) {
    InGameSettingsDebugUI* settings = OpenSettings();
    ASSERT_TRUE(settings && settings->m_Content) << Log().Tail();
    EXPECT_EQ(Rows(*settings->m_Content), (std::vector<std::string>{"JUMP TO", "---", "SHOW DEBUG INFO [off]",
                                                                    "---", "AUTO", "---", "CHAPTER CHANGE"}))
        << "a separator between the rows, none after the last";
    // Checked at a portrait screen of 1080 x 1920, with the rows already filled in.
    ui_test::ExpectTemplateReadable(settings->GetGameObject(), ui_test::ScreenRectOf({1080, 1920}));
    ASSERT_TRUE(TapObject("BtnClose"));
    Frames(2);
    EXPECT_EQ(InGameModals(), 0u) << "the close button hides the modal";

    GameSettingUI* twin = OpenGameSetting();
    ASSERT_TRUE(twin && twin->m_Content) << Log().Tail();
    EXPECT_EQ(Rows(*twin->m_Content),
              (std::vector<std::string>{"AUTO", "---", "CHAPTER CHANGE", "---", "JUMP TO", "---",
                                        "SHOW DEBUG INFO [off]", "---"}))
        << "a separator after every row, the last included";
    // Four rows and four separators: the modal keeps the separators in its object list too.
    EXPECT_EQ(twin->itemObjects.size(), 8u);
    ui_test::ExpectTemplateReadable(twin->GetGameObject(), ui_test::ScreenRectOf({1080, 1920}));
}

// The switch starts as the debug manager has it; turning it on shows the overlay in the same
// tap; the list built afresh after a modal over it closes reads the switch again; a new game
// UI shows the overlay only while the switch is on.
TEST_F(DebugOverlays, TheSwitchFollowsTheDebugManagerAndShowsTheOverlayAtOnce) {
    EXPECT_FALSE(OverlayShown()) << "the information starts hidden";
    InGameSettingsDebugUI* settings = OpenSettings();
    ASSERT_TRUE(settings && settings->m_Content);
    ASSERT_TRUE(TapObject("Switch"));
    EXPECT_TRUE(debug->ShowDebugInfo());
    EXPECT_TRUE(OverlayShown()) << "the overlay shows at once";

    // Switched off behind the modal while the jump input covers it.
    TapRow(*settings->m_Content, "JUMP TO");
    Step();
    auto* input = game::ModalFacade::FindOpenModal<game::ModalInput>();
    ASSERT_NE(input, nullptr);
    // Set on the manager and not through the row, so the toggle on screen is out of date until the
    // list is built again.
    debug->SetShowDebugInfo(false);
    input->OnCancel();
    Frames(3);
    // Index 2 because "JUMP TO" and a separator come first.
    EXPECT_EQ(Rows(*settings->m_Content)[2], "SHOW DEBUG INFO [off]") << "the list is rebuilt on return";
    // Four rows and three separators. A rebuild that kept the old ones would leave 14 children.
    EXPECT_EQ(settings->m_Content->ChildCount(), 7) << "the old rows are gone";

    ASSERT_TRUE(TapObject("Switch"));
    EXPECT_TRUE(OverlayShown());
    ASSERT_TRUE(TapObject("Switch"));
    EXPECT_FALSE(debug->ShowDebugInfo());
    EXPECT_FALSE(OverlayShown()) << "and hides at once";

    // The switch is off at this point, so each pass asks for the opposite of the last state and
    // neither can succeed on a leftover overlay.
    for (bool on : {true, false}) {
        debug->SetShowDebugInfo(on);
        ui->Clear();
        ui->LoadComponents();
        EXPECT_EQ(OverlayShown(), on) << "a new game UI follows the switch";
    }
}

TEST_F(DebugOverlays, AutoChangesPaceAndTheChapterListOpensOverTheGame) {
    // A bare modal stretched over its parent takes the place of the real chapter list template.
    // The test is about opening and hiding it over the settings, not about its content.
    platform::storage::Resources::AddVirtual(
        "Prefabs/Modals/ModalChapterList.json",
        R"({"name": "ModalChapterList", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
            "components": [{"type": "TRUIModal"}]})");
    auto& runner = StartChapter<game::CommandThreadV1>(kScript);
    // Auto play has to be running first, or the pause checked below would prove nothing.
    Game().AutoNormal();
    ASSERT_EQ(runner.AutoPlayMode(), game::AutoMode::AUTO_NORMAL);
    InGameSettingsDebugUI* settings = OpenSettings();
    ASSERT_TRUE(settings && settings->m_Content);
    EXPECT_EQ(runner.AutoPlayMode(), game::AutoMode::AUTO_DISABLED)
        << "the story waits while the menu is open";

    TapRow(*settings->m_Content, "CHAPTER CHANGE");
    Frames(2);
    ASSERT_EQ(InGameModals(), 2u);
    // The modal opened last is the last entry, so the reverse iterator gives the one on top.
    const game::TRUIBase* list = ui->Modals().Entries().rbegin()->second.ui.Get();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetGameObject().Name(), "ModalChapterList");
    EXPECT_FALSE(settings->GetGameObject().ActiveSelf()) << "the chapter list hides the other modals";
    // Hide changes the modal, while the pointer above was taken as const for the checks.
    const_cast<game::TRUIBase*>(list)->Hide();
    Frames(2);
    EXPECT_TRUE(settings->GetGameObject().ActiveSelf());

    // The list was rebuilt when the settings came back, so the row is looked up afresh here.
    TapRow(*settings->m_Content, "AUTO");
    Frames(2);
    // The row starts the debug pace; closing the menu does not simply bring back the AUTO_NORMAL
    // from before it opened.
    EXPECT_EQ(runner.AutoPlayMode(), game::AutoMode::AUTO_DEBUG);
    EXPECT_EQ(InGameModals(), 0u) << "the modal hides after starting the fast auto play";
}

TEST_F(DebugOverlays, JumpToTakesOnlyACommandIdOfTheRunningChapter) {
    auto& runner = StartChapter<game::CommandThreadV1>(kScript);
    // Ids run from 0 to count - 1, which makes the count itself the first id past the end.
    const int count = static_cast<int>(runner.Commands().size());
    const int start = runner.CommandId();
    InGameSettingsDebugUI* settings = OpenSettings();
    ASSERT_TRUE(settings && settings->m_Content);
    TapRow(*settings->m_Content, "JUMP TO");
    Step();
    auto* input = game::ModalFacade::FindOpenModal<game::ModalInput>();
    ASSERT_NE(input, nullptr);
    ASSERT_NE(input->m_inputField, nullptr);
    // One text below the range, one just past it and one that is not a number. Each has to leave
    // the story where it was and the same input modal open, ready for another try.
    for (const std::string& text : {std::string("-1"), std::to_string(count), std::string("two")}) {
        input->m_inputField->SetText(text);
        input->OnOk();
        Step();
        EXPECT_EQ(runner.CommandId(), start) << "'" << text << "' jumps nowhere";
        EXPECT_EQ(game::ModalFacade::FindOpenModal<game::ModalInput>(), input) << "'" << text << "'";
    }
    input->m_inputField->SetText("2");
    // The valid id goes through the real button, where the refused ones called OnOk directly, so
    // the button's wiring is covered as well.
    ASSERT_TRUE(TapObject("m_okButton"));
    Frames(3);
    EXPECT_EQ(runner.CommandId(), 2) << "the chapter resumes at the id";
    EXPECT_EQ(game::ModalFacade::FindOpenModal<game::ModalInput>(), nullptr);
    EXPECT_TRUE(settings->GetGameObject().ActiveSelf()) << "the settings come back";
}

// Outside a debug build the debug actions stay out of reach: the settings do not open, a
// setting modal opened from its template lists nothing, and the switch set in the debug
// manager does not show the overlay.
TEST_F(DebugOverlays, AReleaseBuildOpensAndListsNothing) {
    platform::loop::Application::SetDebugBuild(false);
    // Show refuses by returning null, so a caller has to check the result before using it.
    EXPECT_EQ(InGameSettingsDebugUI::Show(), nullptr);
    Frames(2);
    EXPECT_EQ(InGameModals(), 0u);
    EXPECT_EQ(ModalCount(), 0) << "nor on the out-game UI";
    EXPECT_TRUE(Log().Contains("not a debug build; the debug settings do not open"));

    // Goes round Show by opening the template itself. The modal does open, but each of the two has
    // to refuse to list its rows, separators included.
    auto* settings = ui->ShowModal<InGameSettingsDebugUI>(
        game::EngineV1PrefabTable::IN_GAME_SETTINGS_DEBUG_UI(), nullptr, nullptr, true);
    GameSettingUI* twin = OpenGameSetting();
    ASSERT_TRUE(settings && settings->m_Content && twin && twin->m_Content);
    EXPECT_EQ(settings->m_Content->ChildCount(), 0);
    EXPECT_EQ(twin->m_Content->ChildCount(), 0);

    debug->SetShowDebugInfo(true);
    // Clearing and loading again makes the UI read the switch, which is on here, so only the build
    // check can keep the overlay hidden.
    ui->Clear();
    ui->LoadComponents();
    EXPECT_FALSE(OverlayShown());
}

TEST_F(DebugOverlays, OutsideAChapterTheSettingsOpenOnTheOutGameUI) {
    // The same call as in the other tests; only this flag sends the modal to the other UI.
    Game().m_isInGame = false;
    ASSERT_NE(OpenSettings(), nullptr);
    EXPECT_EQ(ModalCount(), 1);
    EXPECT_EQ(InGameModals(), 0u);
}

// The overlay's lines over a chapter whose assets lie in the cache folder.
class DebugInformation : public DebugOverlays {
protected:
    void SetUp() override {
        DebugOverlays::SetUp();
        roads.Install();  // in place of the game shell's, which the boot installed
        m_managers->AddComponent<game::MasterDataManager>();
        game::EpisodeMasterData episode;
        // The save points to this episode by its EpisodeId of 30, while its StoryId of 7 picks the
        // episode in the manifest below. The ChapterNum of 4 is the figure after the slash in
        // "chap : 101/4".
        episode.EpisodeId = 30;
        episode.ChapterNum = 4;
        game::MasterDataManager::Instance()->SetEpisodeMasterData(episode);
        // Chapter 101 lists three assets, but the one with hash c never gets a file in the cache
        // and so adds nothing. Chapter 102 shares asset b with it.
        ASSERT_TRUE(LoadManifest(R"(<?xml version="1.0" encoding="utf-8"?>
<manifest name="Demo" package="net.sorvane.demo" version="1" lang="en">
  <engine version="1"/>
  <episodes>
    <episode id="7" name="Seven">
      <chapters>
        <chapter id="101" name="One">
          <assets>
            <asset hash="a" path="images/a.png"/>
            <asset hash="b" path="voice/b.ogg"/>
            <asset hash="c" path="voice/missing.ogg"/>
          </assets>
        </chapter>
        <chapter id="102" name="Two">
          <assets><asset hash="b" path="voice/b.ogg"/></assets>
        </chapter>
      </chapters>
    </episode>
  </episodes>
</manifest>)"));
        const std::filesystem::path folder = Dirs().Root() / "cache";
        // The cache keeps each file under its hash; a file under the name the scripts use
        // is not one of the chapter's cached assets.
        std::filesystem::create_directories(folder / "images");
        // 1000 and 999 bytes make 1,999 for chapter 101, which reads 1KB because the fraction is
        // dropped. Counting the 5000-byte file under the script name as well would give 6KB.
        std::ofstream(folder / "a", std::ios::binary) << std::string(1000, 'a');
        std::ofstream(folder / "b", std::ios::binary) << std::string(999, 'b');
        std::ofstream(folder / "images/a.png", std::ios::binary) << std::string(5000, 'x');
        roads.assetFolder = folder.string();
        roads.serial = "20270101";
        save = std::make_shared<game::UserSaveData>();
        save->EpisodeId = 30;
        save->StoryId = 7;
        save->ChapterId = 101;
        // The game shares this object with the fixture, so a test changes chapter by writing to
        // save->ChapterId.
        Game().LoadedSaveData = save;
        debug->SetShowDebugInfo(true);
        // Switches the overlay's object on directly, since neither the settings row nor a reload
        // of the game UI is used here to show it.
        ui->InGameDebugUI()->GetGameObject().SetActive(true);
    }
    // Runs one frame and then splits the overlay's text into lines. A newline at the very end does
    // not produce an extra empty line, so the count of five holds either way.
    std::vector<std::string> Lines() {
        Step();
        std::vector<std::string> lines;
        std::istringstream in(static_cast<InGameDebugUI*>(ui->InGameDebugUI())->Details());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    game::FakeDebugRoads roads;
    std::shared_ptr<game::UserSaveData> save;
};

TEST_F(DebugInformation, TheLinesFollowTheRunnerTheSaveAndTheCachedFiles) {
    auto* overlay = dynamic_cast<InGameDebugUI*>(ui->InGameDebugUI());
    ASSERT_NE(overlay, nullptr);
    Frames(5);
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    // The first line is the frame time, which depends on the frames run so far; it is checked at
    // the end, once it has settled.
    lines.erase(lines.begin());
    EXPECT_EQ(lines,
              (std::vector<std::string>{"cmd : 1/0", "BUILD : 20270101", "chap : 0/0", "Used Assets : 0KB"}))
        << "before a runner exists: command 1 of 0, and the chapter figures wait";
    // The number of routines running now is the baseline. If every frame started another wait for
    // the runner, it would have grown by about 30 after the next frames.
    const int waiting = platform::routine::Scheduler::Current().RunningCount();
    Frames(30);
    EXPECT_EQ(platform::routine::Scheduler::Current().RunningCount(), waiting)
        << "one waiting run of the chapter figures, not one more every frame";
    ASSERT_NE(overlay->details, nullptr);
    EXPECT_EQ(overlay->details->Content(), overlay->Details()) << "the template's text shows the lines";

    auto& runner = StartChapter<game::CommandThreadV1>(kScript);
    // Built from the runner's own figures, so the check does not depend on how many commands the
    // script turns into.
    const std::string commands =
        "cmd : " + std::to_string(runner.CommandId()) + "/" + std::to_string(runner.Commands().size());
    // Chapter 101 comes up again after 102 to show that the size is counted anew for each chapter;
    // adding up would reach 4,997 bytes and read 4KB. Chapter 103 follows a stage of 1KB so that a
    // count that stays can be told from one reset to 0.
    struct Stage {
        int chapter;
        const char* chap;
        const char* assets;  // 1,999 bytes read as 1 KB, 999 as 0 KB
    } stages[] = {{101, "chap : 101/4", "Used Assets : 1KB"},
                  {102, "chap : 102/4", "Used Assets : 0KB"},
                  {101, "chap : 101/4", "Used Assets : 1KB"},
                  {103, "chap : 103/4", "Used Assets : 1KB"}};  // no manifest entry: the count stays
    for (const Stage& s : stages) {
        save->ChapterId = s.chapter;
        // This first call only gives the overlay a frame to notice the new chapter; the lines
        // checked are those of the frame after it.
        Lines();
        lines = Lines();
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[1], commands);
        EXPECT_EQ(lines[3], s.chap);
        EXPECT_EQ(lines[4], s.assets) << s.chapter;
    }
    // Two seconds of frames at 60 per second let the smoothed time come close to 1000 / 60 = 16.67
    // ms, shown as 16.7.
    Frames(120);
    EXPECT_EQ(Lines()[0], "16.7 ms (60 fps)") << "the frame time smooths towards the 1/60 s frames";
}

}  // namespace
