// Animator on the test clock: states and transitions (trigger, bool, int, float, exit time),
// speeds and normalised time (Speed parameter, negative speeds, past 1 and below 0), events
// (once per crossing across large steps, loop wraps and backwards runs) and curves on
// transforms, active flags, colours and Describe'd fields.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/testing/TestEngine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace anim_test {

using platform::scene::Behaviour;
using platform::scene::Schema;

// Receives animation events and carries fields that curves drive.
class AnimProbe : public Behaviour {
    PF_COMPONENT(AnimProbe, Behaviour)
public:
    // The strings are the names that the clips' JSON uses: events call "OnHit" and "Jump", and
    // curves write "AnimProbe.Ratio" and the like. Changing one here means changing it in the JSON
    // as well. Both methods take a string, which receives the event's "arg".
    static void Describe(Schema<AnimProbe>& s) {
        s.Method("OnHit", &AnimProbe::OnHit)
            .Method("Jump", &AnimProbe::Jump)
            .Field("m_display_num", &AnimProbe::m_display_num)
            .Field("Ratio", &AnimProbe::Ratio)
            .Field("Flag", &AnimProbe::Flag)
            .Field("Offset", &AnimProbe::Offset);
    }
    // Appends, so Hits keeps the order in which events fired. The tests compare that order as well
    // as the number of calls.
    void OnHit(const std::string& arg) { Hits.push_back(arg); }
    // Switches the animator in the middle of its events.
    void Jump(const std::string& state);

    int m_display_num = 0;
    float Ratio = 0;
    bool Flag = false;
    // x starts at 7 because the curve drives just Offset.y. The curve test checks that x is still
    // 7, which fails if the whole vector is overwritten.
    glm::vec2 Offset{7, 0};
    std::vector<std::string> Hits;
};

}  // namespace anim_test

// The argument is the name of the target state. The hit is recorded before Play, so "jump>other"
// shows up whatever the switch does to the events still to come. It needs an Animator on the same
// object, which Make provides.
void anim_test::AnimProbe::Jump(const std::string& state) {
    Hits.push_back("jump>" + state);
    GetComponent<platform::anim::Animator>()->Play(state, 0, 0);
}

namespace {

using anim_test::AnimProbe;
using platform::anim::Animator;
using platform::anim::AnimatorController;
using platform::log::LogType;
using platform::scene::GameObject;

// Marks a step whose normalised time is not checked. Zero and negative values are real normalised
// times and could not serve as the mark. NaN compares unequal to itself, so it has to be tested
// with std::isnan.
constexpr float kUnchecked = std::numeric_limits<float>::quiet_NaN();

class AnimatorTest : public platform::testing::TestEngine {
protected:
    // The base set-up runs first, then the probe type is registered before any test body, because
    // clips refer to it by text, as in "AnimProbe.Flag".
    void SetUp() override {
        TestEngine::SetUp();
        platform::scene::TypeRegistry::Register<AnimProbe>();
    }

    // A fresh object "Anim" with an AnimProbe and an Animator playing this controller.
    Animator& Make(const std::string& controllerJson) {
        // The file name serves for messages alone; the JSON comes from the argument.
        auto ctl = AnimatorController::Parse(controllerJson, "Test.controller.json");
        // EXPECT rather than ASSERT, because a gtest ASSERT can only stand in a function that
        // returns void and this one returns a reference. After a failed parse the test goes on
        // with an animator that has no controller.
        EXPECT_TRUE(ctl.Ok()) << (ctl.Ok() ? "" : ctl.Message());
        GameObject& obj = CreateObject("Anim");
        obj.AddComponent<AnimProbe>();
        Animator& a = obj.AddComponent<Animator>();
        if (ctl) a.SetController(*ctl);
        // The reference belongs to the new object and ends with it, so loops that destroy the
        // object must call Make again for their next row.
        return a;
    }
};

// ---- states and transitions ----

const char* const kDialogController = R"({
  "parameters": [ {"name": "tap", "type": "trigger"}, {"name": "active", "type": "bool"},
                  {"name": "mode", "type": "int"}, {"name": "level", "type": "float"} ],
  "layers": [ { "name": "Base Layer", "defaultState": "idle",
    "states": [
      { "name": "idle", "clip": {"length": 1, "loop": true}, "transitions": [
          {"to": "on",   "conditions": [{"parameter": "active", "mode": "If"}]},
          {"to": "two",  "conditions": [{"parameter": "mode", "mode": "Equals", "threshold": 2}]},
          {"to": "high", "conditions": [{"parameter": "level", "mode": "Greater", "threshold": 0.5}]} ] },
      { "name": "on", "transitions": [ {"to": "idle", "conditions": [{"parameter": "active", "mode": "IfNot"}]} ] },
      { "name": "two" }, { "name": "high" },
      { "name": "out", "clip": {"length": 0.5}, "transitions": [ {"to": "stop", "exitTime": 1} ] },
      { "name": "stop" } ],
    "anyStateTransitions": [ {"to": "out", "conditions": [{"parameter": "tap", "mode": "If"}]} ] } ] })";

