// PackReader over hand-laid pack bytes: the magic and version checks with their error texts,
// the header block and chunk table, RAW and DEFLATE data, the scrambled header, and damaged
// packs whose offsets and sizes point outside the file or the data.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "data/PackReader.h"
#include "data/tests/RawPack.h"
#include "platform/formats/Zlib.h"

using namespace game;
using platform::formats::Zlib;
using Bytes = std::vector<std::uint8_t>;
using game::testing::RawPack;
using game::testing::Sequence;

namespace {

// The parts continue one counting run, 0..9, 10..29 and 30..34, so the joined data equals
// Sequence(35) and a chunk put in the wrong place shows. The chunks sit at stored offsets 0, 10
// and 30. DamagedPacksFailCleanly starts each case from this pack, so DataSize must stay the sum
// of the unpacked sizes, 10 + 20 + 5.
RawPack ThreeRawChunks() {
    RawPack p;
    p.DataSize = 35;
    p.SetParts({Sequence(10, 0), Sequence(20, 10), Sequence(5, 30)}, {10, 20, 5});
    return p;
}

}  // namespace

TEST(PackReader, OpenChecksMagicAndVersion) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool opens;
        // An empty string means no error at all, which is why the null pointer marks the cases
        // checked by substring instead.
        const char* error;  // null: any non-empty I/O message
    };
    RawPack v0, v1, v2, v9;
    v0.Version = 0;
    v2.Version = 2;
    v9.Version = 0xffff;
    RawPack other;
    // RawPack writes integers low byte first, so this value lands in the file as 52 4F 56 41, one
    // letter away from the real magic.
    other.Magic = 0x41564F52;  // "RVOA"
    const Bytes pngStart = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    const Case cases[] = {
        {"version 0", v0.Build(), true, ""},
        {"version 1", v1.Build(), true, ""},
        {"version 2", v2.Build(), false, "incompatible version"},
        {"version 65535", v9.Build(), false, "incompatible version"},
        {"other magic", other.Build(), false, "not a qova pack"},
        {"a png", pngStart, false, "not a qova pack"},
        {"magic only", Bytes{'Q', 'O', 'V', 'A', 1}, false, nullptr},
        {"three bytes", Bytes{'Q', 'O', 'V'}, false, nullptr},
        {"empty", Bytes{}, false, nullptr},
    };
    // Each case gets a fresh reader, so an error or version left by one case can't satisfy the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PackReader reader;
        EXPECT_EQ(reader.Open(c.bytes), c.opens);
        EXPECT_EQ(reader.IsOpen(), c.opens);
        if (c.error) {
            EXPECT_EQ(reader.Error(), c.error);
        } else {
            // These inputs end inside a field: "magic only" has one of the two version bytes, and
            // "three bytes" doesn't even complete the magic.
            EXPECT_NE(reader.Error().find("end of stream"), std::string::npos) << reader.Error();
        }
        // A refused pack must not leave its version behind, not even the 2 or 65535 it was refused
        // for. Packs that open are left out, since version 0 is a valid answer there.
        if (!c.opens) {
            EXPECT_EQ(reader.Version(), 0);
        }
    }

    PackReader reader;
    // A null stream is refused with the same text that a reader never opened gives, for both
    // GetHeader and ReadData.
    EXPECT_FALSE(reader.Open(std::unique_ptr<PackStream>()));
    EXPECT_EQ(reader.Error(), "invalid reader");
    PackReader unopened;
    EXPECT_EQ(unopened.GetHeader(), nullptr);
    EXPECT_EQ(unopened.Error(), "invalid reader");
    EXPECT_FALSE(unopened.ReadData());
    EXPECT_EQ(unopened.Error(), "invalid reader");
}

