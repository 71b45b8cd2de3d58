// The QTE page and the timing QTE on their real templates, played by injected touches: the
// solo timeline from the fade-in to the end of the result display, the success rule at the
// arc's bounds and beyond the needle's swing, touches that must not count, the page's restart
// and a page opened with a command that is no QTE.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/AudioManager.h"
#include "base/ServerLogContext.h"
#include "engine/ChoiceCommands.h"
#include "engine/QteCommands.h"
#include "engine/testing/LivePageStage.h"
#include "pages/CircleGauge.h"
#include "pages/QTEPageWindow.h"
#include "pages/QTETimingItem.h"
#include "pages/QTETouchAreaItem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/loop/Input.h"

using namespace game;
using platform::loop::InputEvent;

namespace {

// Touch taps this point; the tests judge a tap by its moment, not by where it lands.
constexpr glm::vec2 kCentre{540, 960};

// Fixture for the tests of the page, the gauge and the touch area. The command is a member, so the
// pointer given to OpenQTE stays valid until the test ends, and page keeps the last page opened
// for the helpers below.
class TimingQte : public game::testing::LivePageStage {
protected:
    void SetUp() override {
        LivePageStage::SetUp();
        CreateObject("Managers").AddComponent<AudioManager>();
        // These two are static and outlive a test, so each test starts from known values. The "5"
        // is a marker: only a page that really writes the remaining time can turn it into the
        // empty text that the first test expects.
        ServerLogContext::QteIsCleared.clear();
        ServerLogContext::QteRemainTime = "5";
    }
    // Opens the page on a timing command whose needle sweeps once a second.
    QTEPageWindow* Open(float angle, float range, float interval = 1.0f) {
        command.Id = 7;
        command.PointInterval = interval;
        command.SuccessAngle = angle;
        command.SuccessRange = range;
        page = ui->OpenQTE(&command);
        return page;
    }
    // Null when no page is open, when the page has no item and when the item is of another kind,
    // so one null check in a test covers all three.
    QTETimingItem* Item() const { return page ? dynamic_cast<QTETimingItem*>(page->QteItem()) : nullptr; }
    CircleGauge* Gauge() const { return Item() ? Item()->circleGauge.Get() : nullptr; }
    // The -1 lies outside the alpha range, so a missing gauge fails a comparison with 1 or with
    // "above 0" instead of crashing the test. "Below 1" alone would accept it, which is why the
    // fade check below also tests the lower bound.
    float GaugeAlpha() const { return Gauge() && Gauge()->CanvasGroup() ? Gauge()->CanvasGroup()->Alpha() : -1; }
    // The flag as the loaded save holds it: 1, 0, or -1 when it was never written.
    int Flag(const std::string& name) const {
        // The cast lets this const helper call Game() and read the save through it; nothing is
        // written here.
        auto& save = *const_cast<TimingQte*>(this)->Game().LoadedSaveData;
        // Only the value 1 is asked for, so a flag stored with another number also comes out as 0.
        if (save.ChapterFlags.EvalCondition(name + "==1")) return 1;
        if (save.ChapterFlags.NumericFlags.count(name)) return 0;
        return -1;
    }
    // The frame run after the tap lets the page handle it, so a check right after Touch() sees the
    // result.
    void Touch() {
        TapScreen(kCentre);
        Step();
    }

    TimingQteCommand command;
    QTEPageWindow* page = nullptr;
};

}  // namespace