// One step runs the action, then the frames, then compares the state, so a change made by the
// action is already seen by the first of those frames.
struct StateStep {
    std::function<void(Animator&)> act;
    int frames;
    const char* state;
    float normalized = kUnchecked;
};
// The steps of a case share one animator and go on from each other: 10 frames and then 3 leave it
// 13 frames into the state.
struct StateCase {
    const char* name;
    std::vector<StateStep> steps;
};

TEST_F(AnimatorTest, StatesFollowTriggersBoolsNumbersAndExitTimes) {
    const auto none = [](Animator&) {};
    // A frame lasts 1/60 s and "out" is 0.5 s long, so a frame adds 1/30 to its normalised time.
    // From 0.5, six frames give 0.5 + 6/30 = 0.7. A state entered by a transition gets no time in
    // that frame: the trigger row reads 0 after one frame, holds through 29 more and reaches
    // "stop" on the next. A state entered by Play advances from its first frame, so 29 frames give
    // 29/30.
    const StateCase cases[] = {
        {"starts in the default state", {{none, 1, "Base Layer.idle"}}},
        {"a trigger fires the any-state transition and is used up",
         {{[](Animator& a) { a.SetTrigger("tap"); }, 1, "Base Layer.out", 0},
          {none, 29, "Base Layer.out"},
          {none, 1, "Base Layer.stop"},
          {none, 5, "Base Layer.stop"}}},
        {"a reset trigger fires nothing", {{[](Animator& a) {
             // Set and reset happen with no frame in between, so no transition gets to see the
             // trigger.
             a.SetTrigger("tap");
             a.ResetTrigger("tap");
         }, 3, "Base Layer.idle"}}},
        {"a bool goes there and back",
         {{[](Animator& a) { a.SetBool("active", true); }, 1, "Base Layer.on"},
          {none, 3, "Base Layer.on"},
          {[](Animator& a) { a.SetBool("active", false); }, 1, "Base Layer.idle"}}},
        {"an int must equal the threshold",
         {{[](Animator& a) { a.SetInteger("mode", 3); }, 2, "Base Layer.idle"},
          {[](Animator& a) { a.SetInteger("mode", 2); }, 1, "Base Layer.two"}}},
        {"a float must be strictly greater",
         {{[](Animator& a) { a.SetFloat("level", 0.5f); }, 2, "Base Layer.idle"},
          {[](Animator& a) { a.SetFloat("level", 0.6f); }, 1, "Base Layer.high"}}},
        {"exit time: out ends in stop once its normalised time reaches 1",
         {{[](Animator& a) { a.Play("Base Layer.out", 0, 0); }, 29, "Base Layer.out", 29.0f / 30.0f},
          {none, 1, "Base Layer.stop", 0}}},
        {"Play by bare name and layer -1, from a normalised time",
         {{[](Animator& a) { a.Play("out", -1, 0.5f); }, 6, "Base Layer.out", 0.7f}}},
        {"Play without a time keeps the running state's time",
         {{[](Animator& a) { a.Play("out", 0, 0); }, 10, "Base Layer.out", 1.0f / 3.0f},
          {[](Animator& a) { a.Play("out"); }, 3, "Base Layer.out", 13.0f / 30.0f}}},
        {"an unknown state changes nothing", {{[](Animator& a) { a.Play("nope", 0, 0); }, 1, "Base Layer.idle"}}},
        {"re-enabled, the animator starts over in its default state",
         {{[](Animator& a) { a.Play("out", 0, 0); }, 1, "Base Layer.out"},
          {[](Animator& a) {
              // Off and on again with no frame in between: the toggle itself must drop the running
              // "out" state.
              a.SetEnabled(false);
              a.SetEnabled(true);
          }, 1, "Base Layer.idle"}}},
    };
    for (const auto& c : cases) {
        // A new animator for each row, so that parameters and states of one row cannot leak into
        // the next.
        Animator& a = Make(kDialogController);
        int step = 0;
        for (const auto& s : c.steps) {
            s.act(a);
            Frames(s.frames);
            // Taken after the step's last frame, so states passed through on the way are not
            // checked.
            const auto info = a.GetCurrentStateInfo(0);
            EXPECT_EQ(info.FullPath, s.state) << c.name << ", step " << step;
            if (!std::isnan(s.normalized)) {
                EXPECT_NEAR(info.NormalizedTime, s.normalized, 1e-4) << c.name << ", step " << step;
            }
            ++step;
        }
        // GetBool also reads whether a trigger is set. After the trigger row this shows that the
        // transition used it up, and after the reset row that the reset cleared it.
        EXPECT_FALSE(a.GetBool("tap")) << c.name << ": the trigger is still set";
        // Removed at once, so that later rows do not keep advancing the animators of earlier ones.
        platform::scene::World::Current().DestroyImmediate(a.GetGameObject());
    }
    // Comes from the "nope" row. The messages are still in the log after the loop, so one look at
    // the end is enough.
    EXPECT_TRUE(Log().Contains("no state \"nope\"", LogType::Warning));
}

