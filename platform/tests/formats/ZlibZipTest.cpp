// Zlib streams (round trips, known bytes, damaged input, the output cap) and zip archives
// (written and read back, names checked, sizes and CRCs enforced, hand-made archives).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/formats/Zip.h"
#include "platform/formats/Zlib.h"

using platform::ErrorCode;
using platform::formats::ZipArchive;
using platform::formats::ZipWriter;
using platform::formats::Zlib;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes Of(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The seed fixes the bytes, so a failing run can be repeated, and such data hardly compresses,
// which exercises the opposite case to a repeating pattern.
Bytes Random(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& v : b) v = static_cast<std::uint8_t>(rng());
    return b;
}

// Zip fields are little-endian whatever the host is, so the low byte goes first: 0x1234 is
// appended as 34 12.
void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The low half goes first as well, so 0x04034b50 is appended as 50 4b 03 04, the letters PK
// followed by 3 and 4.
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, static_cast<std::uint16_t>(v));
    Put16(b, static_cast<std::uint16_t>(v >> 16));
}

// One entry for StoredZip. The defaults act as markers for "use the true value", so a test cannot
// ask for a recorded size of 0xffffffff or a CRC of 0.
struct RawEntry {
    std::string Name;
    Bytes Data;
    std::uint32_t RecordedSize = 0xffffffff;  // default: the real size
    std::uint32_t Crc = 0;                    // 0: the real CRC
};

