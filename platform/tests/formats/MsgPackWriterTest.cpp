// The streaming writer gives the bytes MsgPack::Pack gives for the same values, at every
// header boundary, and its counted containers end with the header a known count would have.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/formats/MsgPack.h"
#include "platform/formats/MsgPackWriter.h"

using platform::Value;
using platform::ValueArray;
using platform::ValueBytes;
using platform::ValueMap;
using platform::formats::MsgPack;
using platform::formats::MsgPackWriter;

namespace {

// Runs the callback on a fresh writer, so no state carries from one case to the next. A writer
// that has failed is recorded without stopping, and the caller still compares whatever bytes Take
// hands over.
std::vector<std::uint8_t> Written(const std::function<void(MsgPackWriter&)>& write) {
    MsgPackWriter w;
    write(w);
    EXPECT_TRUE(w.Ok());
    return w.Take();
}

// The elements are 0 to n - 1, the same numbers the "array" case writes one by one with Int32; the
// two must stay in step for the bytes to match.
ValueArray Int32s(std::size_t n) {
    ValueArray items;
    items.reserve(n);
    for (std::size_t i = 0; i < n; ++i) items.emplace_back(static_cast<std::int32_t>(i));
    return items;
}

// Keys go in as k0, k1, k2 and so on. The byte comparisons need Pack to meet the pairs in the
// order WriteNumberedPairs writes them.
Value NumberedMap(std::size_t n) {
    ValueMap m;
    m.Reserve(n);
    for (std::size_t i = 0; i < n; ++i) m.Set("k" + std::to_string(i), Value(static_cast<std::int32_t>(i)));
    return Value(std::move(m));
}

// Writes the pairs only. The caller must already have written a map header that counts n pairs.
void WriteNumberedPairs(MsgPackWriter& w, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        w.String("k" + std::to_string(i));
        w.Int32(static_cast<std::int32_t>(i));
    }
}

}  // namespace

TEST(MsgPackWriter, DirectWritesGiveTheBytesPackGivesForTheSameValue) {
    struct Case {
        const char* name;
        std::function<void(MsgPackWriter&)> write;
        Value value;
    };
    // The neighbours sit on both sides of a change of header: 15 and 16 for arrays and maps, 31
    // and 32 for strings, 255 and 256 for strings and blobs, 65535 and 65536 for the step to a
    // 32-bit length.
    const std::size_t lengths[] = {0, 1, 15, 16, 31, 32, 255, 256, 65535, 65536};
    std::vector<Case> cases = {
        {"nil", [](MsgPackWriter& w) { w.Nil(); }, Value()},
        {"true", [](MsgPackWriter& w) { w.Bool(true); }, Value(true)},
        {"false", [](MsgPackWriter& w) { w.Bool(false); }, Value(false)},
        {"byte", [](MsgPackWriter& w) { w.Byte(200); }, Value(std::uint8_t{200})},
        {"int16", [](MsgPackWriter& w) { w.Int16(-300); }, Value(std::int16_t{-300})},
        {"small int32", [](MsgPackWriter& w) { w.Int32(1); }, Value(std::int32_t{1})},
        {"negative int32", [](MsgPackWriter& w) { w.Int32(INT32_MIN); }, Value(std::int32_t{INT32_MIN})},
        {"int64", [](MsgPackWriter& w) { w.Int64(-(std::int64_t{1} << 40)); },
         Value(-(std::int64_t{1} << 40))},
        {"float", [](MsgPackWriter& w) { w.Float(-0.5f); }, Value(-0.5f)},
        {"double", [](MsgPackWriter& w) { w.Double(0.1); }, Value(0.1)},
        {"map with integer keys",
         [](MsgPackWriter& w) {
             // The header counts pairs, not values, so 2 is followed by four writes.
             w.MapHeader(2);
             w.Byte(7);
             w.String("byte key");
             w.Int16(-3);
             w.Nil();
         },
         [] {
             // Set in the same order as the writes above, with the same key widths, since the
             // keys' widths show in the bytes.
             ValueMap m;
             m.Set(std::uint8_t{7}, Value("byte key"));
             m.Set(std::int16_t{-3}, Value());
             return Value(std::move(m));
         }()},
    };
    for (std::size_t n : lengths) {
        // The lambdas below capture these by value, because the cases run after this iteration's
        // locals are gone.
        const std::string text(n, 'x');
        const ValueBytes blob(n, 0xab);
        cases.push_back({"string", [text](MsgPackWriter& w) { w.String(text); }, Value(text)});
        cases.push_back({"blob", [blob](MsgPackWriter& w) { w.Blob(blob); }, Value(blob)});
        cases.push_back({"array",
                         [n](MsgPackWriter& w) {
                             w.ArrayHeader(n);
                             for (std::size_t i = 0; i < n; ++i) w.Int32(static_cast<std::int32_t>(i));
                         },
                         Value(Int32s(n))});
        cases.push_back({"map",
                         [n](MsgPackWriter& w) {
                             w.MapHeader(n);
                             WriteNumberedPairs(w, n);
                         },
                         NumberedMap(n)});
    }
    for (const Case& c : cases) {
        const auto packed = MsgPack::Pack(c.value);
        // The same value goes through two routes, the typed calls here and Write on the whole
        // Value below; both must equal Pack.
        EXPECT_EQ(Written(c.write), packed) << c.name << " " << c.value.Size();
        EXPECT_EQ(Written([&](MsgPackWriter& w) { w.Write(c.value); }), packed) << c.name;
    }
}