TEST(PackReader, ReadsHeaderFieldsAndChunkTable) {
    RawPack p = ThreeRawChunks();
    p.Name = "images/bg.png";
    p.Crc = 0xdeadbeef;
    p.DataEncryption = 1;
    p.Platform = 1;
    p.Chunks[1].Extra = 77;
    p.ExtraBytes = {9, 8, 7};
    // The block takes 2 + 13 (name) + 12 + 3 * 16 (chunk table) + 3 (extra) = 78 bytes. With the
    // 16 fixed bytes before it, the data area starts at byte 94.
    const Bytes bytes = p.Build();

    PackReader reader;
    ASSERT_TRUE(reader.Open(bytes));
    EXPECT_EQ(reader.Version(), 1);
    EXPECT_EQ(reader.TargetPlatform(), PackPlatform::UNIVERSAL);
    const PackHeader* h = reader.GetHeader();
    ASSERT_NE(h, nullptr) << reader.Error();
    // The same pointer must come back on a second call, so callers may keep it while the reader
    // stays on this pack.
    EXPECT_EQ(h, reader.GetHeader()) << "read once and kept";
    EXPECT_EQ(h->name, "images/bg.png");
    EXPECT_EQ(h->dataSize, 35u);
    EXPECT_EQ(h->dataCRC32, 0xdeadbeefu);
    EXPECT_EQ(h->dataEncryption, PackEncryption::SIMPLE_XOR);
    EXPECT_EQ(h->extraBytes, (Bytes{9, 8, 7}));
    ASSERT_EQ(h->chunks.size(), 3u);
    // Build writes the data area last, so its start is the file size less the 35 data bytes.
    const std::uint32_t dataArea = static_cast<std::uint32_t>(bytes.size() - 35);
    // dataOffset is where a chunk goes in the assembled result: the running sum of the unpacked
    // sizes before it. The header gives offset from the start of the file, so the chunks stored at
    // 0, 10 and 30 read as 94, 104 and 124.
    const std::uint32_t expectedData[] = {0, 10, 30};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(h->chunks[i].offset, dataArea + p.Chunks[i].Offset);
        EXPECT_EQ(h->chunks[i].dataOffset, expectedData[i]);
    }
    EXPECT_EQ(h->chunks[1].extra, 77u);

    // The data area ignores dataEncryption: the bytes come back as stored.
    auto data = reader.ReadData();
    ASSERT_TRUE(data) << reader.Error();
    EXPECT_EQ(*data, Sequence(35));
}

TEST(PackReader, ChunkOffsetsCountFromTheEndOfTheHeaderBlock) {
    RawPack p;
    p.Name = "";
    // Trailing bytes after the chunk table count towards the header length. A reader that took the
    // end of the table as the data start would land 10 bytes early, inside the 0xee filler.
    p.ExtraBytes = Bytes(10, 0xee);  // 2 + 12 + 16 + 10 = 40
    p.DataSize = 4;
    p.Chunks = {{0, 4, 4, 0}};
    p.Data = {'a', 'b', 'c', 'd'};
    const Bytes bytes = p.Build();
    PackReader reader;
    ASSERT_TRUE(reader.Open(bytes));
    const PackHeader* h = reader.GetHeader();
    ASSERT_NE(h, nullptr);
    // 16 fixed bytes plus the block of 40, with a stored offset of 0.
    EXPECT_EQ(h->chunks[0].offset, 56u);
    EXPECT_EQ(h->extraBytes.size(), 10u);
    EXPECT_EQ(*reader.ReadData(), (Bytes{'a', 'b', 'c', 'd'}));
}

TEST(PackReader, OneChunkGivesItsBytesWhateverDataSizeSays) {
    const Bytes text(3000, 'z');
    auto packed = Zlib::Deflate(text);
    ASSERT_TRUE(packed);
    RawPack deflated;
    deflated.Compression = 1;
    // Both size fields are wrong on purpose, 0 for the whole and 5 for the chunk, and still all
    // 3000 bytes come back. With two or more chunks the unpacked sizes do matter, as the next test
    // shows.
    deflated.DataSize = 0;
    deflated.SetParts({*packed}, {5});
    PackReader reader;
    const Bytes deflatedBytes = deflated.Build();
    ASSERT_TRUE(reader.Open(deflatedBytes));
    EXPECT_EQ(reader.ReadData(), text);

    // The raw counterpart: 6 bytes stored, with 1 and 2 declared. The same reader is opened again
    // over each new pack.
    RawPack raw;
    raw.DataSize = 1;
    raw.SetParts({Sequence(6)}, {2});
    const Bytes rawBytes = raw.Build();
    ASSERT_TRUE(reader.Open(rawBytes));
    EXPECT_EQ(reader.ReadData(), Sequence(6));

    RawPack none;
    none.DataSize = 10;
    const Bytes noneBytes = none.Build();
    ASSERT_TRUE(reader.Open(noneBytes));
    EXPECT_FALSE(reader.ReadData());
    // No chunks is no data, not a failure: no error, and the reader stays open on its header.
    EXPECT_EQ(reader.Error(), "");
    EXPECT_TRUE(reader.IsOpen());
    ASSERT_NE(reader.GetHeader(), nullptr);
    EXPECT_EQ(reader.GetHeader()->dataSize, 10u);
    // Asking again gives the same answer, as the first call neither closed the reader nor used
    // anything up.
    EXPECT_FALSE(reader.ReadData());
}

