// The built-in test panel headless: the template loads into the panel the app
// shows, the button and the list answer input that goes through Input and the
// event system (the probes' touches, and SDL mouse events as the command-line
// input makes them).
#include <gtest/gtest.h>

#include <SDL.h>

#include "apps/desktop/InputScript.h"
#include "apps/desktop/TestPanel.h"
#include "platform/boot/Engine.h"
#include "platform/drive/UiQuery.h"
#include "platform/loop/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/testing/TestEngine.h"
#include "platform/ui/Image.h"

namespace {

using desktop::InputScript;
using desktop::TestPanel;
using platform::drive::UiQuery;
using platform::render::Color32;

// The window size the panel's layout constants are given for, so window points
// and screen pixels differ only in the flipped y.
class TestPanelUi : public platform::testing::TestEngine {
protected:
    TestPanelUi() : TestEngine({TestPanel::Width, TestPanel::Height}) {}

    void SetUp() override {
        TestEngine::SetUp();
        panel = TestPanel::Build(Engine());
        ASSERT_NE(panel, nullptr) << Log().Tail();
        Step();
    }

    // Window points (top-left origin) to screen pixels (bottom-left origin).
    static glm::vec2 Screen(glm::ivec2 p) {
        return {static_cast<float>(p.x), static_cast<float>(TestPanel::Height - p.y)};
    }

    static Color32 ColourOf(const std::string& path) {
        auto* object = UiQuery::Find(path);
        auto* image = object ? object->GetComponent<platform::ui::Image>() : nullptr;
        return image ? image->GetColor().ToColor32() : Color32{0, 0, 0, 0};
    }
    static Color32 ButtonColour() { return ColourOf("TestPanel/BtnTest"); }

    int LogCount(const std::string& text) {
        int n = 0;
        for (const auto& m : Log().Messages())
            if (m.Text.find(text) != std::string::npos) ++n;
        return n;
    }

    TestPanel* panel = nullptr;
};

TEST_F(TestPanelUi, LaysOutTheButtonAndListWhereTheScreenshotProbesLook) {
    auto button = UiQuery::ScreenRect("TestPanel/BtnTest");
    auto list = UiQuery::ScreenRect("TestPanel/List");
    ASSERT_TRUE(button && list);
    const glm::vec2 centre = Screen(TestPanel::ButtonCentre), probe = Screen(TestPanel::ButtonProbe);
    EXPECT_TRUE(button->Contains(centre) && button->Contains(probe)) << button->x << "," << button->y;
    EXPECT_FLOAT_EQ(list->y + list->height, static_cast<float>(TestPanel::Height - TestPanel::ListTop));
    EXPECT_TRUE(list->Contains(Screen(TestPanel::RowProbe)));
    EXPECT_EQ(UiQuery::TextOf("TestPanel/BtnTest"), "Press me");
    // The colours the screenshot checks expect are the template's.
    EXPECT_EQ(ButtonColour(), TestPanel::ButtonColour);
    EXPECT_EQ(ColourOf("TestPanel/Background"), TestPanel::BackgroundColour);
    EXPECT_EQ(ColourOf("TestPanel/List"), TestPanel::ListColour);
    for (int row = 0; row < TestPanel::RowCount; ++row) {
        const std::string name = std::string(row < 10 ? "Row0" : "Row") + std::to_string(row);
        EXPECT_EQ(ColourOf("TestPanel/List/Content/" + name), TestPanel::RowColour(row)) << name;
        EXPECT_EQ(UiQuery::TextOf("TestPanel/List/Content/" + name), "Row " + std::to_string(row + 1));
    }
    // ... and they tell the rows apart.
    for (int a = 0; a < TestPanel::RowCount; ++a)
        for (int b = a + 1; b < TestPanel::RowCount; ++b) {
            const Color32 x = TestPanel::RowColour(a), y = TestPanel::RowColour(b);
            EXPECT_GT(std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b), 40)
                << a << " vs " << b;
        }
}