// A counted container rewritten after each element, as the API batch fills its calls: every
// length ends with the shortest header, and a longer header moves what follows it (the
// containers already written into it).
TEST(MsgPackWriter, CountedContainersEndWithTheHeaderOfTheirCount) {
    const std::size_t counts[] = {0, 1, 15, 16, 17, 65535, 65536, 65537};
    for (std::size_t n : counts) {
        // [ {}, {}, ..., {k0: 0, ...} ]: n maps of which the last holds n pairs.
        const std::size_t maps = std::min<std::size_t>(n, 20);
        MsgPackWriter w;
        // OpenArray returns a position that later SetArrayLength calls need. The outer array is
        // opened first, so nothing that grows lies before it and this position holds to the end.
        const std::size_t outer = w.OpenArray();
        std::size_t inner = 0;
        for (std::size_t m = 0; m < maps; ++m) {
            // The count is raised before the next map is opened. At m = 15 it becomes 16 and the
            // header widens by two bytes, so a position taken earlier would be stale; the one
            // OpenMap returns next already includes the shift.
            w.SetArrayLength(outer, m + 1);
            inner = w.OpenMap();
        }
        if (maps > 0) {
            // Only the last map is filled. With n = 16, the step i = 15 widens the map's header
            // while fifteen pairs already stand behind it.
            for (std::size_t i = 0; i < n; ++i) {
                w.SetMapLength(inner, i + 1);  // the header stays where it is; its pairs move
                w.String("k" + std::to_string(i));
                w.Int32(static_cast<std::int32_t>(i));
            }
        }
        // The test on maps keeps maps - 1 from wrapping round at zero, where an empty array is
        // expected.
        ValueArray expected(maps > 0 ? maps - 1 : 0, Value::Map());
        if (maps > 0) expected.push_back(NumberedMap(n));
        ASSERT_TRUE(w.Ok());
        EXPECT_EQ(w.Take(), MsgPack::Pack(Value(std::move(expected)))) << n;
    }
}

// The return value is the change in header bytes: an array header takes 1 byte up to 15 elements,
// 3 up to 65535 and 5 beyond. So 3 to 16 gives 2, 16 to 70000 gives 2 again, and the way back
// gives -2 twice. The counts set between need not match the three elements written; the last one
// must.
TEST(MsgPackWriter, ACountedHeaderGrowsAndShrinksByItsWidth) {
    MsgPackWriter w;
    const std::size_t at = w.OpenArray();
    for (int i = 0; i < 3; ++i) w.Int32(i);
    EXPECT_EQ(w.SetArrayLength(at, 3), 0);
    EXPECT_EQ(w.SetArrayLength(at, 16), 2);
    EXPECT_EQ(w.SetArrayLength(at, 70000), 2);
    EXPECT_EQ(w.SetArrayLength(at, 300), -2);
    EXPECT_EQ(w.SetArrayLength(at, 3), -2);
    EXPECT_EQ(w.Take(), MsgPack::Pack(Value(Int32s(3))));
}

TEST(MsgPackWriter, CountsPastFourGiBFailTheWriter) {
    // One more than a 32-bit length can hold. The shift needs a std::size_t wider than 32 bits.
    const std::size_t tooMany = std::size_t{1} << 32;
    for (int which = 0; which < 3; ++which) {
        MsgPackWriter w;
        w.Int32(1);
        if (which == 0) w.ArrayHeader(tooMany);
        if (which == 1) w.MapHeader(tooMany);
        if (which == 2) w.SetMapLength(w.OpenMap(), tooMany);
        EXPECT_FALSE(w.Ok()) << which;
    }
    MsgPackWriter fine;
    // The largest count that fits, 4294967295. Only the header is written, so Ok here does not
    // mean that the elements have followed.
    fine.ArrayHeader(tooMany - 1);
    EXPECT_TRUE(fine.Ok());
}
