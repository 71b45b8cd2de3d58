// The magic QTE item on the game fixture, built in code with its parts (a point template with
// a circle trigger, a touch marker tagged "QTE_MAGIC_TOUCH_POINT", the corridors' parent, the
// line template) and played through injected touches: one table of its edge cases, then the
// preview of one stage and the shared owner maps of a stage's canvas object.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "base/AudioManager.h"
#include "base/ServerLogContext.h"
#include "pages/GameEventTimer.h"
#include "pages/QTEMagicItem.h"
#include "pages/QTEMagicScreen.h"
#include "pages/QTETouchAreaItem.h"
#include "platform/audio/AudioClip.h"
#include "platform/loop/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"

namespace {

using namespace game;
using platform::loop::Input;
using platform::loop::InputEvent;
using platform::scene::GameObject;

// The screen in pixels with a fade screen object whose flash ends at once; it notes the
// sorting override the item gave the fade screen during each flash.
class FlashScreen : public QTEMagicScreen {
public:
    // Set by the fixture. When it is null, or has no overriding canvas, a flash is noted as "-".
    GameObject* Fade = nullptr;
    // One entry per flash, joined without a separator: two flashes at sorting order 1 give "11".
    std::string Flashes;

    // A scale of 1 and the two identity conversions below make canvas, world and screen units the
    // same, so a touch at (300, 100) hits a target written as (300, 100).
    float CanvasScale() const override { return 1.0f; }
    glm::vec3 WorldToScreen(const glm::vec3& w) const override { return w; }
    glm::vec3 ScreenToWorld(const glm::vec3& s) const override { return s; }
    GameObject* FadeScreenObject() override { return Fade; }
    // The callback runs before Flash returns, so whatever the item does after a flash happens in
    // the same call. The sorting order is noted first, because the item may change it again once
    // the flash is done.
    void Flash(const glm::vec3&, std::function<void()> done) override {
        const auto* canvas = Fade ? Fade->GetComponent<platform::ui::Canvas>() : nullptr;
        Flashes += canvas && canvas->OverrideSorting() ? std::to_string(canvas->SortingOrder()) : "-";
        done();
    }
};

using Stage = std::vector<glm::vec2>;

// The play helpers are public because the lambdas of the case table get the fixture as a plain
// MagicQte& and have no access to protected members.
class MagicQte : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        CreateObject("Managers").AddComponent<AudioManager>();
        Screen.Fade = &CreateObject("FadeScreen", true);
        QTEMagicScreen::SetCurrent(&Screen);
    }
    // The current screen is a member of this fixture and points to an object of the world, so it
    // is withdrawn before the engine goes down.
    void TearDown() override {
        QTEMagicScreen::SetCurrent(nullptr);
        GameTestEngine::TearDown();
    }

