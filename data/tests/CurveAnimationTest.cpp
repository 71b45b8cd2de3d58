// Curve animations: the XML form, lengths shared by all curves once handed out, linear
// interpolation of numbers and vectors, looping, unsorted keys and the load failures.
#include <gtest/gtest.h>

#include <string>

#include "data/CurveAnimation.h"
#include "platform/testing/LogCapture.h"

using namespace game;

namespace {

// A failed load marks the test as failed but does not stop it, so the caller still gets an
// animation, possibly an empty one.
CurveAnimation Loaded(const std::string& xml) {
    CurveAnimation a;
    EXPECT_TRUE(a.LoadXML(xml)) << xml;
    return a;
}

CurveTrack<float> Numbers(std::vector<std::pair<int, float>> keys, bool looped = false, int length = -1) {
    CurveTrack<float> t;
    for (auto [time, value] : keys) t.keys.push_back({time, value});
    t.Looped = looped;
    // Without an explicit length, the last key in list order decides, not the latest one: {{500,
    // 1}, {200, 7}} gets length 200. A length of 0 passed by the caller is kept, which lets the
    // table test a looped track of no length.
    t.Length = length >= 0 ? length : (keys.empty() ? 0 : keys.back().first);
    return t;
}

}  // namespace

TEST(CurveAnimation, CurvesTakeTheAnimationsLength) {
    // The length comes from the last key of "pos", 2.0 s or 2000 ms. The 9 s key under another
    // element and the 5 s key of the unnamed curve must not raise it. Keys may be written as k or
    // key, and the loop word may be in capitals.
    auto a = Loaded(R"(<animation loop="TRUE">
        <curve name="pos" type="vec2"><k t="0" x="0" y="0"/><key t="2.0" x="10" y="-4"/></curve>
        <curve name="alpha" type="float"><k t="0" v="0"/><k t="0.5" v="1"/></curve>
        <other name="alpha" type="float"><k t="9" v="9"/></other>
        <curve name="rot" type="vec3"><k t="1" v="1"/></curve>
        <curve name="" type="float"><k t="5" v="1"/></curve>
      </animation>)");
    EXPECT_TRUE(a.Looped);
    EXPECT_EQ(a.Length, 2000);
    EXPECT_EQ(a.curves.size(), 2u) << "unnamed curves, other types and other elements are skipped";

    auto alpha = a.GetCurve<float>("alpha");
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->Length, 2000);
    EXPECT_TRUE(alpha->Looped);
    // Alpha runs from 0 to 1 between 0 and 500 ms, so 250 ms lies halfway. Its own keys end at 500
    // ms although its length is 2000.
    EXPECT_FLOAT_EQ(*alpha->Evaluate(250), 0.5f);
    EXPECT_FLOAT_EQ(*alpha->Evaluate(1500), 1.0f) << "holds its last value until the animation's end";
    EXPECT_FLOAT_EQ(*alpha->Evaluate(2250), 0.5f) << "repeats every 2000 ms";

    auto pos = a.GetCurve<glm::vec2>("pos");
    ASSERT_TRUE(pos);
    EXPECT_EQ(*pos->Evaluate(1000), glm::vec2(5, -2));
    // A curve is found by name and value type together, so asking for the right name with the
    // wrong type yields nothing.
    EXPECT_FALSE(a.GetCurve<float>("pos")) << "pos is a vector curve";
    EXPECT_FALSE(a.GetCurve<float>("rot"));
    EXPECT_FALSE(CurveAnimation().GetCurve<float>("alpha"));
}

TEST(CurveAnimation, FirstCurveOfANameAndTypeWins) {
    auto a = Loaded(R"(<animation loop="false">
        <curve name="x" type="vec2"><k t="0" x="1" y="1"/></curve>
        <curve name="x" type="float"><k t="0" v="2"/></curve>
        <curve name="x" type="float"><k t="0" v="3"/></curve>
      </animation>)");
    EXPECT_FLOAT_EQ(*a.GetCurve<float>("x")->Evaluate(0), 2.0f);
    EXPECT_EQ(*a.GetCurve<glm::vec2>("x")->Evaluate(0), glm::vec2(1, 1));
    // All keys lie at time 0, so the animation has no length, yet evaluating at 0 still gives the
    // key's value.
    EXPECT_EQ(a.Length, 0);
}

