// The skeleton and atlas readers: what a small file becomes, and the reasons bad files fail
// with (a broken reference, a wrong kind, an over-long timeline, an absurd count).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/formats/Json.h"
#include "platform/skeleton/Skeleton.h"

using namespace platform;
using namespace platform::skeleton;

namespace {

// Text that doesn't parse is reported here along with the text itself, using EXPECT because
// gtest's ASSERT macros can't be used in a function that returns a value. The caller then gets a
// default JsonValue, so the test runs on to the reader instead of stopping here.
formats::JsonValue ParseJson(std::string_view text) {
    auto json = formats::Json::Parse(text);
    EXPECT_TRUE(json.Ok()) << (json ? "" : json.Message()) << "\n" << text;
    return json ? *json : formats::JsonValue();
}

// A skeleton file of one armature "a" with the given members.
std::string Skeleton(std::string_view armatureMembers) {
    // The doubled braces are fmt's escape for literal ones, and the lone {} takes the members.
    // Braces inside armatureMembers are copied as they are, so callers write plain JSON. The
    // argument must hold at least one member, or the comma after "a" would be left trailing and
    // the JSON would not parse.
    return fmt::format(R"({{"frameRate": 30, "name": "s", "armature": [{{"name": "a", {}}}]}})",
                       armatureMembers);
}

// A bare member list without enclosing braces, so tests can join more members to it with ", ". The
// parent stands before its child, an order the reader insists on.
constexpr std::string_view kBones = R"("bone": [{"name": "root"}, {"name": "arm", "parent": "root"}])";
// The slot hangs on "arm", so this text needs kBones beside it. Its two displays make 0 and 1 the
// valid indices, which is why the bad cases below ask for 2.
constexpr std::string_view kSlots =
    R"("slot": [{"name": "face", "parent": "arm"}],
       "skin": [{"slot": [{"name": "face", "display": [{"name": "smile"}, {"name": "angry"}]}]}])";

}  // namespace