public:
    void Run(int frames) { Frames(frames); }
    // Counts for the item opened last only: with Opened at 3, "magic_fail" looks for the clip
    // "magic_fail3".
    int Heard(const std::string& clip) const { return Sounding(clip + std::to_string(Opened)); }

    // Clips last longer than any case and are named per item, so a count is this item's plays.
    std::shared_ptr<platform::audio::AudioClip> Clip(const std::string& name) {
        return std::make_shared<platform::audio::AudioClip>(
            platform::audio::AudioClip::Create(name + std::to_string(Opened), 600));
    }

    // The item with its parts, opened with the stages (each optionally showing "bg<k>").
    QTEMagicItem& Open(const std::vector<Stage>& stages, int timeLimit, bool withObjects = false) {
        // The timer is made on first need and then kept, so later cases with a limit use the same
        // one.
        if (timeLimit > 0 && !GameEventTimer::Current()) {
            GameEventTimer::Load(CreateObject("Timers", true).GetTransform());
        }
        // Must come before the clips are made, since their names and the lookup in Heard both use
        // this number.
        ++Opened;
        GameObject& root = CreateObject("QTEMagicItem", true);
        auto& item = root.AddComponent<QTEMagicItem>();
        auto& touch = CreateObject("TouchArea", true, &root.GetTransform()).AddComponent<QTETouchAreaItem>();
        touch.QteType = QTEType::Magic;
        touch.touchTriggerCount = 1;
        item.touchArea = platform::Ref<QTETouchAreaItem>(touch);

        GameObject& point = CreateObject("Point", true, &root.GetTransform());
        point.AddComponent<QTEMagicPointCollider>();
        point.AddComponent<platform::physics::CircleCollider2D>().SetRadius(30);
        // The template stays inactive so that it isn't itself a point the finger could touch.
        point.SetActive(false);
        item.pointTemplate = platform::Ref<GameObject>(point);

        GameObject& marker = CreateObject("TouchEffect", true, &root.GetTransform());
        marker.SetTag(kQteMagicTouchPointTag);
        marker.AddComponent<platform::physics::CircleCollider2D>().SetRadius(5);
        marker.SetActive(false);
        item.touchEffect = platform::Ref<GameObject>(marker);

        GameObject& guide = CreateObject("Guide", true, &root.GetTransform());
        CreateObject("Sparkle", true, &guide.GetTransform()).AddComponent<platform::render::ParticleSystem>();
        item.guideEffect = platform::Ref<GameObject>(guide);
        item.touchColParent = platform::Ref<platform::scene::Transform>(
            CreateObject("Cols", true, &root.GetTransform()).GetTransform());
        GameObject& start = CreateObject("Start", true, &root.GetTransform());
        start.AddComponent<platform::render::ParticleSystem>().PlayOnAwake = false;
        item.startPointEffect =
            platform::Ref<QTEMagicStartPointEffect>(start.AddComponent<QTEMagicStartPointEffect>());
        GameObject& line = CreateObject("Line", true, &root.GetTransform());
        item.lineRendererTemplate = platform::Ref<platform::render::LineRenderer>(
            line.AddComponent<platform::render::LineRenderer>());
        line.SetActive(false);
        item.seMagicSuccess = Clip("magic_success");
        item.seMagicFail = Clip("magic_fail");
        item.seTimeout = Clip("magic_timeout");
        item.seFailed = Clip("qte_failed");
        item.seSuccess = Clip("qte_success");

        auto param = std::make_shared<QTEMagicParam>();
        param->TimeLimit = timeLimit;
        for (std::size_t i = 0; i < stages.size(); ++i) {
            MagicQteData& data = param->Datas.emplace_back();
            data.Targets = stages[i];
            if (withObjects) {
                MagicQteObject object;
                // Names count from 1 while stage indices count from 0, so stage index 1 shows
                // "bg2".
                object.Name = "bg" + std::to_string(i + 1);
                object.Type = "image";
                data.Object = object;
            }
        }
        // Outcome stays empty until one of the two callbacks runs, which is how the table tells a
        // QTE that goes on.
        param->CbSuccess = [this] { Outcome = "success"; };
        param->CbFailed = [this] { Outcome = "failed"; };
        auto data = std::make_shared<UIDataMap>();
        (*data)[QTEItem::PARAM] = std::shared_ptr<QTEParam>(param);
        item.Initialize(data, {});
        item.Open();
        item.Init();
        // The helpers work on the item opened last; when a test opens two, they follow the second.
        Item = &item;
        return item;
    }

    // Null while no item is open and while the machine is in a state other than tracing. The
    // pointer belongs to the current state, so fetch it again after running frames instead of
    // keeping it.
    QTEMagicTraceState* Trace() const {
        return Item && Item->Machine()
                   ? dynamic_cast<QTEMagicTraceState*>(Item->Machine()->CurrentState().get())
                   : nullptr;
    }
    // Frames until the stage can be traced.
    void WaitTracing(int stage) {
        // The index is checked as well, because a trace state alone doesn't tell which stage it
        // belongs to. A failed ASSERT leaves only this helper; the calling case runs on.
        ASSERT_TRUE(RunUntil([&] { return Trace() && Item->StageIndex() == stage; }, 120));
    }
    void Down(glm::vec2 p) {
        Finger = p;
        Input::QueueFrame({InputEvent::Down(0, p)});
        Frames(5);
    }
    // Drags the finger to p, 20 pixels a frame, then rests there for three frames.
    void DragTo(glm::vec2 p) {
        // One move per frame keeps the steps shorter than a point's radius of 30, so the finger
        // can't skip a point. From (100, 100) to (300, 100) it makes about nine steps of 20, and
        // the final move lands exactly on p.
        while (glm::distance(Finger, p) > 20) {
            // The loop condition guarantees a distance above 20 here, so the vector to normalize
            // is never zero.
            Finger += glm::normalize(p - Finger) * 20.0f;
            Input::QueueFrame({InputEvent::Move(0, Finger)});
            Step();
        }
        Finger = p;
        Input::QueueFrame({InputEvent::Move(0, p)});
        Frames(3);
    }
    // A single move event with nothing in between: this is how the cases leave a corridor without
    // crossing the points or areas on the way.
    void JumpTo(glm::vec2 p) {
        Finger = p;
        Input::QueueFrame({InputEvent::Move(0, p)});
        Frames(5);
    }
    void Lift() {
        Input::QueueFrame({InputEvent::Up(0, Finger)});
        Frames(3);
    }
    // Traces the stage from point 1 through every point and lifts the finger.
    void Clear(int stage, const Stage& points) {
        // Needs at least one point. With exactly one, the loop does nothing and the touch alone
        // has to clear the stage.
        WaitTracing(stage);
        Down(points[0]);
        for (std::size_t i = 1; i < points.size(); ++i) DragTo(points[i]);
        Lift();
    }
    // Runs frames until the countdown shows at most `seconds` left.
    void RunUntilLeft(float seconds) {
        // Uses the current timer unchecked, so it fits only cases opened with a time limit above
        // 0.
        ASSERT_TRUE(RunUntil(
            [&] { return GameEventTimer::Current()->Countdown()->GetRemainSec() <= seconds; }, 4000));
    }

    FlashScreen Screen;
    // The world owns the item; this pointer is reset whenever the table destroys one.
    QTEMagicItem* Item = nullptr;
    std::string Outcome;
    glm::vec2 Finger{0.0f};
    int Opened = 0;
};

