// The loading display and the popup from their templates: percentage, gauge and data-size texts,
// the byte feed from real downloads, show and hide, the popup's callbacks through the in-game
// modal stack, and the three templates laid out on a tall and a taller phone screen.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "base/FileUtil.h"
#include "data/DownloadManager.h"
#include "data/FileIOManager.h"
#include "data/UserSaveData.h"
#include "engine/ChoiceCommands.h"
#include "gamescreen/FadeScreenUI.h"
#include "gamescreen/GameTextScrollerUI.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/LoadingDownloadFeed.h"
#include "gamescreen/LoadingUI.h"
#include "gamescreen/PopupUI.h"
#include "pages/ChoiceSelectPageWindow.h"
#include "platform/net/ITransport.h"
#include "platform/routine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "tools/standin/StandinServer.h"
#include "ui/PrefabManager.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIManager.h"
#include "ui/testing/LayoutChecks.h"
#include "ui/testing/UITestTexts.h"

using namespace game;

namespace {

using platform::scene::GameObject;
using platform::scene::Rect;
using platform::scene::RectTransform;

// Loads the loading display, the popup and the fade cover into a canvas built by hand and reads
// back their texts, active objects and rects. The fixture sets up the managers and demo texts
// first, then the GameUIManager and the canvas that the load helpers use as parent. LoadLoading
// and ShowPopup report a failed load and return null, so tests check the pointer before going on;
// a popup also enters the modal stack of the fixture's manager. The layout tests run on the same
// fixture, once per screen size, and measure the results on the screen.
std::string PopupPath() {
    const std::string* path = GameUIPrefabTable::Table().Find("POPUP_UI");
    // A key without a table entry gives an empty path, so the failure shows when the template is
    // loaded and not as a null dereference here.
    return path ? *path : std::string();
}

// Shared by the plain tests, which take the default options, and by the layout tests, which pass
// in the screen size of their parameter.
class GameScreenUIFixture : public game::testing::GameTestEngine {
protected:
    explicit GameScreenUIFixture(platform::testing::TestOptions options = {}) : GameTestEngine(options) {}
    void SetUp() override {
        GameTestEngine::SetUp();
        Game().PackageName = "net.sorvane.demo";
        // The load helpers call TRUIManager through a static function that is handed no manager,
        // so the components are put in the scene before any test loads a template.
        auto& managers = CreateObject("Managers");
        managers.AddComponent<TRUIManager>();
        managers.AddComponent<PrefabManager>();
        // The templates' keys show as the player reads them.
        ASSERT_TRUE(ui_test::InstallDemoTexts(managers));
        // If the texts do not install, the assertion above leaves SetUp before this line and
        // GoogleTest skips the test body, so no test runs with the null pointers.
        manager = &CreateObject("GameUI").AddComponent<GameUIManager>();
        auto& canvas = CreateObject("GameCanvas", true);
        ui_test::MakeGameCanvas(canvas);
        m_canvas = &canvas.GetTransform();
    }
    // Null after a failed load. The failure is recorded with ADD_FAILURE because the ASSERT macros
    // cannot be used in a function that returns a value; the caller has to stop the test itself.
    LoadingUI* LoadLoading() {
        auto* loading =
            TRUIManager::LoadUIBase<LoadingUI>(GameUIPrefabTable::LOADING_UI(), m_canvas, nullptr, true);
        if (!loading) ADD_FAILURE() << Log().Tail();
        return loading;
    }
    // Loaded and pushed on the in-game modal stack.
    PopupUI* ShowPopup(UIData data = nullptr) {
        auto* popup = TRUIManager::LoadUIBase<PopupUI>(PopupPath(), m_canvas, nullptr, false);
        if (!popup) {
            ADD_FAILURE() << Log().Tail();
            return nullptr;
        }
        // The data is moved on to the modal stack, so it must not be read here afterwards. The
        // default null opens a popup without data.
        GameUIManager::ShowModal(*popup, std::move(data), nullptr);
        return popup;
    }
    // A template that lost the text gives "<missing>", which fails the comparison with a readable
    // message where a null reference would crash.
    static std::string TextOf(const platform::Ref<platform::ui::Text>& text) {
        return text ? text->Content() : "<missing>";
    }

    // Both pointers are borrowed from objects in the scene and stay null until SetUp has made
    // them.
    GameUIManager* manager = nullptr;
    platform::scene::Transform* m_canvas = nullptr;
};

using LoadingPopupTest = GameScreenUIFixture;

}  // namespace

