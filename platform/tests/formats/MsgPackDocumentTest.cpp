/*
 * Holds MsgPackDocument and its views to the behaviour of MsgPack::Unpack, which serves as the
 * reference. Inputs builds well-formed, repeated-key, malformed and cut-off byte strings; both
 * readers take each one and must agree on success, error code and message. Where both succeed,
 * ExpectReadsAlike walks the view and the Value side by side, down through nested items. Further
 * tests cover look-ups by key, views that outlive the input bytes and the moves of their document,
 * and documents with very many nodes.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/formats/MsgPack.h"
#include "platform/formats/MsgPackDocument.h"

using platform::ErrorCode;
using platform::Value;
using platform::ValueArray;
using platform::ValueBytes;
using platform::ValueKey;
using platform::ValueKind;
using platform::ValueMap;
using platform::formats::MsgPack;
using platform::formats::MsgPackDocument;
using platform::formats::MsgPackView;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes ints so that computed bytes such as `pairs >> 8` can stand in a braced list without a
// narrowing error; the cast keeps the low eight bits.
Bytes B(std::initializer_list<int> bytes) {
    Bytes out;
    for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A map of `pairs` entries "k<i % distinct>" -> int32 i under a map16 header.
Bytes NumberedMap(int pairs, int distinct) {
    // The map16 count is big-endian: 300 pairs give 0x01, 0x2c. It counts pairs as written,
    // repeats included, so it can exceed the size of the map that is read back.
    Bytes out = B({0xde, pairs >> 8, pairs & 0xff});
    for (int i = 0; i < pairs; ++i) {
        const std::string k = "k" + std::to_string(i % distinct);
        // A fixstr header keeps the length in its low five bits, so keys must stay under 32 bytes.
        // "k12" gives 0xa3.
        out.push_back(static_cast<std::uint8_t>(0xa0 | k.size()));
        out.insert(out.end(), k.begin(), k.end());
        // The mask keeps the value in one byte, so values wrap at 128: i = 299 is stored as 43.
        // Tests that look a value up must apply the same mask.
        out.push_back(static_cast<std::uint8_t>(i & 0x7f));  // a positive fixint
    }
    return out;
}

// Covers the value kinds, integer keys of three widths, nesting and empty containers. The NaN
// makes the sample unequal to itself under ==, so whole samples have to be compared by their
// packed bytes.
Value Sample() {
    ValueMap inner;
    inner.Set(std::uint8_t{7}, Value("byte key"));
    inner.Set(std::int16_t{-300}, Value(true));
    inner.Set(std::int64_t{1} << 40, Value());
    ValueMap m;
    m.Set("zeta", Value(std::uint8_t{200}));
    m.Set("alpha", Value(std::int16_t{-2}));
    m.Set("mid", Value(std::int32_t{5}));
    m.Set("long", Value(std::int64_t{3} << 35));
    m.Set("f", Value(1.5f));
    m.Set("d", Value(0.1));
    m.Set("nan", Value(std::numeric_limits<double>::quiet_NaN()));
    m.Set("s", Value("h\xC3\xA9llo"));
    m.Set("long text", Value(std::string(300, 'y')));
    m.Set("b", Value(ValueBytes{0, 255, 7}));
    m.Set("arr", Value(ValueArray{Value(1), Value(std::int64_t{-1}), Value(false), Value(ValueArray{})}));
    m.Set("inner", Value(std::move(inner)));
    m.Set("empty", Value::Map());
    // Forty entries are more than a fixmap can count (15), so this one is written with a map16
    // header.
    ValueMap wide;
    for (int i = 0; i < 40; ++i) wide.Set("w" + std::to_string(i), Value(std::int32_t{i}));
    m.Set("wide", Value(std::move(wide)));
    return Value(std::move(m));
}

// The inputs both readers see: samples, every wire format, repeats and malformed bytes.
std::vector<Bytes> Inputs() {
    // An entry needs no expected result here, because the test takes it from Unpack. A new wire
    // case is just one more line.
    std::vector<Bytes> in = {
        MsgPack::Pack(Sample()),
        B({0x7f}),
        B({0xe0}),
        B({0xc0}),
        B({0xc2}),
        B({0xc3}),
        B({0xcc, 0xff}),
        B({0xcd, 0x12, 0x34}),
        B({0xce, 0x80, 0, 0, 1}),
        B({0xcf, 0, 0, 0, 1, 0, 0, 0, 2}),
        B({0xd0, 0xfe}),
        B({0xd1, 0x80, 0x00}),
        B({0xd2, 0x80, 0, 0, 0}),
        B({0xd3, 0x80, 0, 0, 0, 0, 0, 0, 0}),
        B({0xca, 0xc0, 0x20, 0, 0}),
        B({0xcb, 0x40, 0x09, 0x21, 0xfb, 0x54, 0x44, 0x2d, 0x18}),
        B({0xa3, 'a', 'b', 'c'}),
        B({0xa0}),
        B({0xd9, 0x01, 'x'}),
        B({0xda, 0x00, 0x01, 'y'}),
        B({0xdb, 0, 0, 0, 0x01, 'z'}),
        B({0xc4, 0x02, 0x00, 0xff}),
        B({0xc5, 0x00, 0x01, 0x07}),
        B({0xc6, 0, 0, 0, 0}),
        B({0x92, 0x01, 0xc0}),
        B({0xdc, 0x00, 0x01, 0xc3}),
        B({0xdd, 0, 0, 0, 0x02, 0xa0, 0x05}),
        B({0xde, 0x00, 0x01, 0xd1, 0x01, 0x00, 0xc2}),
        B({0xdf, 0, 0, 0, 0x01, 0xd9, 0x01, 'q', 0xc0}),
        // Integer keys of every width, and repeats across widths and of strings.
        B({0x83, 0xcc, 0x01, 0xc0, 0xd3, 0, 0, 0, 0, 0, 0, 0, 0x02, 0xc0, 0xff, 0xc0}),
        B({0x82, 0xcc, 0x05, 0xc2, 0x05, 0xc3}),
        B({0x83, 0xa1, 'a', 0x01, 0xa1, 'b', 0x02, 0xa1, 'a', 0x03}),
        B({0x86, 0xa1, 'a',  0x01, 0xa1, 'b',  0x02, 0xa1, 'c', 0x03,
           0xa1, 'd',  0x04, 0xa1, 'b',  0x91, 0x05, 0xa1, 'e', 0x06}),
        NumberedMap(21, 20),
        NumberedMap(40, 3),
        NumberedMap(17, 17),
        // Refused: trailing, reserved, extension, bad keys, out of range, over the caps, short.
        B({}),
        B({0xc0, 0xc0}),
        B({0xc1}),
        B({0xd4, 0x01, 0x00}),
        B({0x91, 0xd4, 0x01, 0x00}),
        B({0x81, 0x90, 0xc0}),
        B({0x81, 0xc0, 0xc0}),
        B({0x81, 0xc4, 0x00, 0xc0}),
        B({0x81, 0xca, 0, 0, 0, 0, 0xc0}),
        B({0xcf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}),
        B({0xdd, 0xff, 0xff, 0xff, 0xfe}),
        B({0xdf, 0x7f, 0xff, 0xff, 0xff}),
        B({0xc6, 0x7f, 0xff, 0xff, 0xff}),
        B({0xdc, 0x00, 0x10, 0xc0}),
        B({0xa5, 'a', 'b'}),
        B({0x81, 0xa5, 'a'}),
        B({0xde, 0x00, 0x02, 0xa1, 'k', 0xc0}),
        Cat({B({0x9f, 0xdc, 0x00, 0x0e}), Bytes(14, 0xc0)}),
    };
    // Repeats the opening bytes of one container and closes with a nil as the innermost value.
    // With 0x91 each level is a one-element array; with 0x81, 0xa0 it is a one-pair map with a
    // zero-length key, whose value is the next level.
    auto nested = [](int levels, Bytes level) {
        Bytes b;
        for (int i = 0; i < levels; ++i) b.insert(b.end(), level.begin(), level.end());
        b.push_back(0xc0);
        return b;
    };
    // Each container type is tried at the depth cap and one level past it, since an error of one
    // level shows only there.
    in.push_back(nested(MsgPack::MaxDepth, B({0x91})));
    in.push_back(nested(MsgPack::MaxDepth + 1, B({0x91})));
    in.push_back(nested(MsgPack::MaxDepth, B({0x81, 0xa0})));
    in.push_back(nested(MsgPack::MaxDepth + 1, B({0x81, 0xa0})));
    const Bytes whole = MsgPack::Pack(Sample());
    // Adds every seventh prefix of a packed sample, so cuts land in headers, keys and bodies
    // alike. It starts at 1 because the list above already holds the empty input, and it stops
    // short of the whole.
    for (std::size_t n = 1; n < whole.size(); n += 7) in.emplace_back(whole.begin(), whole.begin() + n);
    return in;
}

// Reads the view as Value reads the same value: kind, size, every exact and lenient read, keys
// with their widths, look-ups of every key, and misses.
void ExpectReadsAlike(const MsgPackView& view, const Value& value, const std::string& where) {
    // A fatal assertion returns from this call only, so the caller goes on with its next item. The
    // kind comes first because the array and map branches below choose their accessors by the
    // Value's kind alone.
    ASSERT_EQ(view.Kind(), value.Kind()) << where;
    EXPECT_EQ(view.Size(), value.Size()) << where;
    EXPECT_EQ(view.IsInteger(), value.IsInteger()) << where;
    EXPECT_EQ(view.IsNumber(), value.IsNumber()) << where;
    EXPECT_EQ(view.GetBool(), value.GetBool()) << where;
    EXPECT_EQ(view.GetInteger(), value.GetInteger()) << where;
    EXPECT_EQ(view.AsBool(true), value.AsBool(true)) << where;
    EXPECT_EQ(view.AsInt(-7), value.AsInt(-7)) << where;
    EXPECT_EQ(view.AsInt64(-7), value.AsInt64(-7)) << where;
    // NaN differs from itself, so two NaN results have to be accepted explicitly; a plain
    // EXPECT_EQ would fail on the sample's "nan" entry.
    const double vd = view.AsDouble(-7), d = value.AsDouble(-7);
    EXPECT_TRUE(vd == d || (std::isnan(vd) && std::isnan(d))) << where;
    const float vf = view.AsFloat(-7), f = value.AsFloat(-7);
    EXPECT_TRUE(vf == f || (std::isnan(vf) && std::isnan(f))) << where;
    EXPECT_EQ(view.AsString(), std::string_view(value.AsString())) << where;
    // The two ends of the range come from separate AsBytes calls, so both calls must refer to the
    // same storage.
    EXPECT_EQ(std::vector<std::uint8_t>(view.AsBytes().begin(), view.AsBytes().end()), value.AsBytes())
        << where;
    if (value.IsArray()) {
        const ValueArray& items = value.AsArray();
        std::size_t i = 0;
        for (MsgPackView item : view.Items()) {
            // Guards items[i] below: a view that yields too many items stops here and does not
            // index past the vector.
            ASSERT_LT(i, items.size()) << where;
            ExpectReadsAlike(item, items[i], where + "[" + std::to_string(i) + "]");
            // At is compared by packed bytes and not by a second recursive walk. Two walks per
            // item would double the work at each level, about a billion visits for 30 nested
            // arrays.
            EXPECT_EQ(MsgPack::Pack(view.At(i).ToValue()), MsgPack::Pack(items[i])) << where << ".At";
            ++i;
        }
        EXPECT_EQ(i, items.size()) << where;
        EXPECT_TRUE(view.At(items.size()).IsNil()) << where;
        EXPECT_FALSE(view.Find(ValueKey(std::int32_t{0}))) << where << ": an index is no key";
    }
    if (value.IsMap()) {
        const ValueMap& map = value.AsMap();
        std::size_t i = 0;
        for (auto [key, item] : view.Entries()) {
            ASSERT_LT(i, map.Size()) << where;
            // Entries are matched by position, so this also checks that the view keeps the map's
            // order, with a repeated key staying in its first place.
            const auto& [vkey, vitem] = map.At(i);
            const std::string at = where + "." + vkey.ToString();
            EXPECT_EQ(key.Kind(), vkey.Kind()) << at;
            EXPECT_EQ(key.String(), std::string_view(vkey.String())) << at;
            EXPECT_EQ(key.Integer(), vkey.Integer()) << at;
            EXPECT_EQ(key.ToValueKey(), vkey) << at;
            EXPECT_EQ(view.Entry(i).first.ToValueKey(), vkey) << at;
            ExpectReadsAlike(item, vitem, at);
            // Look-ups find the same value (compared whole, so nesting costs no more walks).
            const auto packed = MsgPack::Pack(vitem);
            auto found = view.Find(vkey);
            ASSERT_TRUE(found) << at;
            EXPECT_EQ(MsgPack::Pack(found->ToValue()), packed) << at;
            if (vkey.IsString()) {
                EXPECT_EQ(MsgPack::Pack(view[vkey.String()].ToValue()), packed) << at;
            }
            ++i;
        }
        EXPECT_EQ(i, map.Size()) << where;
        EXPECT_FALSE(view.Find("no such key")) << where;
        EXPECT_TRUE(view["no such key"].IsNil()) << where;
    }
    // At goes by array position only; on a map or a scalar even index 0 gives nil.
    EXPECT_TRUE(view.At(0).IsNil() || value.IsArray()) << where;
}

}  // namespace

TEST(MsgPackDocument, ReadsAndRefusesExactlyAsUnpack) {
    for (const Bytes& bytes : Inputs()) {
        const std::string name =
            bytes.empty() ? "no bytes" : fmt::format("{} bytes from 0x{:02x}", bytes.size(), bytes[0]);
        auto value = MsgPack::Unpack(bytes);
        auto doc = MsgPackDocument::Read(bytes);
        // The message is taken from whichever reader failed: if Unpack succeeded, a mismatch means
        // the document reader refused the bytes.
        ASSERT_EQ(doc.Ok(), value.Ok()) << name << ": " << (value ? doc.Message() : value.Message());
        if (!value) {
            EXPECT_EQ(doc.Err().Code, value.Err().Code) << name;
            EXPECT_EQ(doc.Message(), value.Message()) << name;
            continue;
        }
        // Packed bytes show widths, key kinds and float bits, which Value's == does not.
        EXPECT_EQ(MsgPack::Pack(doc->Root().ToValue()), MsgPack::Pack(*value)) << name;
        ExpectReadsAlike(doc->Root(), *value, name);
    }
}

TEST(MsgPackDocument, KeysAreFoundAsValueFindsThem) {
    // Integer keys compare by number whatever their width; a string key is never a number.
    auto small = MsgPackDocument::Read(
        B({0x83, 0xcc, 0x05, 0xa1, 'v', 0xa1, '7', 0xc3, 0xd3, 0, 0, 0, 1, 0, 0, 0, 0, 0xc2}));
    ASSERT_TRUE(small) << small.Message();
    const MsgPackView root = small->Root();
    EXPECT_EQ(root[ValueKey(std::int32_t{5})].AsString(), "v");
    EXPECT_EQ(root[ValueKey(std::int64_t{5})].AsString(), "v");
    EXPECT_EQ(root[ValueKey(std::uint8_t{5})].AsString(), "v");
    EXPECT_FALSE(root.Find("5"));
    EXPECT_FALSE(root.Find(ValueKey(std::int32_t{7})));
    EXPECT_TRUE(root["7"].AsBool());
    // The stored value is false, so passing true as the fallback tells a found entry from a miss
    // that would return the fallback.
    EXPECT_FALSE(root[ValueKey(std::int64_t{1} << 32)].AsBool(true));
    // The third key is 2^32, whose upper 32-bit half is 1 and lower half is 0. A look-up that
    // confused the halves would wrongly find 1 here.
    EXPECT_FALSE(root.Find(ValueKey(std::int64_t{1})));

    // Past the scanning size the key table answers, repeats folded into their first place.
    for (const auto& [pairs, distinct] : {std::pair{21, 20}, std::pair{40, 3}, std::pair{300, 300}}) {
        auto doc = MsgPackDocument::Read(NumberedMap(pairs, distinct));
        ASSERT_TRUE(doc) << doc.Message();
        const MsgPackView map = doc->Root();
        ASSERT_EQ(map.Size(), static_cast<std::size_t>(distinct));
        for (int k = 0; k < distinct; ++k) {
            const std::string key = "k" + std::to_string(k);
            // Finds the last i that wrote key k, since the later value wins. For 21 pairs over 20
            // keys, k = 0 gives 0 + 20 / 20 * 20 = 20, while k = 1 gives 1 + 19 / 20 * 20 = 1. For
            // 40 over 3, k = 2 gives 38.
            const int last = k + (pairs - 1 - k) / distinct * distinct;
            EXPECT_EQ(map.Entry(static_cast<std::size_t>(k)).first.String(), key);
            EXPECT_EQ(map[key].AsInt(-1), last & 0x7f) << key << " of " << pairs;
        }
        EXPECT_FALSE(map.Find("k" + std::to_string(distinct)));
        EXPECT_FALSE(map.Find(ValueKey(std::int32_t{0})));
    }
}

TEST(MsgPackDocument, ViewsStayValidWhenTheDocumentMovesAndTheBytesGo) {
    const Value sample = Sample();
    MsgPackDocument kept;
    EXPECT_TRUE(kept.Root().IsNil());
    // Declared outside the block so that they outlive both the input bytes and the document they
    // were taken from.
    MsgPackView inner, text;
    {
        Bytes bytes = MsgPack::Pack(sample);
        auto doc = MsgPackDocument::Read(bytes);
        ASSERT_TRUE(doc) << doc.Message();
        inner = doc->Root()["inner"];
        text = doc->Root()["long text"];
        kept = std::move(*doc);
        // Overwrites the input before it is freed, so a view still pointing into it would read
        // zeros here and not by luck the old text.
        std::fill(bytes.begin(), bytes.end(), 0);
    }
    MsgPackDocument moved(std::move(kept));
    EXPECT_EQ(text.AsString(), std::string(300, 'y'));
    EXPECT_EQ(inner[ValueKey(std::uint8_t{7})].AsString(), "byte key");
    EXPECT_EQ(MsgPack::Pack(moved.Root().ToValue()), MsgPack::Pack(sample));  // NaN is never ==
    EXPECT_TRUE(moved.Root()["wide"] == sample["wide"]);
}

TEST(MsgPackDocument, LargeDocumentsGrowTheirArena) {
    // Nodes far past the first block: a hundred thousand one-byte values, and many small maps.
    Bytes nils = B({0xdd, 0x00, 0x01, 0x86, 0xa0});
    // The header announces 0x000186a0 = 100,000 elements, and a nil is a single byte, so the body
    // is exactly as many bytes as the count.
    nils.resize(nils.size() + 100000, 0xc0);
    auto doc = MsgPackDocument::Read(nils);
    ASSERT_TRUE(doc) << doc.Message();
    EXPECT_EQ(doc->Root().Size(), 100000u);
    EXPECT_TRUE(doc->Root().At(99999).IsNil());

    ValueArray records;
    // Each record holds five values: the map, its id, the tags array and two numbers. That makes
    // 15,000 values below the root, spread over many small containers.
    for (int i = 0; i < 3000; ++i)
        records.push_back(
            Value(ValueMap{{"id", Value(std::int32_t{i})}, {"tags", Value(ValueArray{Value(1), Value(2)})}}));
    const Value big(std::move(records));
    auto many = MsgPackDocument::Read(MsgPack::Pack(big));
    // The packed bytes were a temporary that ended with the previous statement, so the reads below
    // depend on what the document itself keeps.
    ASSERT_TRUE(many) << many.Message();
    EXPECT_EQ(many->Root().At(2999)["id"].AsInt(), 2999);
    EXPECT_TRUE(many->Root() == big);
}
