// The armature player on a small hand-written character: bone poses over time through the
// parent chain, easing and curves, the turns of rotation keys, the tween back to the first key
// while a play repeats, play counts and their events (a play of whole steps ends on its last
// step), layers blended by weight, fade-out modes, the reset to the bind pose, which slots draw,
// and the quads the draw list receives.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/formats/Json.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/testing/TestEngine.h"

using namespace platform;
using namespace platform::skeleton;

namespace {

// Ten frames a second, so an animation of 10 frames lasts one second. The arm sits 10 to the
// right of the root. Slots, back to front: body (root), face (arm; two faces), hat (arm,
// hidden), ghost (a region the atlas lacks).
constexpr const char* kSkeleton = R"({"frameRate": 10, "name": "t", "armature": [{"name": "a",
  "bone": [{"name": "root"}, {"name": "arm", "parent": "root", "transform": {"x": 10}}],
  "slot": [{"name": "body", "parent": "root"}, {"name": "face", "parent": "arm", "color": {"aM": 50}},
           {"name": "hat", "parent": "arm", "displayIndex": -1}, {"name": "ghost", "parent": "root"}],
  "skin": [{"slot": [{"name": "body", "display": [{"name": "body"}]},
                     {"name": "face", "display": [{"name": "face_smile"}, {"name": "face_angry"}]},
                     {"name": "hat", "display": [{"name": "hat"}]},
                     {"name": "ghost", "display": [{"name": "missing"}]}]}],
  "animation": [
    {"name": "move", "duration": 10, "bone": [{"name": "root", "translateFrame": [
       {"duration": 10, "tweenEasing": 0, "x": 0, "y": 0}, {"duration": 0, "x": 20, "y": -10}]}]},
    {"name": "ease", "duration": 10, "bone": [{"name": "root", "translateFrame": [
       {"duration": 10, "tweenEasing": 1, "x": 0}, {"duration": 0, "x": 10}]}]},
    {"name": "turn", "duration": 10, "bone": [{"name": "root", "rotateFrame": [
       {"duration": 10, "tweenEasing": 0, "rotate": 0}, {"duration": 0, "rotate": 90}]}]},
    {"name": "spin", "duration": 10, "bone": [{"name": "root", "rotateFrame": [
       {"duration": 10, "tweenEasing": 0, "rotate": 0, "clockwise": -1}, {"duration": 0, "rotate": 90}]}]},
    {"name": "wrap", "duration": 10, "bone": [{"name": "root", "rotateFrame": [
       {"duration": 10, "tweenEasing": 0, "rotate": 0}, {"duration": 0, "rotate": 270}]}]},
    {"name": "grow", "duration": 10, "bone": [{"name": "root", "scaleFrame": [
       {"duration": 10, "tweenEasing": 0, "x": 1, "y": 1}, {"duration": 0, "x": 2, "y": 3}]}]},
    {"name": "jump", "duration": 10, "bone": [{"name": "root", "translateFrame": [
       {"duration": 5, "x": 0}, {"duration": 5, "x": 8}]}]},
    {"name": "hold", "duration": 10, "playTimes": 0, "bone": [
       {"name": "root", "translateFrame": [{"duration": 10, "y": 3}]},
       {"name": "arm", "translateFrame": [{"duration": 10, "x": 4}]}]},
    {"name": "low", "duration": 10, "playTimes": 0, "bone": [{"name": "arm", "translateFrame": [{"x": 0}]}]},
    {"name": "high", "duration": 10, "playTimes": 0, "bone": [{"name": "arm", "translateFrame": [{"x": 10}]}]},
    {"name": "armonly", "duration": 10, "bone": [{"name": "arm", "translateFrame": [{"x": 1}]}]},
    {"name": "blink", "duration": 10, "slot": [{"name": "face", "displayFrame": [
       {"duration": 5, "value": -1}, {"duration": 5, "value": 1}]}]}
  ]}]})";

// 64 x 32. The smile was trimmed from a 14 x 12 image.
constexpr const char* kAtlas =
    R"({"name": "t", "imagePath": "t_tex.png", "width": 64, "height": 32, "SubTexture": [
  {"name": "body", "x": 0, "y": 0, "width": 16, "height": 32},
  {"name": "face_smile", "x": 16, "y": 4, "width": 10, "height": 8,
   "frameX": -2, "frameY": -1, "frameWidth": 14, "frameHeight": 12},
  {"name": "face_angry", "x": 32, "y": 0, "width": 8, "height": 8},
  {"name": "hat", "x": 40, "y": 0, "width": 8, "height": 8}]})";