// Counted from the touch, the checks fall at 0.95 s (gauge still full), 1.05 s (fading), 1.2 s
// (result reported and shown), 2.3 s (result still visible) and 2.55 s (finished). Each wait ends
// clear of a phase change, so a frame more or less does not matter. Changing one duration of the
// QTE shifts all the later checks.
TEST_F(TimingQte, ASoloTouchRunsTheWholeTimelineBeforeThePageFinishes) {
    // Start -90 and range 180 give an arc from -90 to 90, so the touch succeeds wherever the
    // needle stands.
    ASSERT_NE(Open(-90, 180), nullptr);  // the whole swing is inside the arc
    ASSERT_NE(Item(), nullptr) << "the page creates the timing item under Middle";
    EXPECT_EQ(page->Type(), QTEType::Timing);
    EXPECT_FALSE(Item()->IsPlaying()) << "the gauge fades in first";
    Seconds(0.2);
    EXPECT_FLOAT_EQ(GaugeAlpha(), 1.0f);
    ASSERT_TRUE(Item()->IsPlaying());
    EXPECT_TRUE(Gauge()->IsAround());

    Touch();
    EXPECT_FALSE(Gauge()->IsAround()) << "the touch stops the needle";
    Seconds(0.95);
    EXPECT_FLOAT_EQ(GaugeAlpha(), 1.0f) << "a second passes before the fade-out";
    // Not 0 but -1: the flag must not be written at all before the result display, not even as a
    // failure.
    EXPECT_EQ(Flag("SYS_QTE_RESULT"), -1);
    Seconds(0.1);
    EXPECT_GT(GaugeAlpha(), 0.0f);
    EXPECT_LT(GaugeAlpha(), 1.0f) << "the gauge fades out";
    EXPECT_EQ(Sounding("Audio/se_qte_success"), 0);
    Seconds(0.15);
    EXPECT_EQ(Sounding("Audio/se_qte_success"), 1) << "the sound follows the fade";
    EXPECT_EQ(Sounding("Audio/se_qte_failed"), 0);
    EXPECT_EQ(Flag("SYS_QTE_RESULT"), 1) << "written when the result display starts";
    EXPECT_EQ(ServerLogContext::QteIsCleared, "1");
    EXPECT_EQ(ServerLogContext::QteRemainTime, "") << "the timing QTE has no time limit";
    EXPECT_TRUE(page->IsResultReported());
    // Only the item is hidden here; the result display is a separate object that the page holds as
    // ResultItem().
    EXPECT_FALSE(page->QteItem()->GetGameObject().ActiveSelf()) << "the item is hidden";
    auto* result = dynamic_cast<QTETimingResultItem*>(page->ResultItem());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->ShowImage(), result->SuccessImage.Get());
    EXPECT_FALSE(page->IsFinished());

    Seconds(1.1);  // 0.15 s fade-in and 1 s shown
    EXPECT_FALSE(page->IsFinished()) << "the result fades out before the page ends";
    EXPECT_GT(result->SuccessImage->GetColor().a, 0.0f);
    Seconds(0.25);
    EXPECT_TRUE(page->IsFinished());
    EXPECT_FALSE(result->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(result->MissImage->GetColor().a, 0.0f) << "the miss image never shows";
}

TEST_F(TimingQte, ANeedleOutsideTheArcFailsAndLaterTouchesChangeNothing) {
    // The arc runs from -90 to -70, while the needle sets out from +90.
    ASSERT_NE(Open(-90, 20), nullptr);  // the arc is at the far end of the sweep
    Seconds(0.2);
    Touch();  // the needle is still near +90
    const float stopped = Gauge()->StickAngle();
    // At 180 degrees a second, staying above 60 leaves the needle about 0.17 s of travel between
    // the end of the fade-in and the touch.
    EXPECT_GT(stopped, 60.0f);
    Seconds(0.3);
    // This second touch falls within the one-second wait before the fade-out, when the item is
    // still on screen and could react to it.
    Touch();
    Seconds(0.3);
    EXPECT_FLOAT_EQ(Gauge()->StickAngle(), stopped) << "the needle stays stopped";
    ASSERT_TRUE(RunUntil([&] { return page->IsResultReported(); }, 240));
    EXPECT_EQ(Flag("SYS_QTE_RESULT"), 0);
    EXPECT_EQ(ServerLogContext::QteIsCleared, "0");
    // A second touch that was also judged would add another voice, so the count proves a single
    // outcome.
    EXPECT_EQ(Audio().Voices().size(), 1u) << "one outcome sound";
    EXPECT_EQ(Sounding("Audio/se_qte_failed"), 1);
    EXPECT_TRUE(RunUntil([&] { return page->IsFinished(); }, 240));
}