TEST_F(AnimatorTest, StateInfoNamesAndBadCalls) {
    Animator& a = Make(kDialogController);
    // No frame runs before the state is read, so Play must take effect immediately.
    a.Play("Base Layer.out", 0, 0);
    const auto info = a.GetCurrentStateInfo(0);
    // A state answers to its bare name and to its full path.
    EXPECT_TRUE(info.IsName("out"));
    EXPECT_TRUE(info.IsName("Base Layer.out"));
    EXPECT_FALSE(info.IsName("Base Layer.stop"));
    EXPECT_FLOAT_EQ(info.Length, 0.5f);
    EXPECT_FALSE(info.Loop);
    // The controller has a single layer, so index 1 is out of range and gives an empty info
    // instead of failing.
    EXPECT_EQ(a.GetCurrentStateInfo(1).FullPath, "");
    // The empty info has "" as its full path, so a plain string comparison would match here. An
    // info without a state must match no name at all.
    EXPECT_FALSE(a.GetCurrentStateInfo(1).IsName(""));

    // Wrong names and types warn and change nothing.
    a.SetFloat("tap", 1);
    // If the type were not checked, this would set the trigger and GetBool below would return
    // true.
    a.SetBool("tap", true);
    a.SetTrigger("missing");
    EXPECT_FALSE(a.GetBool("tap"));
    // The float call before it and the bool call both name "tap", and either one's warning
    // satisfies this check.
    EXPECT_TRUE(Log().Contains("parameter \"tap\" is a trigger parameter", LogType::Warning));
    EXPECT_TRUE(Log().Contains("no parameter \"missing\"", LogType::Warning));

    // An animator that was never given a controller: Play has to warn, and a frame has to pass
    // without a state to advance.
    GameObject& bare = CreateObject("Bare");
    Animator& none = bare.AddComponent<Animator>();
    none.Play("out", 0, 0);
    Step();
    EXPECT_EQ(none.GetCurrentStateInfo(0).FullPath, "");
    EXPECT_TRUE(Log().Contains("needs a controller", LogType::Warning));
}

// ---- speed and normalised time ----

const char* const kMenuController = R"({
  "parameters": [ {"name": "Speed", "type": "float", "default": 1} ],
  "layers": [ { "name": "Base Layer", "states": [
      { "name": "menu_open", "speedParameter": "Speed",
        "clip": {"length": 0.5, "curves": [{"path": "", "property": "LocalScale.x", "keys": [[0, 0], [0.5, 1]]}]} },
      { "name": "fast", "speed": 2, "speedParameter": "Speed",
        "clip": {"length": 0.5, "curves": [{"path": "", "property": "LocalScale.x", "keys": [[0, 0], [0.5, 1]]}]} },
      { "name": "spin", "clip": {"length": 0.5, "loop": true,
        "curves": [{"path": "", "property": "LocalScale.x", "keys": [[0, 0], [0.5, 1]]}]} } ] } ] })";

