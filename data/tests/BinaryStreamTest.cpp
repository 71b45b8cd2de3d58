// The binary writer and reader (widths, byte order, 7-bit lengths, refusal of bad lengths) and
// the length-prefixed blocks built on them.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/BinaryBlock.h"
#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"
#include "data/FileIOManager.h"
#include "platform/testing/LogCapture.h"

namespace {

using game::BinaryBlock;
using game::BinaryReader;
using game::BinaryWriter;
using Bytes = std::vector<std::uint8_t>;

// The six values take 4, 4, 1, 2, 4 and 8 bytes, 23 in all, low byte first and with no alignment
// gaps.
TEST(BinaryStream, LittleEndianLayout) {
    BinaryWriter w;
    w.WriteInt32(0x01020304);
    w.WriteInt32(-2);
    w.WriteBoolean(true);
    w.WriteInt16(static_cast<std::int16_t>(0x0A0B));
    // 1.0f has the bit pattern 0x3f800000, so it is stored as 0, 0, 0x80, 0x3f.
    w.WriteSingle(1.0f);
    w.WriteInt64(-1);
    EXPECT_EQ(w.Buffer(), (Bytes{4, 3,    2,    1,    0xfe, 0xff, 0xff, 0xff, 1,    0x0b, 0x0a, 0,
                                 0, 0x80, 0x3f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}));
    const Bytes bytes = w.Buffer();
    BinaryReader r(bytes);
    std::int32_t a = 0, b = 0;
    bool c = false;
    std::int16_t d = 0;
    float e = 0;
    std::int64_t f = 0;
    // The && chain evaluates from left to right, so the reads follow the order of the writes and
    // stop at the first failure.
    EXPECT_TRUE(r.ReadInt32(a) && r.ReadInt32(b) && r.ReadBoolean(c) && r.ReadInt16(d) && r.ReadSingle(e) &&
                r.ReadInt64(f));
    EXPECT_EQ(a, 0x01020304);
    EXPECT_EQ(b, -2);
    EXPECT_TRUE(c);
    EXPECT_EQ(d, 0x0A0B);
    EXPECT_EQ(e, 1.0f);
    EXPECT_EQ(f, -1);
    EXPECT_EQ(r.Remaining(), 0u);
}

// The first letter goes into the lowest byte: 'A' is 0x41 and ends 0x44434241. Written low byte
// first, the letters then appear in the file in reading order.
TEST(BinaryStream, MagicNumbers) {
    constexpr std::int32_t magic = game::FileIOManager::ToMagicID('A', 'B', 'C', 'D');
    static_assert(magic == 0x44434241);
    BinaryWriter w;
    w.WriteInt32(magic);
    EXPECT_EQ(w.Buffer(), (Bytes{'A', 'B', 'C', 'D'}));
    EXPECT_EQ(game::FileIOManager::ToMagicID('K', 'w', 'R', 'e'), 0x6552774B);
}

// Each prefix byte holds seven bits, lowest group first, and its high bit says that another byte
// follows. 300 is 2 * 128 + 44, so the first byte is 0x2c | 0x80 = 0xac and the second 0x02. The
// cases 127 and 128 lie on both sides of the step to two bytes, and 16384, which is 2 to the 14th,
// is the first length that needs three.
TEST(BinaryStream, SevenBitLengthPrefixes) {
    struct Case {
        std::size_t Length;
        Bytes Prefix;
    };
    const Case cases[] = {
        {0, {0x00}},         {1, {0x01}},         {127, {0x7f}},
        {128, {0x80, 0x01}}, {300, {0xac, 0x02}}, {16384, {0x80, 0x80, 0x01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Length);
        const std::string text(c.Length, 'x');
        BinaryWriter w;
        w.WriteString(text);
        ASSERT_EQ(w.Length(), c.Prefix.size() + c.Length);
        EXPECT_EQ(
            Bytes(w.Buffer().begin(), w.Buffer().begin() + static_cast<std::ptrdiff_t>(c.Prefix.size())),
            c.Prefix);
        const Bytes bytes = w.Buffer();
        BinaryReader r(bytes);
        std::string back;
        ASSERT_TRUE(r.ReadString(back));
        EXPECT_EQ(back, text);
    }
    BinaryWriter w;
    w.WriteString("\xE5\xA4\xAA\xE9\x83\x8E");  // a length in bytes, not characters
    EXPECT_EQ(w.Buffer()[0], 6);
}

// A refused read must leave its target as it was, so callers can keep a default value in it.
TEST(BinaryStream, MalformedReadsFailAndLeaveTargets) {
    struct Case {
        const char* Name;
        Bytes Data;
    };
    // Four bytes carry 28 bits, which leaves four for the fifth. There 0x1f sets a bit beyond 32,
    // while 0x0f fits but makes the length -1.
    const Case cases[] = {
        {"length past the end", {0x05, 'a', 'b'}},
        {"six-byte length", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
        {"length over 32 bits", {0xff, 0xff, 0xff, 0xff, 0x1f}},
        {"negative length", {0xff, 0xff, 0xff, 0xff, 0x0f}},
        {"no length", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        BinaryReader r(c.Data);
        std::string out = "kept";
        EXPECT_FALSE(r.ReadString(out));
        EXPECT_EQ(out, "kept");
        EXPECT_FALSE(r.Ok());
        EXPECT_FALSE(r.Error().empty());
        // Sticky: later reads fail even when bytes are left.
        std::uint8_t b = 7;
        EXPECT_FALSE(r.ReadByte(b));
        EXPECT_EQ(b, 7);
    }
    const Bytes three = {1, 2, 3};
    BinaryReader r(three);
    std::int32_t v = 42;
    // Three bytes cannot fill an integer of four, and the part that is there must not leak into v.
    EXPECT_FALSE(r.ReadInt32(v));
    EXPECT_EQ(v, 42);
    // Offset 1 lies inside the data, so only the earlier failure can cause this refusal.
    EXPECT_FALSE(r.Seek(1));  // a failed reader stays failed
    BinaryReader r2(three);
    // A fresh reader, so here the refusal comes from the offset, which is past the three bytes.
    EXPECT_FALSE(r2.Seek(4));
    bool flag = false;
    const Bytes two = {2};
    BinaryReader r3(two);
    EXPECT_TRUE(r3.ReadBoolean(flag));
    EXPECT_TRUE(flag);  // any byte but 0
}

// Seeking past the end leaves a gap, here bytes 4 to 7, that reads as zeros. Seeking back
// overwrites in place without cutting the buffer, so Length stays 9 while Position is 2.
TEST(BinaryStream, WriterSeekOverwritesAndZeroFills) {
    BinaryWriter w;
    w.WriteInt32(1);
    w.Seek(8);
    w.WriteByte(9);
    EXPECT_EQ(w.Buffer(), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 9}));
    w.Seek(1);
    w.WriteByte(5);
    EXPECT_EQ(w.Buffer()[1], 5);
    EXPECT_EQ(w.Length(), 9u);
    EXPECT_EQ(w.Position(), 2u);
}

// A block is a four-byte length and its body. The blocks take 14, 4, 13 and 8 bytes, so they end
// at 14, 18, 31 and 39, where the plain integer follows. After each callback the reader stands at
// the end of the block, however much was read.
TEST(BinaryBlock, LayoutAndSkipping) {
    platform::testing::LogCapture log;
    BinaryWriter w;
    BinaryBlock::WriteBlock(w, [](BinaryWriter& b) { b.WriteBytes(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}); });
    BinaryBlock::WriteBlock(w, [](BinaryWriter&) {});
    BinaryBlock::WriteBlock(w, [](BinaryWriter& b) {
        b.WriteInt32(77);
        b.WriteString("tail");
    });
    BinaryBlock::WriteBlock(w, [](BinaryWriter& b) { b.WriteInt32(5); });
    w.WriteInt32(-9);
    const Bytes bytes = w.Buffer();
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0x0a, 0, 0, 0}));
    EXPECT_EQ(Bytes(bytes.begin() + 14, bytes.begin() + 18), (Bytes{0, 0, 0, 0}));

    BinaryReader r(bytes);
    std::vector<std::uint8_t> part;
    BinaryBlock::ReadBlock(r, [&](BinaryReader& b) { b.ReadBytes(3, part); });  // reads less
    EXPECT_EQ(r.Position(), 14u);
    EXPECT_EQ(part, (Bytes{1, 2, 3}));
    BinaryBlock::ReadBlock(r, [](BinaryReader&) {});
    EXPECT_EQ(r.Position(), 18u);
    std::int32_t kept = 0;
    // The body is 4 bytes for 77 and 5 for "tail". The 8-byte read finds only 5 left in the block,
    // though the whole buffer still has 17, so it is the block's end that stops it.
    BinaryBlock::ReadBlock(r, [&](BinaryReader& b) {
        b.ReadInt32(kept);
        std::int64_t tooMuch = 0;
        b.ReadInt64(tooMuch);  // runs past its block: fails inside, dropped here
    });
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(kept, 77);
    std::int32_t fifth = 0;
    // A failure raised in a callback is logged and stays with that block, so the enclosing reader
    // can carry on.
    BinaryBlock::ReadBlock(r, [&](BinaryReader& b) {
        b.Fail("bad entry");
        b.ReadInt32(fifth);
    });
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(log.Contains("bad entry"));
    std::int32_t last = 0;
    // Reading -9 shows that the reader stood right behind the block whose callback failed.
    EXPECT_TRUE(r.ReadInt32(last));
    EXPECT_EQ(last, -9);
}

