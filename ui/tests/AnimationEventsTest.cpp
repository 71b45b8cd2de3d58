// The receiver of animation events, called by name as a timeline event calls it: sounds played a
// number of times at an interval, calls forwarded to another object's components, and packed
// arguments that do not parse.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Value.h"
#include "platform/loop/Time.h"
#include "platform/routine/Invoker.h"
#include "platform/scene/Schema.h"
#include "platform/scene/World.h"
#include "ui/AnimationEvents.h"

namespace game {
namespace {

using platform::Value;
using platform::log::LogType;
using platform::routine::Invoker;

// A component with a method "Show" taking one text, recording what it got.
class ShowRecorder : public platform::scene::Behaviour {
    PF_COMPONENT(ShowRecorder, platform::scene::Behaviour)
public:
    // The name given here is what the packed data's second field is matched against:
    // "Panel;Show;left" reaches Show through this entry, while "Hide" has none and logs an error.
    static void Describe(platform::scene::Schema<ShowRecorder>& s) { s.Method("Show", &ShowRecorder::Show); }
    void Show(const std::string& side) { Calls.push_back(side); }
    std::vector<std::string> Calls;
};

// Inside namespace game, testing::GameTestEngine is the game's engine fixture, not a gtest type.
// The tests share one animated object that carries the receiver and the audio source it plays
// through.
class AnimationEventsTest : public testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        auto& object = CreateObject("Animated");
        object.AddComponent<platform::audio::AudioSource>();
        events = &object.AddComponent<AnimationEvents>();
        // Clips longer than any case, so every play is still a live voice when counted.
        for (const char* name : {"Miss", "Hit"})
            events->SFXs.push_back(
                std::make_shared<platform::audio::AudioClip>(platform::audio::AudioClip::Create(name, 5.0)));
        Step();
    }
    // The frames, counted from `since`, at which voices of the clip started.
    std::vector<int> StartsOf(const std::string& clip, int since) const {
        // Clips last 5 s and a case only 2 s, so voices of earlier cases are still in the list.
        // The start frame filter keeps them out, and subtracting `since` makes frame 0 the frame
        // of the call.
        std::vector<int> frames;
        for (const auto& voice : Audio().Voices())
            if (voice.Clip && voice.Clip->Name() == clip && voice.StartFrame >= since)
                frames.push_back(voice.StartFrame - since);
        return frames;
    }
    AnimationEvents* events = nullptr;
};

TEST_F(AnimationEventsTest, PlaySoundPlaysTheNamedClipAmountTimesAtItsInterval) {
    // Data is "clip;count;interval". A missing count means one play, and zero or less means none,
    // without an error. An empty or non-numeric count, or an interval such as "nan", logs an error
    // and plays nothing. An interval of 0.5 s is 30 frames, so three plays start at 0, 30 and 60.
    struct Case {
        const char* Data;
        std::vector<int> Frames;  // at 60 frames a second
        bool Error;
    } cases[] = {
        {"Hit;3;0.5", {0, 30, 60}, false},
        {"Hit", {0}, false},
        {"Hit;0", {}, false},
        {"Hit;-2;0.5", {}, false},
        {"Hit;2;0.25", {0, 15}, false},
        {"Hit;;0.5", {}, true},
        {"Hit;two", {}, true},
        {"Hit;2;soon", {}, true},
        {"Hit;2;nan", {}, true},
        {"Nothing;2;0.5", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Data);
        Log().Clear();
        // Taken before the call, because the first play may start on this same frame.
        const int start = platform::loop::Time::FrameCount();
        // The call by name succeeds even for data that does not parse; the failure shows only in
        // the log.
        ASSERT_TRUE(Invoker::CallByName(*events, "PlaySound", {Value(std::string(c.Data))}));
        // The longest case has its last play after 1 s, so the second half would reveal a play too
        // many.
        Seconds(2.0);
        const std::vector<int> starts = StartsOf("Hit", start);
        // The loop below indexes c.Frames by the plays found, so a different count has to stop the
        // test here.
        ASSERT_EQ(starts.size(), c.Frames.size());
        for (std::size_t i = 0; i < starts.size(); ++i) {
            EXPECT_GE(starts[i], c.Frames[i]) << "play " << i;
            EXPECT_LE(starts[i], c.Frames[i] + 1) << "play " << i << " at most a frame late";
        }
        // "Miss" comes first in SFXs, so a lookup that fell back to the first clip would show up
        // here.
        EXPECT_TRUE(StartsOf("Miss", start).empty());
        EXPECT_EQ(Log().Count(LogType::Error) > 0, c.Error) << Log().Tail();
        if (!c.Error) {
            EXPECT_TRUE(Log().Contains(std::string("AE - data:") + c.Data + " - clip:"));
        }
    }
}

