// Rect layout, canvas placement and canvas scaler factors.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/drive/UiQuery.h"
#include "platform/loop/Screen.h"
#include "platform/render/Camera.h"
#include "platform/tests/ui/UiTestSupport.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"

using platform::drive::UiQuery;
using platform::loop::Screen;
using platform::scene::Rect;
using platform::ui::Canvas;
using platform::ui::CanvasScaler;
using platform::ui::ScaleMode;
using uitest::UiTest;

namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h, const std::string& what) {
    // The four fields are compared one by one with EXPECT, so a failure shows which field is off
    // and the others are still checked.
    EXPECT_NEAR(r.x, x, 1e-3f) << what;
    EXPECT_NEAR(r.y, y, 1e-3f) << what;
    EXPECT_NEAR(r.width, w, 1e-3f) << what;
    EXPECT_NEAR(r.height, h, 1e-3f) << what;
}

class UiLayout : public UiTest {};

// The size is the anchor span times the parent size plus sizeDelta, and the pivot then places the
// rect. "stretched with inset" gives 400 - 20 = 380 by 300 - 40 = 260, with its corner half of
// that from the centred pivot.
TEST_F(UiLayout, RectFollowsAnchorsPivotAndPositionInTheParentRect) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
        // Relative to the pivot, so anchors affect it only through the size: 50 x 40 with the
        // pivot at the top left starts at 0, -40.
        platform::scene::Rect local;  // GetRect
        glm::vec2 lowerLeft;  // world corner 0 (parent 400 x 300 centred on the origin)
    };
    // In "right half, moved" the anchors span x 0 to 200 and the pivot is on the right edge, at
    // 200 - 5 = 195, so the 200 wide rect starts at -5. In y the pivot is at 7 and the corner 150
    // lower, at -143.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {-50, -50, 100, 100}, {-50, -50}},
        {"stretched with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {-190, -130, 380, 260}, {-190, -130}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 40}, {0, -40, 50, 40}, {-190, 100}},
        {"bottom stretch, pivot low", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {0, 60}, {-200, 0, 400, 60}, {-200, -130}},
        {"right half, moved", {0.5f, 0}, {1, 1}, {1, 0.5f}, {-5, 7}, {0, 0}, {-200, -150, 200, 300}, {-5, -143}},
    };
    auto& parent = CreateObject("Parent", true);
    // No canvas sizes this root, so its size is set by hand before the children derive theirs from
    // it.
    Rect(parent).ForceRootSize({400, 300});
    for (const Case& c : cases) {
        auto& child = CreateObject(c.name, true, &parent.GetTransform());
        auto& rt = Rect(child);
        rt.SetAnchorMin(c.anchorMin);
        rt.SetAnchorMax(c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetAnchoredPosition(c.pos);
        rt.SetSizeDelta(c.sizeDelta);
        ExpectRect(rt.GetRect(), c.local.x, c.local.y, c.local.width, c.local.height, c.name);
        // Corner 0 is lower left, 1 upper left, 2 upper right. Nothing is scaled or turned, so
        // world extents equal the local size.
        auto corners = rt.GetWorldCorners();
        EXPECT_NEAR(corners[0].x, c.lowerLeft.x, 1e-3f) << c.name;
        EXPECT_NEAR(corners[0].y, c.lowerLeft.y, 1e-3f) << c.name;
        EXPECT_NEAR(corners[2].x - corners[0].x, c.local.width, 1e-3f) << c.name;
        EXPECT_NEAR(corners[1].y - corners[0].y, c.local.height, 1e-3f) << c.name;
    }
}