// Normalised time is start + animator speed x state speed x parameter x frames / 30, as a frame is
// 1/60 s and the clips last 0.5 s. For "fast" backwards: 1 - 2 x 15/30 = 0. For "menu_open" over
// 45 frames backwards: 1 - 45/30 = -0.5. The scale runs from 0 to 1 over the clip, so it equals
// the normalised time held between 0 and 1, or its fraction in the loop: 1.5 gives 0.5.
TEST_F(AnimatorTest, SpeedsDriveNormalisedTimeAndThePoseHoldsOutsideTheClip) {
    struct Case {
        const char* state;
        // The start is a normalised time, not seconds: backwards rows begin at 1, the end of the
        // clip.
        float animatorSpeed, speedParam, start;
        int frames;
        float normalized, scaleX;
    };
    const Case cases[] = {
        {"menu_open", 1, 1, 0, 15, 0.5f, 0.5f},
        {"menu_open", 1, 2, 0, 15, 1.0f, 1.0f},      // the Speed parameter doubles it
        {"menu_open", 1, 1, 0, 60, 2.0f, 1.0f},      // past 1 in a state that does not loop
        {"menu_open", 1, -1, 1, 15, 0.5f, 0.5f},     // backwards from the end
        {"menu_open", 1, -1, 1, 45, -0.5f, 0.0f},    // below 0, the pose holds at the start
        {"menu_open", -1, 1, 1, 15, 0.5f, 0.5f},     // a negative animator speed
        {"menu_open", 0.5f, 1, 0, 30, 0.5f, 0.5f},
        {"menu_open", 0, 0, 0.5f, 10, 0.5f, 0.5f},   // held, and the pose still applies
        {"fast", 1, 1, 0, 15, 1.0f, 1.0f},           // state speed x parameter
        {"fast", 1, -1, 1, 15, 0.0f, 0.0f},
        {"spin", 1, 1, 0, 45, 1.5f, 0.5f},           // a loop counts cycles and wraps its pose
    };
    for (const auto& c : cases) {
        Animator& a = Make(kMenuController);
        // Both speeds are set before the first frame, so the whole run is made at the row's speed.
        a.SetSpeed(c.animatorSpeed);
        a.SetFloat("Speed", c.speedParam);
        a.Play(c.state, 0, c.start);
        Frames(c.frames);
        const auto info = a.GetCurrentStateInfo(0);
        // Rows have no name of their own, so the text is built from their values to tell failures
        // apart.
        const std::string what = std::string(c.state) + " speed " + std::to_string(c.animatorSpeed) + " x " +
                                 std::to_string(c.speedParam) + ", " + std::to_string(c.frames) + " frames";
        EXPECT_NEAR(info.NormalizedTime, c.normalized, 1e-4) << what;
        // The curve's path is empty, which means the animator's own object, so the pose is read
        // from its transform.
        EXPECT_NEAR(a.GetTransform().LocalScale().x, c.scaleX, 1e-4) << what;
        platform::scene::World::Current().DestroyImmediate(a.GetGameObject());
    }
}

// ---- events ----

