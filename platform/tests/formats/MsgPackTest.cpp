/*
 * Pins down the MessagePack reader and writer: which bytes each value kind packs to, which kind
 * each wire format reads as, and which inputs are refused with which error code. Small helpers
 * build byte strings by hand, so that Pack and Unpack are each checked against fixed bytes and not
 * only against each other. Tables of cases cover formats, header lengths and malformed input,
 * while separate tests cover repeated keys, truncation, the nesting cap and counts larger than the
 * input. Round trips go from a Value to bytes and back, and some of them pack the result again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/formats/MsgPack.h"

using platform::ErrorCode;
using platform::Value;
using platform::ValueArray;
using platform::ValueBytes;
using platform::ValueKind;
using platform::ValueMap;
using platform::formats::MsgPack;

namespace {

// Int elements let hex, decimal and character literals mix in one list; the cast keeps the low
// eight bits of each.
std::vector<std::uint8_t> B(std::initializer_list<int> bytes) {
    std::vector<std::uint8_t> out;
    for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

// Concatenates byte lists: a format byte, its header and a body.
std::vector<std::uint8_t> Cat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The parentheses matter: braces would ask for a list of two elements instead of n copies.
// Repeat(4, 0) is four zero bytes.
std::vector<std::uint8_t> Repeat(std::size_t n, std::uint8_t byte) {
    return std::vector<std::uint8_t>(n, byte);
}

// A map of n entries "k0".."k<n-1>" -> int32 i, packed with the given header.
std::vector<std::uint8_t> NumberedMap(std::vector<std::uint8_t> header, int n) {
    // The header arrives by value and is extended in place. Its count is not derived from n, so
    // the caller must make them agree, or add the missing pairs afterwards as the repeated-key
    // test does.
    for (int i = 0; i < n; ++i) {
        std::string k = "k" + std::to_string(i);
        header.push_back(static_cast<std::uint8_t>(0xa0 | k.size()));
        header.insert(header.end(), k.begin(), k.end());
        // The value is written as a positive fixint, which holds 0 to 127, so n must not exceed
        // 128.
        header.push_back(static_cast<std::uint8_t>(i));
    }
    return header;
}

Value NumberedMapValue(int n) {
    ValueMap m;
    // Values are int32 because a positive fixint is read back as int32; this makes the map the
    // expected result for the bytes from NumberedMap.
    for (int i = 0; i < n; ++i) m.Set("k" + std::to_string(i), Value(std::int32_t{i}));
    return Value(std::move(m));
}

// Longer forms than Sample: str8/16, bin16, array16, a map past the scanning size.
Value LongSample() {
    ValueArray items;
    items.reserve(20);
    for (int i = 0; i < 20; ++i) items.emplace_back(std::int64_t{i} << 33);
    ValueMap m;
    m.Set("s8", Value(std::string(40, 'x')));
    // A str8 length is one byte and ends at 255, so 300 characters need str16. The 300 bytes below
    // need bin16 for the same reason.
    m.Set("s16", Value(std::string(300, 'y')));
    m.Set("b16", Value(ValueBytes(300, 0xab)));
    m.Set("a16", Value(std::move(items)));
    // Twenty pairs do not fit a fixmap header, which counts to 15, so this is written as map16.
    m.Set("m16", NumberedMapValue(20));
    return Value(std::move(m));
}

// Leaves out NaN on purpose of comparison: the tests below use == on the whole value, and a NaN
// inside would make it differ from itself.
Value Sample() {
    ValueMap inner;
    inner.Set(std::uint8_t{7}, Value("byte key"));
    inner.Set(std::int16_t{-300}, Value(true));
    inner.Set(std::int64_t{1} << 40, Value());
    ValueMap m;
    m.Set("zeta", Value(std::uint8_t{200}));
    m.Set("alpha", Value(std::int16_t{-2}));
    m.Set("mid", Value(std::int32_t{5}));
    m.Set("long", Value(std::int64_t{3}));
    m.Set("f", Value(1.0f));
    m.Set("d", Value(0.1));
    m.Set("s", Value("h\xC3\xA9llo"));
    m.Set("b", Value(ValueBytes{0, 255, 7}));
    m.Set("arr", Value(ValueArray{Value(1), Value(std::int64_t{-1}), Value(false), Value(ValueArray{})}));
    m.Set("inner", Value(std::move(inner)));
    m.Set("empty", Value::Map());
    return Value(std::move(m));
}

}  // namespace

TEST(MsgPack, RoundTripKeepsKindsWidthsAndMapOrder) {
    Value v = Sample();
    auto bytes = MsgPack::Pack(v);
    auto back = MsgPack::Unpack(bytes);
    ASSERT_TRUE(back) << back.Message();
    EXPECT_EQ(*back, v) << back->ToString();
    std::vector<std::string> keys;
    // The keys were not inserted in alphabetical order, so a reader or writer that sorted them
    // would put "alpha" first and fail here.
    for (const auto& [k, e] : back->AsMap()) keys.push_back(k.String());
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid", "long", "f", "d", "s", "b", "arr",
                                              "inner", "empty"}));
    const auto& inner = back->AsMap().Find("inner")->AsMap();
    ASSERT_EQ(inner.Size(), 3u);
    // Key widths are checked one by one because keys compare by number: a byte key 7 read back as
    // an int32 would still equal the original.
    EXPECT_EQ(inner.At(0).first.Kind(), ValueKind::Byte);
    EXPECT_EQ(inner.At(1).first.Kind(), ValueKind::Int16);
    EXPECT_EQ(inner.At(2).first.Kind(), ValueKind::Int64);
    // Packing the result again must give the same bytes, which also catches a changed width or key
    // order that the comparisons above might let through.
    EXPECT_EQ(MsgPack::Pack(*back), bytes);
}

// The kind picks the form, not the size of the number: 5 is written as cc 05 when it is a byte and
// as d1 00 05 when it is an int16, though a one-byte fixint could hold it.
TEST(MsgPack, EachKindPacksToItsFixedWidthForm) {
    struct Case {
        Value value;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {Value(), B({0xc0})},
        {Value(true), B({0xc3})},
        {Value(std::uint8_t{5}), B({0xcc, 0x05})},
        {Value(std::int16_t{5}), B({0xd1, 0x00, 0x05})},
        {Value(std::int32_t{-1}), B({0xd2, 0xff, 0xff, 0xff, 0xff})},
        {Value(std::int64_t{1}), B({0xd3, 0, 0, 0, 0, 0, 0, 0, 1})},
        {Value(1.0f), B({0xca, 0x3f, 0x80, 0x00, 0x00})},
        {Value(1.0), B({0xcb, 0x3f, 0xf0, 0, 0, 0, 0, 0, 0})},
        {Value("ab"), B({0xa2, 'a', 'b'})},
        {Value(ValueBytes{9}), B({0xc4, 0x01, 0x09})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MsgPack::Pack(c.value), c.bytes) << c.value.ToString();
        // Reads the hand-written bytes and not Pack's output, so a mistake shared by reader and
        // writer would still show.
        auto back = MsgPack::Unpack(c.bytes);
        ASSERT_TRUE(back) << c.value.ToString();
        EXPECT_EQ(*back, c.value);
    }
}

TEST(MsgPack, CompactFormsFromOtherWritersReadAsDocumentedKinds) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        Value expected;
    };
    // Each wire form maps to a kind that can hold its whole range. An int8 of -128 becomes int16
    // because the byte kind is unsigned, a uint16 of 65535 becomes int32, and a uint32 of
    // 4294967295 becomes int64. Fixints read as int32.
    const Case cases[] = {
        {B({0x05}), Value(std::int32_t{5})},
        {B({0xe0}), Value(std::int32_t{-32})},
        {B({0xd0, 0x80}), Value(std::int16_t{-128})},
        {B({0xcd, 0xff, 0xff}), Value(std::int32_t{65535})},
        {B({0xce, 0xff, 0xff, 0xff, 0xff}), Value(std::int64_t{4294967295})},
        {B({0xcf, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}),
         Value(std::numeric_limits<std::int64_t>::max())},
        {B({0xd9, 0x01, 'x'}), Value("x")},
        {B({0x81, 0x01, 0xa1, 'v'}), Value(ValueMap{{std::int32_t{1}, Value("v")}})},
    };
    for (const auto& c : cases) {
        auto v = MsgPack::Unpack(c.bytes);
        ASSERT_TRUE(v) << c.expected.ToString() << ": " << v.Message();
        EXPECT_EQ(*v, c.expected) << v->ToString();
    }
    // A byte key found by an int32 lookup: keys compare by number.
    auto m = MsgPack::Unpack(B({0x81, 0xcc, 0x05, 0xc3}));
    ASSERT_TRUE(m);
    // The int32 argument makes this a look-up by key on the map; the entry itself was stored under
    // a byte key.
    EXPECT_TRUE((*m)[std::int32_t{5}].AsBool());
}

TEST(MsgPack, EveryWireFormatReadsAsItsDocumentedKind) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Value expected;
    };
    // The sizes fall in the ranges of str8, str16 and str32. Their lengths appear big-endian in
    // the headers below: 300 is 01 2c and 70000 is 00 01 11 70.
    const std::string s40(40, 's'), s300(300, 't'), s70k(70000, 'u');
    // Some values sit on the edges of a range: uint32 0x80000001 is already too large for int32
    // and must come out as a positive int64, while int16 0x8000 must come out as -32768.
    const Case cases[] = {
        {"positive fixint", B({0x7f}), Value(std::int32_t{127})},
        {"negative fixint", B({0xff}), Value(std::int32_t{-1})},
        {"nil", B({0xc0}), Value()},
        {"false", B({0xc2}), Value(false)},
        {"true", B({0xc3}), Value(true)},
        {"uint8", B({0xcc, 0xff}), Value(std::uint8_t{255})},
        {"uint16", B({0xcd, 0x12, 0x34}), Value(std::int32_t{0x1234})},
        {"uint32", B({0xce, 0x80, 0, 0, 1}), Value(std::int64_t{0x80000001})},
        {"uint64", B({0xcf, 0, 0, 0, 1, 0, 0, 0, 2}), Value(std::int64_t{0x100000002})},
        {"int8", B({0xd0, 0xfe}), Value(std::int16_t{-2})},
        {"int16", B({0xd1, 0x80, 0x00}), Value(std::int16_t{-32768})},
        {"int32", B({0xd2, 0x80, 0, 0, 0}), Value(std::numeric_limits<std::int32_t>::min())},
        {"int64", B({0xd3, 0x80, 0, 0, 0, 0, 0, 0, 0}), Value(std::numeric_limits<std::int64_t>::min())},
        {"float32", B({0xca, 0xc0, 0x20, 0, 0}), Value(-2.5f)},
        {"float64", B({0xcb, 0x40, 0x09, 0x21, 0xfb, 0x54, 0x44, 0x2d, 0x18}), Value(3.141592653589793)},
        {"fixstr", B({0xa3, 'a', 'b', 'c'}), Value("abc")},
        {"empty fixstr", B({0xa0}), Value("")},
        {"str8", Cat({B({0xd9, 40}), Repeat(40, 's')}), Value(s40)},
        {"str16", Cat({B({0xda, 0x01, 0x2c}), Repeat(300, 't')}), Value(s300)},
        {"str32", Cat({B({0xdb, 0, 0x01, 0x11, 0x70}), Repeat(70000, 'u')}), Value(s70k)},
        {"bin8", B({0xc4, 0x02, 0x00, 0xff}), Value(ValueBytes{0x00, 0xff})},
        {"bin16", B({0xc5, 0x00, 0x01, 0x07}), Value(ValueBytes{0x07})},
        {"bin32", B({0xc6, 0, 0, 0, 0}), Value(ValueBytes{})},
        {"fixarray", B({0x92, 0x01, 0xc0}), Value(ValueArray{Value(1), Value()})},
        {"array16", B({0xdc, 0x00, 0x01, 0xc3}), Value(ValueArray{Value(true)})},
        {"array32", B({0xdd, 0, 0, 0, 0x02, 0xa0, 0x05}), Value(ValueArray{Value(""), Value(5)})},
        {"fixmap", B({0x81, 0xa1, 'k', 0x05}), Value(ValueMap{{"k", Value(5)}})},
        {"map16 with an int16 key", B({0xde, 0x00, 0x01, 0xd1, 0x01, 0x00, 0xc2}),
         Value(ValueMap{{std::int16_t{256}, Value(false)}})},
        {"map32 with a str8 key", B({0xdf, 0, 0, 0, 0x01, 0xd9, 0x01, 'q', 0xc0}),
         Value(ValueMap{{"q", Value()}})},
        {"map16 past the scanning size", NumberedMap(B({0xde, 0x00, 20}), 20), NumberedMapValue(20)},
    };
    for (const auto& c : cases) {
        auto v = MsgPack::Unpack(c.bytes);
        ASSERT_TRUE(v) << c.name << ": " << v.Message();
        // Cut to 200 characters so that a failure on the 70,000-character string does not flood
        // the log.
        EXPECT_EQ(*v, c.expected) << c.name << ": " << v->ToString().substr(0, 200);
    }
    // Integer keys keep their widths.
    auto m = MsgPack::Unpack(B({0x83, 0xcc, 0x01, 0xc0, 0xd3, 0, 0, 0, 0, 0, 0, 0, 0x02, 0xc0, 0xff, 0xc0}));
    ASSERT_TRUE(m) << m.Message();
    ASSERT_EQ(m->AsMap().Size(), 3u);
    // The three keys are written as uint8, int64 and a negative fixint, so the kinds expected are
    // Byte, Int64 and Int32. The last one, 0xff, is -1.
    EXPECT_EQ(m->AsMap().At(0).first.Kind(), ValueKind::Byte);
    EXPECT_EQ(m->AsMap().At(1).first.Kind(), ValueKind::Int64);
    EXPECT_EQ(m->AsMap().At(2).first.Kind(), ValueKind::Int32);
    EXPECT_EQ(m->AsMap().At(2).first.Integer(), -1);
}

TEST(MsgPack, ExtensionTypesAreRefused) {
    // Every payload is complete, with its length, type and data bytes present. The refusal
    // therefore has to come from the format byte and cannot be put down to short input.
    const std::vector<std::uint8_t> cases[] = {
        B({0xd4, 0x01, 0x00}),                          // fixext 1
        B({0xd5, 0x01, 0x00, 0x00}),                    // fixext 2
        Cat({B({0xd6, 0x01}), Repeat(4, 0)}),           // fixext 4
        Cat({B({0xd7, 0x01}), Repeat(8, 0)}),           // fixext 8
        Cat({B({0xd8, 0x01}), Repeat(16, 0)}),          // fixext 16
        B({0xc7, 0x01, 0x05, 0x00}),                    // ext 8
        B({0xc8, 0x00, 0x01, 0x05, 0x00}),              // ext 16
        B({0xc9, 0x00, 0x00, 0x00, 0x01, 0x05, 0x00}),  // ext 32
        B({0x91, 0xd4, 0x01, 0x00}),                    // inside an array
    };
    for (const auto& bytes : cases) {
        auto r = MsgPack::Unpack(bytes);
        // The cast to int is needed because a std::uint8_t would be streamed as a character, not
        // as a number.
        ASSERT_FALSE(r) << "format 0x" << std::hex << int(bytes[0]);
        EXPECT_EQ(r.Err().Code, ErrorCode::Unsupported) << r.Message();
    }
}

TEST(MsgPack, ARepeatedKeyKeepsItsFirstPlaceAndTakesTheLaterValue) {
    // Small maps (found by scanning) and a map past the scanning size (found by its table).
    auto small = MsgPack::Unpack(B({0x83, 0xa1, 'a', 0x01, 0xa1, 'b', 0x02, 0xa1, 'a', 0x03}));
    ASSERT_TRUE(small) << small.Message();
    // The header counts three pairs but two keys remain: "a" stays first and takes 3, the value of
    // its second appearance.
    EXPECT_EQ(*small, Value(ValueMap{{"a", Value(3)}, {"b", Value(2)}}));
    // A byte key and an int32 key with the same number are the same key.
    auto widths = MsgPack::Unpack(B({0x82, 0xcc, 0x05, 0xc2, 0x05, 0xc3}));
    ASSERT_TRUE(widths) << widths.Message();
    // Both pairs have the key 5, once as a uint8 and once as a fixint, so they fold into one
    // entry; the later value, true, wins.
    ASSERT_EQ(widths->AsMap().Size(), 1u);
    EXPECT_TRUE((*widths)[std::int32_t{5}].AsBool());

    // The count says 21 while the helper writes 20 pairs. The pair appended next completes the
    // map, and without it the input would be too short.
    auto bytes = NumberedMap(B({0xde, 0x00, 21}), 20);
    bytes.insert(bytes.end(), {0xa2, 'k', '3', 0xc0});  // "k3" again, now nil
    auto large = MsgPack::Unpack(bytes);
    ASSERT_TRUE(large) << large.Message();
    const ValueMap& m = large->AsMap();
    ASSERT_EQ(m.Size(), 20u);
    // The repeat arrives as the 21st pair but must not move the key: "k3" keeps index 3 and only
    // its value turns to nil.
    EXPECT_EQ(m.IndexOf("k3"), 3u);
    EXPECT_TRUE(m.Find("k3")->IsNil());
    // The last key still leads to its own value, so folding the repeat has not shifted the entries
    // found through the table.
    EXPECT_EQ(m.Find("k19")->AsInt(), 19);
}

TEST(MsgPack, EveryTruncationFailsCleanly) {
    for (const Value& sample : {Sample(), LongSample()}) {
        auto bytes = MsgPack::Pack(sample);
        auto whole = MsgPack::Unpack(bytes);
        // The full bytes must read first; otherwise the failures below could come from the sample
        // itself and not from the cut.
        ASSERT_TRUE(whole) << whole.Message();
        EXPECT_EQ(*whole, sample);
        // Runs from no bytes at all to one byte short of the whole. The bytes hold exactly one
        // value, so every shorter prefix leaves some part of it unfinished.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            auto r = MsgPack::Unpack(std::span(bytes.data(), n));
            ASSERT_FALSE(r) << "prefix " << n;
            // A cut must be reported as Format. Limit or Unsupported would mean that the reader
            // had taken a short input for a different problem.
            EXPECT_EQ(r.Err().Code, ErrorCode::Format) << r.Message();
        }
    }
}

TEST(MsgPack, LengthsTakeTheShortestHeader) {
    struct Case {
        Value value;
        std::vector<std::uint8_t> header;
    };
    // Builds n default values, each a nil that packs to one byte, so even the 65536-element case
    // stays small.
    auto array = [](std::size_t n) { return Value(ValueArray(n)); };
    auto map = [](int n) { return NumberedMapValue(n); };
    // Lengths come in pairs around each switch of header. A fixstr ends at 31, so 31 gives 0xa0 |
    // 31 = 0xbf and 32 moves to d9 20. Strings and blobs change again at 256 and 65536. Arrays and
    // maps have no one-byte length form, so they go from 15 in the format byte straight to a
    // 16-bit count.
    const Case cases[] = {
        {Value(std::string(31, 'a')), B({0xbf})},
        {Value(std::string(32, 'a')), B({0xd9, 32})},
        {Value(std::string(255, 'a')), B({0xd9, 0xff})},
        {Value(std::string(256, 'a')), B({0xda, 0x01, 0x00})},
        {Value(std::string(65536, 'a')), B({0xdb, 0, 0x01, 0, 0})},
        {Value(ValueBytes(255)), B({0xc4, 0xff})},
        {Value(ValueBytes(256)), B({0xc5, 0x01, 0x00})},
        {Value(ValueBytes(65536)), B({0xc6, 0, 0x01, 0, 0})},
        {array(15), B({0x9f})},
        {array(16), B({0xdc, 0x00, 0x10})},
        {array(65536), B({0xdd, 0, 0x01, 0, 0})},
        {map(15), B({0x8f})},
        {map(16), B({0xde, 0x00, 0x10})},
    };
    for (const auto& c : cases) {
        auto bytes = MsgPack::Pack(c.value);
        // Must be fatal: the next line takes a range of header.size() bytes and would run past the
        // end of a shorter result.
        ASSERT_GE(bytes.size(), c.header.size());
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + c.header.size()), c.header)
            << c.value.KindName() << " of " << c.value.Size();
        auto back = MsgPack::Unpack(bytes);
        ASSERT_TRUE(back) << back.Message();
        EXPECT_EQ(*back, c.value);
    }
}

TEST(MsgPack, MalformedOrOverCapInputFails) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ErrorCode code;
    };
    // The code matters as much as the failure. A count over the cap gives Limit even when the
    // bytes are missing too, as in the five-byte array claim, so the cap is judged before the
    // bytes left. A count within the cap but larger than the input, such as 16 elements with one
    // byte behind them, gives Format.
    const Case cases[] = {
        {"trailing byte", B({0xc0, 0xc0}), ErrorCode::Format},
        {"reserved c1", B({0xc1}), ErrorCode::Format},
        {"extension", B({0xd4, 0x01, 0x00}), ErrorCode::Unsupported},
        {"array key", B({0x81, 0x90, 0xc0}), ErrorCode::Format},
        {"nil key", B({0x81, 0xc0, 0xc0}), ErrorCode::Format},
        {"uint64 past int64", B({0xcf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), ErrorCode::Format},
        // Claims four billion elements in five bytes: refused before anything is allocated.
        {"huge array claim", B({0xdd, 0xff, 0xff, 0xff, 0xfe}), ErrorCode::Limit},
        {"array claim past input", B({0xdc, 0x00, 0x10, 0xc0}), ErrorCode::Format},
        {"string past input", B({0xdb, 0x00, 0x00, 0x10, 0x00, 'a'}), ErrorCode::Format},
        {"fixstr past input", B({0xa5, 'a', 'b'}), ErrorCode::Format},
        {"fixstr key past input", B({0x81, 0xa5, 'a'}), ErrorCode::Format},
        {"bin past input", B({0xc5, 0x01, 0x00, 0x00}), ErrorCode::Format},
        {"blob past the cap", B({0xc6, 0x7f, 0xff, 0xff, 0xff}), ErrorCode::Limit},
        {"huge map claim", B({0xdf, 0x7f, 0xff, 0xff, 0xff}), ErrorCode::Limit},
        {"map claim past input", B({0xde, 0x00, 0x02, 0xa1, 'k', 0xc0}), ErrorCode::Format},
        // Each array alone fits the bytes left, but not both: the outer one still owes 14
        // values when the inner one has taken every byte.
        {"claims past input together", Cat({B({0x9f, 0xdc, 0x00, 0x0e}), Repeat(14, 0xc0)}),
         ErrorCode::Format},
        {"bin key", B({0x81, 0xc4, 0x00, 0xc0}), ErrorCode::Format},
        {"float key", B({0x81, 0xca, 0, 0, 0, 0, 0xc0}), ErrorCode::Format},
        {"map key", B({0x81, 0x80, 0xc0}), ErrorCode::Format},
    };
    for (const auto& c : cases) {
        auto r = MsgPack::Unpack(c.bytes);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.Err().Code, c.code) << c.name << ": " << r.Message();
    }
}

TEST(MsgPack, DepthCapIsSixtyFourLevels) {
    auto nested = [](int levels) {
        // One format byte per level, each a one-element array, then the nil appended below as the
        // innermost value: nested(2) is 91 91 c0.
        std::vector<std::uint8_t> b(static_cast<std::size_t>(levels), 0x91);  // [[[...]]]
        b.push_back(0xc0);
        return b;
    };
    auto ok = MsgPack::Unpack(nested(MsgPack::MaxDepth));
    ASSERT_TRUE(ok) << ok.Message();
    // Shows that the writer also reaches this depth. The bytes match exactly because 0x91 and 0xc0
    // are already the forms that Pack chooses.
    EXPECT_EQ(MsgPack::Pack(*ok), nested(MsgPack::MaxDepth));
    auto deep = MsgPack::Unpack(nested(MsgPack::MaxDepth + 1));
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.Err().Code, ErrorCode::Limit);
    // Far past the cap, a reader that recursed first and checked later could use up the stack; it
    // has to give up near the 65th level instead.
    auto veryDeep = MsgPack::Unpack(nested(100000));
    ASSERT_FALSE(veryDeep);
    EXPECT_EQ(veryDeep.Err().Code, ErrorCode::Limit);

    auto nestedMaps = [](int levels) {  // {"":{"":...nil}}
        std::vector<std::uint8_t> b;
        // Each level is a one-pair map with a zero-length key, so the nesting runs through the
        // values. It could not run through keys, since a container as a key is refused.
        for (int i = 0; i < levels; ++i) b.insert(b.end(), {0x81, 0xa0});
        b.push_back(0xc0);
        return b;
    };
    auto okMaps = MsgPack::Unpack(nestedMaps(MsgPack::MaxDepth));
    ASSERT_TRUE(okMaps) << okMaps.Message();
    EXPECT_EQ(MsgPack::Pack(*okMaps), nestedMaps(MsgPack::MaxDepth));
    auto deepMaps = MsgPack::Unpack(nestedMaps(MsgPack::MaxDepth + 1));
    ASSERT_FALSE(deepMaps);
    EXPECT_EQ(deepMaps.Err().Code, ErrorCode::Limit);
}

TEST(MsgPack, CountsPastTheBytesLeftFailBeforeAnythingIsReserved) {
    // 64 maps, each claiming the most pairs the cap allows, with one byte per level behind
    // them: reserving at each level before checking would ask for tens of gigabytes.
    std::vector<std::uint8_t> b;
    // The count 0x00400000 is 4,194,304 pairs, and each level adds six bytes, so 64 levels and the
    // closing nil make just 385 bytes.
    for (int i = 0; i < MsgPack::MaxDepth; ++i) b.insert(b.end(), {0xdf, 0x00, 0x40, 0x00, 0x00, 0xa0});
    b.push_back(0xc0);
    auto r = MsgPack::Unpack(b);
    ASSERT_FALSE(r);
    // Format and not Limit, because the count is within the cap. It is the bytes left that cannot
    // hold that many pairs, as each needs at least one byte for its key and one for its value.
    EXPECT_EQ(r.Err().Code, ErrorCode::Format) << r.Message();
    // The same with arrays, one level announcing the cap in elements.
    auto a = MsgPack::Unpack(B({0xdd, 0x00, 0x40, 0x00, 0x00, 0xc0}));
    ASSERT_FALSE(a);
    // Here 4,194,304 elements are announced with a single byte behind the header, and an element
    // takes at least one byte.
    EXPECT_EQ(a.Err().Code, ErrorCode::Format) << a.Message();
}

TEST(MsgPack, FloatsKeepTheirKindEvenWhenIntegral) {
    // Each element could lose something on the way: 2.0f might turn into an integer or a double,
    // -0.0 might drop its sign, and 0.3f might be rounded if it passed through another form.
    ValueArray a{Value(2.0f), Value(-0.0), Value(std::numeric_limits<double>::infinity()), Value(0.3f)};
    auto back = MsgPack::Unpack(MsgPack::Pack(Value(a)));
    ASSERT_TRUE(back);
    const auto& items = back->AsArray();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[0].IsFloat());
    EXPECT_TRUE(items[1].IsDouble());
    // Checked by sign bit because -0.0 == 0.0 holds, so a plain comparison would not notice a lost
    // sign.
    EXPECT_TRUE(std::signbit(items[1].AsDouble()));
    EXPECT_TRUE(std::isinf(items[2].AsDouble()));
    // Exact equality is right here: float32 carries all 32 bits of the value, so nothing is
    // rounded on the way out or back.
    EXPECT_EQ(items[3].AsFloat(), 0.3f);
}