TEST_F(LoadingPopupTest, ProgressShowsTheFlooredPercentAndSizesTheGauge) {
    LoadingUI* loading = LoadLoading();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(TextOf(loading->PercentText), "0") << "Init shows 0";
    auto* gauge = loading->GetElement<RectTransform>(LoadingUI::GaugeName);
    ASSERT_NE(gauge, nullptr);
    // The gauge's x position is its left inset. The right side has the same one, so twice the
    // value is what the full gauge lacks of the bar's width.
    const float inset = 2 * gauge->AnchoredPosition().x;
    // With no inset the width check below could not tell a gauge that respects its insets from one
    // that ignores them.
    ASSERT_GT(inset, 0);
    struct Case {
        float p;
        const char* percent;
        float shown;  // the share of the gauge's full width
    } cases[] = {
        {0.5f, "50", 0.5f}, {0.004f, "0", 0.004f}, {0.999f, "99", 0.999f}, {1.0f, "100", 1.0f},
        {0.0f, "0", 0.0f},  {1.7f, "100", 1.0f},   {-0.2f, "0", 0.0f},
    };
    // One display runs through all cases, so the gauge has to shrink as well as grow: 1 is
    // followed by 0, and 1.7 by -0.2. Values outside 0 to 1 are clamped. 0.999 shows "99" because
    // the text is floored, while the gauge takes the exact share.
    for (const Case& c : cases) {
        loading->Progress(c.p);
        EXPECT_EQ(TextOf(loading->PercentText), c.percent) << c.p;
        // Stretched over the 828-wide bar: nothing at 0, the bar less its insets at 1.
        EXPECT_NEAR(gauge->Size().x, c.shown * (828 - inset), 0.01f) << c.p;
    }
}

TEST_F(LoadingPopupTest, DataSizeTextsFromKilobytesAndFromBytes) {
    LoadingUI* loading = LoadLoading();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(TextOf(loading->DataSize), "0MB / 0MB");
    // Kilobytes are divided by 1024 and shown with at most two decimals, without trailing zeros:
    // 1536 gives 1.5, 2000 gives 1.953 and so "1.95", and 5 gives 0.005, which rounds to "0".
    struct KilobyteCase {
        int done, total;
        const char* text;
    } kilobytes[] = {
        {0, 0, "0MB / 0MB"},           {1536, 10240, "1.5MB / 10MB"},
        {128, 384, "0.12MB / 0.38MB"},  // 0.125 and 0.375: halves go to the even neighbour
        {5, 1023, "0MB / 1MB"},        {2000, 3000, "1.95MB / 2.93MB"},
    };
    for (const auto& c : kilobytes) {
        loading->DataProgress(c.done, c.total);
        EXPECT_EQ(TextOf(loading->DataSize), c.text) << c.done << " of " << c.total;
    }
    // One call sets both texts. 1572864 bytes are 1.5 x 1024 x 1024 and half of 3145728, hence
    // "50" and "1.5MB / 3MB". A total of 0 has to read as 0 percent, with no division by it.
    struct ByteCase {
        const char* name;
        std::int64_t received, total;
        const char* percent;
        const char* text;
    } bytes[] = {
        {"nothing of an unknown size", 0, 0, "0", "0MB / 0MB"},
        {"half", 1572864, 3145728, "50", "1.5MB / 3MB"},
        {"done", 3145728, 3145728, "100", "3MB / 3MB"},
    };
    for (const auto& c : bytes) {
        loading->BytesProgress(c.received, c.total);
        EXPECT_EQ(TextOf(loading->PercentText), c.percent) << c.name;
        EXPECT_EQ(TextOf(loading->DataSize), c.text) << c.name;
    }
}

TEST_F(LoadingPopupTest, LoadingOpensHidesAndDropsItsProgressBar) {
    LoadingUI* loading = LoadLoading();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(Ui().IsActive("LoadingUI/PercentNum"));
    EXPECT_TRUE(Ui().IsActive("LoadingUI/ProgressBar"));
    // Takes away the bar alone; the size text beside it stays active.
    loading->HideProgressBar();
    EXPECT_FALSE(Ui().IsActive("LoadingUI/ProgressBar"));
    EXPECT_TRUE(Ui().IsActive("LoadingUI/DataSize"));
    // Hiding only deactivates the object. The same pointer stays valid, can be opened again and
    // still takes progress.
    loading->Hide();
    EXPECT_FALSE(loading->GetGameObject().ActiveSelf());
    loading->Open();
    EXPECT_TRUE(loading->GetGameObject().ActiveSelf());
    loading->Progress(0.25f);
    EXPECT_EQ(Ui().TextOf("LoadingUI/PercentNum"), "25");
}