TEST_F(TestPanelUi, EachClickTurnsTheButtonGreenCountsOnItsLabelAndLogs) {
    ASSERT_TRUE(TapObject("BtnTest"));
    EXPECT_EQ(ButtonColour(), TestPanel::ClickedColour);
    EXPECT_EQ(UiQuery::TextOf("TestPanel/BtnTest"), "Clicked 1");
    ASSERT_TRUE(TapObject("BtnTest"));
    EXPECT_EQ(panel->Clicks(), 2);
    EXPECT_EQ(UiQuery::TextOf("TestPanel/BtnTest"), "Clicked 2");
    EXPECT_TRUE(Log().Contains("Test panel: button clicked (1)"));
    EXPECT_TRUE(Log().Contains("Test panel: button clicked (2)"));
    // A press on the list is no click.
    TapScreen(Screen(TestPanel::ListCentre));
    EXPECT_EQ(panel->Clicks(), 2);
}

TEST_F(TestPanelUi, DragMovesTheListAndLogsOnceWhereItRests) {
    const glm::vec2 from = Screen(TestPanel::ListCentre);
    Drag(from, from + glm::vec2(0, 200), 8);
    Frames(2);
    // The first 25-pixel step starts the drag; the rest moves the content.
    EXPECT_NEAR(panel->ListOffset(), 175.0f, 1.0f);
    EXPECT_EQ(LogCount("Test panel: list scrolled to"), 1) << Log().Tail();
    EXPECT_TRUE(Log().Contains("Test panel: list scrolled to 175 (row 2 at the top")) << Log().Tail();
    EXPECT_EQ(panel->Clicks(), 0);
    // Far past the end: clamped where the last row meets the bottom (1200 - 500).
    Drag(from, from + glm::vec2(0, 400), 4);
    Drag(from, from + glm::vec2(0, 400), 4);
    Frames(2);
    EXPECT_FLOAT_EQ(panel->ListOffset(), 700.0f);
    EXPECT_TRUE(Log().Contains("Test panel: list scrolled to 700 (row 8 at the top, normalized 0.000)"))
        << Log().Tail();
}

TEST_F(TestPanelUi, CommandLineInputGoesThroughTheSdlMousePath) {
    InputScript script;
    ASSERT_TRUE(script.Add(*InputScript::ParseClick("270,220@2")));
    ASSERT_TRUE(script.Add(*InputScript::ParseDrag("270,800:270,500@5")));
    script.AttachTo(Engine(), 0);
    Frames(script.LastFrame() + 2);
    EXPECT_EQ(panel->Clicks(), 1) << Log().Tail();
    EXPECT_EQ(UiQuery::TextOf("TestPanel/BtnTest"), "Clicked 1");
    // Ten 30-pixel steps, the first of which starts the drag.
    EXPECT_NEAR(panel->ListOffset(), 270.0f, 1.0f);
    EXPECT_TRUE(Log().Contains("Test panel: list scrolled to 270 (row 3 at the top")) << Log().Tail();
}

TEST_F(TestPanelUi, MouseWheelScrollsTheListARowPerNotch) {
    auto feed = [](SDL_Event e) { platform::loop::Input::FeedSdlEvent(e); };
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = TestPanel::ListCentre.x;
    motion.motion.y = TestPanel::ListCentre.y;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -3;  // towards the user: later rows come up
    Engine().AddPhaseHandler(platform::boot::Engine::Phase::PlatformEvents, [&, frame = 0]() mutable {
        if (++frame == 1) feed(motion);
        if (frame == 2) feed(wheel);
        if (frame == 4) {
            wheel.wheel.y = 1;
            feed(wheel);
        }
    });
    Frames(3);
    EXPECT_FLOAT_EQ(panel->ListOffset(), 3.0f * TestPanel::RowHeight);
    EXPECT_TRUE(Log().Contains("Test panel: list scrolled to 300 (row 4 at the top")) << Log().Tail();
    Frames(2);
    EXPECT_FLOAT_EQ(panel->ListOffset(), 2.0f * TestPanel::RowHeight);
    EXPECT_EQ(panel->Clicks(), 0);
}

}  // namespace