TEST_F(AnimatorTest, EventsFireOncePerCrossingInOrder) {
    struct Case {
        const char* name;
        const char* clip;
        float start, speed;
        int frames;
        const char* expected;  // the events of each frame, frames separated by '|'
    };
    // Has events at both ends of the clip as well as inside it, so that a start or an end that is
    // missed or fired twice shows up.
    const char* const kFour = R"({"length": 1, "events": [
        {"time": 0, "method": "OnHit", "arg": "start"}, {"time": 0.25, "method": "OnHit", "arg": "a"},
        {"time": 0.5, "method": "OnHit", "arg": "b"}, {"time": 1, "method": "OnHit", "arg": "end"}]})";
    // Forwards, steps of 1/3 s cover 0 to 0.33 (start, a), 0.33 to 0.67 (b) and 0.67 to 1 (end);
    // the fourth lies past the clip and fires nothing. In the 0.1 s loop, crossings fall at 0.05,
    // 0.15 and 0.25 in the first step, then at 0.35, 0.45, 0.55 and 0.65 in the second. The held
    // row stands exactly on "b" at 0.5 and still must not fire it. In the last row "late" falls in
    // the same step as the jump and is dropped.
    const Case cases[] = {
        {"large steps over a clip that does not loop", kFour, 0, 1, 4, "start,a|b|end|"},
        {"backwards from the end", kFour, 1, -1, 3, "end|b|a,start"},
        {"wraps of a loop", R"({"length": 1, "loop": true, "events": [
             {"time": 0.1, "method": "OnHit", "arg": "x"}, {"time": 0.9, "method": "OnHit", "arg": "y"}]})",
         0, 1, 6, "x||y|x||y"},
        {"an event at a loop's start fires at the start and at every wrap",
         R"({"length": 0.5, "loop": true, "events": [{"time": 0, "method": "OnHit", "arg": "s"}]})", 0, 1, 3,
         "s|s|s"},
        {"a step over several cycles fires each crossing",
         R"({"length": 0.1, "loop": true, "events": [{"time": 0.05, "method": "OnHit", "arg": "c"}]})", 0, 1, 2,
         "c,c,c|c,c,c,c"},
        {"held still, nothing fires", kFour, 0.5f, 0, 2, "|"},
        {"an event that switches the state ends the old state's events",
         R"({"length": 1, "events": [{"time": 0.1, "method": "Jump", "arg": "other"},
             {"time": 0.2, "method": "OnHit", "arg": "late"}]})",
         0, 1, 2, "jump>other|"},
    };
    // Three frames to a second, coarse enough for one step to cross several events or a loop's
    // end.
    Clock().SetStep(1.0 / 3.0);
    for (const auto& c : cases) {
        // The clip is pasted in as raw JSON. The second state, "other", has no clip and is there
        // as the target of Jump.
        const std::string ctl = std::string(R"({"layers": [{"name": "Base Layer", "states": [{"name": "main", "clip": )") +
                                c.clip + R"(}, {"name": "other"}]}]})";
        Animator& a = Make(ctl);
        AnimProbe& probe = *a.GetComponent<AnimProbe>();
        // Places the animator at the row's start before any frame runs, so an event lying exactly
        // there is still due in the first step.
        a.Play("main", 0, c.start);
        a.SetSpeed(c.speed);
        std::string got;
        for (int f = 0; f < c.frames; ++f) {
            Step();
            // The bar goes in before every frame but the first, so a frame without events adds
            // nothing between its bars: two silent frames read "|".
            if (f) got += "|";
            for (std::size_t i = 0; i < probe.Hits.size(); ++i) got += (i ? "," : "") + probe.Hits[i];
            // Emptied after each frame, so that an event is credited to the frame that fired it.
            probe.Hits.clear();
        }
        EXPECT_EQ(got, c.expected) << c.name;
        platform::scene::World::Current().DestroyImmediate(a.GetGameObject());
    }
}

TEST_F(AnimatorTest, AnEventWithoutAReceiverIsLogged) {
    // The probe is on the object but describes no method of this name, so the event finds nobody
    // to call. The inline clip has no name, and the message uses the state's, "main".
    Animator& a = Make(R"({"layers": [{"name": "Base Layer", "states": [{"name": "main",
        "clip": {"length": 1, "events": [{"time": 0, "method": "NoSuchMethod", "arg": "x"}]}}]}]})");
    // One frame is enough, as the event lies at time 0, where the state starts.
    Step();
    EXPECT_TRUE(Log().Contains("animation event \"NoSuchMethod\" of clip \"main\" has no receiver", LogType::Error));
    // The failed event must not stop the animator or move it out of its state.
    EXPECT_EQ(a.GetCurrentStateInfo(0).FullPath, "Base Layer.main");
}

TEST_F(AnimatorTest, ALoopRunAtAHugeSpeedFiresABoundedNumberOfEventsAndGoesOn) {
    // Far along the timeline one cycle no longer moves a double: the event walk must still end.
    Animator& a = Make(R"({"layers": [{"name": "Base Layer", "states": [{"name": "main", "speed": 1e30,
        "clip": {"length": 1, "loop": true, "events": [{"time": 0.5, "method": "OnHit", "arg": "x"}]}}]}]})");
    // The reference stays good through the loop, since the object is not destroyed here.
    AnimProbe& probe = *a.GetComponent<AnimProbe>();
    for (int f = 0; f < 3; ++f) {
        Step();
        // One frame covers about 1e30 / 60, or 1.7e28 cycles, with an event in each. Doubles of
        // that size lie about 2e12 apart, so adding a single cycle changes nothing, and a walk
        // from cycle to cycle would never reach its end.
        EXPECT_LE(probe.Hits.size(), 1024u) << "frame " << f;
        probe.Hits.clear();
    }
    // The limit applies to events, not to time: the state must still have moved on by the full
    // amount, about 5e28 cycles after three frames.
    EXPECT_GT(a.GetCurrentStateInfo(0).NormalizedTime, 1e28f);
}