TEST_F(UiLayout, OffsetsMoveOneEdgeAndKeepTheOther) {
    auto& parent = CreateObject("Parent", true);
    Rect(parent).ForceRootSize({400, 300});
    auto& child = CreateObject("Child", true, &parent.GetTransform());
    auto& rt = Rect(child);
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    // With an off-centre pivot each offset has to change both size and position: the two calls end
    // at a sizeDelta of -40, -60 and an anchored position of 0, -25.
    rt.SetPivot({0.25f, 0.75f});
    rt.SetSizeDelta({0, 0});
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    EXPECT_EQ(rt.OffsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(rt.OffsetMax(), glm::vec2(-30, -40));
    // The parent's corners plus the offsets: -200 + 10 = -190 and 200 - 30 = 170 in x, -150 + 20 =
    // -130 and 150 - 40 = 110 in y.
    auto c = rt.GetWorldCorners();
    EXPECT_NEAR(c[0].x, -190, 1e-3f);
    EXPECT_NEAR(c[0].y, -130, 1e-3f);
    EXPECT_NEAR(c[2].x, 170, 1e-3f);
    EXPECT_NEAR(c[2].y, 110, 1e-3f);
}

// Blending the logarithms of the two ratios is a geometric mean, hence the square root at match
// 0.5. For 1080 x 2160 that is 1.3835; a plain average would give 1.3859, well outside the
// tolerance.
TEST_F(UiLayout, ScalerFactorMatchesWidthOrHeightOnLogScale) {
    struct Case {
        int w, h;
        float match, factor;
    };
    const Case cases[] = {
        {1080, 1920, 0.0f, 1080.0f / 828.0f}, {1080, 1920, 1.0f, 1920.0f / 1472.0f},
        {1080, 2160, 0.0f, 1080.0f / 828.0f}, {1080, 2160, 1.0f, 2160.0f / 1472.0f},
        {1080, 2160, 0.5f, std::sqrt(1080.0f / 828.0f * 2160.0f / 1472.0f)},
        {1920, 1080, 0.0f, 1920.0f / 828.0f}, {1920, 1080, 1.0f, 1080.0f / 1472.0f},
        {1920, 1080, 0.5f, std::sqrt(1920.0f / 828.0f * 1080.0f / 1472.0f)},
    };
    auto& canvas = MakeCanvas();
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({828, 1472});
    for (const Case& c : cases) {
        // Resolution and match are both set before the step, and the factor is read only after it.
        Screen::SetResolution(c.w, c.h);
        scaler.SetMatchWidthOrHeight(c.match);
        Step();
        auto* root = canvas.GetComponent<Canvas>();
        ASSERT_NE(root, nullptr);
        const float f = root->ScaleFactor();
        EXPECT_NEAR(f, c.factor, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
        // The root takes the screen divided by the factor, and covers the screen exactly.
        EXPECT_NEAR(Rect(canvas).Size().x, c.w / c.factor, 1e-2f);
        // Units times factor must give pixels again: at 1080 x 1920 the root is 828 units wide,
        // and 828 x 1.3043 = 1080.
        auto r = UiQuery::ScreenRect(canvas);
        ASSERT_TRUE(r.has_value());
        ExpectRect(*r, 0, 0, static_cast<float>(c.w), static_cast<float>(c.h), "canvas on screen");
    }
}

TEST_F(UiLayout, CameraCanvasCoversTheCameraViewAndTakesTaps) {
    auto& camObj = CreateObject("UICamera");
    auto& cam = camObj.AddComponent<platform::render::Camera>();
    cam.SetOrthographicSize(9.6f);
    // Away from the origin, so a canvas that did not follow its camera would fail the distance
    // check below.
    camObj.GetTransform().SetPosition({3, 4, -50});
    auto& canvasObj = MakeCanvas();
    auto* canvas = canvasObj.GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    canvas->SetRenderMode(platform::ui::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(&cam);
    canvas->SetPlaneDistance(10);
    auto& button = MakeBox("Button", canvasObj, {270, -480}, {200, 100});
    auto& recorder = button.AddComponent<uitest::Recorder>();
    Step();

    auto full = UiQuery::ScreenRect(canvasObj);
    ASSERT_TRUE(full.has_value());
    ExpectRect(*full, 0, 0, 1080, 1920, "camera canvas");
    auto r = UiQuery::ScreenRect(button);
    ASSERT_TRUE(r.has_value());
    // Half the screen plus the offset from the canvas centre minus half the box: the lower left
    // corner is at 710, 430.
    ExpectRect(*r, 540 + 270 - 100, 960 - 480 - 50, 200, 100, "button");
    // Sits at the plane distance in front of the camera.
    EXPECT_NEAR(cam.DistanceAlongView(canvasObj.GetTransform().Position()), 10, 1e-3f);

    ASSERT_TRUE(TapObject("Button"));
    EXPECT_EQ(recorder.Count("click"), 1);
    // The canvas's draws go to its camera, not to the overlays.
    EXPECT_TRUE(LastDrawList().Overlays.empty());
    const auto* pass = LastDrawList().FindCamera("UICamera");
    ASSERT_NE(pass, nullptr);
    // The canvas object has no graphic of its own, so the button is the one draw expected.
    EXPECT_EQ(LastDrawList().DrawNames("UICamera"), std::vector<std::string>{"Button"});
}

}  // namespace