TEST_F(LoadingPopupTest, PopupOkHoldsARoutineUntilTapped) {
    // The one "message" entry has to reach the texts of both layouts, since the data arrives
    // before ConfigureConfirm or ConfigureMessage picks one.
    auto data = std::make_shared<UIDataMap>();
    (*data)["message"] = std::string("Not enough space on the device.");
    PopupUI* popup = ShowPopup(data);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TextOf(popup->m_confirmMessage), "Not enough space on the device.");
    EXPECT_EQ(TextOf(popup->m_message), "Not enough space on the device.");
    // Shared by the OK callback and the routine, so the flag lives until the last of them lets go
    // of it.
    auto pressed = std::make_shared<bool>(false);
    popup->ConfigureConfirm([pressed] { *pressed = true; });
    EXPECT_FALSE(Ui().IsActive("PopupUI/MessageWrap"));

    // The flag comes in as a parameter by value, not as a capture: parameters are copied into the
    // coroutine's frame, while captures stay in the lambda object and would be lost with it.
    auto waiting = [](std::shared_ptr<bool> ok) -> platform::routine::Routine {
        while (!*ok) co_yield platform::routine::Wait::NextFrame();
    };
    auto handle = manager->StartRoutine(waiting(pressed));
    Frames(30);
    EXPECT_FALSE(handle.IsDone()) << "the routine goes on before OK is tapped";
    ASSERT_TRUE(TapObject("PopupUI/ConfirmWrap/BtnOnOk"));
    ASSERT_TRUE(RunUntil([&] { return handle.IsDone(); }, 60));
    // The routine waits for the flag alone, so it can be done before the popup is gone. These
    // frames let the closing finish.
    Frames(2);
    EXPECT_EQ(Ui().Find("PopupUI"), nullptr) << "the popup is destroyed";
    EXPECT_TRUE(manager->Modals().Empty()) << "the popup left the modal stack";
}

