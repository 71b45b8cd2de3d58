// ModulePlacement: script arguments, copies, comparison, eases and interpolation.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ModulePlacement.h"

namespace game {
namespace {

// Each test builds placements with Place, runs one ModulePlacement operation and compares every
// field it may have touched. A placement has two modes: with a posID the name decides where it
// stands, and copying and comparison disregard its numbers; without one, x, y and scale count. The
// tables give each row fresh placements, so no row depends on the one before. The tests of Lerp
// rest on those of Ease, because the time is eased by name first and the fields are blended with
// the result.
ModulePlacement Place(std::optional<std::string> pos, float x, float y, float scale) {
    ModulePlacement p;
    p.posID = std::move(pos);
    p.x = x, p.y = y, p.scale = scale;
    return p;
}

// The returned flag tells only whether the key is known, not whether the value could be read.
// "left" for x is accepted and gives 0, "abc" for scale is accepted and gives 1, while "z" and the
// capital "X" are refused and change nothing. An empty posID removes the name.
TEST(ModulePlacement, SetArg) {
    const struct {
        const char* key;
        const char* value;
        bool accepted;
        std::optional<std::string> pos;
        float x, y, scale;
    } cases[] = {
        {"x", " 2.5", true, "old", 2.5f, 7, 3},   {"x", "left", true, "old", 0, 7, 3},
        {"y", "-4", true, "old", 1, -4, 3},       {"scale", "abc", true, "old", 1, 7, 1},
        {"posID", "left", true, "left", 1, 7, 3}, {"posID", "", true, std::nullopt, 1, 7, 3},
        {"z", "1", false, "old", 1, 7, 3},        {"X", "9", false, "old", 1, 7, 3},
    };
    for (const auto& c : cases) {
        // The start values differ from the fallbacks 0 for x and 1 for scale, so a bad number that
        // left its field untouched would fail here.
        ModulePlacement p = Place("old", 1, 7, 3);
        EXPECT_EQ(p.SetArg(c.key, c.value), c.accepted) << c.key;
        EXPECT_EQ(p.posID, c.pos) << c.key;
        EXPECT_EQ(p.x, c.x) << c.key;
        EXPECT_EQ(p.y, c.y) << c.key;
        EXPECT_EQ(p.scale, c.scale) << c.key;
    }
}

// A named placement copies as its name alone, with x, y and scale back at 0, 0 and 1; a free one
// copies its numbers.
TEST(ModulePlacement, CloneAndPosition) {
    ModulePlacement named = Place("left", 5, 5, 2).Clone();
    EXPECT_EQ(named.posID, "left");
    EXPECT_EQ(named.x, 0);
    EXPECT_EQ(named.y, 0);
    EXPECT_EQ(named.scale, 1);
    EXPECT_EQ(Place("left", 5, 5, 2).Position(), glm::vec2(0, 0));

    ModulePlacement free = Place(std::nullopt, 5, 6, 2).Clone();
    EXPECT_FALSE(free.posID.has_value());
    EXPECT_EQ(free.Position(), glm::vec2(5, 6));
    EXPECT_EQ(free.scale, 2);
}

// Equal names are enough, even with 0, 0, 1 against 9, 9, 5, and a name never equals a free
// placement. Free ones compare field by field: with the tolerance 0.001 an x off by 0.0005 passes
// and a y off by 0.002 fails.
TEST(ModulePlacement, NearlyEquals) {
    const struct {
        ModulePlacement a, b;
        bool equal;
    } cases[] = {
        {Place("left", 0, 0, 1), Place("left", 9, 9, 5), true},
        {Place("left", 0, 0, 1), Place("right", 0, 0, 1), false},
        {Place("left", 0, 0, 1), Place(std::nullopt, 0, 0, 1), false},
        {Place(std::nullopt, 1, 2, 1), Place(std::nullopt, 1.0005f, 2, 1), true},
        {Place(std::nullopt, 1, 2, 1), Place(std::nullopt, 1, 2.002f, 1), false},
        {Place(std::nullopt, 1, 2, 1), Place(std::nullopt, 1, 2, 1.01f), false},
    };
    for (const auto& c : cases) {
        // Checked in both directions, since the result must not depend on which side is asked.
        EXPECT_EQ(c.a.NearlyEquals(c.b, 0.001f), c.equal);
        EXPECT_EQ(c.b.NearlyEquals(c.a, 0.001f), c.equal);
    }
}

// Sampling at 0.25 and 0.75 tells the in, out and inout forms apart: inquad gives 0.25 * 0.25 =
// 0.0625, outquad 1 - 0.75 * 0.75 = 0.4375. The back eases leave the range 0 to 1, so a caller
// must not count on it. An unknown, empty or differently capitalised name is linear.
TEST(ModulePlacement, Eases) {
    const struct {
        const char* ease;
        float quarter, threeQuarters;
    } cases[] = {
        {"inquad", 0.0625f, 0.5625f},
        {"outquad", 0.4375f, 0.9375f},
        {"inoutquad", 0.125f, 0.875f},
        {"incube", 0.015625f, 0.421875f},
        {"outcube", 0.578125f, 0.984375f},
        {"inoutcube", 0.0625f, 0.9375f},
        {"inexpo", 0.005524f, 0.176777f},
        {"outexpo", 0.823223f, 0.994476f},
        {"inoutexpo", 0.015625f, 0.984375f},
        {"inback", -0.064137f, 0.182590f},
        {"outback", 0.817410f, 1.064137f},
        {"inoutback", -0.099682f, 1.099682f},
        {"linear", 0.25f, 0.75f},
        {"", 0.25f, 0.75f},
        {"OutQuad", 0.25f, 0.75f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ModulePlacement::Ease(0.25f, c.ease), c.quarter, 1e-5f) << c.ease;
        EXPECT_NEAR(ModulePlacement::Ease(0.75f, c.ease), c.threeQuarters, 1e-5f) << c.ease;
    }
}

TEST(ModulePlacement, Lerp) {
    const ModulePlacement from = Place(std::nullopt, 0, 10, 1);
    const ModulePlacement to = Place(std::nullopt, 100, 20, 4);

    ModulePlacement half = ModulePlacement::Lerp(from, to, 0.5f, "OutQuad");  // names match exactly: linear
    EXPECT_FLOAT_EQ(half.x, 50);
    EXPECT_FLOAT_EQ(half.y, 15);
    EXPECT_FLOAT_EQ(half.scale, 2);  // geometric: halfway from 1 to 4 is 2
    EXPECT_FALSE(half.posID.has_value());

    // inquad turns 0.5 into 0.25, so x is a quarter of 100 and the scale is 4 to the power 0.25,
    // the square root of 2.
    ModulePlacement eased = ModulePlacement::Lerp(from, to, 0.5f, "inquad");
    EXPECT_FLOAT_EQ(eased.x, 25);
    EXPECT_FLOAT_EQ(eased.scale, std::sqrt(2.0f));

    const ModulePlacement named = Place("left", 3, 3, 3);
    // At or beyond either end the result is that end itself, name included: 1.2 gives the target,
    // 0 and -1 the start. Its x stays 3, where a Clone of a named placement would have 0.
    EXPECT_EQ(ModulePlacement::Lerp(from, named, 1.2f, "").posID, "left");
    EXPECT_EQ(ModulePlacement::Lerp(named, to, 0, "").posID, "left");
    EXPECT_EQ(ModulePlacement::Lerp(named, to, -1, "").x, 3);
}

TEST(ModulePlacement, LerpResolvesNamedSidesAndDropsTheName) {
    // With no canvas adopted a named position resolves to the canvas origin at scale 1.
    ModulePlacement half =
        ModulePlacement::Lerp(Place("left", 7, 7, 7), Place(std::nullopt, 10, 20, 1), 0.5f, "");
    EXPECT_FALSE(half.posID.has_value());
    // Halfway from the origin to 10; had the stored 7 of the named side counted, x would be 8.5.
    EXPECT_FLOAT_EQ(half.x, 5);
    EXPECT_FLOAT_EQ(half.y, 10);
    EXPECT_FLOAT_EQ(half.scale, 1);
}

TEST(ModulePlacement, LerpFromZeroScaleStaysFinite) {
    // Geometric interpolation from a zero scale would be NaN; such scales ease linearly.
    ModulePlacement grow =
        ModulePlacement::Lerp(Place(std::nullopt, 0, 0, 0), Place(std::nullopt, 0, 0, 2), 0.5f, "");
    EXPECT_FLOAT_EQ(grow.scale, 1);
    ModulePlacement mirror =
        ModulePlacement::Lerp(Place(std::nullopt, 0, 0, -1), Place(std::nullopt, 0, 0, 1), 0.25f, "");
    // A negative scale is also blended linearly: -1 plus a quarter of the distance 2 is -0.5.
    EXPECT_FLOAT_EQ(mirror.scale, -0.5f);
}

TEST(ModulePlacement, JsonRoundTrip) {
    using platform::formats::Json;
    EXPECT_EQ(Json::ToJson(Place("left", 0, 0, 1)), "{\"posID\":\"left\",\"x\":0.0,\"y\":0.0,\"scale\":1.0}");
    auto back = Json::FromJson<ModulePlacement>(Json::ToJson(Place(std::nullopt, 1.5f, -2, 0.3f)));
    ASSERT_TRUE(back.Ok());
    EXPECT_FALSE(back->posID.has_value());
    // Compared exactly, so the text has to carry enough digits to give back the same float.
    EXPECT_EQ(back->x, 1.5f);
    EXPECT_EQ(back->y, -2);
    EXPECT_EQ(back->scale, 0.3f);
}

}  // namespace
}  // namespace game