TEST(SkeletonReader, ReadsBonesSlotsSkinsAnimationsAndDefaults) {
    // The armature's own frameRate of 12 differs from the 30 that Skeleton() writes at file level,
    // so the checks can tell which of the two wins.
    const std::string text = Skeleton(R"(
        "frameRate": 12,
        "bone": [{"name": "root"},
                 {"name": "arm", "parent": "root", "length": 30,
                  "transform": {"x": 1, "y": 2, "skX": 30, "skY": 30, "scX": 2, "scY": 0.5}}],
        "slot": [{"name": "body", "parent": "root"},
                 {"name": "face", "parent": "arm", "displayIndex": 1, "color": {"aM": 50, "rM": 0}}],
        "skin": [{"name": "", "slot": [
                   {"name": "face", "display": [
                     {"name": "smile", "path": "faces/smile", "transform": {"x": 3}, "pivot": {"x": 0, "y": 1}},
                     {"type": "mesh", "name": "angry_mesh"}]}]}],
        "animation": [{"name": "wave", "duration": 20, "playTimes": 0,
                       "bone": [{"name": "arm",
                                 "translateFrame": [{"duration": 10, "tweenEasing": 0, "x": 5}, {"duration": 10}],
                                 "rotateFrame": [{"duration": 20, "curve": [0.5, 0, 0.5, 1], "rotate": 45, "clockwise": 1}]}],
                       "slot": [{"name": "face", "displayFrame": [{"duration": 5, "value": -1}, {"duration": 15}],
                                 "colorFrame": [{"duration": 20, "value": {"gM": 25}}]}]}],
        "defaultActions": [{"gotoAndPlay": "wave"}])");
    // The name passed in differs from the file's own "s", and the scale differs from 1, so both
    // can be traced to the arguments.
    auto parsed = Factory::ParseSkeletonData(ParseJson(text), "chara/s_ske.json", 2);
    ASSERT_TRUE(parsed.Ok()) << parsed.Message();
    // The first dereference opens the result and the second the pointer it holds. The reference is
    // good only while parsed lives, and the ASSERT above must come first.
    const SkeletonData& d = **parsed;
    EXPECT_EQ(d.Name, "chara/s_ske.json");
    EXPECT_EQ(d.Scale, 2);
    ASSERT_EQ(d.Armatures.size(), 1u);
    const ArmatureData& a = d.Armatures[0];
    EXPECT_EQ(a.FrameRate, 12);
    ASSERT_EQ(a.Bones.size(), 2u);
    // Parents are stored as indices into Bones, so 0 is "root".
    EXPECT_EQ(a.Bones[1].Parent, 0);
    // The length stays 30 as written although the scale is 2: the scale is recorded in the data,
    // not multiplied in here.
    EXPECT_EQ(a.Bones[1].Length, 30);
    EXPECT_EQ(a.Bones[1].Transform.SkewX, 30);
    EXPECT_EQ(a.Bones[1].Transform.ScaleY, 0.5f);
    ASSERT_EQ(a.Slots.size(), 2u);
    EXPECT_EQ(a.Slots[1].Bone, 1);
    EXPECT_EQ(a.Slots[1].DisplayIndex, 1);
    // The file gives colour multipliers in percent: aM 50 becomes 0.5 and rM 0 becomes 0, while
    // the missing gM and bM count as full, 1.
    EXPECT_EQ(a.Slots[1].Color, render::Color(0, 1, 1, 0.5f));
    const auto& displays = a.Skins.at(0).DisplaysOf("face");
    ASSERT_EQ(displays.size(), 2u);  // the mesh keeps its place, undrawn
    EXPECT_EQ(displays[0].Path, "faces/smile");
    EXPECT_EQ(displays[0].Pivot, glm::vec2(0, 1));
    EXPECT_TRUE(displays[0].Drawable);
    // With no "path" written, the display's name serves as its path.
    EXPECT_EQ(displays[1].Path, "angry_mesh");
    EXPECT_FALSE(displays[1].Drawable);
    // A slot the skin doesn't mention gives an empty list, not an error.
    EXPECT_TRUE(a.Skins[0].DisplaysOf("body").empty());

    const AnimationData* wave = a.FindAnimation("wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->PlayTimes, 0);
    // Durations are counted in frames: 20 frames at the armature's 12 per second make about 1.67
    // seconds. At the file's 30 it would be 0.67.
    EXPECT_FLOAT_EQ(wave->DurationSeconds(), 20.0f / 12.0f);
    ASSERT_EQ(wave->Bones.size(), 1u);
    const BoneTimeline& t = wave->Bones[0];
    ASSERT_EQ(t.Translate.size(), 2u);
    // An easing of 0 is a value that is present, which differs from no easing at all. Comparing
    // the optional with 0.0f fails if it is empty.
    EXPECT_EQ(t.Translate[0].TweenEasing, 0.0f);
    EXPECT_FALSE(t.Translate[1].TweenEasing.has_value());  // no tween written: the value jumps
    // A frame's start is the sum of the durations before it, here the first frame's 10.
    EXPECT_EQ(t.Translate[1].Start, 10);
    // A missing "x" reads as 0 and does not carry over the 5 of the frame before.
    EXPECT_EQ(t.Translate[1].X, 0);
    ASSERT_EQ(t.Rotate.size(), 1u);
    EXPECT_EQ(t.Rotate[0].TweenEasing, 0.0f);  // a curve tweens, eased by its points
    // The flat list of four numbers is paired into two points, (0.5, 0) and (0.5, 1). The extra
    // parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(t.Rotate[0].Curve, (std::vector<glm::vec2>{{0.5f, 0}, {0.5f, 1}}));
    EXPECT_TRUE(t.Translate[0].Curve.empty());
    EXPECT_EQ(t.Rotate[0].Clockwise, 1);
    ASSERT_EQ(wave->Slots.size(), 1u);
    EXPECT_EQ(wave->Slots[0].Display.at(0).Value, -1);
    // The second frame has no "value", so it falls back to display 0, while the explicit -1 before
    // it is kept.
    EXPECT_EQ(wave->Slots[0].Display.at(1).Value, 0);
    EXPECT_EQ(wave->Slots[0].Color.at(0).Value, render::Color(1, 0.25f, 1, 1));
    EXPECT_EQ(a.DefaultAnimation, "wave");
}

TEST(SkeletonReader, BadDataFailsWithItsReason) {
    // One bone here and 1024 from the loop make 1025, the smallest count over the limit of 1024.
    std::string manyBones = R"("bone": [{"name": "b0"})";
    for (int i = 1; i <= 1024; ++i) manyBones += fmt::format(R"(, {{"name": "b{}"}})", i);
    manyBones += "]";
    // Ends in a comma so that each case can append its "animation" member directly.
    const std::string anim = std::string(kBones) + ", " + std::string(kSlots) + ", ";
    // Each reason is a fragment of the expected message, and the code is Format unless a case says
    // otherwise. Some cases turn on small numbers: two frames of 6 end at 12, past a duration of
    // 10; 1e39 is a valid double but too large for a float; curves of 3 and 6 numbers fail where 4
    // is accepted above. A bone listed before its parent fails just like one whose parent doesn't
    // exist.
    struct Case {
        std::string text;
        std::string reason;
        ErrorCode code = ErrorCode::Format;
    } cases[] = {
        {"[]", "not a JSON object"},
        {"{}", "no \"armature\""},
        {R"({"armature": {}})", "\"armature\" is not an array"},
        {R"({"armature": [3]})", "armature[0]: is not an object"},
        {Skeleton(R"("bone": [{"name": "root"}, {"name": "arm", "parent": "torso"}])"), "its parent 'torso'"},
        {Skeleton(R"("bone": [{"name": "arm", "parent": "root"}, {"name": "root"}])"), "its parent 'root'"},
        {Skeleton(R"("bone": [{"name": "root"}, {"name": "root"}])"), "bone 'root': is defined twice"},
        {Skeleton(R"("bone": [{"name": "root", "transform": 5}])"), "\"transform\" is not an object"},
        {Skeleton(R"("bone": [{"name": "root", "transform": {"x": "1"}}])"), "\"x\" is not a number"},
        {Skeleton(R"("bone": [{"name": ""}])"), "bone[0]: has no name"},
        {Skeleton(std::string(kBones) + R"(, "slot": [{"name": "s", "parent": "leg"}])"), "its bone 'leg'"},
        {Skeleton(std::string(kBones) + R"(, "slot": [{"name": "s"}])"), "slot 's': its bone ''"},
        {Skeleton(std::string(kBones) + R"(, "slot": [{"name": "face", "parent": "arm", "displayIndex": 2}],
            "skin": [{"slot": [{"name": "face", "display": [{"name": "smile"}, {"name": "angry"}]}]}])"),
         "display index 2 is out of range"},
        {Skeleton(std::string(kBones) +
                  R"(, "slot": [{"name": "face", "parent": "arm", "displayIndex": -2}])"),
         "\"displayIndex\" is not a whole number"},
        {Skeleton(std::string(kBones) + R"(, "skin": [{"slot": [{"name": "hat", "display": []}]}])"),
         "slot 'hat': is not a slot"},
        {Skeleton(anim + R"("animation": [{"name": "x", "duration": 5, "bone": [{"name": "leg"}]}])"),
         "bone timeline 'leg': is not a bone"},
        {Skeleton(anim + R"("animation": [{"name": "x", "duration": 5, "slot": [{"name": "hat"}]}])"),
         "slot timeline 'hat': is not a slot"},
        {Skeleton(anim + R"("animation": [{"name": "x", "duration": 10, "bone": [{"name": "arm",
            "translateFrame": [{"duration": 6}, {"duration": 6}]}]}])"),
         "past the animation's 10"},
        {Skeleton(anim + R"("animation": [{"name": "x", "duration": 10, "slot": [{"name": "face",
            "displayFrame": [{"duration": 4, "value": 2}]}]}])"),
         "display index 2 is out of range"},
        {Skeleton(anim + R"("animation": [{"name": "x", "duration": -1}])"),
         "\"duration\" is not a whole number"},
        {Skeleton(anim + R"("animation": [{"name": "x", "playTimes": 1.5}])"),
         "\"playTimes\" is not a whole number"},
        {Skeleton(anim + R"("animation": [{"name": "x", "bone": {}}])"), "\"bone\" is not an array"},
        {Skeleton(anim + R"("animation": [{"name": "x", "duration": 4, "bone": [{"name": "arm",
            "rotateFrame": [{"duration": 4, "rotate": 1e39}]}]}])"),
         "\"rotate\" is not a finite number"},
        {Skeleton(anim + R"("animation": [{"name": "x", "duration": 4, "bone": [{"name": "arm",
            "translateFrame": [{"duration": 4, "curve": 5}]}]}])"),
         "\"curve\" is not an array"},
        {Skeleton(anim + R"("animation": [{"name": "x", "duration": 4, "bone": [{"name": "arm",
            "translateFrame": [{"duration": 4, "curve": [0.5, 0, 0.5]}]}]}])"),
         "\"curve\" has 3 numbers"},
        {Skeleton(anim + R"("animation": [{"name": "x", "duration": 4, "bone": [{"name": "arm",
            "scaleFrame": [{"duration": 4, "curve": [0.5, 0, 0.5, 1, 0.7, 0.8]}]}]}])"),
         "\"curve\" has 6 numbers"},
        {Skeleton(anim + R"("animation": [{"name": "x", "duration": 4, "slot": [{"name": "face",
            "colorFrame": [{"duration": 4, "curve": [0.5, "0", 0.5, 1]}]}]}])"),
         "\"curve\" holds something other than numbers"},
        {Skeleton(manyBones), "more than 1024", ErrorCode::Limit},
    };
    for (const Case& c : cases) {
        // Adds the case's JSON to any failure below, since all the cases share the same lines.
        SCOPED_TRACE(c.text);
        auto parsed = Factory::ParseSkeletonData(ParseJson(c.text), "bad");
        // An ASSERT leaves the whole test, so a file that wrongly parses also ends the loop; the
        // lines below need an error to read.
        ASSERT_FALSE(parsed.Ok());
        EXPECT_NE(parsed.Message().find(c.reason), std::string::npos) << parsed.Message();
        EXPECT_EQ(parsed.Err().Code, c.code) << parsed.Message();
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with check.
        EXPECT_EQ(parsed.Message().rfind("'bad': ", 0), 0u) << "the message names the data";
    }
    // The data is valid here, so the zero scale alone causes the failure, and it is reported as a
    // bad argument and not as a bad format.
    auto noScale = Factory::ParseSkeletonData(ParseJson(Skeleton(kBones)), "s", 0);
    ASSERT_FALSE(noScale.Ok());
    EXPECT_EQ(noScale.Err().Code, ErrorCode::InvalidArgument);
}