TEST(PackReader, DeflateChunksAssembleAndKeepOnlyTheirUnpackedSize) {
    // The values run 0..99 and then 100..149, so a chunk written at the wrong place changes the
    // result.
    const Bytes first = Sequence(100, 0), second = Sequence(50, 100);
    Bytes secondLonger = second;
    // The second stream inflates to 70 bytes while its table entry says 50. Writing all of them
    // would run 20 bytes past the 150 of the result.
    secondLonger.insert(secondLonger.end(), 20, 0xff);  // past its unpacked size: dropped
    RawPack p;
    p.Compression = 1;
    p.DataSize = 150;
    p.SetParts({*Zlib::Deflate(first), *Zlib::Deflate(secondLonger)}, {100, 50});
    PackReader reader;
    const Bytes bytes = p.Build();
    ASSERT_TRUE(reader.Open(bytes));
    auto data = reader.ReadData();
    ASSERT_TRUE(data) << reader.Error();
    Bytes expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(*data, expected);
}

TEST(PackReader, ScrambledHeaderReadsLikeAPlainOne) {
    // The keystream is part of the file format: packs already written depend on it.
    Bytes zeros(4, 0);
    // Fixed bytes are needed here because RawPack scrambles with this same function. The round
    // trips below would follow a changed keystream without noticing, while existing packs became
    // unreadable.
    PackReader::ApplyHeaderKeystream(zeros, 0);
    EXPECT_EQ(zeros, (Bytes{0xc4, 0xb9, 0x3c, 0xcc}));
    Bytes seeded(4, 0);
    PackReader::ApplyHeaderKeystream(seeded, 0x7f);
    EXPECT_EQ(seeded, (Bytes{0xfa, 0x5c, 0xac, 0x79}));

    // The seed is stored in the fixed part ahead of the block, which Build leaves unscrambled, so
    // a reader can fetch it before decoding the rest.
    for (std::uint8_t seed : {0, 1, 200}) {
        RawPack p = ThreeRawChunks();
        p.Name = "scenario/chapter1.txt";
        p.Encryption = 1;
        p.Seed = seed;
        const Bytes bytes = p.Build();
        // This proves the block really was scrambled. Without it, a pack written plain could pass
        // the checks below.
        EXPECT_EQ(std::search(bytes.begin(), bytes.end(), p.Name.begin(), p.Name.end()), bytes.end())
            << "the name is not readable in the file";
        PackReader reader;
        ASSERT_TRUE(reader.Open(bytes));
        const PackHeader* h = reader.GetHeader();
        ASSERT_NE(h, nullptr) << reader.Error();
        EXPECT_EQ(h->name, p.Name);
        EXPECT_EQ(reader.ReadData(), Sequence(35));
    }

    RawPack unknown = ThreeRawChunks();
    // Build scrambles only for 1, so this block is plain bytes under an unknown tag. Open accepts
    // it, and the refusal comes when the header is read, which also closes the reader.
    unknown.Encryption = 2;
    PackReader reader;
    const Bytes bytes = unknown.Build();
    ASSERT_TRUE(reader.Open(bytes));
    EXPECT_EQ(reader.GetHeader(), nullptr);
    EXPECT_EQ(reader.Error(), "unsupported header encryption");
    EXPECT_FALSE(reader.IsOpen());
}