class SkeletonArmature : public platform::testing::TestEngine {
protected:
    void SetUp() override {
        TestEngine::SetUp();
        auto& cam = CreateObject("Cam");
        cam.GetTransform().SetPosition({0, 0, -10});
        cam.AddComponent<render::Camera>().SetOrthographicSize(20);
    }

    Armature* Build(const char* skeleton = kSkeleton) {
        auto json = formats::Json::Parse(skeleton);
        auto atlasJson = formats::Json::Parse(kAtlas);
        if (!json || !atlasJson) return nullptr;
        auto data = Factory::ParseSkeletonData(*json, "t");
        auto atlas = Factory::ParseTextureAtlasData(*atlasJson, "t");
        if (!data || !atlas) return nullptr;
        auto texture = render::Texture::Create(64, 32, render::TextureFormat::RGBA32, false, "t_tex");
        if (!texture) return nullptr;
        m_texture = *texture;
        auto material = std::make_shared<render::Material>("UI/Default", "t_tex_UI_Mat");
        material->SetMainTexture(m_texture);
        (*atlas)->Material = material;
        m_factory.AddSkeletonData(*data, "t");
        m_factory.AddTextureAtlasData(*atlas, "t");
        return m_factory.BuildArmatureComponent("a", "t");
    }

    // Plays the animation alone, from the bind pose.
    static AnimationState* PlayAlone(Armature& a, const std::string& name, int playTimes = -1) {
        AnimationConfig c;
        c.Animation = name;
        c.PlayTimes = playTimes;
        c.FadeOut = FadeOutMode::All;
        c.ResetToPose = true;
        return a.Play(c);
    }

    static int QuadCount(Armature& a) {
        render::DrawList list;
        std::vector<render::RendererItem> items;
        render::RendererOutput out(list, items);
        a.Collect(out);
        return static_cast<int>(list.Vertices.size() / 4);
    }

    Factory m_factory;
    std::shared_ptr<render::Texture> m_texture;
};

// The test armature with more animations first in its list, at another frame rate if asked.
std::string WithAnimations(const std::string& animations, int frameRate = 10) {
    std::string text = kSkeleton;
    const std::string rate = "\"frameRate\": 10";
    text.replace(text.find(rate), rate.size(), "\"frameRate\": " + std::to_string(frameRate));
    const std::string list = "\"animation\": [";
    text.insert(text.find(list) + list.size(), animations + ",");
    return text;
}

// Where the arm (10 right of the root) is when the root has turned by the file's angle, which
// turns clockwise on screen.
glm::vec2 ArmAt(float degrees) {
    const float r = degrees * 3.14159265f / 180.0f;
    return {10 * std::cos(r), -10 * std::sin(r)};
}

::testing::AssertionResult Near(glm::vec2 got, glm::vec2 want) {
    if (glm::length(got - want) < 1e-3f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << got.x << ", " << got.y << ") != (" << want.x << ", " << want.y << ")";
}

}  // namespace

TEST_F(SkeletonArmature, BonesFollowTheirTimelinesThroughTheParentChain) {
    Armature* a = Build();
    ASSERT_NE(a, nullptr);
    // Positions y-up: the file's y = -10 is 10 up; its clockwise 90 degrees is -90 here.
    struct Case {
        const char* animation;
        float time;
        const char* bone;
        glm::vec2 position;
        float rotation;
        glm::vec2 scale;
    } cases[] = {
        {"move", 0, "arm", {10, 0}, 0, {1, 1}},
        {"move", 0.5f, "root", {10, 5}, 0, {1, 1}},
        {"move", 0.5f, "arm", {20, 5}, 0, {1, 1}},
        {"move", 1, "arm", {30, 10}, 0, {1, 1}},  // the end holds the last key
        {"ease", 0.5f, "arm", {17.5f, 0}, 0, {1, 1}},
        {"turn", 0.5f, "arm", {7.0711f, -7.0711f}, -45, {1, 1}},
        {"turn", 1, "arm", {0, -10}, -90, {1, 1}},
        {"spin", 0.5f, "arm", {-7.0711f, 7.0711f}, 135, {1, 1}},  // the long way round, as asked
        {"wrap", 0.5f, "arm", {7.0711f, 7.0711f}, 45, {1, 1}},    // 0 to 270 takes the short way
        {"grow", 0.5f, "root", {0, 0}, 0, {1.5f, 2}},
        {"grow", 0.5f, "arm", {15, 0}, 0, {1.5f, 2}},
        {"jump", 0.25f, "arm", {10, 0}, 0, {1, 1}},  // no tween: the key holds until the next
        {"jump", 0.5f, "arm", {18, 0}, 0, {1, 1}},
        {"jump", 0.75f, "arm", {18, 0}, 0, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.animation << " at " << c.time << " " << c.bone);
        ASSERT_NE(PlayAlone(*a, c.animation), nullptr);
        a->AdvanceTime(c.time);
        const Bone* b = a->FindBone(c.bone);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(Near(b->WorldPosition(), c.position));
        EXPECT_NEAR(b->WorldRotationDegrees(), c.rotation, 1e-3f);
        EXPECT_TRUE(Near(b->WorldScale(), c.scale));
    }
    // The same second in sixty steps gives the same pose.
    PlayAlone(*a, "turn");
    for (int i = 0; i < 60; ++i) a->AdvanceTime(0.5f / 60);
    EXPECT_TRUE(Near(a->FindBone("arm")->WorldPosition(), {7.0711f, -7.0711f}));
}