// Each block takes 8 bytes. Without the limit, the second read would take the next block's length,
// 4, as data; beyond keeps its -1 instead.
TEST(BinaryBlock, ACallbackCannotReadIntoTheNextBlock) {
    platform::testing::LogCapture log;
    BinaryWriter w;
    BinaryBlock::WriteBlock(w, [](BinaryWriter& b) { b.WriteInt32(1); });
    BinaryBlock::WriteBlock(w, [](BinaryWriter& b) { b.WriteInt32(2); });
    const Bytes bytes = w.Buffer();
    BinaryReader r(bytes);
    std::int32_t first = 0, beyond = -1, second = 0;
    BinaryBlock::ReadBlock(r, [&](BinaryReader& b) {
        b.ReadInt32(first);
        EXPECT_FALSE(b.ReadInt32(beyond));  // the next block's length lies past this block
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(beyond, -1);
    EXPECT_EQ(r.Position(), 8u);
    BinaryBlock::ReadBlock(r, [&](BinaryReader& b) { b.ReadInt32(second); });
    EXPECT_EQ(second, 2);
    EXPECT_TRUE(r.Ok());
}

// The lengths are -1, 16 with only two bytes behind it, and one cut off after two bytes. Without a
// usable length the start of the next block is unknown, so the enclosing reader fails itself,
// unlike after an error inside a callback.
TEST(BinaryBlock, BadLengthFailsTheEnclosingRead) {
    for (const Bytes& data : {Bytes{0xff, 0xff, 0xff, 0xff, 1}, Bytes{0x10, 0, 0, 0, 1, 2}, Bytes{1, 0}}) {
        BinaryReader r(data);
        bool called = false;
        BinaryBlock::ReadBlock(r, [&](BinaryReader&) { called = true; });
        EXPECT_FALSE(called);
        EXPECT_FALSE(r.Ok());
    }
}

}  // namespace