TEST_F(TimingQte, ATouchDuringTheFadeInDoesNothing) {
    ASSERT_NE(Open(-90, 180), nullptr);
    // Two frames are well short of the fade-in, so the gauge is not yet turning when the touch
    // comes.
    Frames(2);
    Touch();
    EXPECT_FALSE(Item()->ActionStarted());
    Seconds(0.2);
    EXPECT_TRUE(Gauge()->IsAround()) << "the needle starts after the fade-in all the same";
    Touch();
    EXPECT_TRUE(Item()->ActionStarted());
}

// The success rule on the gauge: the bounds count, an arc beyond the swing is reached only
// where it overlaps the swing, and a swing over two full periods never touches an arc wholly
// outside it.
TEST_F(TimingQte, TheArcCountsItsBoundsAndNothingBeyondTheSwing) {
    struct Case {
        float angle, range, stick;
        bool success;
    };
    auto& gauge = CreateObject("Gauge", true).AddComponent<CircleGauge>();
    // A maximum of 90 makes the swing run from -90 to 90.
    gauge.SetStickMaxAngle(90);
    // 10+30 covers 10 to 40, so 10 and 40 succeed while 9.5 and 40.5 fail. A range of 0 leaves the
    // single angle 25. 120+10 lies wholly past the swing and fails at 90, but 80+30 covers 80 to
    // 110 and so includes 90.
    for (const Case& c : {Case{10, 30, 10, true}, Case{10, 30, 40, true}, Case{10, 30, 40.5f, false},
                          Case{10, 30, 9.5f, false}, Case{25, 0, 25, true}, Case{25, 0, 25.01f, false},
                          Case{120, 10, 90, false}, Case{80, 30, 90, true}}) {
        SCOPED_TRACE(::testing::Message() << c.angle << "+" << c.range << " at " << c.stick);
        gauge.SetFillAngle(c.angle);
        gauge.SetFillAmount(c.range);
        gauge.SetStickAngle(c.stick);
        EXPECT_EQ(gauge.IsSuccess(), c.success);
    }
    // Here the stick value of a case is not read, since the needle moves by itself. The arcs 100
    // to 140 and -200 to -100 miss the swing on either side; 80 to 110 overlaps it from 80 to 90.
    for (const Case& c : {Case{100, 40, 0, false}, Case{-200, 100, 0, false}, Case{80, 30, 0, true}}) {
        SCOPED_TRACE(::testing::Message() << "swing over " << c.angle << "+" << c.range);
        gauge.SetFillAngle(c.angle);
        gauge.SetFillAmount(c.range);
        gauge.SetStickAroundTime(0.5f);
        gauge.StartAround(true);
        bool hit = false;
        // Starting each extreme at the opposite end lets the first samples replace both.
        float lowest = 90, highest = -90;
        for (int frame = 0; frame < 70; ++frame) {
            // A hit has to be collected on every frame: at 360 degrees a second the needle crosses
            // the 10 degrees from 80 to 90 in about 0.03 s.
            hit = hit || gauge.IsSuccess();
            lowest = std::min(lowest, gauge.StickAngle());
            highest = std::max(highest, gauge.StickAngle());
            Step();
        }
        EXPECT_EQ(hit, c.success);
        EXPECT_GE(lowest, -90.0f);
        EXPECT_LE(highest, 90.0f);
        EXPECT_LT(lowest, -85.0f) << "the needle reaches both ends";
        EXPECT_GT(highest, 85.0f);
    }
}