TEST_F(AnimationEventsTest, TheRepetitionEndsOneIntervalAfterTheLastPlayOrWithItsSource) {
    // SFXs[1] is "Hit". Its plays fall at 0 and 0.5 s and the last interval ends at 1.0 s, between
    // the checks at 0.95 and 1.05 s.
    auto task = events->PlaySound(events->SFXs[1], 2, 0.5);
    Seconds(0.95);
    EXPECT_FALSE(task.IsDone()) << "the second play's interval still runs";
    Seconds(0.1);
    EXPECT_TRUE(task.IsDone());
    EXPECT_TRUE(events->PlaySound(nullptr, 3, 0.5).IsDone()) << "no clip: done at once";

    // The source removed in the middle: the repetition ends without touching it.
    auto cut = events->PlaySound(events->SFXs[1], 4, 0.5);
    // Plays are due at 0, 0.5, 1.0 and 1.5 s, so the source goes after the second, with two still
    // to come.
    Seconds(0.6);
    platform::scene::World::Current().Destroy(
        *events->GetGameObject().GetComponent<platform::audio::AudioSource>());
    Seconds(1.5);
    EXPECT_TRUE(cut.IsDone());
    EXPECT_EQ(Log().Count(LogType::Exception), 0);
}

TEST_F(AnimationEventsTest, CallFuncCallsTheMethodOnEveryComponentThatHasIt) {
    auto& panel = CreateObject("Panel");
    auto& first = panel.AddComponent<ShowRecorder>();
    // A second recorder on the same object shows that the call does not stop at the first
    // component with the method.
    auto& second = panel.AddComponent<ShowRecorder>();
    Step();
    // Data is "object;method;text". Fields after the third are dropped, so "a;b" delivers "a", and
    // an empty third field still delivers an empty text. An unknown object or empty data is passed
    // over without an error.
    struct Case {
        const char* Data;
        std::vector<std::string> Calls;  // what each recorder got
        bool Error;
    } cases[] = {
        {"Panel;Show;left", {"left"}, false},
        {"Panel;Show;", {""}, false},
        {"Panel;Show;a;b", {"a"}, false},
        {"Nobody;Show;left", {}, false},
        {"Panel;Hide;left", {}, true},
        {"Panel", {}, true},
        {"Panel;Show", {}, true},  // a text method called without its text
        {"", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Data);
        Log().Clear();
        first.Calls.clear();
        second.Calls.clear();
        ASSERT_TRUE(Invoker::CallByName(*events, "CallFunc", {Value(std::string(c.Data))}));
        EXPECT_EQ(first.Calls, c.Calls);
        EXPECT_EQ(second.Calls, c.Calls);
        EXPECT_EQ(Log().Count(LogType::Error) > 0, c.Error) << Log().Tail();
    }
    // The first case logged this same data, so the log is emptied to tie the match to the call
    // below.
    Log().Clear();
    ASSERT_TRUE(Invoker::CallByName(*events, "CallFunc", {Value(std::string("Panel;Show;left"))}));
    EXPECT_TRUE(
        Log().Contains("Animation event - data:Panel;Show;left goName:Panel functionName:Show param:left"));
}

// A clip's timeline events reach both entry points through the animator on the same object.
TEST_F(AnimationEventsTest, AClipsEventsPlayTheSoundAndForwardTheCall) {
    auto& panel = CreateObject("Panel");
    auto& recorder = panel.AddComponent<ShowRecorder>();
    auto controller = platform::anim::AnimatorController::Parse(
        R"({"layers": [{"name": "Base Layer", "states": [{"name": "main", "clip": {"length": 1, "events": [
            {"time": 0.1, "method": "PlaySound", "arg": "Hit;2;0.5"},
            {"time": 0.2, "method": "CallFunc", "arg": "Panel;Show;left"}]}}]}]})",
        "Events.controller.json");
    ASSERT_TRUE(controller.Ok()) << controller.Message();
    auto& animator = events->GetGameObject().AddComponent<platform::anim::Animator>();
    animator.SetController(*controller);
    const int start = platform::loop::Time::FrameCount();
    animator.Play("main", 0, 0);
    // The second sound is due at 0.1 + 0.5 = 0.6 s. Running past the clip's 1 s length also shows
    // that its events do not fire again.
    Seconds(1.5);
    const std::vector<int> starts = StartsOf("Hit", start);
    ASSERT_EQ(starts.size(), 2u);
    // Only the gap is checked, since the first start depends on the frame in which the animator
    // passes 0.1 s.
    EXPECT_NEAR(starts[1] - starts[0], 30, 1);
    EXPECT_EQ(recorder.Calls, std::vector<std::string>{"left"});
}

}  // namespace
}  // namespace game