// ---- curves ----

TEST_F(AnimatorTest, CurvesDriveTransformsActiveFlagsColoursAndDescribedFields) {
    // The paths name children of the animated object, and an empty path the object itself.
    // Properties come in three forms: transform channels, m_IsActive, and fields of components.
    // "Nobody" matches no child on purpose.
    Animator& a = Make(R"({"layers": [{"name": "Base Layer", "states": [{"name": "pose", "clip": {"length": 1,
      "curves": [
        {"path": "", "property": "LocalPosition.x", "keys": [[0, 0], [1, 100]]},
        {"path": "", "property": "LocalPosition.y", "interpolation": "stepped", "keys": [[0, 5], [0.6, 9]]},
        {"path": "", "property": "LocalScale.y", "keys": [[0, 1], [1, 3]]},
        {"path": "Arm", "property": "LocalEulerAngles.z", "keys": [[0, 0], [1, 340]]},
        {"path": "Child", "property": "m_IsActive", "keys": [[0, 1], [0.4, 0]]},
        {"path": "", "property": "AnimProbe.m_display_num", "keys": [[0, 0], [1, 1200]]},
        {"path": "", "property": "AnimProbe.Ratio", "keys": [[0, 0], [1, 1]]},
        {"path": "", "property": "AnimProbe.Flag", "keys": [[0, 0], [0.5, 1]]},
        {"path": "", "property": "AnimProbe.Offset.y", "keys": [[0, 0], [1, 10]]},
        {"path": "", "property": "CanvasGroup.Alpha", "keys": [[0, 1], [1, 0]]},
        {"path": "Pic", "property": "Color.a", "keys": [[0, 0], [1, 1]]},
        {"path": "Nobody", "property": "LocalScale.x", "keys": [[0, 2]]} ]}}]}]})");
    // The children are created after the animator but before its first frame, under the names that
    // the curves use as paths.
    GameObject& root = a.GetGameObject();
    root.AddComponent<platform::ui::CanvasGroup>();
    GameObject& child = CreateObject("Child", false, &root.GetTransform());
    GameObject& arm = CreateObject("Arm", false, &root.GetTransform());
    GameObject& pic = CreateObject("Pic", true, &root.GetTransform());
    auto& image = pic.AddComponent<platform::ui::Image>();
    // The channels differ so that a curve on alpha alone can be told from one that overwrites the
    // colour; green must still be 0.4 afterwards.
    image.SetColor(platform::render::Color(0.2f, 0.4f, 0.6f, 1.0f));
    AnimProbe& probe = *root.GetComponent<AnimProbe>();
    // With the speed at 0, a frame applies the pose at exactly the time given to Play, not 1/60 s
    // later.
    a.SetSpeed(0);

    struct Case {
        float t;
        float posX, posY, scaleY, angle;
        bool childActive;
        int num;
        float ratio;
        // Flags hold a key's value until the next key and are not blended. At 0.25 a blend would
        // give 0.375 for the child and 0.5 for this flag, yet the child is active and the flag is
        // false, which no single threshold would produce.
        bool flag;
        float offsetY, alpha, colourA;
    };
    // In this order: the child turns inactive at 0.4 and active again when the pose goes back.
    const Case cases[] = {
        {0.0f, 0, 5, 1, 0, true, 0, 0, false, 0, 1, 0},
        {0.5f, 50, 5, 2, 170, false, 600, 0.5f, true, 5, 0.5f, 0.5f},
        {1.0f, 100, 9, 3, 340, false, 1200, 1, true, 10, 0, 1},
        {0.25f, 25, 5, 1.5f, 85, true, 300, 0.25f, false, 2.5f, 0.75f, 0.25f},
    };
    for (const auto& c : cases) {
        // The explicit time moves the running state to the row's pose, also backwards, as from 1.0
        // to 0.25 in the last row.
        a.Play("pose", 0, c.t);
        Step();
        const auto& tr = root.GetTransform();
        const std::string at = "at t=" + std::to_string(c.t);
        EXPECT_NEAR(tr.LocalPosition().x, c.posX, 1e-3) << at;
        EXPECT_NEAR(tr.LocalPosition().y, c.posY, 1e-3) << at;
        EXPECT_NEAR(tr.LocalScale().y, c.scaleY, 1e-4) << at;
        // No curve drives the root's own x scale. The one for "Nobody" would set it to 2 if a
        // missing path fell back to the root.
        EXPECT_NEAR(tr.LocalScale().x, 1.0f, 1e-6) << at << ": another object's curve reached the root";
        // A single-axis spin past 90 degrees stays a spin about z.
        const glm::vec3 dir = arm.GetTransform().LocalRotation() * glm::vec3(1, 0, 0);
        // Turning the x axis by the angle about z gives (cos, sin, 0), so at 170 degrees about
        // (-0.985, 0.174, 0). Comparing the direction avoids Euler angles, which can describe the
        // same rotation in more than one way.
        EXPECT_NEAR(dir.x, std::cos(glm::radians(c.angle)), 1e-4) << at;
        EXPECT_NEAR(dir.y, std::sin(glm::radians(c.angle)), 1e-4) << at;
        EXPECT_NEAR(dir.z, 0, 1e-4) << at;
        EXPECT_EQ(child.ActiveSelf(), c.childActive) << at;
        // An integer field takes the blended value: a quarter of the way to 1200 is 300.
        EXPECT_EQ(probe.m_display_num, c.num) << at;
        EXPECT_NEAR(probe.Ratio, c.ratio, 1e-5) << at;
        EXPECT_EQ(probe.Flag, c.flag) << at;
        EXPECT_NEAR(probe.Offset.y, c.offsetY, 1e-4) << at;
        EXPECT_FLOAT_EQ(probe.Offset.x, 7) << at;
        EXPECT_NEAR(root.GetComponent<platform::ui::CanvasGroup>()->Alpha(), c.alpha, 1e-5) << at;
        const auto col = image.GetColor();
        EXPECT_NEAR(col.a, c.colourA, 1e-5) << at;
        EXPECT_FLOAT_EQ(col.g, 0.4f) << at;
    }
    // Four frames ran with the missing path in the clip, so a warning per frame would count 4.
    int warnings = 0;
    for (const auto& m : Log().Messages())
        if (m.Text.find("\"Nobody\"") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1) << "a missing path warns once, not every frame";
}