TEST_F(SkeletonArmature, PlayTimesFireLoopCompleteAfterEachPlayAndCompleteAfterTheLast) {
    Armature* a = Build();
    ASSERT_NE(a, nullptr);
    struct Case {
        int playTimes;
        float step, duration;
        std::string events;
        bool completed;
        int plays;
        float currentTime;
    } cases[] = {
        {-1, 0.25f, 3, "L@1 C@1", true, 1, 1},  // the animation's own: once
        {1, 0.25f, 3, "L@1 C@1", true, 1, 1},
        {3, 0.25f, 5, "L@1 L@2 L@3 C@3", true, 3, 1},
        {0, 0.25f, 4.5f, "L@1 L@2 L@3 L@4", false, 4, 0.5f},
        {3, 10, 10, "L@10 L@10 L@10 C@10", true, 3, 1},  // one long step still counts each play
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "play times " << c.playTimes << " step " << c.step);
        AnimationState* s = PlayAlone(*a, "move", c.playTimes);
        ASSERT_NE(s, nullptr);
        std::string events;
        float now = 0;
        auto id = a->Events.Add([&](const AnimationEvent& e) {
            EXPECT_EQ(e.State, s);
            if (!events.empty()) events += " ";
            events += (e.Type == "complete"       ? "C@"
                       : e.Type == "loopComplete" ? "L@"
                                                  : "?@") +
                      std::to_string(int(now));
        });
        while (now < c.duration - 1e-4f) {
            now += c.step;
            a->AdvanceTime(c.step);
        }
        a->Events.Remove(id);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(s->IsCompleted(), c.completed);
        EXPECT_EQ(s->IsPlaying(), !c.completed);
        EXPECT_EQ(s->CurrentPlayTimes(), c.plays);
        EXPECT_NEAR(s->CurrentTime(), c.currentTime, 1e-4f);
        EXPECT_FLOAT_EQ(s->TotalTime(), 1);
    }
}

TEST_F(SkeletonArmature, APlayOfWholeStepsEndsOnTheStepThatReachesItsLength) {
    // At 60 frames a second: plays of 1 to 134 frames, and a few lengths at other steps (a
    // float 1/50 s is a hair short of it).
    std::string animations;
    for (int frames = 1; frames <= 134; ++frames)
        animations += std::string(frames > 1 ? ", " : "") + R"({"name": "p)" + std::to_string(frames) +
                      R"(", "duration": )" + std::to_string(frames) + "}";
    Armature* a = Build(WithAnimations(animations, 60).c_str());
    ASSERT_NE(a, nullptr);
    struct Case {
        int frames;
        float step;
        int playTimes;
        int stepsPerPlay;
    };
    std::vector<Case> cases = {
        {60, 1 / 60.0f, 1, 60},   {60, 1 / 60.0f, 2, 60},   {30, 1 / 30.0f, 1, 15}, {30, 1 / 30.0f, 2, 15},
        {120, 1 / 60.0f, 1, 120}, {120, 1 / 60.0f, 2, 120}, {60, 1 / 50.0f, 1, 50}, {60, 1 / 24.0f, 2, 24},
    };
    for (int frames = 1; frames <= 134; ++frames) cases.push_back({frames, 1 / 60.0f, 1, frames});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.frames << " frames, step " << c.step << ", " << c.playTimes << " plays");
        AnimationState* s = PlayAlone(*a, "p" + std::to_string(c.frames), c.playTimes);
        ASSERT_NE(s, nullptr);
        int steps = 0;
        std::string events, want;
        for (int k = 1; k <= c.playTimes; ++k) want += "L@" + std::to_string(k * c.stepsPerPlay) + " ";
        want += "C@" + std::to_string(c.playTimes * c.stepsPerPlay);
        auto id = a->Events.Add([&](const AnimationEvent& e) {
            events += (e.Type == "complete" ? "C@" : "L@") + std::to_string(steps) +
                      (e.Type == "complete" ? "" : " ");
        });
        while (!s->IsCompleted() && steps < 1000) {
            ++steps;
            a->AdvanceTime(c.step);
        }
        a->Events.Remove(id);
        EXPECT_EQ(events, want);
    }
}

