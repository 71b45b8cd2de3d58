// The timing dial on its own: how it sets up its arc image, the stick's drawn rotation through a
// whole swing, a restart without reset, and a half-range written negative.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "app/testing/GameTestEngine.h"
#include "pages/CircleGauge.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace game {
namespace {

float ZOf(const platform::scene::Transform& t) { return glm::degrees(glm::eulerAngles(t.LocalRotation())).z; }

class CircleGaugeTest : public testing::GameTestEngine {
protected:
    // A gauge whose arc image and stick are linked before it wakes, as a template links them.
    CircleGauge& MakeGauge() {
        auto& object = CreateObject("Gauge", true);
        object.SetActive(false);
        group = &object.AddComponent<platform::ui::CanvasGroup>();
        fill = &CreateObject("Fill", true, &object.GetTransform()).AddComponent<platform::ui::Image>();
        stick = &CreateObject("Stick", true, &object.GetTransform()).GetTransform();
        auto& gauge = object.AddComponent<CircleGauge>();
        gauge.m_fillImage = platform::Ref<platform::ui::Image>(fill);
        gauge.m_stickObject = platform::Ref<platform::scene::Transform>(stick);
        object.SetActive(true);
        return gauge;
    }
    platform::ui::CanvasGroup* group = nullptr;
    platform::ui::Image* fill = nullptr;
    platform::scene::Transform* stick = nullptr;
};

TEST_F(CircleGaugeTest, TheArcImageIsARadialFillFromTheBottomCounterClockwise) {
    CircleGauge& gauge = MakeGauge();
    EXPECT_EQ(gauge.CanvasGroup(), group);
    EXPECT_EQ(fill->Type(), platform::ui::ImageType::Filled);
    EXPECT_EQ(fill->GetFillMethod(), platform::ui::FillMethod::Radial360);
    EXPECT_EQ(fill->FillOrigin(), static_cast<int>(platform::ui::Origin360::Bottom));
    EXPECT_FALSE(fill->FillClockwise());
    gauge.SetFillAngle(10);
    gauge.SetFillAmount(90);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.25f);
    EXPECT_NEAR(ZOf(fill->GetTransform()), 10.0f, 0.01f);
}

TEST_F(CircleGaugeTest, TheStickIsDrawnAtPlusNinetyZeroMinusNinetyZeroPlusNinetyOverFourSeconds) {
    CircleGauge& gauge = MakeGauge();  // defaults: 90 degrees, 2 s a sweep
    gauge.StartAround(true);
    double at = 0;
    for (const auto& [seconds, angle] :
         std::vector<std::pair<double, float>>{{0, 90}, {1, 0}, {2, -90}, {3, 0}, {4, 90}}) {
        if (seconds > at) Seconds(seconds - at);
        at = seconds;
        SCOPED_TRACE(::testing::Message() << "after " << seconds << " s");
        EXPECT_NEAR(gauge.StickAngle(), angle, 3.0f);
        EXPECT_NEAR(ZOf(*stick), gauge.StickAngle(), 0.01f) << "the stick is drawn where it stands";
    }
}

TEST_F(CircleGaugeTest, StartAroundWithoutResetStillRestartsTheSweepAtPlusMax) {
    CircleGauge& gauge = MakeGauge();
    gauge.StartAround(true);
    Seconds(1.5);
    ASSERT_LT(gauge.StickAngle(), -30.0f);
    gauge.StartAround(false);
    EXPECT_GT(gauge.StickAngle(), 85.0f) << "the sweep's first move runs at once, from its start";
    EXPECT_TRUE(gauge.IsAround());
    gauge.StopAround();
    const float stopped = gauge.StickAngle();
    Seconds(0.5);
    EXPECT_FLOAT_EQ(gauge.StickAngle(), stopped);
    gauge.ResetAround();
    EXPECT_FLOAT_EQ(gauge.StickAngle(), 90.0f);
}

// A half-range written negative bounds the drawing by its size; the bounds do not swap over.
TEST_F(CircleGaugeTest, ANegativeHalfRangeClampsByItsMagnitude) {
    CircleGauge& gauge = MakeGauge();
    gauge.SetStickMaxAngle(-60);
    struct Case {
        float Angle, Drawn;
    } cases[] = {{30, 30}, {-30, -30}, {120, 60}, {-120, -60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Angle);
        gauge.SetStickAngle(c.Angle);
        gauge.SetFillAngle(c.Angle);
        EXPECT_NEAR(ZOf(*stick), c.Drawn, 0.01f);
        EXPECT_NEAR(ZOf(fill->GetTransform()), c.Drawn, 0.01f);
    }
}

}  // namespace
}  // namespace game
