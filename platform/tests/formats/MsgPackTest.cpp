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

std::vector<std::uint8_t> B(std::initializer_list<int> bytes) {
    std::vector<std::uint8_t> out;
    for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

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
    for (const auto& [k, e] : back->AsMap()) keys.push_back(k.String());
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid", "long", "f", "d", "s", "b", "arr",
                                              "inner", "empty"}));
    const auto& inner = back->AsMap().Find("inner")->AsMap();
    ASSERT_EQ(inner.Size(), 3u);
    EXPECT_EQ(inner.At(0).first.Kind(), ValueKind::Byte);
    EXPECT_EQ(inner.At(1).first.Kind(), ValueKind::Int16);
    EXPECT_EQ(inner.At(2).first.Kind(), ValueKind::Int64);
    EXPECT_EQ(MsgPack::Pack(*back), bytes);
}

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
    EXPECT_TRUE((*m)[std::int32_t{5}].AsBool());
}

TEST(MsgPack, EveryTruncationFailsCleanly) {
    auto bytes = MsgPack::Pack(Sample());
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        auto r = MsgPack::Unpack(std::span(bytes.data(), n));
        ASSERT_FALSE(r) << "prefix " << n;
        EXPECT_EQ(r.Err().Code, ErrorCode::Format) << r.Message();
    }
}

TEST(MsgPack, MalformedOrOverCapInputFails) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ErrorCode code;
    };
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
    };
    for (const auto& c : cases) {
        auto r = MsgPack::Unpack(c.bytes);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.Err().Code, c.code) << c.name << ": " << r.Message();
    }
}

TEST(MsgPack, DepthCapIsSixtyFourLevels) {
    auto nested = [](int levels) {
        std::vector<std::uint8_t> b(static_cast<std::size_t>(levels), 0x91);  // [[[...]]]
        b.push_back(0xc0);
        return b;
    };
    auto ok = MsgPack::Unpack(nested(MsgPack::MaxDepth));
    ASSERT_TRUE(ok) << ok.Message();
    EXPECT_EQ(MsgPack::Pack(*ok), nested(MsgPack::MaxDepth));
    auto deep = MsgPack::Unpack(nested(MsgPack::MaxDepth + 1));
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.Err().Code, ErrorCode::Limit);
    auto veryDeep = MsgPack::Unpack(nested(100000));
    ASSERT_FALSE(veryDeep);
    EXPECT_EQ(veryDeep.Err().Code, ErrorCode::Limit);
}

TEST(MsgPack, FloatsKeepTheirKindEvenWhenIntegral) {
    ValueArray a{Value(2.0f), Value(-0.0), Value(std::numeric_limits<double>::infinity()), Value(0.3f)};
    auto back = MsgPack::Unpack(MsgPack::Pack(Value(a)));
    ASSERT_TRUE(back);
    const auto& items = back->AsArray();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[0].IsFloat());
    EXPECT_TRUE(items[1].IsDouble());
    EXPECT_TRUE(std::signbit(items[1].AsDouble()));
    EXPECT_TRUE(std::isinf(items[2].AsDouble()));
    EXPECT_EQ(items[3].AsFloat(), 0.3f);
}