TEST_F(LoadingPopupTest, PopupRunsTheCallbacksOfHowItClosed) {
    // A button runs only its own callback; closing by Hide runs both, OK first and then Cancel.
    struct Case {
        const char* name;
        const char* button;  // null: closed without a button
        std::vector<std::string> calls;
    } cases[] = {
        {"OK", "PopupUI/MessageWrap/BtnOnOk", {"ok"}},
        {"Cancel", "PopupUI/MessageWrap/BtnOnCancel", {"cancel"}},
        {"closed otherwise", nullptr, {"ok", "cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupUI* popup = ShowPopup();
        ASSERT_NE(popup, nullptr);
        // The callbacks hold this by reference and it lasts for one round, so the popup has to be
        // finished with them before the loop goes on.
        std::vector<std::string> calls;
        popup->ConfigureMessage([&] { calls.push_back("ok"); }, [&] { calls.push_back("cancel"); });
        EXPECT_FALSE(Ui().IsActive("PopupUI/ConfirmWrap"));
        Step();
        if (c.button)
            ASSERT_TRUE(TapObject(c.button));
        else
            popup->Hide();
        Frames(3);
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(manager->Modals().Empty());
        // More frames after the popup has closed would show a callback that runs a second time.
        Frames(2);
        EXPECT_EQ(calls, c.calls) << "the callbacks run once";
    }
}

TEST_F(LoadingPopupTest, DownloadsFeedTheLoadingDisplayTheirBytes) {
    LoadingUI* loading = LoadLoading();
    ASSERT_NE(loading, nullptr);
    standin::StandinServer server;
    ASSERT_TRUE(server.Start().Ok());
    platform::net::ITransport::AllowInsecureLoopback = true;
    auto& downloads = CreateObject("Downloads").AddComponent<DownloadManager>();
    Step();

    // 1 MB and 0.5 MB, which make the "1.5MB" total of the checks below.
    const std::int64_t sizes[] = {1024 * 1024, 512 * 1024};
    // The download callbacks refer to the feed, so it has to outlive them; the loop further down
    // waits until both have arrived.
    LoadingDownloadFeed feed(loading);
    int arrived = 0;
    for (int i = 0; i < 2; ++i) {
        const std::string name = "pack" + std::to_string(i);
        server.WithStore([&](standin::ObjectStore& s) {
            s.Put(name, std::string(static_cast<std::size_t>(sizes[i]), static_cast<char>('a' + i)), {},
                  std::nullopt);
        });
        // Added before the download starts, because both callbacks need the id. Each Add raises
        // the total at once, so the display knows 1.5 MB before a byte has come in.
        const int id = feed.Add(sizes[i]);
        downloads.DownloadAsset(
            server.BaseUrl() + "/store/" + name,
            FileUtil::CombinePath({FileIOManagerBase::TemporaryCachePath(), "dl", name}), {},
            [&feed, &arrived, id] {
                // Completed before the count goes up: once `arrived` is 2, the feed has both
                // downloads in full.
                feed.Complete(id);
                ++arrived;
            },
            {}, feed.ProgressFor(id));
    }
    EXPECT_EQ(TextOf(loading->DataSize), "0MB / 1.5MB");
    // The bytes come over a real connection, so the limit is in clock time and not in frames. The
    // short sleep in the loop leaves the transfer time to move on between steps.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (arrived < 2 && std::chrono::steady_clock::now() < until) {
        Step();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    // Stopped ahead of the assertion, which leaves the test at once when it fails.
    server.Stop();
    ASSERT_EQ(arrived, 2) << Log().Tail();
    EXPECT_EQ(feed.ReceivedBytes(), feed.TotalBytes());
    EXPECT_EQ(TextOf(loading->PercentText), "100");
    EXPECT_EQ(TextOf(loading->DataSize), "1.5MB / 1.5MB");
}

namespace {

using ui_test::ScreenCase;

class GameScreenTemplateLayout : public GameScreenUIFixture,
                                 public ::testing::WithParamInterface<ScreenCase> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam can already be
    // read here and the engine starts with the screen size of the case.
    GameScreenTemplateLayout() : GameScreenUIFixture(ui_test::ScreenOptions(GetParam())) {}
    // Every active text below `root` holds its content inside its own rect and sits on the
    // screen; no two pressable or text rects of one layout overlap.
    void ExpectReadable(GameObject& root) {
        ui_test::ExpectTemplateReadable(root, ui_test::ScreenRectOf(GetParam()));
    }
};

}  // namespace

TEST_P(GameScreenTemplateLayout, FadeCoverLoadingAndPopupReadWell) {
    auto* fade =
        TRUIManager::LoadUIBase<FadeScreenUI>(GameUIPrefabTable::FADE_SCREEN_UI(), m_canvas, nullptr, true);
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(fade->fimage);
    // A fade of zero length needs only the one Step to cover the screen.
    fade->Fade(FadeScreenUI::FadeDirection::OUT, 0.0f, {}, FadeScreenUI::FadeColor::BLACK);
    Step();
    auto cover = Ui().ScreenRect(fade->fimage->GetGameObject());
    ASSERT_TRUE(cover);
    EXPECT_EQ(*cover, ui_test::ScreenRectOf(GetParam())) << "the cover leaves part of the screen uncovered";
    fade->Fade(FadeScreenUI::FadeDirection::IN, 0.0f, {}, FadeScreenUI::FadeColor::BLACK);

    LoadingUI* loading = LoadLoading();
    ASSERT_NE(loading, nullptr);
    loading->Progress(1.0f);
    // 1048064 / 1024 is 1023.5 and 1048576 / 1024 is 1024, so the text reads "1023.5MB / 1024MB".
    loading->DataProgress(1048064, 1048576);  // the widest size text of a 1 GB chapter
    Step();
    ExpectReadable(loading->GetGameObject());
    loading->Hide();

    PopupUI* popup = ShowPopup();
    ASSERT_NE(popup, nullptr);
    popup->SetMessage(
        "There is not enough free space on this device to download the chapter. Free some space "
        "and try again.");
    // The same popup goes through both layouts, so the second call has to work on a popup already
    // set up by the first.
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirm layout" : "OK and Cancel layout");
        if (confirm)
            popup->ConfigureConfirm({});
        else
            popup->ConfigureMessage({}, {});
        Step();
        ExpectReadable(popup->GetGameObject());
    }
}

