// What moves on the canvas: animated moves, curve animations, frame sequences, texture scrolls,
// camera-scale fades and breathing, the skip push, and the skeletal side with the demo
// character (armatures, slot tags, animation callbacks, lip-sync from level files).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "canvas/testing/LiveCanvas.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeleton/Skeleton.h"

namespace {

using canvas_test::LiveCanvas;
using canvas_test::Present;
using platform::render::SpriteRenderer;
namespace skel = platform::skeleton;

using canvas_test::SourceFile;

// A lip-sync level file: header (any, version, rate, count), then `stored` levels.
std::vector<std::uint8_t> LevelFile(std::uint32_t version, std::int16_t rate, std::int16_t count,
                                    const std::vector<float>& stored) {
    // The first four bytes stay 0. Version goes to offset 4, rate to 8 and count to 10, all in the
    // byte order of the machine running the test.
    std::vector<std::uint8_t> b(12, 0);
    std::memcpy(b.data() + 4, &version, 4);
    std::memcpy(b.data() + 8, &rate, 2);
    std::memcpy(b.data() + 10, &count, 2);
    // The count in the header is not derived from these levels, so a test can build a file that
    // claims more levels than it holds.
    for (float f : stored) {
        std::uint8_t raw[4];
        std::memcpy(raw, &f, 4);
        b.insert(b.end(), raw, raw + 4);
    }
    return b;
}

class CanvasMotionTest : public LiveCanvas {
protected:
    // Copies the demo character from the source tree into the fixture's resources under "chara/".
    // It has to run before an object with a dragonbones node is built, as the node reads these
    // files by name.
    void PutCharacter() {
        for (const char* f : {"mia_ske.json", "mia_tex.json", "mia_tex.png"})
            Put(std::string("chara/") + f, SourceFile(std::string("content/demo/chara/") + f));
    }
    // Walks the object and its descendants and keeps the first armature met. With several
    // armatures below the root, the others are ignored.
    static skel::Armature& ArmatureOf(Object& root) {
        skel::Armature* found = nullptr;
        root.ForEach([&](Object& o) {
            if (!found) found = o.Armature.Get();
        });
        return Present(found, "armature");
    }
    // Lists only the states that are playing now, so a finished or stopped animation drops out
    // even if its state is still held.
    static std::vector<std::string> PlayingStates(skel::Armature& a) {
        std::vector<std::string> out;
        for (skel::AnimationState* s : a.States())
            if (s->IsPlaying()) out.push_back(s->Name());
        return out;
    }
    static bool Shown(Object& o) { return o.Transform.Visible; }
};

TEST_F(CanvasMotionTest, MoveIsLinearInPlaceAndGeometricInScale) {
    ASSERT_TRUE(LoadCanvas(R"(<image name="pic" w="1" h="1"/>)"));
    Entity& e = Add("obj", "pic");
    int done = 0;
    // The move goes from (0, 0) at scale 1 to (100, -40) at scale 4 in 500 ms.
    ASSERT_TRUE(Manager::SetPos("obj", glm::vec2(100, -40), 4.0f, 0.5f, [&done] { ++done; }));
    e.Tick(250);
    EXPECT_FLOAT_EQ(e.Transform.Position.x, 50);
    EXPECT_FLOAT_EQ(e.Transform.Position.y, -20);
    // Half-way the scale is the square root of 4, which is 2. A linear blend would give 2.5.
    EXPECT_NEAR(e.Transform.Scale.y, 2.0f, 1e-5f);
    e.Tick(250);  // exactly the duration: not finished yet
    EXPECT_EQ(done, 0);
    // One millisecond past the duration ends the move: the callback runs once, the frame action is
    // cleared and the target values are reached.
    e.Tick(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(e.FrameAction, nullptr);
    EXPECT_FLOAT_EQ(e.Transform.Position.x, 100);
    EXPECT_NEAR(e.Transform.Scale.y, 4.0f, 1e-5f);

    // A duration of 0 places the object and runs the callback before the call returns, with no
    // tick needed.
    ASSERT_TRUE(Manager::SetPos("obj", glm::vec2(7, 8), 0.5f, 0.0f, [&done] { ++done; }));
    EXPECT_EQ(done, 2);
    EXPECT_FLOAT_EQ(e.Transform.Position.x, 7);
    EXPECT_FLOAT_EQ(e.Transform.Scale.y, 0.5f);
}

TEST_F(CanvasMotionTest, FrameStepAdvancesMotionByTheFramesMilliseconds) {
    ASSERT_TRUE(LoadCanvas(R"(<image name="pic" w="1" h="1"/>)"));
    Entity& e = Add("obj", "pic");
    // Fixes the frame length at 0.1 s, so three frames are 300 ms of a 1000 ms move over 1000
    // units.
    Clock().SetStep(0.1);
    ASSERT_TRUE(Manager::SetPos("obj", glm::vec2(1000, 0), 1.0f, 1.0f, nullptr));
    Frames(3);
    // The tolerance of one unit is worth one millisecond of this move.
    EXPECT_NEAR(e.Transform.Position.x, 300, 1.0f);
}

TEST_F(CanvasMotionTest, CurveAnimationEndsOnTheFrameAfterItsLength) {
    Put("anim/slide.xml", R"(<animation loop="false"><curve name="pos" type="vec2"><k t="0" x="0" y="0"/>
        <k t="1.0" x="100" y="0"/></curve><curve name="alpha" type="float"><k t="0" v="1"/>
        <k t="1.0" v="0"/></curve></animation>)");
    Put("anim/long.xml", R"(<animation loop="false"><curve name="pos" type="vec2"><k t="0" x="0" y="0"/>
        <k t="20" x="2000" y="0"/></curve></animation>)");
    ASSERT_TRUE(LoadCanvas(R"(<image name="pic" w="1" h="1"/>)"));
    Entity& e = Add("obj", "pic");
    int done = 0;
    auto count = [&done] { ++done; };

    // The call still returns true, so the result does not tell whether an animation was started.
    ASSERT_TRUE(Manager::SetAnim("obj", "anim/slide.xml", 1, 1, count));  // no armature, layer 1: nothing
    EXPECT_EQ(e.FrameAction, nullptr);
    // A curve file that cannot be found counts as finished at once. The single callback seen so
    // far belongs to this call, not to the one on layer 1.
    ASSERT_TRUE(Manager::SetAnim("obj", "anim/missing.xml", 1, 0, count));
    EXPECT_EQ(done, 1);

    ASSERT_TRUE(Manager::SetAnim("obj", "anim/slide.xml", 1, 0, count));
    // Half of the one second curve: x is 50 of 100, and alpha has dropped from 1 to 0.5 on the
    // sprite's material.
    e.Tick(500);
    EXPECT_FLOAT_EQ(e.Transform.Position.x, 50);
    EXPECT_NEAR(LeafComponents<SpriteRenderer>(e)[0]->Material()->GetColor().a, 0.5f, 1e-5f);
    e.Tick(500);
    // The total is now 1016 ms, past the curve's end at 1000, but the callback waits for the next
    // tick.
    e.Tick(16);
    EXPECT_EQ(done, 1);
    e.Tick(16);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(e.FrameAction, nullptr);

    // Skipping pushes the entity's own motion 9 seconds, which does not end a 20-second one.
    ASSERT_TRUE(Manager::SetPos("obj", glm::vec2(0, 0), 1.0f));
    ASSERT_TRUE(Manager::SetAnim("obj", "anim/long.xml", 1, 0, count));
    Manager::FinishAnimations();
    // The curve moves 2000 units in 20 s, or 100 a second, so 9 s bring it to 900. The callback
    // has not run and the action stays in place to play the rest.
    EXPECT_FLOAT_EQ(e.Transform.Position.x, 900);
    EXPECT_EQ(done, 2);
    EXPECT_NE(e.FrameAction, nullptr);
}

TEST_F(CanvasMotionTest, AnimationNodePlaysItsCurveOnEachChild) {
    Put("anim/spin.xml", R"(<animation loop="true"><curve name="rot" type="float"><k t="0" v="0"/>
        <k t="1" v="90"/></curve></animation>)");
    ASSERT_TRUE(LoadCanvas(R"(<animation name="spin" path="anim/spin.xml"><image name="a" w="1" h="1"/>
        <image name="b" w="1" h="1"/></animation>)"));
    Entity& e = Add("obj", "spin");
    // A quarter of a second into a curve that turns 90 degrees in one second gives 22.5 degrees,
    // and both children must show it.
    Clock().SetStep(0.25);
    Step();
    for (const char* part : {"a", "b"})
        EXPECT_NEAR(Named(e, part)[0]->Transform.Rotation.z, 22.5f, 0.01f) << part;
}

TEST_F(CanvasMotionTest, SequenceShowsOneChildPerFrame) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "once");
        ASSERT_TRUE(LoadCanvas(std::string(R"(<sequence name="seq" times="0.5;0.5" loop=")") +
                               (loop ? "true" : "false") +
                               R"("><image name="a" w="1" h="1"/><image name="b" w="1" h="1"/></sequence>
                               <sequence name="still"><image name="c" w="1" h="1"/></sequence>)"));
        // A sequence without times builds none of its children.
        EXPECT_TRUE(Named(Add("still", "still"), "c").empty());
        Entity& e = Add("obj", "seq");
        // Both children exist from the start and the sequence only switches their visibility, so
        // these references hold for all the ticks.
        Object& a = *Named(e, "a")[0];
        Object& b = *Named(e, "b")[0];
        // The times add up to 499, 500, 1000 and 1500 ms. At exactly 500 the second child takes
        // over. At 1000 a loop returns to the first child while a single run stays on the last,
        // and at 1500 both show the second again.
        struct Frame {
            std::int32_t dt;
            bool a, b;
        } frames[] = {{499, true, false}, {1, false, true}, {500, loop, !loop}, {500, false, true}};
        for (const Frame& f : frames) {
            e.Tick(f.dt);
            EXPECT_EQ(Shown(a), f.a);
            EXPECT_EQ(Shown(b), f.b);
        }
    }
}

TEST_F(CanvasMotionTest, ScrollOffsetWrapsWithTheSignOfItsSpeed) {
    // At 0.5 a second the offset reaches 1.0 after two seconds and wraps to 0. At 0.75 it reaches
    // 1.5 and wraps to 0.5. A negative speed keeps its sign, giving -0.5 and not 0.5 after one
    // second.
    struct Case {
        const char* speed;
        float after1s, after2s;
    } cases[] = {{"0.5", 0.5f, 0.0f}, {"-0.5", -0.5f, 0.0f}, {"0.75", 0.75f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        ASSERT_TRUE(
            LoadCanvas(std::string(R"(<scroll name="sky" speedx=")") + c.speed +
                       R"(" perspx="0.25" scaley="2"><image name="clouds" w="10" h="10"/></scroll>)"));
        Entity& e = Add("obj", "sky");
        auto sprites = LeafComponents<SpriteRenderer>(e);
        ASSERT_EQ(sprites.size(), 1u);
        const auto& m = sprites[0]->Material();
        EXPECT_EQ(m->Shader(), "Custom/ScrollTexture");
        // The shader gets 1 minus the perspective, so 0.25 becomes 0.75.
        EXPECT_EQ(m->GetVector("_Perspective"), glm::vec4(1, 1, 1, 0.75f));
        // The scale is passed as its inverse: scaley 2 becomes 1 / 2, and the missing scalex
        // counts as 1.
        EXPECT_EQ(m->GetVector("_Scale"), glm::vec4(1, 0.5f, 0, 0));
        e.Tick(1000);
        // The offset is written to the same material on each tick, so the reference taken above
        // sees every change.
        EXPECT_NEAR(m->GetVector("_Offset").x, c.after1s, 1e-4f);
        e.Tick(1000);
        EXPECT_NEAR(m->GetVector("_Offset").x, c.after2s, 1e-4f);
    }
}

TEST_F(CanvasMotionTest, CameraAlphaFollowsTheCameraScale) {
    ASSERT_TRUE(LoadCanvas(R"(<cameraalpha name="mist" scaleFrom="1" scaleTo="2" scaleAlphaFrom="1"
        scaleAlphaTo="0"><node name="n"><image name="a" w="1" h="1"/></node></cameraalpha>)"));
    Entity& e = Add("obj", "mist");
    // With alpha going from 1 to 0 between the scales 1 and 2, a zoom of 1.5 gives 0.5. Outside
    // that range alpha is held at the nearer end: 0 at zoom 4 and 1 at zoom 0.5. The image sits
    // below an inner node, so the fade has to reach deeper than direct children.
    for (float zoom : {1.5f, 4.0f, 0.5f}) {
        Manager::SetCameraScale(zoom);
        e.Tick(16);
        EXPECT_FLOAT_EQ(LeafComponents<SpriteRenderer>(e)[0]->GetColor().a,
                        std::clamp(2.0f - zoom, 0.0f, 1.0f));
    }
}

TEST_F(CanvasMotionTest, BreathDisplacesEachSpriteWithinTheLargestImage) {
    Put("tex/height.tga", canvas_test::Tga(2, 2, {255, 255, 255, 255}));
    Put("tex/body.tga", canvas_test::Tga(4, 4, std::vector<std::uint8_t>(16, 255)));
    // The body covers the larger area, so its rectangle is the frame in which the arm's share of
    // the height map is worked out.
    ASSERT_TRUE(LoadCanvas(R"(<breath name="br" heightmap="tex/height.tga" weightRX="2" speedR="1">
        <image name="body" path="tex/body.tga" w="100" h="200"/>
        <image name="arm" path="tex/body.tga" x="25" y="50" w="50" h="50"/></breath>)"));
    Entity& e = Add("obj", "br");
    const auto& arm = LeafComponents<SpriteRenderer>(*Named(e, "arm")[0]);
    ASSERT_EQ(arm.size(), 1u);
    const auto& m = arm[0]->Material();
    EXPECT_EQ(m->Shader(), "Custom/Displace");
    EXPECT_NE(m->GetTexture("_HeightTex"), nullptr);
    // The arm's rectangle (corner (0, 25), 50 x 50) within the body's ((-50, -100), 100 x 200).
    EXPECT_EQ(m->GetVector("_HTCTransform"), glm::vec4(0.5f, 0.625f, 0.5f, 0.25f));
    e.Tick(400);
    const float r = m->GetVector("_OffsetRG").x;
    // Without this check a sprite that did not move at all would pass the limit below.
    EXPECT_NE(r, 0.0f);
    EXPECT_LE(std::abs(r), 0.5f + 1e-6f);  // weight 2 pixels of a 4-pixel texture
}

// ---- Skeletal

TEST_F(CanvasMotionTest, ArmatureBuildsWithItsSlotTagsAndTagNodesAfterIt) {
    PutCharacter();
    // Tags act on what is already built when their node is reached. In "before" the target does
    // not exist yet, so the face keeps display 0; in "after" it switches to 1. The slotTags of the
    // armature node apply while it is being built.
    ASSERT_TRUE(LoadCanvas(R"(
        <node name="before"><dragonbonestags target="mia" tags="face:angry"/>
          <dragonbones name="mia" path="chara/mia_ske.json" armature="mia" animation="idle"/></node>
        <node name="after"><dragonbones name="mia" path="chara/mia_ske.json" armature="mia" animation="idle"
            slotTags="body:formal,arm:formal"/><dragonbonestags target="mia" tags="face:angry"/></node>)"));
    struct Case {
        const char* node;
        int face, body, arm;
    } cases[] = {{"before", 0, 0, 0}, {"after", 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        Entity& e = Add(c.node, c.node);
        skel::Armature& a = ArmatureOf(e);
        EXPECT_EQ(a.GetGameObject().Name(), "mia");
        EXPECT_EQ(a.FindSlot("face")->DisplayIndex(), c.face);
        EXPECT_EQ(a.FindSlot("body")->DisplayIndex(), c.body);
        EXPECT_EQ(a.FindSlot("arm")->DisplayIndex(), c.arm);
        // Choosing displays by tag must not disturb the idle animation.
        EXPECT_EQ(PlayingStates(a), (std::vector<std::string>{"idle"}));
    }
}

TEST_F(CanvasMotionTest, SkeletalAnimationCallsBackAfterAllItsPlays) {
    PutCharacter();
    ASSERT_TRUE(
        LoadCanvas(R"(<dragonbones name="mia" path="chara/mia_ske.json" armature="mia" animation="idle"/>)"));
    Entity& e = Add("mia", "mia");
    skel::Armature& a = ArmatureOf(e);
    int done = 0;
    auto count = [&done] { ++done; };
    // Two plays last 3 s, and the end falls between the 150th and the 190th frame checked below.
    ASSERT_TRUE(Manager::SetAnim("mia", "wave", 2, 0, count));  // 1.5 s a play
    Frames(150);
    EXPECT_EQ(done, 0);
    Frames(40);
    EXPECT_EQ(done, 1);
    // Running on shows that the callback belongs to this one request and is not repeated.
    Frames(200);
    EXPECT_EQ(done, 1);

    // A play count of -1 stops the animations and drops the callback without running it, which the
    // final count of 2 confirms.
    ASSERT_TRUE(Manager::SetAnim("mia", "wave", -1, 0, count));
    EXPECT_TRUE(PlayingStates(a).empty());
    // The callback is kept on the child that owns the armature, not on the entity.
    EXPECT_EQ(e.Children->front()->OnAnimComplete, nullptr);

    ASSERT_TRUE(Manager::SetAnim("mia", "wave", 1, 0, count));
    Frames(2);
    Manager::FinishAnimations();  // runs the finite animation to its end
    EXPECT_EQ(done, 2);
}

TEST_F(CanvasMotionTest, LipSyncBlendsTheMouthUntilTheLevelsRunOut) {
    PutCharacter();
    // At 30 levels a second, 60 levels last 2 s.
    std::vector<float> levels(60, 0.25f);
    levels[1] = 0.75f;
    Put("voice/good.lvl", LevelFile(1, 30, 60, levels));
    ASSERT_TRUE(
        LoadCanvas(R"(<dragonbones name="mia" path="chara/mia_ske.json" armature="mia" animation="idle"/>)"));
    Entity& e = Add("mia", "mia");
    Object& mia = *e.Children->front();
    // The last argument is a gain applied to the levels as they are loaded: 0.25 * 2 = 0.5, and
    // 0.75 * 2 = 1.5 is cut to 1.
    ASSERT_TRUE(Manager::SetSpeak("mia", std::string("voice/good.lvl"), 2.0f));
    ASSERT_TRUE(mia.Speak.has_value());
    EXPECT_FLOAT_EQ(mia.Speak->Levels[0], 0.5f);
    EXPECT_FLOAT_EQ(mia.Speak->Levels[1], 1.0f);  // doubled, capped at 1
    e.Tick(50);                                   // 1.5 levels in: half-way from 0.5 to 1
    // The level is the weight of the open-mouth state, and the other state gets what is left, so
    // the two add up to 1.
    EXPECT_NEAR(mia.Speak->MaxState->Weight(), 0.75f, 1e-4f);
    EXPECT_NEAR(mia.Speak->MinState->Weight(), 0.25f, 1e-4f);
    // 1950 ms is level 58.5 of 60, so lip-sync is still running. The next 50 ms reach level 60 and
    // end it.
    e.Tick(1900);
    EXPECT_TRUE(mia.Speak.has_value());
    e.Tick(50);
    EXPECT_FALSE(mia.Speak.has_value());
    const auto playing = PlayingStates(ArmatureOf(e));
    // When the levels run out a closing animation takes over, so the mouth is not left at its last
    // blend.
    EXPECT_NE(std::find(playing.begin(), playing.end(), "speak_stop"), playing.end());
}

TEST_F(CanvasMotionTest, BrokenLevelFilesGiveNoLipSync) {
    PutCharacter();
    // "short" claims 3 levels but stores 2, and "header only" has 8 bytes where the header alone
    // needs 12.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"version 2", LevelFile(2, 30, 2, {0.5f, 0.5f})},
        {"rate 0", LevelFile(1, 0, 2, {0.5f, 0.5f})},
        {"count 0", LevelFile(1, 30, 0, {})},
        {"short", LevelFile(1, 30, 3, {0.5f, 0.5f})},
        {"header only", std::vector<std::uint8_t>(8, 1)},
    };
    ASSERT_TRUE(
        LoadCanvas(R"(<dragonbones name="mia" path="chara/mia_ske.json" armature="mia" animation="idle"/>)"));
    Put("voice/good.lvl", LevelFile(1, 30, 2, {0.5f, 0.5f}));
    Entity& e = Add("mia", "mia");
    Object& mia = *e.Children->front();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case first starts a good file, so there is a running lip-sync for the bad one to
        // stop.
        ASSERT_TRUE(Manager::SetSpeak("mia", std::string("voice/good.lvl"), 1.0f));
        ASSERT_TRUE(mia.Speak.has_value());
        Put("voice/bad.lvl", c.bytes);
        // The call returns true for a broken file as well. Compared with the unknown id in the
        // manager's tests, the result tells that the object was found, not that it speaks.
        ASSERT_TRUE(Manager::SetSpeak("mia", std::string("voice/bad.lvl"), 1.0f));
        EXPECT_FALSE(mia.Speak.has_value());  // and the earlier one is stopped
    }
    // A level file named by a path is asked of the resource provider only.
    ASSERT_TRUE(Manager::SetSpeak("mia", std::string("/etc/hostname"), 1.0f));
    EXPECT_FALSE(mia.Speak.has_value());
    EXPECT_EQ(provider->Reads["/etc/hostname"], 1);
}

TEST_F(CanvasMotionTest, BadSkeletonFailsOnlyItsArmatureWithAReason) {
    PutCharacter();
    // The slot hangs on a bone that the skeleton does not define, so the file is readable JSON but
    // no armature can be built from it.
    Put("chara/bad_ske.json", R"({"name":"bad","armature":[{"name":"bad","bone":[{"name":"root"}],
        "slot":[{"name":"s","parent":"nobone"}]}]})");
    Put("chara/bad_tex.json", R"({"imagePath":"mia_tex.png","SubTexture":[]})");
    ASSERT_TRUE(
        LoadCanvas(R"(<node name="pair"><dragonbones name="bad" path="chara/bad_ske.json" armature="bad"/>
        <image name="pic" w="1" h="1"/><dragonbones name="mia" path="chara/mia_ske.json" armature="mia"/></node>)"));
    Entity& e = Add("obj", "pair");
    // The object for the failed node is still made, just without an armature, and the siblings
    // after it are built as usual.
    EXPECT_FALSE(Named(e, "bad")[0]->Armature);
    EXPECT_TRUE(Named(e, "mia")[0]->Armature);
    EXPECT_EQ(LeafComponents<SpriteRenderer>(e).size(), 1u);
    // The log has to name the file that failed. Its tail is printed if the check does not hold.
    EXPECT_TRUE(Log().Contains("chara/bad_ske.json")) << Log().Tail();
}

}  // namespace