TEST(PackReader, DamagedPacksFailCleanly) {
    struct Case {
        const char* what;
        RawPack pack;
        // False when GetHeader must already fail. True when the header parses and the damage shows
        // only in ReadData.
        bool headerReads;
    };
    std::vector<Case> cases;
    // The edit runs after the chunks are laid out, so it changes what the pack claims while the
    // stored bytes stay put, unless the edit clears them.
    auto add = [&](const char* what, bool headerReads, auto edit) {
        RawPack p = ThreeRawChunks();
        edit(p);
        cases.push_back({what, p, headerReads});
    };
    add("negative header length", false, [](RawPack& p) { p.HeaderLength = -1; });
    // A length of 1 GiB in a file of 118 bytes.
    add("header length past the end", false, [](RawPack& p) { p.HeaderLength = 1 << 30; });
    // Nine entries need 144 bytes of table, but the block holds three, 48 bytes. The count has to
    // be checked against the block, not the file, or data bytes would be taken for entries.
    add("header block shorter than its chunk table", false, [](RawPack& p) { p.ChunkCount = 9; });
    // A block of 4 bytes whose name needs 7: the 2-byte length and the 5 letters of "a.txt".
    add("name longer than the block", false, [](RawPack& p) {
        p.Chunks.clear();
        p.Data.clear();
        p.HeaderLength = 4;
    });
    // The data area starts at 83, so the absolute offset is 0x80000043. That still fits 32 bits,
    // so the header reads and only fetching the data fails.
    add("chunk offset past the end", true, [](RawPack& p) { p.Chunks[2].Offset = 0x7ffffff0; });
    add("chunk packed size past the end", true, [](RawPack& p) { p.Chunks[2].Packed = 0xffffffff; });
    // The last chunk covers result bytes 30..34, one more than 34 bytes can hold.
    add("chunk beyond the data size", true, [](RawPack& p) { p.DataSize = 34; });
    // 10 + 20 + 0xfffffff0 wraps to 14 in 32 bits, which would look as if it fitted in 35.
    add("sum of unpacked sizes overflows", true, [](RawPack& p) { p.Chunks[2].Unpacked = 0xfffffff0; });
    add("raw chunk shorter than its unpacked size", true, [](RawPack& p) {
        p.Chunks[1].Packed = 5;
        p.DataSize = 35;
    });
    // The chunks still hold plain counting bytes, which are not a deflate stream.
    add("malformed deflate", true, [](RawPack& p) { p.Compression = 1; });
    add("data size over the cap", true, [](RawPack& p) {
        p.DataSize = 0xffffffff;
        p.Chunks[2].Unpacked = 5;
    });
    // Adding the data start of 83 goes past 32 bits. A wrapped sum would point back into the file
    // at 82, so the header itself is refused.
    add("chunk offset beyond 4 GiB", false, [](RawPack& p) { p.Chunks[0].Offset = 0xffffffff; });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = c.pack.Build();
        PackReader reader;
        // Open must succeed for every case, even with a bad header length, as the damage is
        // reported by the later calls.
        ASSERT_TRUE(reader.Open(bytes));
        EXPECT_EQ(reader.GetHeader() != nullptr, c.headerReads) << reader.Error();
        if (c.headerReads) {
            EXPECT_FALSE(reader.ReadData());
        }
        EXPECT_FALSE(reader.Error().empty());
        EXPECT_FALSE(reader.IsOpen()) << "a failure closes the reader";
    }
}