TEST_F(SkeletonArmature, EasingAndCurvesShapeTheTween) {
    // The root moves from x 0 to 100 over a second, eased as each animation says.
    auto tween = [](const char* name, const char* easing) {
        return std::string(R"({"name": ")") + name + R"(", "duration": 10, "bone": [{"name": "root",
            "translateFrame": [{"duration": 10, )" +
               easing + R"(, "x": 0}, {"duration": 0, "x": 100}]}]})";
    };
    const std::string animations = tween("inout", R"("tweenEasing": 2)") + ", " +
                                   tween("halfinout", R"("tweenEasing": 1.5)") + ", " +
                                   tween("symmetric", R"("curve": [0.5, 0, 0.5, 1])") + ", " +
                                   tween("rising", R"("curve": [0.3333333, 0.5, 0.6666667, 1])") + ", " +
                                   tween("css", R"("tweenEasing": 0, "curve": [0.25, 0.1, 0.25, 1])") + ", " +
                                   // Two straight segments through (0.5, 0.8).
                                   tween("chain", R"("curve": [0.1666667, 0.2666667, 0.3333333, 0.5333333,
                                                     0.5, 0.8, 0.6666667, 0.8666667, 0.8333333, 0.9333333])");
    Armature* a = Build(WithAnimations(animations).c_str());
    ASSERT_NE(a, nullptr);
    struct Case {
        const char* animation;
        float time, x;
    } cases[] = {
        // In and out: half a cosine wave, 0.5 (1 - cos(pi t)); 1.5 mixes it half with the line.
        {"inout", 0.25f, 14.6447f},
        {"inout", 0.5f, 50},
        {"inout", 0.75f, 85.3553f},
        {"halfinout", 0.25f, 19.8223f},
        // A curve is solved for the time, then read for the value.
        {"symmetric", 0.25f, 10.5893f},
        {"symmetric", 0.5f, 50},
        {"symmetric", 0.75f, 89.4107f},
        {"rising", 0.25f, 36.71875f},  // time runs straight: 3(1-t)^2 t/2 + 3(1-t) t^2 + t^3
        {"rising", 0.5f, 68.75f},
        {"rising", 0.75f, 91.40625f},
        {"css", 0.25f, 40.8511f},
        {"css", 0.5f, 80.2403f},
        {"css", 0.75f, 96.0459f},
        {"chain", 0.25f, 40},
        {"chain", 0.5f, 80},
        {"chain", 0.75f, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.animation << " at " << c.time);
        ASSERT_NE(PlayAlone(*a, c.animation), nullptr);
        a->AdvanceTime(c.time);
        EXPECT_NEAR(a->FindBone("root")->WorldPosition().x, c.x, 2e-3f);
    }
}

TEST_F(SkeletonArmature, TheLastKeyTweensBackToTheFirstWhileThePlayRepeats) {
    // swing: the root's x tweens from 0 to 50 over five frames, then back over the last five
    // while another play follows. round: the root turns from 0 to 180 clockwise, then on.
    const std::string animations = R"({"name": "swing", "duration": 10, "bone": [{"name": "root",
        "translateFrame": [{"duration": 5, "tweenEasing": 0, "x": 0},
                           {"duration": 5, "tweenEasing": 0, "x": 50}]}]},
      {"name": "round", "duration": 10, "bone": [{"name": "root", "rotateFrame": [
        {"duration": 5, "tweenEasing": 0, "rotate": 0, "clockwise": 1},
        {"duration": 5, "tweenEasing": 0, "rotate": 180, "clockwise": 1}]}]})";
    Armature* a = Build(WithAnimations(animations).c_str());
    ASSERT_NE(a, nullptr);
    struct Case {
        const char* animation;
        int playTimes;
        float time;
        glm::vec2 arm;
    } cases[] = {
        {"swing", 0, 0.25f, {35, 0}},
        {"swing", 0, 0.6f, {50, 0}},
        {"swing", 0, 0.75f, {35, 0}},
        {"swing", 0, 0.85f, {25, 0}},
        {"swing", 0, 1.75f, {35, 0}},  // every play
        {"swing", 2, 0.75f, {35, 0}},
        {"swing", 2, 1.75f, {60, 0}},  // the last play holds the last key
        {"swing", 1, 0.75f, {60, 0}},
        {"jump", 0, 0.75f, {18, 0}},  // a key without a tween holds
        {"round", 0, 0.25f, ArmAt(90)},
        // Back to the first key the way the last one says: clockwise, on round.
        {"round", 0, 0.75f, ArmAt(270)},
        {"round", 1, 0.75f, ArmAt(180)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.animation << " x" << c.playTimes << " at " << c.time);
        ASSERT_NE(PlayAlone(*a, c.animation, c.playTimes), nullptr);
        a->AdvanceTime(c.time);
        EXPECT_TRUE(Near(a->FindBone("arm")->WorldPosition(), c.arm));
    }
}

