/*
 * Exercises a dynamic value that can hold nothing, numbers of several widths, text, bytes, arrays
 * and maps. Reads never fail: a missing element gives nil, and a wrong kind or range gives the
 * caller's fallback. Writes report whether they applied. The map tests check that lookup and
 * insertion order survive replacing, erasing and copying at small and large sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Value.h"

using platform::Value;
using platform::ValueArray;
using platform::ValueBytes;
using platform::ValueKind;
using platform::ValueMap;

TEST(Value, ReadingThroughMissingPiecesGivesNilAndFallbacks) {
    Value v;
    // v starts as nil, and the first Set turns it into a map.
    ASSERT_TRUE(v.Set("room", Value(ValueMap{{"players", Value(ValueArray{Value("ann"), Value("bo")})}})));
    EXPECT_EQ(v["room"]["players"].At(1).AsString(), "bo");
    EXPECT_TRUE(v["room"]["players"].At(2).IsNil());
    EXPECT_TRUE(v["missing"]["deeper"].At(0).IsNil());
    EXPECT_EQ(v["room"]["players"].AsInt(-1), -1);  // an array is no number
    EXPECT_EQ(v["room"].AsString(), "");
    EXPECT_EQ(v.Find("nope"), nullptr);

    Value text("x");
    // A value that already holds text is not converted into a container. Both writes return false
    // and leave it as it was.
    EXPECT_FALSE(text.Set("k", Value(1)));
    EXPECT_FALSE(text.Push(Value(1)));
    EXPECT_EQ(text, Value("x"));
}

TEST(Value, NumbersConvertBetweenKindsWithinRange) {
    struct Case {
        Value v;
        std::int32_t asInt;
        std::int64_t asInt64;
        double asDouble;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The fallback is -99, so that number marks a conversion that was refused. 1 << 40 fits 64
    // bits but not 32, and so does 3e9, which is above 2147483647. -2.9 is cut towards zero to -2.
    // Text and booleans do not count as numbers, even "5".
    const Case cases[] = {
        {Value(std::uint8_t{250}), 250, 250, 250},
        {Value(std::int16_t{-7}), -7, -7, -7},
        {Value(std::int64_t{1} << 40), -99, std::int64_t{1} << 40, 1099511627776.0},
        {Value(-2.9), -2, -2, -2.9},
        {Value(3e9), -99, 3000000000, 3e9},
        {Value(1e300), -99, -99, 1e300},
        {Value(nan), -99, -99, nan},
        {Value("5"), -99, -99, -99},
        {Value(true), -99, -99, -99},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.AsInt(-99), c.asInt) << c.v.ToString();
        EXPECT_EQ(c.v.AsInt64(-99), c.asInt64) << c.v.ToString();
        // NaN is not equal to itself, so it needs a check of its own.
        if (std::isnan(c.asDouble))
            EXPECT_TRUE(std::isnan(c.v.AsDouble(-99))) << c.v.ToString();
        else
            EXPECT_EQ(c.v.AsDouble(-99), c.asDouble) << c.v.ToString();
    }
    // A double beyond the float range gives the fallback and not infinity.
    EXPECT_EQ(Value(1e300).AsFloat(-1), -1);
}

TEST(Value, EqualityIsKindStrictAndOrderSensitive) {
    EXPECT_NE(Value(std::int32_t{5}), Value(std::int64_t{5}));
    EXPECT_NE(Value(1.0f), Value(1.0));
    ValueMap ab{{"a", Value(1)}, {"b", Value(2)}};
    ValueMap ba{{"b", Value(2)}, {"a", Value(1)}};
    EXPECT_NE(Value(ab), Value(ba));
    Value copy = Value(ab);
    copy.Find("a")->Set("x", Value(1));  // an int is no map: no change
    EXPECT_EQ(copy, Value(ab));
    ASSERT_NE(copy.GetMap(), nullptr);
    // GetMap points at the map stored inside copy, so this write changes copy itself.
    copy.GetMap()->Set("a", Value(9));
    EXPECT_EQ(Value(ab)["a"].AsInt(), 1);        // copies are deep
    EXPECT_EQ(copy.GetMap()->IndexOf("a"), 0u);  // a replaced key keeps its place
}

TEST(Value, ToStringShowsWidths) {
    ValueMap m;
    m.Set("n", Value(ValueArray{Value(std::uint8_t{1}), Value(std::int16_t{2}), Value(3),
                                Value(std::int64_t{4}), Value(0.5f), Value(0.25)}));
    m.Set(std::uint8_t{9}, Value(ValueBytes{0xab, 0x01}));
    m.Set("q", Value("a\"b"));
    // The suffixes b, s, L and f mark the narrower and wider numbers, while a 32-bit int and a
    // double go bare. An integer key prints without quotes and with its width, and the entries
    // keep the order in which they were set.
    EXPECT_EQ(Value(m).ToString(), R"({"n":[1b,2s,3,4L,0.5f,0.25],9b:<ab01>,"q":"a\"b"})");
}

TEST(Value, LargeMapsFindEveryKeyThroughChangesAndCopies) {
    // Past ValueMap::LinearMax keys a table finds them; it must follow every change.
    const int n = 3 * static_cast<int>(ValueMap::LinearMax);
    ValueMap m;
    // The low 32 bits of all these keys are zero, so a hash that looked only at them would put
    // every key in one place.
    for (int i = 0; i < n; ++i) m.Set(std::int64_t{i} << 32, Value(i));  // keys that differ only in high bits
    m.Set("name", Value("x"));
    ASSERT_EQ(m.Size(), static_cast<std::size_t>(n + 1));
    for (int i = 0; i < n; ++i) {
        ASSERT_NE(m.Find(std::int64_t{i} << 32), nullptr) << i;
        EXPECT_EQ(m.Find(std::int64_t{i} << 32)->AsInt(), i);
    }
    EXPECT_EQ(m.Find(std::int64_t{1}), nullptr);

    // Taken before the changes below, so that it can show they do not reach it.
    ValueMap copy = m;
    m.Set(std::int64_t{0}, Value("zero"));  // replaced in place: keeps its first position
    EXPECT_EQ(m.IndexOf(std::int64_t{0}), 0u);
    ASSERT_TRUE(m.Erase(std::int64_t{5} << 32));
    EXPECT_FALSE(m.Contains(std::int64_t{5} << 32));
    // Erasing the key at index 5 moves its follower from 6 to 5. Positions remembered by the table
    // have to move along, or later lookups would return a neighbour.
    EXPECT_EQ(m.IndexOf(std::int64_t{6} << 32), 5u);  // later keys move up one place
    EXPECT_EQ(m.Find("name")->AsString(), "x");
    EXPECT_EQ(copy.Find(std::int64_t{0})->AsInt(), 0);  // the copy is its own
    EXPECT_TRUE(copy.Contains(std::int64_t{5} << 32));

    // Erased down to a scanning-size map, the rest are still found.
    while (m.Size() > ValueMap::LinearMax / 2) ASSERT_TRUE(m.Erase(m.At(0).first));
    // Comparing addresses proves that Find returns the stored entry itself. An equal value from a
    // stale position would not pass.
    for (const auto& [key, value] : m) EXPECT_EQ(m.Find(key), &value);

    // Integer keys of other widths find the same entry in a large map too.
    ValueMap bytes;
    for (int i = 0; i < 100; ++i) bytes.Set(static_cast<std::uint8_t>(i), Value(i));
    EXPECT_EQ(bytes.Find(std::int32_t{77})->AsInt(), 77);
    EXPECT_EQ(bytes.Find(std::int64_t{99})->AsInt(), 99);
    // The keys stop at 99, so 100 checks that a lookup with another width can also miss.
    EXPECT_EQ(bytes.Find(std::int16_t{100}), nullptr);
}

TEST(Value, EmplaceAddsOrReplacesLikeSet) {
    // Both sizes must behave alike, so a caller cannot tell which way of searching the map uses.
    for (int size : {3, 40}) {  // scanning and table sizes
        ValueMap m;
        for (int i = 0; i < size; ++i) m.Emplace("k" + std::to_string(i), i);
        // k1 already exists, so its value is replaced, here by one of another kind, and the size
        // and position stay the same.
        Value& again = m.Emplace(std::string_view("k1"), "again");
        EXPECT_EQ(&again, m.Find("k1"));
        EXPECT_EQ(m.Size(), static_cast<std::size_t>(size)) << size;
        EXPECT_EQ(m.IndexOf("k1"), 1u);
        EXPECT_EQ(m.Find("k1")->AsString(), "again");
        // For size 3 this reads index 2, which must still hold 2 after the replacement.
        EXPECT_EQ(m.At(static_cast<std::size_t>(size - 1)).second.AsInt(), size - 1);
    }
}