TEST_F(TimingQte, TheNeedleSweepsToTheOtherEndAndBackOnceAPeriod) {
    auto& gauge = CreateObject("Gauge", true).AddComponent<CircleGauge>();
    gauge.StartAround(true);  // defaults: 90 degrees, 2 s a sweep
    double at = 0;
    // The times count from the start, so each step waits only for the difference to the one
    // before. At 90 degrees a second, the tolerance of 3 degrees allows for about 0.03 s of frame
    // rounding.
    for (const auto& [seconds, angle] : std::vector<std::pair<double, float>>{{1, 0}, {2, -90}, {3, 0}, {4, 90}, {5, 0}}) {
        Seconds(seconds - at);
        at = seconds;
        EXPECT_NEAR(gauge.StickAngle(), angle, 3.0f) << "after " << seconds << " s";
    }
    gauge.StopAround();
    const float stopped = gauge.StickAngle();
    Seconds(0.5);
    EXPECT_FLOAT_EQ(gauge.StickAngle(), stopped);
}

TEST_F(TimingQte, TheArcDrawnIsClampedToTheSwingWhileTheRuleUsesItsAngle) {
    // The arc from 120 to 150 starts past the swing's end at 90.
    ASSERT_NE(Open(120, 30), nullptr);
    ASSERT_NE(Gauge(), nullptr);
    ASSERT_TRUE(Gauge()->m_fillImage);
    // glm gives the angles in radians; the z angle is the turn of the arc image on the screen.
    const glm::vec3 euler = glm::degrees(glm::eulerAngles(Gauge()->m_fillImage->GetTransform().LocalRotation()));
    EXPECT_NEAR(euler.z, 90.0f, 0.01f);
    // The image takes its fill as a share of the full circle, so 30 degrees are 30 / 360, about
    // 0.083. Only the start is clamped; the width stays.
    EXPECT_NEAR(Gauge()->m_fillImage->FillAmount(), 30.0f / 360.0f, 1e-6);
    EXPECT_FLOAT_EQ(Gauge()->FillAngle(), 120.0f);
}

TEST_F(TimingQte, RestartReplaysOnceAndThenOnlyEndsTheDisplay) {
    ASSERT_NE(Open(-90, 180), nullptr);
    Seconds(0.2);
    Touch();
    // Long enough for the one-second wait and the gauge's fade-out, but the result is still on
    // display, so the restart comes in the middle of it.
    Seconds(1.3);
    ASSERT_TRUE(page->IsResultReported());
    QTEItem* first = page->QteItem();
    page->Restart();
    EXPECT_EQ(page->RestartCount(), 1);
    EXPECT_FALSE(page->IsResultReported());
    EXPECT_FALSE(page->IsResultShown());
    EXPECT_EQ(page->ResultItem(), nullptr);
    ASSERT_NE(page->QteItem(), nullptr);
    // The old pointer is only compared and not followed, because the restart has replaced that
    // item.
    EXPECT_NE(page->QteItem(), first) << "a fresh item";
    EXPECT_FALSE(page->QteItem()->ActionStarted());
    Frames(2);
    EXPECT_FALSE(page->IsFinished());

    page->Restart();
    EXPECT_EQ(page->RestartCount(), 2);
    EXPECT_TRUE(page->IsResultShown()) << "the second restart only ends the display";
    // The page needs both a reported outcome and a display that has ended. The second restart
    // supplies only the latter, so the item from the first restart goes on waiting for its touch.
    EXPECT_FALSE(page->IsFinished()) << "no outcome yet";
    Seconds(0.2);
    Touch();
    ASSERT_TRUE(RunUntil([&] { return page->IsResultReported(); }, 120));
    EXPECT_TRUE(page->IsFinished()) << "finished as soon as the outcome is reported";
}

TEST_F(TimingQte, APageOpenedWithoutAQteEndsAsAFailure) {
    ChoiceStartCommand choice;
    choice.Id = 3;
    for (const CommandV1* opened : std::vector<const CommandV1*>{&choice, nullptr}) {
        SCOPED_TRACE(opened ? "a choice" : "no command");
        // Without the clearing, the 0 written for the first command would also satisfy the check
        // for the second.
        Game().LoadedSaveData->ChapterFlags.Clear();
        page = ui->OpenQTE(opened);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->IsFinished()) << "the runner does not stall on it";
        EXPECT_EQ(page->QteItem(), nullptr);
        EXPECT_EQ(Flag("SYS_QTE_RESULT"), 0);
        EXPECT_TRUE(Log().Contains("ends as a failure"));
        page->Hide();
        Frames(2);
    }
}