// Two legs of length 200, the first to the right and the second upward, which gives corridors at 0
// and 90 degrees. The other two stages lie well apart from it and have one corridor each.
const Stage kLine = {{100, 100}, {300, 100}, {300, 300}};
const Stage kOther = {{500, 500}, {700, 500}};
const Stage kThird = {{100, 700}, {100, 900}};

// One row: the stages are opened, play injects the touches, and the remaining fields are compared
// after a few more frames.
struct MagicCase {
    const char* what;
    std::vector<Stage> stages;
    int timeLimit;
    std::function<void(MagicQte&)> play;
    const char* outcome;  // "" while the QTE goes on
    // Counted from 0 and read at the end: clearing all of three stages leaves 2, and a miss on a
    // later stage leaves 0.
    int stageIndex;
    // Plays of "magic_fail" alone. Running out of time has its own clip and doesn't count here.
    int failSounds;
    // What the QTE wrote to the server log's context.
    struct Logged {
        const char* remainTime;
        const char* limitTime;
        int magicNum;  // -1: not written yet
        int requiredMagicNum;
    } logged;
};

// The QTE wrote nothing to the log's context yet.
const MagicCase::Logged kNotLogged = {"", "", -1, 0};

}  // namespace

TEST_F(MagicQte, EdgeCases) {
    const std::vector<MagicCase> cases = {
        {"a one-point stage ends when its point is touched",
         {{{200, 200}}},
         0,
         [](MagicQte& t) {
             // One point makes no corridor, so there is nothing to drag along. Without a time
             // limit both logged times are empty strings, which differ from the "unset" put in
             // beforehand.
             t.WaitTracing(0);
             t.Down({200, 200});
         },
         "success",
         0,
         0,
         {"", "", 1, 1}},
        {"a corridor of length 200 and width 100 has size (300, 100) and offset (100, 0)",
         {{{100, 100}, {300, 100}, {300, 300}, {300, 300}}},
         0,
         [](MagicQte& t) {
             // Four points give three corridors. The fourth repeats the third, so the last
             // corridor has length 0: it shrinks to (100, 100), its offset to 0, and its angle
             // stays 0 although there is no direction to take it from.
             t.WaitTracing(0);
             const auto& areas = t.Item->AreaColliders();
             ASSERT_EQ(areas.size(), 3u);
             const glm::vec3 angles[] = {{0, 0, 0}, {0, 0, 90}, {0, 0, 0}};
             const glm::vec2 sizes[] = {{300, 100}, {300, 100}, {100, 100}};
             for (std::size_t i = 0; i < areas.size(); ++i) {
                 const auto* capsule = areas[i]->GetComponent<platform::physics::CapsuleCollider2D>();
                 ASSERT_NE(capsule, nullptr);
                 // Corridor indices start at 1: corridor i leads from point i to point i + 1.
                 EXPECT_EQ(areas[i]->Index, static_cast<int>(i + 1));
                 EXPECT_EQ(capsule->Size(), sizes[i]);
                 // The capsule begins half a width before its point and ends half a width after
                 // the next. For length 200 and width 100 the size is 200 + 100 = 300, and the
                 // centre lies at 300 / 2 - 50 = 100.
                 EXPECT_EQ(capsule->Offset(), glm::vec2(sizes[i].x * 0.5f - 50, 0));
                 EXPECT_EQ(capsule->Direction(), platform::physics::CapsuleDirection2D::Horizontal);
                 EXPECT_NEAR(areas[i]->GetTransform().LocalEulerAngles().z, angles[i].z, 1e-3);
                 EXPECT_TRUE(areas[i]->GetGameObject().CompareTag(kQteMagicValidAreaTag));
             }
             // Before any touch only the first of these two points is enlarged.
             EXPECT_EQ(t.Item->PointColliders()[0]->GetTransform().LocalScale(), glm::vec3(1.15f));
             EXPECT_EQ(t.Item->PointColliders()[1]->GetTransform().LocalScale(), glm::vec3(1));
         },
         "",
         0,
         0,
         kNotLogged},
        {"a point out of order is ignored",
         {kLine},
         0,
         [](MagicQte& t) {
             t.WaitTracing(0);
             t.Run(2);
             EXPECT_TRUE(t.Item->startPointEffect->IsShown()) << "no finger down";
             t.Down(kLine[0]);
             EXPECT_FALSE(t.Item->startPointEffect->IsShown()) << "point 1 reached";
             // Calls the handler directly, as if point 3 were entered while point 2 is due. The
             // reached index stays at 1, and tracing in the right order still succeeds afterwards.
             t.Item->OnEnterPoint(3);
             EXPECT_EQ(t.Trace()->ReachedIndex(), 1);
             t.DragTo(kLine[1]);
             t.DragTo(kLine[2]);
         },
         "success",
         0,
         0,
         {"", "", 1, 1}},
        {"only the current segment's corridor counts",
         {kLine},
         0,
         [](MagicQte& t) {
             // Segment 1's corridor ends at y = 150, while segment 2's spans x 250 to 350 and y 50
             // to 350. The jump goes to (300, 220), which is also too far from point 2 at (300,
             // 100) to reach it.
             t.WaitTracing(0);
             t.Down(kLine[0]);
             // Inside segment 2's corridor, outside segment 1's.
             t.JumpTo({300, 220});
             // The miss wipes the trail at once and plays one fail sound.
             EXPECT_TRUE(t.Trace()->Lines().empty());
         },
         "",
         0,
         1,
         kNotLogged},
        {"lifting on stage 2 keeps stage 2 without a sound",
         {kLine, kOther, kThird},
         0,
         [](MagicQte& t) {
             t.Clear(0, kLine);
             t.WaitTracing(1);
             t.Down(kOther[0]);
             // Halfway along the corridor, so a trail exists but the last point at (700, 500)
             // isn't reached.
             t.DragTo({600, 500});
             EXPECT_FALSE(t.Trace()->Lines().empty());
             t.Lift();
             EXPECT_TRUE(t.Trace()->Lines().empty());
             // The stage isn't rebuilt from the start of the QTE: its object still belongs to this
             // item.
             EXPECT_EQ(QTEMagicItem::BgOwnerOf("bg2"), t.Item);
         },
         "",
         1,
         0,
         kNotLogged},
        {"leaving the corridor on stage 2 rebuilds stage 1 with its guide",
         {kLine, kOther, kThird},
         0,
         [](MagicQte& t) {
             // Unlike lifting, leaving the corridor costs the progress: (600, 700) is 200 away
             // from the line, whose corridor reaches only 50 to each side.
             t.Clear(0, kLine);
             t.WaitTracing(1);
             t.Down(kOther[0]);
             t.JumpTo({600, 700});
             EXPECT_EQ(QTEMagicItem::BgOwnerOf("bg2"), nullptr);
             EXPECT_TRUE(t.Item->guideEffect->ActiveSelf());
             // Stage 1 comes back only after a while, so its three points are counted once it can
             // be traced again.
             t.WaitTracing(0);
             EXPECT_EQ(t.Item->PointColliders().size(), 3u);
         },
         "",
         0,
         1,
         kNotLogged},
        {"three stages cleared with 3.2 s left of 30",
         {kLine, kOther, kThird},
         30,
         [](MagicQte& t) {
             t.Clear(0, kLine);
             t.Clear(1, kOther);
             t.WaitTracing(2);
             // Stops a little early, since the last trace itself takes part of a second. Ending
             // between 3 and 4 seconds, the remainder is logged rounded up as "4".
             t.RunUntilLeft(3.6f);
             t.Down(kThird[0]);
             t.DragTo(kThird[1]);
             t.Run(10);
         },
         "success",
         2,
         0,
         {"4", "30", 3, 3}},
        {"time up on the second of three stages",
         {kLine, kOther, kThird},
         30,
         [](MagicQte& t) {
             // Only the first stage is cleared before time runs out, so the log gets 1 of 3 and
             // the stage index stays at 1. The extra frames let the failure be reported.
             t.Clear(0, kLine);
             t.RunUntilLeft(0);
             t.Run(12);
             EXPECT_GE(t.Heard("magic_timeout"), 1);
         },
         "failed",
         1,
         0,
         {"0", "30", 1, 3}},
        {"a miss on stage 3, then time up on stage 1",
         {kLine, kOther, kThird},
         30,
         [](MagicQte& t) {
             // Two stages are cleared, but the miss on the third returns to stage 1 and takes the
             // count back with it, so the time-up logs 0 of 3. The one fail sound is the miss.
             t.Clear(0, kLine);
             t.Clear(1, kOther);
             t.WaitTracing(2);
             t.Down(kThird[0]);
             t.JumpTo({400, 800});
             t.RunUntilLeft(0);
             t.Run(12);
         },
         "failed",
         0,
         1,
         {"0", "30", 0, 3}},
    };
    for (const MagicCase& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome.clear();
        // Values the QTE wouldn't log in these cases, so an untouched field can be told from one
        // written as 0 or as an empty string.
        ServerLogContext::MagicNum = -1;
        ServerLogContext::RequiredMagicNum = 0;
        ServerLogContext::QteRemainTime = "unset";
        ServerLogContext::QteLimitTime = "unset";
        Open(c.stages, c.timeLimit, true);
        c.play(*this);
        Frames(12);
        EXPECT_EQ(Outcome, c.outcome);
        EXPECT_EQ(Item->StageIndex(), c.stageIndex);
        EXPECT_EQ(Heard("magic_fail"), c.failSounds);
        // A row with -1 expects no log at all; its time strings are then not compared.
        if (c.logged.magicNum >= 0) {
            EXPECT_EQ(ServerLogContext::QteRemainTime, c.logged.remainTime);
            EXPECT_EQ(ServerLogContext::QteLimitTime, c.logged.limitTime);
            EXPECT_EQ(ServerLogContext::MagicNum, c.logged.magicNum);
            EXPECT_EQ(ServerLogContext::RequiredMagicNum, c.logged.requiredMagicNum);
        } else {
            EXPECT_EQ(ServerLogContext::MagicNum, -1);
        }
        if (std::string(c.outcome) == "success") {
            // One flash per cleared stage, each with the fade screen at sorting order 1: three
            // stages give "111".
            EXPECT_EQ(Screen.Flashes, std::string(c.stages.size(), '1'));
        }
        Screen.Flashes.clear();
        // Some cases end with the finger still down, such as the one-point stage; lifting it here
        // keeps that touch out of the next case.
        Lift();
        // Destroyed at once rather than left in the world, so that the old item's colliders and
        // its hold on "bg1" and the like don't reach into the next case.
        Engine().GetWorld().DestroyImmediate(Item->GetGameObject());
        Item = nullptr;
        Frames(2);
    }
}