TEST(PackReader, ReadsFromAFileAndReopens) {
    // The process id keeps test processes running at the same time from writing to one file.
    const auto path = std::filesystem::temp_directory_path() / ("pack-reader-" + std::to_string(::getpid()) + ".qova");
    RawPack p = ThreeRawChunks();
    p.Compression = 1;
    // SetParts lays the table out again for the packed lengths. The unpacked sizes are unchanged,
    // so the DataSize of 35 still matches.
    p.SetParts({*Zlib::Deflate(Sequence(10, 0)), *Zlib::Deflate(Sequence(20, 10)), *Zlib::Deflate(Sequence(5, 30))},
               {10, 20, 5});
    {
        const Bytes bytes = p.Build();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read back.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    auto stream = PackStream::FromFile(path);
    ASSERT_TRUE(stream) << stream.Message();
    PackReader reader;
    ASSERT_TRUE(reader.Open(std::move(*stream)));
    EXPECT_EQ(reader.ReadData(), Sequence(35));

    // Opening again starts over; closing clears everything.
    RawPack v2;
    v2.Version = 2;
    const Bytes bad = v2.Build();
    EXPECT_FALSE(reader.Open(bad));
    // The failed Open has also dropped the header of the file read before it.
    EXPECT_EQ(reader.GetHeader(), nullptr);
    reader.Close();
    EXPECT_TRUE(reader.Error().empty());
    EXPECT_EQ(reader.Version(), 0);

    std::filesystem::remove(path);
    EXPECT_FALSE(PackStream::FromFile(path));
}

TEST(PackReader, ChunksOfNoUnpackedBytesGiveEmptyData) {
    // Two chunks are needed, since a lone chunk gives its bytes whatever the sizes say. The second
    // one stores two bytes and declares none, so they are dropped. The result must be present and
    // empty, unlike a pack without chunks, where ReadData gives nothing.
    for (std::uint8_t compression : {0, 1}) {
        SCOPED_TRACE(compression ? "deflate" : "raw");
        RawPack p;
        p.Compression = compression;
        p.DataSize = 0;
        const Bytes two = {1, 2};
        if (compression)
            p.SetParts({*Zlib::Deflate(Bytes{}), *Zlib::Deflate(two)}, {0, 0});
        else
            p.SetParts({Bytes{}, two}, {0, 0});
        const Bytes bytes = p.Build();
        PackReader reader;
        ASSERT_TRUE(reader.Open(bytes));
        auto data = reader.ReadData();
        ASSERT_TRUE(data) << reader.Error();
        EXPECT_TRUE(data->empty());
    }
}

TEST(PackReader, DataSizeIsBoundedByWhatTheChunksCanHold) {
    // A data size the chunks cannot fill would be allocated (and returned as zeros) in full:
    // a pack of a few dozen bytes could make the reader reserve the whole size limit.
    struct Case {
        const char* what;
        RawPack pack;
        bool reads;
    };
    std::vector<Case> cases;
    RawPack rawGap = ThreeRawChunks();
    rawGap.DataSize = 200u << 20;
    cases.push_back({"raw chunks of 35 bytes claiming 200 MiB", rawGap, false});
    RawPack deflateClaim;
    deflateClaim.Compression = 1;
    deflateClaim.DataSize = 200u << 20;
    // The declared sizes add up to the data size exactly, so comparing those sums finds nothing
    // wrong. Only the few stored bytes show that the claim is impossible.
    deflateClaim.SetParts({*Zlib::Deflate(Sequence(10)), *Zlib::Deflate(Sequence(10))}, {100u << 20, 100u << 20});
    cases.push_back({"two deflate streams of 10 bytes claiming 100 MiB each", deflateClaim, false});
    // The bound never refuses real data, however well it compresses.
    RawPack zeros;
    zeros.Compression = 1;
    zeros.DataSize = 2u << 20;
    // Zeros come close to deflate's limit of about 1032 to 1, so 1 MiB needs roughly 1 KB. A bound
    // set tighter than that would refuse this pack.
    zeros.SetParts({*Zlib::Deflate(Bytes(1u << 20), 9), *Zlib::Deflate(Bytes(1u << 20), 9)}, {1u << 20, 1u << 20});
    cases.push_back({"two MiB of zeros", zeros, true});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = c.pack.Build();
        PackReader reader;
        ASSERT_TRUE(reader.Open(bytes));
        auto data = reader.ReadData();
        EXPECT_EQ(data.has_value(), c.reads) << reader.Error();
        if (c.reads) {
            EXPECT_EQ(data->size(), c.pack.DataSize);
        } else {
            EXPECT_NE(reader.Error().find("more than its chunks can hold"), std::string::npos) << reader.Error();
        }
    }
}

TEST(PackReader, FromFileRefusesWhatIsNotARegularFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("pack-reader-kinds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto fifo = dir / "pipe.qova";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Without the check, opening a pipe with no writer blocks this test for good.
    for (const std::filesystem::path& path : {fifo, dir, std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(path.string());
        auto stream = PackStream::FromFile(path);
        ASSERT_FALSE(stream);
        EXPECT_NE(stream.Message().find("not a regular file"), std::string::npos) << stream.Message();
    }
    std::filesystem::remove_all(dir);
}