TEST_F(AnimatorTest, LayersOverrideInOrderAndAnimatorsAdvanceOnlyWhileActive) {
    Animator& a = Make(R"({"layers": [
      {"name": "Base Layer", "states": [{"name": "grow", "clip": {"length": 1,
        "curves": [{"path": "", "property": "LocalScale.x", "keys": [[0, 0], [1, 1]]},
                   {"path": "", "property": "LocalScale.y", "keys": [[0, 0], [1, 1]]}]}}]},
      {"name": "Top", "states": [{"name": "flat", "clip": {"length": 1,
        "curves": [{"path": "", "property": "LocalScale.y", "keys": [[0, 5]]}]}}]} ]})");
    // 30 frames are 0.5 s, half of the 1 s clip, so the base layer alone would set both scales to
    // 0.5.
    Frames(30);
    EXPECT_NEAR(a.GetTransform().LocalScale().x, 0.5f, 1e-4);
    // The second layer is applied after the first and wins on y. It has no curve for x, so the
    // base layer's 0.5 stays there.
    EXPECT_FLOAT_EQ(a.GetTransform().LocalScale().y, 5.0f);
    EXPECT_EQ(a.GetCurrentStateInfo(1).FullPath, "Top.flat");

    // The object is off for 30 frames, in which the animator must not advance.
    a.GetGameObject().SetActive(false);
    Frames(30);
    a.GetGameObject().SetActive(true);  // back in its default states, from the start
    // Read before any further frame. A value of 0.5 would mean that it resumed where it stopped,
    // and 1.0 that it ran on while inactive.
    EXPECT_NEAR(a.GetCurrentStateInfo(0).NormalizedTime, 0, 1e-6);
    Frames(15);
    // 15 frames of 1/60 s in a 1 s clip, counted from the restart.
    EXPECT_NEAR(a.GetCurrentStateInfo(0).NormalizedTime, 0.25f, 1e-4);
}

}  // namespace