// A stored (uncompressed) zip written by hand, so tests can hold names and sizes that no
// proper writer produces.
Bytes StoredZip(const std::vector<RawEntry>& entries) {
    // Both parts grow in one pass: out takes each local header with its data, while central
    // gathers the directory records that must follow the last entry.
    Bytes out, central;
    for (const RawEntry& e : entries) {
        // Taken before the local header is appended, because the directory record has to point at
        // the header's first byte.
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        const std::uint32_t crc = e.Crc ? e.Crc : Zlib::Crc32(e.Data);
        const std::uint32_t size = static_cast<std::uint32_t>(e.Data.size());
        const std::uint32_t recorded = e.RecordedSize == 0xffffffff ? size : e.RecordedSize;
        Put32(out, 0x04034b50);
        Put16(out, 10);
        Put16(out, 0);
        Put16(out, 0);  // stored
        Put16(out, 0);
        Put16(out, 0x21);
        Put32(out, crc);
        Put32(out, size);
        // Only the uncompressed size takes the recorded value; the compressed size before it stays
        // true. For stored data the two should agree, so 5 bytes recorded as 9 make an entry that
        // contradicts itself.
        Put32(out, recorded);
        Put16(out, static_cast<std::uint16_t>(e.Name.size()));
        Put16(out, 0);
        out.insert(out.end(), e.Name.begin(), e.Name.end());
        out.insert(out.end(), e.Data.begin(), e.Data.end());

        Put32(central, 0x02014b50);
        Put16(central, 20);
        Put16(central, 10);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0x21);
        Put32(central, crc);
        Put32(central, size);
        // The directory repeats the values of the local header, so a false size or CRC is the same
        // in both places.
        Put32(central, recorded);
        Put16(central, static_cast<std::uint16_t>(e.Name.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, 0);
        Put32(central, offset);
        central.insert(central.end(), e.Name.begin(), e.Name.end());
    }
    // The directory begins where the entries end, so this must be read before central is appended.
    const std::uint32_t centralOffset = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    // The end record holds the entry count twice, for this disk and for the whole archive; with a
    // single disk they are equal.
    Put16(out, static_cast<std::uint16_t>(entries.size()));
    Put16(out, static_cast<std::uint16_t>(entries.size()));
    Put32(out, static_cast<std::uint32_t>(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

}  // namespace

TEST(Zlib, RoundTripsAtEveryLevelAndSize) {
    Bytes compressible(300000);
    for (std::size_t i = 0; i < compressible.size(); ++i) compressible[i] = static_cast<std::uint8_t>(i % 7);
    // Empty, a single byte, data that hardly shrinks, and data that shrinks a lot, the last two
    // larger than 64 KiB.
    const Bytes inputs[] = {{}, Of("x"), Random(70000, 1), compressible};
    for (const Bytes& input : inputs) {
        // In zlib -1 picks the default level, 0 stores without compressing and 9 compresses
        // hardest.
        for (int level : {-1, 0, 9}) {
            auto packed = Zlib::Deflate(input, level);
            ASSERT_TRUE(packed) << packed.Message();
            // The hint must not change the result: it may be absent, exact or far too large. The
            // last one is 2^40 bytes, so it cannot simply be taken as the amount to allocate.
            for (std::size_t hint : {std::size_t{0}, input.size(), std::size_t{1} << 40}) {
                auto back = Zlib::Inflate(*packed, hint);
                ASSERT_TRUE(back) << back.Message();
                EXPECT_EQ(*back, input) << "size " << input.size() << " level " << level << " hint " << hint;
            }
        }
    }
    // One above zlib's highest level.
    EXPECT_FALSE(Zlib::Deflate(Of("a"), 10));
}

TEST(Zlib, ReadsKnownStreamAndRefusesDamagedOnes) {
    // zlib.compress(b"hello"), followed by bytes that are not part of the stream.
    const Bytes hello = {0x78, 0x9c, 0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x07, 0x00, 0x06, 0x2c, 0x02, 0x15, 0xee};
    auto ok = Zlib::Inflate(hello);
    ASSERT_TRUE(ok) << ok.Message();
    EXPECT_EQ(*ok, Of("hello"));

    Bytes badHeader = hello;
    // The two header bytes, read as one big-endian number, must be a multiple of 31: 0x789c is 31
    // * 996, and 0x789d is one more.
    badHeader[1] = 0x9d;
    Bytes badAdler = hello;
    // Bytes 9 to 12 hold the Adler-32 checksum, so this flips one bit of its last byte and leaves
    // the compressed data intact.
    badAdler[12] ^= 1;
    const Bytes cases[] = {
        {},
        Bytes(hello.begin(), hello.begin() + 8),   // cut inside the data
        Bytes(hello.begin(), hello.begin() + 11),  // cut inside the trailer
        badHeader,
        badAdler,
        Of("plain text, not zlib"),
        Bytes(hello.begin() + 2, hello.end()),  // raw deflate without the RFC 1950 header
    };
    for (const Bytes& c : cases) {
        auto r = Zlib::Inflate(c);
        ASSERT_FALSE(r) << "case of " << c.size() << " bytes";
        EXPECT_EQ(r.Err().Code, ErrorCode::Format);
    }
}

TEST(Zlib, OutputCapStopsAtTheLimit) {
    const Bytes zeros(100000, 0);
    auto packed = Zlib::Deflate(zeros);
    ASSERT_TRUE(packed);
    // The cap is inclusive: output of exactly 100000 bytes passes, and a cap one byte lower fails
    // with Limit even though the hint names the true size.
    EXPECT_TRUE(Zlib::Inflate(*packed, 0, zeros.size()));
    auto over = Zlib::Inflate(*packed, zeros.size(), zeros.size() - 1);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.Err().Code, ErrorCode::Limit);

    // This limit applies when a call gives no cap of its own. It is shared by the whole process,
    // so the test must put it back, and 0 restores the default; otherwise later tests would
    // inherit 50000.
    Zlib::SetOutputLimit(50000);
    EXPECT_EQ(Zlib::Inflate(*packed).Err().Code, ErrorCode::Limit);
    Zlib::SetOutputLimit(0);
    EXPECT_EQ(Zlib::OutputLimit(), Zlib::DefaultOutputLimit);
    EXPECT_TRUE(Zlib::Inflate(*packed));
}

TEST(Zlib, Crc32KnownAnswer) {
    EXPECT_EQ(Zlib::Crc32(Of("123456789")), 0xCBF43926u);
    // The second argument is the CRC so far, so checking "12345" and then "6789" gives the same
    // value as one call over all nine digits.
    EXPECT_EQ(Zlib::Crc32(Of("6789"), Zlib::Crc32(Of("12345"))), 0xCBF43926u);
    EXPECT_EQ(Zlib::Crc32({}), 0u);
}

TEST(Zip, WrittenArchiveReadsBackByName) {
    ZipWriter writer;
    const Bytes big = Random(50000, 7);
    ASSERT_TRUE(writer.Add("manifest.xml", Of("<manifest/>")));
    ASSERT_TRUE(writer.Add("images/Canvas.XML", big, false));
    ASSERT_TRUE(writer.Add("empty.txt", {}));
    // A name already in the archive is refused. This and the bad names below must leave the writer
    // usable, since Finish still succeeds and the archive holds just the three good entries.
    EXPECT_FALSE(writer.Add("manifest.xml", Of("again")));
    for (const char* bad : {"", "../x", "/abs", "a//b", "a\\b", "./a", "dir/", "a\x01"})
        EXPECT_FALSE(writer.Add(bad, Of("x"))) << bad;
    auto bytes = writer.Finish();
    ASSERT_TRUE(bytes) << bytes.Message();

    auto second = ZipWriter();
    ASSERT_TRUE(second.Add("manifest.xml", Of("<manifest/>")));
    ASSERT_TRUE(second.Add("images/Canvas.XML", big, false));
    ASSERT_TRUE(second.Add("empty.txt", {}));
    // Equal bytes mean that nothing that varies between runs, such as the time of writing, may
    // enter the archive.
    EXPECT_EQ(*second.Finish(), *bytes) << "same entries give the same bytes";

    auto zip = ZipArchive::OpenMemory(*bytes);
    ASSERT_TRUE(zip) << zip.Message();
    ASSERT_EQ(zip->Entries().size(), 3u);
    EXPECT_EQ(zip->Entries()[1].Name, "images/Canvas.XML");
    // Lookup is case-sensitive unless the second argument is true.
    EXPECT_EQ(zip->Find("images/canvas.xml"), nullptr);
    const auto* entry = zip->Find("images/canvas.xml", true);
    ASSERT_NE(entry, nullptr);
    auto data = zip->Read(*entry);
    ASSERT_TRUE(data) << data.Message();
    EXPECT_EQ(*data, big);
    EXPECT_EQ(*zip->Read(*zip->Find("manifest.xml")), Of("<manifest/>"));
    EXPECT_TRUE(zip->Read(*zip->Find("empty.txt"))->empty());

    // One byte below the entry's size is enough to fail the read, with Limit rather than a
    // shortened result.
    auto capped = zip->Read(*entry, big.size() - 1);
    ASSERT_FALSE(capped);
    EXPECT_EQ(capped.Err().Code, ErrorCode::Limit);
}

TEST(Zip, UnsafeNamesAreNotListed) {
    const Bytes bytes = StoredZip({{"../escape.txt", Of("a")},
                                   {"/etc/passwd", Of("b")},
                                   {"dir\\win.txt", Of("c")},
                                   {"ok/..", Of("d")},
                                   {"folder/", {}},
                                   {"good/name.txt", Of("e")}});
    auto zip = ZipArchive::OpenMemory(bytes);
    ASSERT_TRUE(zip) << zip.Message();
    ASSERT_EQ(zip->Entries().size(), 1u);
    EXPECT_EQ(zip->Entries()[0].Name, "good/name.txt");
    // Of the six entries four have refused names. The folder entry is left out of the list too,
    // but is not counted as skipped.
    EXPECT_EQ(zip->SkippedEntries(), 4u);
    EXPECT_EQ(*zip->Read(zip->Entries()[0]), Of("e"));
}

TEST(Zip, DamagedEntriesFailTheirRead) {
    struct Case {
        const char* what;
        RawEntry entry;
    };
    // The data is 5 bytes long, so 9 and 3 lie on either side of the true size. The first row
    // passes 0xffffffff to keep the true size, which leaves the CRC as its only fault.
    const Case cases[] = {
        {"wrong crc", {"a.txt", Of("hello"), 0xffffffff, 0x12345678}},
        {"recorded size larger", {"a.txt", Of("hello"), 9}},
        {"recorded size smaller", {"a.txt", Of("hello"), 3}},
    };
    for (const Case& c : cases) {
        auto zip = ZipArchive::OpenMemory(StoredZip({c.entry}));
        std::printf("%s: %s\n", c.what, zip ? "opened" : zip.Message().c_str());
        if (!zip) continue;  // refusing the archive outright is fine too
        ASSERT_EQ(zip->Entries().size(), 1u) << c.what;
        auto r = zip->Read(zip->Entries()[0]);
        EXPECT_FALSE(r) << c.what;
    }
    // The leading signature alone does not make an archive, as no directory follows it.
    EXPECT_FALSE(ZipArchive::OpenMemory(Of("PK\x03\x04 not really a zip")));
    EXPECT_FALSE(ZipArchive::OpenMemory({}));
    EXPECT_FALSE(ZipArchive::OpenFile("/nonexistent/archive.zip"));
}