// The stage to preview is given from 0, so 1 selects kOther and its object "bg2". No finger is
// involved and no tracing is awaited.
TEST_F(MagicQte, PreviewBuildsOneStageWithoutPlaying) {
    QTEMagicItem& item = Open({kLine, kOther}, 0, true);
    item.ShowSettingData(1);
    EXPECT_EQ(item.StageIndex(), 1);
    EXPECT_EQ(item.PointColliders().size(), 2u);
    EXPECT_EQ(item.AreaColliders().size(), 1u);
    EXPECT_EQ(QTEMagicItem::BgOwnerOf("bg2"), &item);
}

// Both items are opened without stage objects, so the explicit ShowBG calls are the only source of
// "bg_shared".
TEST_F(MagicQte, AStageObjectTakenOverByALaterItemStaysShownWhenTheEarlierGoes) {
    MagicQteObject object;
    object.Name = "bg_shared";
    object.Type = "image";
    QTEMagicItem& first = Open({kLine}, 0);
    QTEMagicItem& second = Open({kLine}, 0);
    first.ShowBG(object);
    second.ShowBG(object);
    EXPECT_EQ(QTEMagicItem::BgOwnerOf("bg_shared"), &second);
    // After the takeover the first item still remembers the name although it is no longer the
    // owner. Its clean-up therefore can't go by the name alone; it has to compare the owner too.
    EXPECT_EQ(QTEMagicItem::BgNameOf(first), "bg_shared");
    Engine().GetWorld().DestroyImmediate(first.GetGameObject());
    // The first item's end must leave the entry of the second in place; only the owner's own end,
    // below, removes it.
    EXPECT_EQ(QTEMagicItem::BgOwnerOf("bg_shared"), &second);
    Engine().GetWorld().DestroyImmediate(second.GetGameObject());
    EXPECT_EQ(QTEMagicItem::BgOwnerOf("bg_shared"), nullptr);
}
