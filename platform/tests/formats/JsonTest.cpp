/*
 * Checks the mapping between C++ records and JSON text, and the parser and writer beneath it. A
 * record lists its fields with PF_JSON_FIELDS; ToJson writes them in that order, and FromJson
 * parses text and fills a new record. FromValue fills an existing record from a parsed value, so
 * its current contents serve as defaults. Failures come back as results with an error code and a
 * message that names the field or line.
 */
#include <gtest/gtest.h>

#include "platform/formats/Json.h"

using platform::ErrorCode;
using platform::OrderedMap;
using platform::formats::Json;
using platform::formats::JsonValue;

namespace {

// Written as its underlying number, so Fast appears as -2 in the text.
enum class Mode : std::int16_t { Off = 0, Slow = 3, Fast = -2 };

struct Inner {
    std::string label;
    bool on = false;
    PF_JSON_FIELDS(label, on)
};

// Brings together the field types a record may hold, so one round trip covers them all. The
// expected text below follows the field list, and changing that list means changing the text too.
struct Sample {
    std::string name;
    float fade = 0;
    std::vector<int> ids;
    double exact = 0;
    std::uint8_t small = 0;
    std::int64_t big = 0;
    std::uint64_t huge = 0;
    Mode mode = Mode::Off;
    glm::vec2 pos{0};
    glm::vec3 scale{1};
    std::optional<int> maybe;
    std::optional<std::string> note;
    std::map<std::string, float> weights;
    OrderedMap<std::string, int> order;
    std::vector<Inner> inner;
    std::vector<bool> flags;
    PF_JSON_FIELDS(name, fade, ids, exact, small, big, huge, mode, pos, scale, maybe, note, weights, order,
                   inner, flags)
};

}  // namespace

TEST(Json, RecordRoundTripKeepsKeyOrderAndShortestFloats) {
    Sample s;
    s.name = "bg \"01\"";
    s.fade = 0.3f;
    s.ids = {3, -1, 7};
    s.exact = 0.1;
    s.small = 255;
    s.big = std::numeric_limits<std::int64_t>::min();
    // This value is above the signed 64-bit maximum, so it survives only if it is written and read
    // as unsigned.
    s.huge = std::numeric_limits<std::uint64_t>::max();
    s.mode = Mode::Fast;
    s.pos = {1.5f, -0.25f};
    s.scale = {1.1f, 2.0f, 0.7f};
    // maybe is left unset on purpose: it is written as null, and null reads back as an empty
    // optional.
    s.note = "x";
    // The std::map sorts its keys, so b and a come out as a, b. The OrderedMap below keeps
    // insertion order, so z stays ahead of a.
    s.weights = {{"b", 0.2f}, {"a", 1.0f}};
    s.order["z"] = 1;
    s.order["a"] = 2;
    s.inner = {{"first", true}, {"second", false}};
    s.flags = {true, false};

    std::string text = Json::ToJson(s);
    EXPECT_EQ(text,
              "{\"name\":\"bg \\\"01\\\"\",\"fade\":0.3,\"ids\":[3,-1,7],\"exact\":0.1,\"small\":255,"
              "\"big\":-9223372036854775808,\"huge\":18446744073709551615,\"mode\":-2,"
              "\"pos\":{\"x\":1.5,\"y\":-0.25},\"scale\":{\"x\":1.1,\"y\":2.0,\"z\":0.7},\"maybe\":null,"
              "\"note\":\"x\",\"weights\":{\"a\":1.0,\"b\":0.2},\"order\":{\"z\":1,\"a\":2},"
              "\"inner\":[{\"label\":\"first\",\"on\":true},{\"label\":\"second\",\"on\":false}],"
              "\"flags\":[true,false]}");

    auto back = Json::FromJson<Sample>(text);
    ASSERT_TRUE(back) << back.Message();
    EXPECT_EQ(back->name, s.name);
    EXPECT_EQ(back->fade, 0.3f);
    EXPECT_EQ(back->ids, s.ids);
    EXPECT_EQ(back->exact, 0.1);
    EXPECT_EQ(back->small, 255);
    EXPECT_EQ(back->big, s.big);
    EXPECT_EQ(back->huge, s.huge);
    EXPECT_EQ(back->mode, Mode::Fast);
    EXPECT_EQ(back->pos, s.pos);
    EXPECT_EQ(back->scale, s.scale);
    EXPECT_FALSE(back->maybe.has_value());
    EXPECT_EQ(back->note, "x");
    EXPECT_EQ(back->weights, s.weights);
    EXPECT_EQ(back->order, s.order);
    ASSERT_EQ(back->inner.size(), 2u);
    EXPECT_EQ(back->inner[1].label, "second");
    EXPECT_EQ(back->flags, s.flags);
    // Writing the reread record must give the same text again, which also catches a change in any
    // field not compared above.
    EXPECT_EQ(Json::ToJson(*back), text);
}