TEST(SkeletonReader, AtlasRegionsAndTheirFaults) {
    auto atlas = Factory::ParseTextureAtlasData(ParseJson(R"({"name": "mia", "imagePath": "mia_tex.png",
        "width": 64, "height": 32, "SubTexture": [
          {"name": "body", "x": 0, "y": 0, "width": 16, "height": 32},
          {"name": "face", "x": 16, "y": 4, "width": 10, "height": 8,
           "frameX": -2, "frameY": -1, "frameWidth": 14, "frameHeight": 12}]})"),
                                                "chara/mia");
    ASSERT_TRUE(atlas.Ok()) << atlas.Message();
    // As with skeletons, the caller's name replaces the "mia" in the file.
    EXPECT_EQ((*atlas)->Name, "chara/mia");
    EXPECT_EQ((*atlas)->ImagePath, "mia_tex.png");
    EXPECT_EQ((*atlas)->Width, 64);
    EXPECT_EQ((*atlas)->Height, 32);
    ASSERT_EQ((*atlas)->Regions.Size(), 2u);
    const TextureRegion* body = (*atlas)->Regions.Find("body");
    ASSERT_NE(body, nullptr);
    // No frame members are written for "body", so it counts as untrimmed; "face" has them and is
    // trimmed.
    EXPECT_FALSE(body->Trimmed);
    EXPECT_EQ(body->Height, 32);
    const TextureRegion* face = (*atlas)->Regions.Find("face");
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->Trimmed);
    EXPECT_EQ(face->X, 16);
    EXPECT_EQ(face->Y, 4);
    // Negative frame offsets are kept as written, unlike a negative region position, which is
    // refused below.
    EXPECT_EQ(face->FrameX, -2);
    EXPECT_EQ(face->FrameHeight, 12);

    // Without a size (the caller fills it from the image), regions are not bounded.
    auto unsized = Factory::ParseTextureAtlasData(
        ParseJson(R"({"imagePath": "x.png", "SubTexture": [{"name": "a", "x": 500, "width": 9}]})"), "x");
    ASSERT_TRUE(unsized.Ok()) << unsized.Message();
    // Width 0 stands for an unknown size, which is why a region ending at 500 + 9 = 509 was
    // accepted.
    EXPECT_EQ((*unsized)->Width, 0);

    // The bounds case reaches 4 + 5 = 9 in an atlas 8 wide. The negative "y" case gives no size at
    // all, so that check holds even for unsized atlases.
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"[]", "not a JSON object"},
        {R"({"SubTexture": {}})", "\"SubTexture\" is not an array"},
        {R"({"SubTexture": [{"x": 1}]})", "SubTexture[0]: has no name"},
        {R"({"width": 8, "height": 8, "SubTexture": [{"name": "a", "x": 4, "width": 5}]})",
         "region 'a': reaches past"},
        {R"({"SubTexture": [{"name": "a", "y": -1}]})", "region 'a': has a negative"},
        {R"({"width": 1e9})", "out of range"},
        {R"({"imagePath": 7})", "\"imagePath\" is not a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = Factory::ParseTextureAtlasData(ParseJson(c.text), "bad");
        ASSERT_FALSE(parsed.Ok());
        // Only the reason's text is checked for atlases, not the error code or the name prefix.
        EXPECT_NE(parsed.Message().find(c.reason), std::string::npos) << parsed.Message();
    }
}
