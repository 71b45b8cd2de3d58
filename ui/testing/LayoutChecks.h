// Test support for the layout tests of templates on phone screens: the screen sizes a test runs
// on, and the checks that a laid-out template reads well (texts hold their content inside their
// rects, everything lies on the screen, no two placed rects overlap), and the in-game canvas the
// templates are laid out on.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/drive/UiQuery.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Rect.h"
#include "platform/scene/Transform.h"
#include "platform/testing/TestEngine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Text.h"

namespace ui_test {

// A phone screen in pixels; the parameter of a layout test.
struct ScreenCase {
    int width, height;
};

// The engine options that open the test's screen at that size.
inline platform::testing::TestOptions ScreenOptions(const ScreenCase& screen) {
    platform::testing::TestOptions o;
    o.ScreenWidth = screen.width;
    o.ScreenHeight = screen.height;
    return o;
}

// The whole screen as a rect in screen coordinates.
inline platform::scene::Rect ScreenRectOf(const ScreenCase& screen) {
    return platform::scene::Rect{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

// Names an instantiated case "1080x1920".
inline std::string ScreenCaseName(const ::testing::TestParamInfo<ScreenCase>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// Makes `canvas` the in-game canvas: laid out for 1080 x 1920 and scaled to the screen.
inline void MakeGameCanvas(platform::scene::GameObject& canvas) {
    canvas.AddComponent<platform::ui::Canvas>();
    auto& scaler = canvas.AddComponent<platform::ui::CanvasScaler>();
    scaler.SetUiScaleMode(platform::ui::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1080, 1920});
    scaler.SetMatchWidthOrHeight(0.5f);
    canvas.AddComponent<platform::ui::GraphicRaycaster>();
}

// Two rects overlap when they share more than an edge.
inline bool Overlap(const platform::scene::Rect& a, const platform::scene::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// `r` lies on `screen`, half a pixel of rounding allowed on each side.
inline void ExpectOnScreen(const platform::scene::Rect& r, const platform::scene::Rect& screen,
                           const std::string& path) {
    EXPECT_GE(r.xMin(), screen.xMin() - 0.5f) << path;
    EXPECT_LE(r.xMax(), screen.xMax() + 0.5f) << path;
    EXPECT_GE(r.yMin(), screen.yMin() - 0.5f) << path;
    EXPECT_LE(r.yMax(), screen.yMax() + 0.5f) << path;
}

// Which texts must also fit their rect's width: every text, or only those that cannot wrap
// (content without a space).
enum class WidthCheck { Always, UnbrokenOnly };

// The text's content fits the height of its rect, and its width as `width` asks.
inline void ExpectTextFits(const platform::ui::Text& text, const platform::scene::RectTransform& rect,
                           const std::string& path, WidthCheck width) {
    EXPECT_LE(text.PreferredHeight(), rect.Size().y) << path << " spills out of its rect";
    if (width == WidthCheck::Always || text.Content().find(' ') == std::string::npos) {
        EXPECT_LE(text.PreferredWidth(), rect.Size().x) << path << " is wider than its rect";
    }
}

// Rects placed on the screen, each with the path it is reported by.
using PlacedRects = std::vector<std::pair<std::string, platform::scene::Rect>>;

// No two of the placed rects overlap.
inline void ExpectNoOverlap(const PlacedRects& placed) {
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(Overlap(placed[i].second, placed[j].second))
                << placed[i].first << " overlaps " << placed[j].first;
}

// Every active and enabled text below `root` holds its content inside its rect (its width where it cannot
// wrap) and lies on `screen`; no two active buttons or texts overlap, a button's own label being
// compared as the button.
inline void ExpectTemplateReadable(platform::scene::GameObject& root, const platform::scene::Rect& screen) {
    using platform::drive::UiQuery;
    PlacedRects placed;
    for (auto* text : root.GetComponentsInChildren<platform::ui::Text>(false)) {
        if (!text->IsActiveAndEnabled()) continue;  // a disabled text (a hidden placeholder) draws nothing
        platform::scene::GameObject& o = text->GetGameObject();
        const std::string path = UiQuery::PathOf(o);
        auto* rect = o.GetTransform().AsRect();
        ASSERT_NE(rect, nullptr) << path;
        ExpectTextFits(*text, *rect, path, WidthCheck::UnbrokenOnly);
        auto onScreen = UiQuery::ScreenRect(o);
        ASSERT_TRUE(onScreen) << path;
        ExpectOnScreen(*onScreen, screen, path);
        if (auto* parent = o.GetTransform().Parent())
            if (parent->GetGameObject().GetComponent<platform::ui::Button>()) continue;
        placed.emplace_back(path, *onScreen);
    }
    for (auto* button : root.GetComponentsInChildren<platform::ui::Button>(false))
        placed.emplace_back(UiQuery::PathOf(button->GetGameObject()),
                            *UiQuery::ScreenRect(button->GetGameObject()));
    ExpectNoOverlap(placed);
}

}  // namespace ui_test
