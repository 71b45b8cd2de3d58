// The localised-text table and its cache file: the exact bytes of the file, reading back,
// a table of another format, every way a file fails to read, server entries, the cache path
// and whole-file saving through the atomic writer.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"
#include "data/FileIOManager.h"
#include "data/I18nMaster.h"
#include "platform/core/StaticRegistry.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "platform/testing/FailingRename.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/TempDirs.h"

namespace {

namespace fs = std::filesystem;
using namespace game;
using Bytes = std::vector<std::uint8_t>;
using platform::Value;
using platform::ValueArray;

// Gives the exact bytes Write produces for a table. The tests compare tables through these bytes,
// since one comparison then covers the version, the language, the entries and their order.
Bytes Written(const I18nMaster& table) {
    BinaryWriter w;
    table.Write(w);
    return w.TakeBuffer();
}

// The entries go in through Add, which refuses a key already present, so a fixture that repeats a
// key fails its own test here instead of quietly losing an entry.
I18nMaster Table(std::string version, std::int32_t languageId,
                 std::initializer_list<std::pair<const char*, std::string>> entries) {
    I18nMaster t;
    t.Version = std::move(version);
    t.LanguageId = languageId;
    for (const auto& [k, v] : entries) EXPECT_TRUE(t.Add({k, v}));
    return t;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The header of a version-1 file with version text "12", language 2 and `count` entries.
Bytes Header(std::uint8_t count) { return {1, 0, 0, 0, 2, '1', '2', 2, 0, 0, 0, count, 0, 0, 0}; }
// An entry block with one-letter key and value.
Bytes Entry(char key, char value, std::uint8_t version = 1) {
    // The leading 8 counts the bytes after itself: four for the version, two for the key (length
    // byte and letter) and two for the value. Integers are little-endian, and the whole block
    // takes 12 bytes.
    return {
        8, 0, 0, 0, version, 0, 0, 0, 1, static_cast<std::uint8_t>(key), 1, static_cast<std::uint8_t>(value)};
}

TEST(I18nMaster, FileBytes) {
    EXPECT_EQ(Written(Table("12", 2, {})), Header(0));

    // One entry makes a file of 27 bytes, 15 for the header and 12 for the entry block.
    const Bytes ab = Written(Table("12", 2, {{"A", "B"}}));
    EXPECT_EQ(ab, Cat({Header(1), Entry('A', 'B')}));

    // A 200-byte value has the two-byte length prefix C8 01.
    I18nMasterData long200{"K", std::string(200, 'x')};
    // The entry's own Write puts out no block length; the table adds that in front. The offsets
    // are therefore 0 to 3 for the version, 4 for the key length, 5 for the key letter and 6 for
    // the value's length prefix. The prefix holds seven bits a byte, low bits first: 200 leaves
    // 0x48 plus the continuation bit 0x80, which is C8, then 200 >> 7 = 1.
    BinaryWriter w;
    long200.Write(w);
    const Bytes entry = w.TakeBuffer();
    ASSERT_EQ(entry.size(), 4u + 2u + 2u + 200u);
    EXPECT_EQ(entry[6], 0xC8);
    EXPECT_EQ(entry[7], 0x01);
}

// The entries cover a negative language id, multi-byte text, an empty value, two keys differing in
// letter case, and a 300-byte value whose length needs two prefix bytes.
TEST(I18nMaster, ReadsBackWhatItWrote) {
    const I18nMaster table = Table("2026.3", -7,
                                   {{"REMIND_USER_IN_A_WEEK", "Come back soon"},
                                    {"OK", "\xE3\x81\xAF\xE3\x81\x84"},
                                    {"EMPTY", ""},
                                    {"ok", std::string(300, 'y')}});
    const Bytes bytes = Written(table);
    I18nMaster back;
    BinaryReader r(bytes);
    ASSERT_TRUE(back.Read(r)) << r.Error();
    // Nothing left over shows that the reader consumed exactly what the writer produced.
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(back.Version, "2026.3");
    EXPECT_EQ(back.LanguageId, -7);
    ASSERT_EQ(back.I18nDict().Size(), 4u);
    EXPECT_EQ(*back.Find("OK"), "\xE3\x81\xAF\xE3\x81\x84");
    EXPECT_EQ(*back.Find("ok"), std::string(300, 'y'));
    // A stored empty value gives a pointer to an empty string, while an absent key gives null, so
    // callers can tell the two apart.
    EXPECT_EQ(*back.Find("EMPTY"), "");
    EXPECT_EQ(back.Find("Ok"), nullptr);
    EXPECT_EQ(back.I18nDict().At(0).first, "REMIND_USER_IN_A_WEEK");
    // The dictionary keeps the order of insertion, so writing the table that was read gives the
    // same bytes again.
    EXPECT_EQ(Written(back), bytes);

    // Entries of the file in any order read the same.
    const Bytes swapped = Cat({Header(2), Entry('B', 'b'), Entry('A', 'a')});
    I18nMaster t;
    BinaryReader r2(swapped);
    ASSERT_TRUE(t.Read(r2));
    EXPECT_EQ(*t.Find("A"), "a");
    EXPECT_EQ(*t.Find("B"), "b");
}

TEST(I18nMaster, AnotherTableFormatReadsAsEmpty) {
    for (std::uint8_t format : {0, 2, 255}) {
        Bytes bytes = Cat({Header(1), Entry('A', 'B')});
        bytes[0] = format;
        // The table starts filled, so the checks below prove that Read clears old contents even
        // when it stops at the format number.
        I18nMaster t = Table("old", 5, {{"X", "Y"}});
        BinaryReader r(bytes);
        EXPECT_TRUE(t.Read(r)) << int(format);
        EXPECT_TRUE(r.Ok());
        EXPECT_EQ(r.Position(), 4u) << "nothing past the format is read";
        EXPECT_EQ(t.Version, "");
        EXPECT_EQ(t.LanguageId, 0);
        EXPECT_EQ(t.I18nDict().Size(), 0u);
    }
}

TEST(I18nMaster, BadFilesFailTheWholeRead) {
    const Bytes good = Cat({Header(2), Entry('A', 'a'), Entry('B', 'b')});
    // A long entry block: its declared length says 12 bytes, its key text says 9.
    const Bytes keyPastBlock = {8, 0, 0, 0, 1, 0, 0, 0, 9, 'A', 1, 'B'};
    // Error is searched for literally in the reader's text, so rewording or respelling a message
    // there means changing it here too. Null means that the failure alone matters.
    struct Case {
        const char* Name;
        Bytes File;
        const char* Error;  // part of the reader's error text, or null
    };
    // Four 0xff bytes read as the signed number -1, which is how the negative cases are made.
    // Entry numbers in the messages count from 0. The empty block fails because a length of 0
    // leaves no room for the entry's version.
    const Case cases[] = {
        {"empty file", {}, nullptr},
        {"repeated key", Cat({Header(2), Entry('A', 'a'), Entry('A', 'b')}), "repeated"},
        {"entry of version 2", Cat({Header(2), Entry('A', 'a'), Entry('B', 'b', 2)}), "unkown version"},
        {"key past its block", Cat({Header(1), keyPastBlock}), "entry 0"},
        {"fewer entries than counted", Cat({Header(3), Entry('A', 'a'), Entry('B', 'b')}), nullptr},
        {"negative count", Cat({Bytes{1, 0, 0, 0, 2, '1', '2', 2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}}),
         "negative"},
        {"negative block length", Cat({Header(1), Bytes{0xff, 0xff, 0xff, 0xff}}), "negative"},
        {"empty block", Cat({Header(1), Bytes{0, 0, 0, 0}}), "entry 0"},
    };
    for (const Case& c : cases) {
        // Prefilled so that a failed Read is seen to empty the table. It must keep neither the old
        // entry nor those read before the fault: in the repeated-key case the first "A" had
        // already been read.
        I18nMaster t = Table("keep?", 1, {{"X", "Y"}});
        BinaryReader r(c.File);
        EXPECT_FALSE(t.Read(r)) << c.Name;
        EXPECT_FALSE(r.Ok()) << c.Name;
        if (c.Error) {
            EXPECT_NE(r.Error().find(c.Error), std::string::npos) << c.Name << ": " << r.Error();
        }
        EXPECT_EQ(t.I18nDict().Size(), 0u) << c.Name;
        EXPECT_EQ(t.Version, "") << c.Name;
    }
    // Every cut of a good file fails.
    for (std::size_t n = 0; n < good.size(); ++n) {
        I18nMaster t;
        // The span borrows the first n bytes of `good` without copying. That file has 39 bytes,
        // and n stops at 38, so the complete file is not among the cuts.
        BinaryReader r(std::span<const std::uint8_t>(good.data(), n));
        EXPECT_FALSE(t.Read(r)) << n << " bytes";
    }
}

TEST(I18nMaster, ServerEntriesAreTrimmed) {
    // The array may be longer than needed: the third element, 3, is ignored. The first two are the
    // key and the value.
    auto e = I18nMasterData::Unpack(Value(ValueArray{" REMIND_USER_IN_A_WEEK ", "See you\r\n", 3}));
    ASSERT_TRUE(e.Ok());
    EXPECT_EQ(e->I18nKey, "REMIND_USER_IN_A_WEEK");
    EXPECT_EQ(e->I18nValue, "See you");

    // Refused in turn: too few elements, a value that is not text, a key that is not text, a bare
    // text and a map.
    const Value bad[] = {Value(ValueArray{"ONLY_KEY"}), Value(ValueArray{"K", 1}), Value(ValueArray{1, "v"}),
                         Value("K"), Value::Map()};
    for (const Value& v : bad) EXPECT_FALSE(I18nMasterData::Unpack(v).Ok()) << v.ToString();

    // Add keeps the first text of a repeated key and reports the second by returning false.
    I18nMaster t;
    EXPECT_TRUE(t.Add({"K", "first"}));
    EXPECT_FALSE(t.Add({"K", "second"}));
    EXPECT_EQ(*t.Find("K"), "first");
}

TEST(I18nMaster, CachePathTakesOnlyPlainNames) {
    auto path = I18nMaster::CachePath("/cache/app", "night_train", 2);
    ASSERT_TRUE(path.Ok());
    EXPECT_EQ(fs::path(*path), fs::path("/cache/app/ms/lang/night_train/2"));
    // Only the package name is checked for being a plain name; a negative language id still gives
    // a path.
    EXPECT_TRUE(I18nMaster::CachePath("/cache/app", "p", -1).Ok());
    for (const char* package : {"", ".", "..", "../x", "a/b", "a\\b", "p\n"})
        EXPECT_FALSE(I18nMaster::CachePath("/cache/app", package, 2).Ok()) << package;
}

class I18nMasterFileTest : public ::testing::Test {
protected:
    // The folders are pointed at temporary ones before the cache path is asked for, because m_path
    // is built from it. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override {
        platform::StaticRegistry::ResetAll();
        platform::storage::Paths::SetPersistentDataPath(m_dirs.Data());
        platform::storage::Paths::SetTemporaryCachePath(m_dirs.Cache());
        auto path = I18nMaster::CachePath(FileIOManagerBase::TemporaryCachePath(), "pkg", 2);
        ASSERT_TRUE(path.Ok());
        m_path = *path;
    }
    // SetFileOps is static and outlives the fixture. Without this reset, a test that stopped early
    // would leave it pointing at a destroyed local object.
    void TearDown() override {
        FileIOManagerBase::SetFileOps(nullptr);
        platform::storage::Paths::ResetToDefaults();
    }
    // A file that cannot be opened reads as no bytes.
    Bytes FileBytes() const {
        std::ifstream in(m_path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void PutFile(const Bytes& bytes) const {
        fs::create_directories(fs::path(m_path).parent_path());
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    platform::testing::TempDirs m_dirs;
    platform::testing::LogCapture m_log;
    FileIOManagerBase m_io;
    std::string m_path;
};

TEST_F(I18nMasterFileTest, SavesAndLoadsTheWholeTable) {
    const I18nMaster table = Table("12", 2, {{"A", "B"}, {"HELLO", "Hello"}});
    ASSERT_TRUE(table.Save(m_io, m_path));  // the folders are created
    EXPECT_EQ(FileBytes(), Written(table));

    I18nMaster loaded;
    ASSERT_TRUE(loaded.Load(m_io, m_path));
    EXPECT_EQ(Written(loaded), Written(table));
}

TEST_F(I18nMasterFileTest, UnreadableFilesInstallNothing) {
    I18nMaster current = Table("9", 2, {{"KEEP", "kept"}});
    EXPECT_FALSE(current.Load(m_io, m_path)) << "missing file";

    const Bytes repeated = Cat({Header(2), Entry('A', 'a'), Entry('A', 'b')});
    PutFile(repeated);
    EXPECT_FALSE(current.Load(m_io, m_path));
    EXPECT_TRUE(m_log.Contains("repeated"));
    // Read empties its table on failure, but Load must leave the caller's table as it was, so a
    // broken cache file never costs the texts already in use.
    EXPECT_EQ(current.Version, "9");
    EXPECT_EQ(*current.Find("KEEP"), "kept");
    EXPECT_EQ(FileBytes(), repeated) << "reading never changes the file";

    // Another table format loads as an empty table.
    PutFile(Bytes{2, 0, 0, 0, 0xde, 0xad});
    // An unknown format counts as a successful load, so unlike the failures above it does replace
    // the current table, here with an empty one.
    EXPECT_TRUE(current.Load(m_io, m_path));
    EXPECT_EQ(current.Version, "");
    EXPECT_EQ(current.I18nDict().Size(), 0u);
}

TEST_F(I18nMasterFileTest, FailedWriteKeepsThePreviousFile) {
    const I18nMaster first = Table("1", 2, {{"A", "first"}});
    ASSERT_TRUE(first.Save(m_io, m_path));
    platform::testing::FailingRename ops;
    FileIOManagerBase::SetFileOps(&ops);
    EXPECT_FALSE(Table("2", 2, {{"A", "second"}}).Save(m_io, m_path));
    // Taken back before `ops` goes out of scope, as the static setting holds its address.
    FileIOManagerBase::SetFileOps(nullptr);
    EXPECT_EQ(FileBytes(), Written(first));
    // Counts what lies in the table's folder. The first save accounts for the single entry, so a
    // second one would be a leftover of the failed save.
    std::size_t entries = 0;
    for (auto it = fs::directory_iterator(fs::path(m_path).parent_path()); it != fs::directory_iterator();
         ++it)
        ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
}

}  // namespace