TEST_F(SkeletonArmature, ClockwiseKeysCountTurnsFromTheAngleReached) {
    // Each animation turns the root from its first key to the next over a second.
    auto turn = [](const char* name, float from, int clockwise, float to) {
        return std::string(R"({"name": ")") + name + R"(", "duration": 10, "bone": [{"name": "root",
            "rotateFrame": [{"duration": 10, "tweenEasing": 0, "rotate": )" +
               std::to_string(from) + R"(, "clockwise": )" + std::to_string(clockwise) +
               R"(}, {"duration": 0, "rotate": )" + std::to_string(to) + "}]}]}";
    };
    const std::string animations =
        turn("full", 0, 1, 360) + ", " + turn("over", 0, 1, 370) + ", " + turn("back", 0, -1, -360) + ", " +
        turn("twice", 0, 2, 90) + ", " + turn("late", 90, 1, 0) + ", " + turn("short", 170, 0, -170) + ", " +
        // 90 to 0 clockwise ends at 360, so 400 lies 40 further on.
        R"({"name": "after", "duration": 10, "bone": [{"name": "root", "rotateFrame": [
            {"duration": 5, "tweenEasing": 0, "rotate": 90, "clockwise": 1},
            {"duration": 5, "tweenEasing": 0, "rotate": 0, "clockwise": 1},
            {"duration": 0, "rotate": 400}]}]})";
    Armature* a = Build(WithAnimations(animations).c_str());
    ASSERT_NE(a, nullptr);
    struct Case {
        const char* animation;
        float time, degrees;
    } cases[] = {
        {"full", 0.25f, 90},  {"full", 0.5f, 180},  {"full", 0.75f, 270},  {"over", 0.5f, 185},
        {"back", 0.25f, -90}, {"spin", 0.5f, -135}, {"twice", 0.5f, 225},  {"late", 0.5f, 225},
        {"short", 0.5f, 180}, {"wrap", 0.5f, -45},  {"after", 0.25f, 225}, {"after", 0.75f, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.animation << " at " << c.time);
        ASSERT_NE(PlayAlone(*a, c.animation), nullptr);
        a->AdvanceTime(c.time);
        EXPECT_TRUE(Near(a->FindBone("arm")->WorldPosition(), ArmAt(c.degrees)));
    }
}

TEST_F(SkeletonArmature, ListenersMayPlayFromInsideAnEvent) {
    Armature* a = Build();
    ASSERT_NE(a, nullptr);
    // Each completion starts the next play, which fades the finished state out.
    int completions = 0;
    std::vector<std::string> names;
    a->Events.Add([&](const AnimationEvent& e) {
        if (e.Type != "complete") return;
        names.push_back(e.State->Name());
        if (++completions < 3)
            PlayAlone(*a, "move", 1);
        else
            PlayAlone(*a, "low");
    });
    PlayAlone(*a, "move", 1);
    for (int i = 0; i < 40; ++i) a->AdvanceTime(0.1f);
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(names, (std::vector<std::string>{"move", "move", "move"}));
    ASSERT_EQ(a->States().size(), 1u);
    EXPECT_EQ(a->States()[0]->Name(), "low");
}

TEST_F(SkeletonArmature, LayerOneBlendsOverLayerZeroByWeight) {
    Armature* a = Build();
    ASSERT_NE(a, nullptr);
    // Layer 0 holds the arm 4 further out and the root 3 down; layer 1 mixes a low and a high
    // arm (offsets 0 and 10) by weight, as lip-sync mixes its two mouths.
    struct Case {
        float low, high;
        float armX;
    } cases[] = {
        {1, 0, 10}, {0.5f, 0.5f, 15}, {0, 1, 20}, {0.25f, 0, 13}, {0, 0, 14}, {0.5f, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "low " << c.low << " high " << c.high);
        PlayAlone(*a, "hold");
        AnimationConfig low;
        low.Animation = "low";
        low.Layer = 1;
        low.Group = "speak_min";
        AnimationConfig high = low;
        high.Animation = "high";
        high.Group = "speak_max";
        AnimationState* l = a->Play(low);
        AnimationState* h = a->Play(high);
        ASSERT_TRUE(l && h);
        l->SetWeight(c.low);
        h->SetWeight(c.high);
        a->AdvanceTime(0.1f);
        EXPECT_TRUE(Near(a->FindBone("arm")->WorldPosition(), {c.armX, -3}));
        EXPECT_TRUE(Near(a->FindBone("root")->WorldPosition(), {0, -3}));  // layer 1 leaves it to layer 0
    }
}