// The touch rules one frame at a time: a rising edge per qualifying touch, whatever is held.
TEST_F(TimingQte, TheTouchAreaFiresOncePerRisingEdgeOfItsRule) {
    // Each inner list of frames holds the events of one frame, and an empty one is a frame in
    // which the fingers stay as they are. The last two numbers are the expected calls of OnTouch
    // and OnTouchUp.
    struct Case {
        const char* name;
        QTEType type;
        int trigger;
        std::vector<std::vector<InputEvent>> frames;
        int touches, ups;
    };
    const glm::vec2 a{100, 100}, b{300, 300};
    // In the first case the count of fingers goes 1, 2, 2, 2, 1, 1, 2, 2 and reaches two twice,
    // hence two touches. The timing kind wants exactly the trigger count, so going 2, 3, 2 fires
    // twice; the rapid tap takes the count or more and fires once. Only the magic kind reports
    // lifts.
    const Case cases[] = {
        {"timing, two fingers, one lifted and put back", QTEType::Timing, 2,
         {{InputEvent::Down(0, a)}, {InputEvent::Down(1, b)}, {}, {}, {InputEvent::Up(1, b)}, {}, {InputEvent::Down(1, b)}, {}},
         2, 0},
        {"timing, one finger on a count of two", QTEType::Timing, 2, {{InputEvent::Down(0, a)}, {}, {InputEvent::Up(0, a)}}, 0, 0},
        {"timing, a third finger ends the exact count", QTEType::Timing, 2,
         {{InputEvent::Down(0, a), InputEvent::Down(1, b)}, {InputEvent::Down(2, b)}, {InputEvent::Up(2, b)}},
         2, 0},
        {"rapid tap, a third finger keeps it held", QTEType::Barrage, 2,
         {{InputEvent::Down(0, a), InputEvent::Down(1, b)}, {InputEvent::Down(2, b)}, {InputEvent::Up(2, b)}},
         1, 0},
        {"rapid tap, taps of one finger", QTEType::Barrage, 1,
         {{InputEvent::Down(0, a)}, {}, {InputEvent::Up(0, a)}, {}, {InputEvent::Down(0, b)}, {InputEvent::Up(0, b)}},
         2, 0},
        {"magic, a drag and a second finger", QTEType::Magic, 1,
         {{InputEvent::Down(0, a)}, {InputEvent::Move(0, b)}, {InputEvent::Down(1, a)}, {InputEvent::Up(1, a)},
          {InputEvent::Up(0, b)}},
         2, 2},
        {"no kind", QTEType::None, 1, {{InputEvent::Down(0, a)}, {InputEvent::Up(0, a)}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Input outlives a case, and the first one ends with two fingers down. They are lifted
        // before the next area exists, so it neither counts them nor sees them go.
        Touches({{InputEvent::Up(0, a), InputEvent::Up(1, b), InputEvent::Up(2, b)}});  // the last case's fingers
        Frames(2);
        auto& area = CreateObject(c.name).AddComponent<QTETouchAreaItem>();
        area.QteType = c.type;
        area.touchTriggerCount = c.trigger;
        int touches = 0, ups = 0;
        // The callbacks refer to this round's counters, so the area is destroyed and a frame run
        // before the counters go out of scope.
        area.OnTouch = [&] { ++touches; };
        area.OnTouchUp = [&] { ++ups; };
        Touches(c.frames);
        // Two frames without events would bring out a touch that fires late or repeats.
        Frames(2);
        EXPECT_EQ(touches, c.touches);
        EXPECT_EQ(ups, c.ups);
        if (c.type == QTEType::Magic) {
            EXPECT_EQ(area.TouchPosition, b) << "the last position of the finger";
        }
        platform::scene::Destroy(area.GetGameObject());
        Frames(1);
    }
}