// The choice page over the dialogue log: the question (the log's newest bubble) stays readable,
// nothing of the page but its backdrop covers it, and the options hold their texts, lie on the
// screen and do not overlap, for a few options and for a full page.
TEST_P(GameScreenTemplateLayout, TheChoicePageLeavesTheQuestionInTheLogReadable) {
    manager->BuildScreen();
    // A loading display left open would lie over the log and the choice page.
    if (TRUIBase* loading = manager->Loading()) loading->Hide();
    manager->SetTextBoxHidden(false);
    Game().LoadedSaveData = std::make_shared<UserSaveData>();
    auto* log = dynamic_cast<GameTextScrollerUI*>(manager->GameText());
    ASSERT_NE(log, nullptr);
    for (const char* line :
         {"Wait here, I will change.", "There. Ready for the evening.", "Where shall we go?"}) {
        manager->AddTextDialog("Mia", "", "", "right");
        manager->ChangeSpeakerText("Mia");
        log->SetContext(line, false, 0.01f);
    }
    Seconds(0.5);
    GameTextScrollerItemUI* question = log->Items().front().Get();
    ASSERT_NE(question, nullptr);
    ASSERT_EQ(question->GetContext(), "Where shall we go?");
    const Rect screen = ui_test::ScreenRectOf(GetParam());
    for (int options : {2, 4, 8}) {
        SCOPED_TRACE(std::to_string(options) + " options");
        // The choice keeps plain pointers to the end command and the items, so all of them have to
        // outlive the page. The vector has its full size from the start, as growing it later would
        // move the items.
        ChoiceStartCommand choice;
        ChoiceEndCommand end;
        std::vector<ChoiceItemCommand> items(static_cast<std::size_t>(options));
        choice.End = &end;
        for (std::size_t k = 0; k < items.size(); ++k) {
            items[k].Id = 2 * static_cast<int>(k) + 2;
            // Long and short texts take turns, starting with the long one, so every round has both
            // widths.
            items[k].Text = k % 2 ? "Leave" : "Look around the room once more";
            choice.Items.push_back(&items[k]);
        }
        ChoiceSelectPageWindow* page =
            manager->OpenChoiceSelect(&choice, ChoiceAnswerType::Solo, true, 0, {});
        ASSERT_NE(page, nullptr);
        Seconds(1.5);  // every option has punched and faded in
        // Measured with the page open, so that any move of the log counts.
        const auto kept = Ui().ScreenRect(question->GetGameObject());
        ASSERT_TRUE(kept);
        EXPECT_GE(kept->yMin(), screen.yMin());
        EXPECT_LE(kept->yMax(), screen.yMax());
        for (auto* graphic : page->GetGameObject().GetComponentsInChildren<platform::ui::Graphic>(false)) {
            GameObject& o = graphic->GetGameObject();
            // The backdrop is known by its name alone and may lie over the question if it is at
            // most half opaque. Under another name it would fail as covering the question.
            if (o.Name() == "Backdrop") {
                EXPECT_LE(graphic->GetColor().a, 0.5f) << "the backdrop lets the question through";
                continue;
            }
            auto at = Ui().ScreenRect(o);
            ASSERT_TRUE(at) << Ui().PathOf(o);
            EXPECT_FALSE(ui_test::Overlap(*at, *kept)) << Ui().PathOf(o) << " covers the question";
        }
        std::vector<std::pair<std::string, Rect>> buttons;
        for (const auto& item : page->Pages()[0]->ChoiceBtnList) {
            GameObject& o = item->GetGameObject();
            auto at = Ui().ScreenRect(o);
            ASSERT_TRUE(at);
            EXPECT_GE(at->yMin(), screen.yMin() - 0.5f) << o.Name();
            EXPECT_LE(at->yMax(), screen.yMax() + 0.5f) << o.Name();
            // Compared with the buttons before it, so each pair is checked once: 28 pairs for 8
            // options.
            for (const auto& [name, other] : buttons)
                EXPECT_FALSE(ui_test::Overlap(*at, other)) << o.Name() << " and " << name;
            buttons.emplace_back(o.Name(), *at);
            auto* text = Ui().Find(o.Name() + "/ChoiceText")->GetComponent<platform::ui::Text>();
            ASSERT_NE(text, nullptr);
            const platform::ui::TextLayout layout = text->ComputeLayout();
            EXPECT_TRUE(layout.Fits) << o.Name() << " does not hold its text";
        }
        // The page has to be closed before the commands it was opened with go out of scope at the
        // end of the round.
        page->Hide();
        Frames(2);
    }
}

// Each layout test runs once per size, at 9:16 and at 1:2.
INSTANTIATE_TEST_SUITE_P(PhoneScreens, GameScreenTemplateLayout,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{1080, 2160}),
                         ui_test::ScreenCaseName);