TEST(Json, FloatsPrintInTheirShortestForm) {
    struct F {
        float v = 0;
        PF_JSON_FIELDS(v)
    };
    struct Case {
        float value;
        const char* text;
    };
    // The text is the shortest one that reads back as the same float, with .0 added to whole
    // numbers. 1.4e-45f is the smallest positive float, and 1e-45 is enough to reach it again.
    const Case cases[] = {{1.5f, "1.5"},
                          {0.3f, "0.3"},
                          {0.1f, "0.1"},
                          {-2.0f, "-2.0"},
                          {1e-7f, "1e-07"},
                          {16777216.0f, "16777216.0"},
                          {3.4028235e38f, "3.4028235e+38"},
                          {1.4e-45f, "1e-45"}};
    for (const auto& c : cases) {
        std::string text = Json::ToJson(F{c.value});
        EXPECT_EQ(text, std::string("{\"v\":") + c.text + "}") << c.text;
        auto back = Json::FromJson<F>(text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(back->v, c.value) << c.text;
    }
}

TEST(Json, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    Sample s;
    s.name = "kept";
    s.ids = {9};
    // Only what the text names is changed. The object for pos has no x, so x keeps its 0 while y
    // becomes 4, and the integer 2 is accepted for a float.
    ASSERT_TRUE(Json::FromValue(JsonValue::parse(R"({"fade": 2, "extra": [1], "pos": {"y": 4}})"), s));
    EXPECT_EQ(s.name, "kept");
    EXPECT_EQ(s.ids, std::vector<int>{9});
    EXPECT_EQ(s.fade, 2.0f);
    EXPECT_EQ(s.pos, glm::vec2(0, 4));
}

TEST(Json, WrongKindsFailNamingTheFieldAndLeaveTheTargetAlone) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The message carries the path to the bad element: inner[1].on is the field on in the second
    // entry of inner. When the top-level value itself is wrong there is no path. 256 and -1 lie
    // just outside the 0 to 255 that small can hold.
    const Case cases[] = {
        {R"({"ids": [1, "2"]})", "ids[1]: expected an integer, got a string"},
        {R"({"inner": [{"label": "a"}, {"on": 1}]})", "inner[1].on: expected a boolean, got an integer"},
        {R"({"small": 256})", "small: integer out of range"},
        {R"({"small": -1})", "small: integer out of range"},
        {R"({"ids": [1.5]})", "ids[0]: expected an integer"},
        {R"({"fade": 1e300})", "fade: number out of range for a float"},
        {R"({"name": null})", "name: expected a string, got null"},
        {R"({"weights": {"a": "x"}})", "weights.a: expected a number"},
        {R"([1])", "expected an object, got an array"},
    };
    for (const auto& c : cases) {
        Sample s;
        s.name = "before";
        // Filled in beforehand so that a partial write would show. In the first row ids[0] is fine
        // and ids[1] fails, yet the old list {5} has to remain.
        s.ids = {5};
        auto st = Json::FromValue(JsonValue::parse(c.text), s);
        ASSERT_FALSE(st) << c.text;
        EXPECT_EQ(st.Err().Code, ErrorCode::Format);
        EXPECT_NE(st.Message().find(c.message), std::string::npos) << st.Message();
        EXPECT_EQ(s.name, "before");
        EXPECT_EQ(s.ids, std::vector<int>{5});
    }
}

TEST(Json, IntegralDoublesReadAsIntegers) {
    // A number with a fraction or exponent counts as an integer when its value is whole: -4e2 is
    // -400. The 1.5 in the test above is refused.
    auto r = Json::FromJson<Sample>(R"({"ids": [3.0, -4e2], "big": 1e15})");
    ASSERT_TRUE(r) << r.Message();
    EXPECT_EQ(r->ids, (std::vector<int>{3, -400}));
    EXPECT_EQ(r->big, 1000000000000000);
}

TEST(Json, MalformedTextFailsWithoutThrowing) {
    const char* cases[] = {"", "{", "{\"a\":}", "[1,2", "{\"a\":1} x", "nul", "\"\xff\"", "{'a':1}", "[1,]"};
    for (const char* text : cases) {
        auto r = Json::Parse(text);
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.Err().Code, ErrorCode::Format);
        EXPECT_NE(r.Message().find("line 1"), std::string::npos) << r.Message();
        EXPECT_FALSE(Json::FromJson<Sample>(text)) << text;
    }
}

TEST(Json, NestingPastTheCapIsRefused) {
    // Exactly MaxDepth levels, all closed again, must still parse, so the cap itself is allowed.
    std::string ok(Json::MaxDepth, '[');
    ok += std::string(Json::MaxDepth, ']');
    EXPECT_TRUE(Json::Parse(ok));
    std::string deep(100000, '[');
    auto r = Json::Parse(deep);
    ASSERT_FALSE(r);
    // The brackets are never closed, so the text is malformed as well. The code must still be
    // Limit, which means the depth is refused before the missing ends are noticed.
    EXPECT_EQ(r.Err().Code, ErrorCode::Limit);
    // Brackets inside strings do not count.
    EXPECT_TRUE(Json::Parse("\"" + deep + "\""));
}

TEST(Json, DumpIsCompactKeepsOrderAndNeverThrowsOnBadUtf8) {
    auto v = Json::Parse(R"({ "b" : 1, "a" : [ true, null ] })");
    ASSERT_TRUE(v);
    EXPECT_EQ(Json::Dump(*v), R"({"b":1,"a":[true,null]})");
    // Built directly from a string, because Parse refuses this byte. Dump writes U+FFFD in its
    // place.
    JsonValue bad = std::string("a\xff");
    EXPECT_EQ(Json::Dump(bad), "\"a\xEF\xBF\xBD\"");
}