TEST_F(SkeletonArmature, PlayFadesOutTheStatesItsModeNames) {
    Armature* a = Build();
    ASSERT_NE(a, nullptr);
    struct Case {
        FadeOutMode mode;
        std::vector<std::string> left;
    } cases[] = {
        {FadeOutMode::None, {"0", "0x", "1", "1x", "new"}},
        {FadeOutMode::SameLayer, {"1", "1x", "new"}},
        {FadeOutMode::SameGroup, {"0x", "1x", "new"}},
        {FadeOutMode::SameLayerAndGroup, {"0x", "1", "1x", "new"}},
        {FadeOutMode::All, {"new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PlayAlone(*a, "low");  // clears the states of the case before
        for (const char* name : {"0", "0x", "1", "1x"}) {
            AnimationConfig config;
            config.Animation = "low";
            config.Name = name;
            config.Layer = name[0] - '0';
            config.Group = name[1] ? "x" : "";
            config.FadeOut = FadeOutMode::None;
            ASSERT_NE(a->Play(config), nullptr);
        }
        AnimationConfig config;
        config.Animation = "high";
        config.Name = "new";
        config.FadeOut = c.mode;
        AnimationState* made = a->Play(config);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Name(), "new");
        EXPECT_EQ(made->Data().Name, "high");
        std::vector<std::string> left;
        for (AnimationState* s : a->States())
            if (s->Name() != "low") left.push_back(s->Name());  // the one PlayAlone started
        EXPECT_EQ(left, c.left);
    }
    AnimationConfig unknown;
    unknown.Animation = "fly";
    EXPECT_EQ(a->Play(unknown), nullptr);
    EXPECT_FALSE(a->HasAnimation("fly"));
    EXPECT_TRUE(a->HasAnimation("blink"));
}

TEST_F(SkeletonArmature, ResetToPoseReturnsBonesAndSlotsToThePose) {
    Armature* a = Build();
    ASSERT_NE(a, nullptr);
    struct Case {
        bool reset;
        glm::vec2 root;
        int face;
    } cases[] = {
        // The face returns to the display set from outside, not to the file's.
        {true, {0, 0}, 1},
        {false, {20, 10}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reset);
        PlayAlone(*a, "move");
        a->AdvanceTime(1);
        a->FindSlot("face")->SetDisplayIndex(1);
        AnimationConfig blink;
        blink.Animation = "blink";
        a->Play(blink);
        a->AdvanceTime(0.2f);
        ASSERT_EQ(a->FindSlot("face")->DisplayIndex(), -1);
        EXPECT_TRUE(Near(a->FindBone("root")->WorldPosition(), {20, 10}));  // no timeline: the pose stays
        AnimationConfig next;
        next.Animation = "armonly";
        next.ResetToPose = c.reset;
        a->Play(next);
        a->AdvanceTime(0.1f);
        EXPECT_TRUE(Near(a->FindBone("root")->WorldPosition(), c.root));
        EXPECT_EQ(a->FindSlot("face")->DisplayIndex(), c.face);
        EXPECT_TRUE(Near(a->FindBone("arm")->WorldPosition(), c.root + glm::vec2(11, 0)));
    }
}

TEST_F(SkeletonArmature, DisplayIndexDecidesWhichSlotsDraw) {
    Armature* a = Build();
    ASSERT_NE(a, nullptr);
    // body and face draw; the hat is hidden and the ghost's region is not in the atlas.
    EXPECT_EQ(QuadCount(*a), 2);
    struct Case {
        const char* slot;
        int index;
        int quads;
    } cases[] = {
        {"face", -1, 1}, {"face", 5, 1}, {"face", 1, 2}, {"hat", 0, 3}, {"hat", -1, 2}, {"ghost", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.slot << " " << c.index);
        a->FindSlot(c.slot)->SetDisplayIndex(c.index);
        EXPECT_EQ(QuadCount(*a), c.quads);
    }
    // A display timeline hides the face for its first half, then shows display 1.
    PlayAlone(*a, "blink");
    a->AdvanceTime(0.2f);
    EXPECT_EQ(QuadCount(*a), 1);
    a->AdvanceTime(0.5f);
    EXPECT_EQ(a->FindSlot("face")->DisplayIndex(), 1);
    EXPECT_EQ(QuadCount(*a), 2);
}

TEST_F(SkeletonArmature, DrawsOneQuadPerVisibleSlotInSlotOrder) {
    Armature* a = Build();
    ASSERT_NE(a, nullptr);
    a->FindSlot("hat")->SetDisplayIndex(0);
    a->GetGameObject().GetTransform().SetPosition({2, 1, 0});
    Step();
    const render::DrawCmd* cmd = LastDrawList().FindDraw("a");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->MainTexture, m_texture);
    const auto v = LastDrawList().VerticesOf(*cmd);
    ASSERT_EQ(v.size(), 12u);
    ASSERT_EQ(cmd->IndexCount, 18u);
    // Per quad: bottom-left, top-left, top-right, bottom-right; v = 0 is the image's bottom.
    struct Quad {
        glm::vec2 min, max;  // world, y-up
        glm::vec4 uv;        // u0, v0, u1, v1
        std::uint8_t alpha;
    } quads[] = {
        {{-6, -15}, {10, 17}, {0, 0, 0.25f, 1}, 255},                // body, centred on the root
        {{7, -2}, {17, 6}, {0.25f, 0.625f, 0.40625f, 0.875f}, 128},  // the trimmed smile on the arm
        {{8, -3}, {16, 5}, {0.625f, 0.75f, 0.75f, 1}, 255},          // hat
    };
    for (std::size_t q = 0; q < 3; ++q) {
        SCOPED_TRACE(q);
        const Quad& e = quads[q];
        const render::Vertex* x = &v[q * 4];
        EXPECT_TRUE(Near(glm::vec2(x[0].Position), e.min));
        EXPECT_TRUE(Near(glm::vec2(x[2].Position), e.max));
        EXPECT_TRUE(Near(glm::vec2(x[1].Position), {e.min.x, e.max.y}));
        EXPECT_TRUE(Near(glm::vec2(x[3].Position), {e.max.x, e.min.y}));
        EXPECT_TRUE(Near(x[0].Uv, {e.uv.x, e.uv.y}));
        EXPECT_TRUE(Near(x[1].Uv, {e.uv.x, e.uv.w}));
        EXPECT_TRUE(Near(x[2].Uv, {e.uv.z, e.uv.w}));
        EXPECT_TRUE(Near(x[3].Uv, {e.uv.z, e.uv.y}));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(x[i].Color.a, e.alpha);
    }
    const render::Bounds bounds = a->Bounds();
    EXPECT_TRUE(Near(glm::vec2(bounds.min()), {-6, -15}));
    EXPECT_TRUE(Near(glm::vec2(bounds.max()), {17, 17}));

    // A tint goes on the renderer's material, which keeps the atlas image; the shader
    // multiplies it with the slot colours the vertices carry.
    a->Material()->SetColor(render::Color(1, 0, 0, 1));
    Step();
    cmd = LastDrawList().FindDraw("a");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->Material.GetColor(), render::Color(1, 0, 0, 1));
    EXPECT_EQ(cmd->MainTexture, m_texture);
    EXPECT_EQ(LastDrawList().VerticesOf(*cmd)[4].Color.a, 128);
}