TEST(CurveTrack, EvaluatesBetweenKeys) {
    struct Case {
        const char* what;
        CurveTrack<float> track;
        int time;
        float value;
    };
    // Looping takes the remainder: 1500 in a 1000 ms track reads 500 and gives 5. A length of 0
    // allows no remainder, so time 0 is read. Unsorted keys are not reordered: up to the first
    // listed key, 500, the result is 1, and after it the last listed value, 7.
    const Case cases[] = {
        {"between", Numbers({{0, 0}, {1000, 10}}), 250, 2.5f},
        {"on the last key", Numbers({{0, 0}, {1000, 10}}), 1000, 10},
        {"past the end", Numbers({{0, 0}, {1000, 10}}), 1500, 10},
        {"looped wraps", Numbers({{0, 0}, {1000, 10}}, true), 1500, 5},
        {"looped, length itself is not wrapped", Numbers({{0, 0}, {1000, 10}}, true), 1000, 10},
        {"looped with length 0 reads time 0", Numbers({{0, 3}, {1000, 10}}, true, 0), 700, 3},
        {"before the first key", Numbers({{100, 4}, {200, 8}}), 50, 4},
        {"on the first key", Numbers({{100, 4}, {200, 8}}), 100, 4},
        {"negative time", Numbers({{100, 4}, {200, 8}}), -5000, 4},
        {"unsorted: up to the first key", Numbers({{500, 1}, {200, 7}}), 400, 1},
        {"unsorted: later", Numbers({{500, 1}, {200, 7}}), 501, 7},
        {"one key", Numbers({{300, 6}}), 10000, 6},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(*c.track.Evaluate(c.time), c.value) << c.what;

    platform::testing::LogCapture log;
    // A track without keys has no value to hold, so it returns an empty result and leaves a log
    // message.
    EXPECT_FALSE(CurveTrack<float>{}.Evaluate(0));
    EXPECT_FALSE(log.Messages().empty());
}

// For numbers, 1.5 extrapolates: 0 + 1.5 * (2 - 0) = 3. Vectors limit the factor to the range 0 to
// 1, so 1.5 gives the end point and -1 the start point.
TEST(CurveTrack, VectorsClampAndNumbersDoNot) {
    EXPECT_EQ(CurveTrack<glm::vec2>::Interpolate(1.5f, {0, 0}, {2, 4}), glm::vec2(2, 4));
    EXPECT_EQ(CurveTrack<glm::vec2>::Interpolate(-1.0f, {1, 1}, {2, 4}), glm::vec2(1, 1));
    EXPECT_FLOAT_EQ(CurveTrack<float>::Interpolate(1.5f, 0, 2), 3.0f);
}

TEST(CurveAnimation, KeyTimesTruncateToMilliseconds) {
    // Truncation goes towards zero: 0.0019 s is 1.9 ms and becomes 1, while -0.0015 s is -1.5 ms
    // and becomes -1. Empty time and value texts read as 0 and are not refused.
    auto a = Loaded(R"(<animation loop="false"><curve name="v" type="float">
        <k t="0.0019" v="1"/><k t="" v=""/><k v="2"/><k t="-0.0015" v="3"/><k t="1e12" v="4"/>
      </curve></animation>)");
    auto v = a.GetCurve<float>("v");
    ASSERT_TRUE(v);
    // All five keys are kept in document order, including the one without a time, so the indices
    // below match the XML.
    ASSERT_EQ(v->keys.size(), 5u);
    EXPECT_EQ(v->keys[0].Time, 1);
    EXPECT_EQ(v->keys[1].Time, 0);
    EXPECT_FLOAT_EQ(v->keys[1].Value, 0);
    EXPECT_EQ(v->keys[3].Time, -1);
    EXPECT_EQ(v->keys[4].Time, 2147483647) << "held inside the 32-bit range";
}

TEST(CurveAnimation, RefusesBadDocuments) {
    struct Case {
        const char* what;
        const char* xml;
    };
    // Only the words true and false serve as a loop value; a number, an empty text or a missing
    // attribute refuses the document. A decimal comma is refused as well, so "1,5" is not read as
    // 1.
    const Case cases[] = {
        {"malformed", "<animation loop='true'><curve"},
        {"other root", "<anim loop='true'/>"},
        {"no root", ""},
        {"no loop", "<animation/>"},
        {"empty loop", "<animation loop=''/>"},
        {"loop not a truth value", "<animation loop='1'/>"},
        {"text among curves", "<animation loop='true'>stray<curve name='a' type='float'/></animation>"},
        {"text among keys", "<animation loop='true'><curve name='a' type='float'>x<k t='1'/></curve></animation>"},
        {"key time not a number", "<animation loop='true'><curve name='a' type='float'><k t='soon'/></curve></animation>"},
        {"value not a number", "<animation loop='true'><curve name='a' type='vec2'><k t='1' x='1,5'/></curve></animation>"},
    };
    platform::testing::LogCapture log;
    for (const Case& c : cases) {
        // Each case starts from an animation that already holds a curve of length 1000, so the
        // checks below can tell cleared content from content that was never there.
        auto a = Loaded("<animation loop='true'><curve name='old' type='float'><k t='1' v='1'/></curve></animation>");
        EXPECT_FALSE(a.LoadXML(c.xml)) << c.what;
        EXPECT_TRUE(a.curves.empty()) << c.what << ": the previous content is gone";
        EXPECT_EQ(a.Length, 0) << c.what;
    }
}