TEST_F(SkeletonArmature, FrameLoopAdvancesEnabledActiveArmatures) {
    Armature* a = Build();
    ASSERT_NE(a, nullptr);
    AnimationState* s = PlayAlone(*a, "hold");
    Frames(30);  // 1/60 s each
    EXPECT_NEAR(s->CurrentTime(), 0.5f, 1e-3f);
    a->GetGameObject().SetActive(false);
    Frames(30);
    a->GetGameObject().SetActive(true);
    a->SetEnabled(false);
    Frames(30);
    EXPECT_NEAR(s->CurrentTime(), 0.5f, 1e-3f);
    a->SetEnabled(true);
    s->GotoAndStopByProgress(1);
    Frames(5);
    EXPECT_FLOAT_EQ(s->CurrentTime(), s->TotalTime());
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(SkeletonArmature, BuildPlaysTheDefaultAnimationAndRefusesMissingPieces) {
    std::string withDefault = kSkeleton;
    // Closes the animation list and opens the actions, whose list the file's end closes.
    withDefault.insert(withDefault.rfind("]}]}"), R"(], "defaultActions": [{"gotoAndPlay": "hold"})");
    Armature* a = Build(withDefault.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->States().size(), 1u);
    EXPECT_EQ(a->States()[0]->Name(), "hold");
    EXPECT_EQ(a->States()[0]->PlayTimes(), 0);
    EXPECT_EQ(a->GetGameObject().Name(), "a");
    EXPECT_EQ(a->SharedMaterial()->MainTexture(), m_texture);

    struct Case {
        const char *armature, *data, *atlas, *reason;
    } cases[] = {
        {"a", "nope", "", "no skeleton data named 'nope'"},
        {"b", "t", "", "has no such armature"},
        {"a", "t", "other", "no texture atlas named 'other'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(m_factory.BuildArmatureComponent(c.armature, c.data, {}, c.atlas), nullptr);
        EXPECT_TRUE(Log().Contains(c.reason)) << Log().Tail();
    }
}

TEST_F(SkeletonArmature, DemoCharacterHasItsAnimationsExpressionsAndOutfits) {
    const std::filesystem::path dir = std::filesystem::path(SORVANE_SOURCE_DIR) / "content/demo/chara";
    auto read = [&](const char* name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto json = formats::Json::Parse(text.str());
        EXPECT_TRUE(json.Ok()) << name;
        return json ? *json : formats::JsonValue();
    };
    auto data = Factory::ParseSkeletonData(read("mia_ske.json"), "chara/mia_ske.json");
    ASSERT_TRUE(data.Ok()) << data.Message();
    auto atlas = Factory::ParseTextureAtlasData(read("mia_tex.json"), "chara/mia_ske.json");
    ASSERT_TRUE(atlas.Ok()) << atlas.Message();
    EXPECT_EQ((*atlas)->ImagePath, "mia_tex.png");
    auto texture = render::Texture::Create(128, 256, render::TextureFormat::RGBA32, false, "mia_tex");
    ASSERT_TRUE(texture.Ok());
    (*atlas)->Material = std::make_shared<render::Material>("UI/Default", "mia_tex_UI_Mat");
    (*atlas)->Material->SetMainTexture(*texture);
    m_factory.AddSkeletonData(*data, "chara/mia_ske.json");
    m_factory.AddTextureAtlasData(*atlas, "chara/mia_ske.json");
    Armature* mia = m_factory.BuildArmatureComponent("mia", "chara/mia_ske.json");
    ASSERT_NE(mia, nullptr);

    struct Anim {
        const char* name;
        int playTimes;
    } anims[] = {{"idle", 0}, {"speak_min", 0}, {"speak_max", 0}, {"speak_stop", 1}, {"wave", 1}};
    for (const Anim& a : anims) {
        const AnimationData* d = mia->Data().FindAnimation(a.name);
        ASSERT_NE(d, nullptr) << a.name;
        EXPECT_EQ(d->PlayTimes, a.playTimes) << a.name;
    }
    // Every display has its region, and the tags the canvas picks by are there.
    const SkinData& skin = mia->Data().Skins.at(0);
    auto displayNames = [&](const char* slot) {
        std::string names;
        for (const DisplayData& d : skin.DisplaysOf(slot)) {
            EXPECT_NE((*atlas)->Regions.Find(d.Path), nullptr) << d.Path;
            names += d.Name + " ";
        }
        return names;
    };
    for (const char* slot : {"body", "head", "face", "mouth", "arm"})
        ASSERT_NE(mia->FindSlot(slot), nullptr) << slot;
    for (auto [slot, tag] : {std::pair{"face", "smile"},
                             {"face", "angry"},
                             {"body", "casual"},
                             {"body", "formal"},
                             {"arm", "casual"},
                             {"arm", "formal"}})
        EXPECT_NE(displayNames(slot).find(tag), std::string::npos) << slot << " " << tag;
    EXPECT_EQ(QuadCount(*mia), 5);

    // She stands on her origin, tall enough for the stage; idle sways her head and arm.
    ASSERT_FALSE(mia->States().empty());
    EXPECT_EQ(mia->States()[0]->Name(), "idle");
    const render::Bounds b = mia->Bounds();
    EXPECT_NEAR(b.min().y, 0, 1);
    EXPECT_GT(b.size().y, 600);
    const float head0 = mia->FindBone("head")->WorldRotationDegrees();
    const float arm0 = mia->FindBone("arm")->WorldRotationDegrees();
    mia->AdvanceTime(1);
    EXPECT_GT(std::abs(mia->FindBone("head")->WorldRotationDegrees() - head0), 3);
    EXPECT_GT(std::abs(mia->FindBone("arm")->WorldRotationDegrees() - arm0), 3);
    // The two speaking states show different mouths.
    int mouths[2];
    for (int i = 0; i < 2; ++i) {
        AnimationConfig c;
        c.Animation = i ? "speak_max" : "speak_min";
        c.Layer = 1;
        c.Group = c.Animation;
        mia->Play(c);
        mia->AdvanceTime(0.1f);
        mouths[i] = mia->FindSlot("mouth")->DisplayIndex();
    }
    EXPECT_NE(mouths[0], mouths[1]);
}
