// Save records: binary round trips, every older UserSaveData version, the error texts of bad
// files, cut-off files, and the MessagePack maps of the server's answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"
#include "data/IndividualScenarioSaveData.h"
#include "data/MiniGameRecords.h"
#include "data/PlayerEndingSaveData.h"
#include "data/UserDramaSaveData.h"
#include "data/UserSaveData.h"
#include "data/UserScenarioSaveData.h"
#include "platform/formats/MsgPack.h"
#include "platform/testing/LogCapture.h"

namespace {

using namespace game;
using Bytes = std::vector<std::uint8_t>;

// Works for any record with a Write that takes a BinaryWriter. The tests compare or cut the
// resulting bytes without touching the disk.
template <class Record>
Bytes ToBytes(const Record& r) {
    BinaryWriter w;
    r.Write(w);
    return w.TakeBuffer();
}

// The integers all differ, so two fields written and read in different orders show up as a
// mismatch. The three history ids matter elsewhere: a later test counts back from the end of this
// file to find their count.
UserSaveData FullSave() {
    UserSaveData s("/tmp/x/ep/1_1.dat");
    s.Serial = 7;
    s.Version = "1.2.3";
    s.DramaId = 11;
    s.EpisodeId = 12;
    s.StoryId = 13;
    s.LanguageId = 2;
    s.ChapterId = 14;
    s.CommandId = 1500;
    s.SyncCommandId = 1490;
    s.SaveSlot = 3;
    s.Point = -4;
    s.LastPlayedAt = "2026-01-02 03:04:05";
    s.IsDirty = true;
    s.Data.NumericFlags = {{"a", 1.5f}, {"b", -2}};
    // Set so that the round trip can show that string flags are not written.
    s.Data.StringFlags["Ren.voice"] = "low";
    s.EndFlags.NumericFlags = {{"END_A", 1}};
    s.ChapterFlags.NumericFlags = {{"SYS_CHOICE_SELECTED_ID_1", 2}};
    s.CryptographInputCharacter = "\xE3\x81\x82\xE3\x81\x84";
    s.CryptographInputData = "0,1,2";
    s.IsCryptographSoloPlay = true;
    s.HistoryTextIDs = std::vector<std::int32_t>{5, 9, 12};
    return s;
}

// Leaves out the path, the flag sets, the cryptograph fields and the history. The path is never
// stored, and the others are missing from the older versions that also use this helper.
void ExpectSameProgress(const UserSaveData& a, const UserSaveData& b) {
    EXPECT_EQ(a.Serial, b.Serial);
    EXPECT_EQ(a.Version, b.Version);
    EXPECT_EQ(a.DramaId, b.DramaId);
    EXPECT_EQ(a.EpisodeId, b.EpisodeId);
    EXPECT_EQ(a.StoryId, b.StoryId);
    EXPECT_EQ(a.LanguageId, b.LanguageId);
    EXPECT_EQ(a.ChapterId, b.ChapterId);
    EXPECT_EQ(a.CommandId, b.CommandId);
    EXPECT_EQ(a.SyncCommandId, b.SyncCommandId);
    EXPECT_EQ(a.SaveSlot, b.SaveSlot);
    EXPECT_EQ(a.Point, b.Point);
    EXPECT_EQ(a.LastPlayedAt, b.LastPlayedAt);
    EXPECT_EQ(a.IsDirty, b.IsDirty);
}

// Items 1 to 15 of a save, as versions 1 to 3 wrote them.
Bytes OldSave(std::int32_t version, bool withV4Items) {
    // Written item by item and not through Write, which produces only the current version. The
    // order of these calls is the file layout and must not be changed.
    BinaryWriter w;
    w.WriteBytes(Bytes{'K', 'w', 'R', 'e'});
    w.WriteInt32(version);
    // Read takes the first number as DramaId, the sixth as CommandId and the ninth as Point.
    for (std::int32_t v : {21, 22, 23, 1, 24, 250, 240, 2, 99}) w.WriteInt32(v);
    w.WriteString("yesterday");
    w.WriteInt32(4);
    w.WriteBoolean(false);
    w.WriteString("0.9");
    // Version 4 adds these after the old items: the texts of Data, EndFlags and ChapterFlags, then
    // the two cryptograph texts and the solo flag. One set is valid, one is empty and one is
    // broken, to try each way of reading them.
    if (withV4Items) {
        w.WriteString("{\"x\":3.0,\"trial\":1.0}");
        w.WriteString("");
        w.WriteString("{not json");
        w.WriteString("abc");
        w.WriteString("def");
        w.WriteBoolean(true);
    }
    return w.TakeBuffer();
}

TEST(UserSaveData, BinaryRoundTrip) {
    platform::testing::LogCapture log;
    const UserSaveData saved = FullSave();
    const Bytes bytes = ToBytes(saved);
    ASSERT_GE(bytes.size(), 8u);
    // Four bytes of magic, then the version as a little-endian int32, so 5 is stored as 5, 0, 0,
    // 0.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{'K', 'w', 'R', 'e', 5, 0, 0, 0}));

    // A different path from the saved one, so that a Read which touched it would be noticed.
    UserSaveData back("/other");
    BinaryReader r(bytes);
    ASSERT_TRUE(back.Read(r)) << r.Error();
    // Nothing may be left over. A field that is written but never read would otherwise pass unseen
    // if it came last.
    EXPECT_EQ(r.Remaining(), 0u);
    ExpectSameProgress(saved, back);
    EXPECT_EQ(back.Path, "/other");  // the path is not in the file
    EXPECT_EQ(back.Data.NumericFlags, saved.Data.NumericFlags);
    EXPECT_TRUE(back.Data.StringFlags.empty());  // string flags are memory only
    EXPECT_EQ(back.EndFlags.NumericFlags, saved.EndFlags.NumericFlags);
    EXPECT_EQ(back.ChapterFlags.NumericFlags, saved.ChapterFlags.NumericFlags);
    EXPECT_EQ(back.CryptographInputCharacter, saved.CryptographInputCharacter);
    EXPECT_EQ(back.CryptographInputData, saved.CryptographInputData);
    EXPECT_TRUE(back.IsCryptographSoloPlay);
    EXPECT_EQ(back.HistoryTextIDs, saved.HistoryTextIDs);
}

TEST(UserSaveData, OlderVersionsReadAsTheyWereWritten) {
    platform::testing::LogCapture log;
    // A version of -1 is read with the same layout as 1 to 3; it is not rejected as unknown.
    for (std::int32_t version : {1, 2, 3, -1}) {
        SCOPED_TRACE(version);
        // The bytes stop after the version text, so Read must not ask for the version 4 items
        // here. If it did, it would run past the end and fail.
        const Bytes bytes = OldSave(version, false);
        UserSaveData s;
        BinaryReader r(bytes);
        ASSERT_TRUE(s.Read(r)) << r.Error();
        EXPECT_EQ(s.DramaId, 21);
        EXPECT_EQ(s.CommandId, 250);
        EXPECT_EQ(s.Point, 99);
        EXPECT_EQ(s.LastPlayedAt, "yesterday");
        EXPECT_EQ(s.Serial, 4);
        EXPECT_EQ(s.Version, "0.9");
        EXPECT_TRUE(s.Data.NumericFlags.empty());
        EXPECT_EQ(s.CryptographInputData, "");
        EXPECT_FALSE(s.HistoryTextIDs.has_value());

        // Written back, it is a version-5 file that reads the same.
        const Bytes again = ToBytes(s);
        // Byte 4 is the low byte of the version, straight after the magic. The loaded version is
        // not kept: Write always stores the current one.
        EXPECT_EQ(again[4], 5);
        UserSaveData t;
        BinaryReader r2(again);
        ASSERT_TRUE(t.Read(r2));
        ExpectSameProgress(s, t);
    }

    const Bytes v4 = OldSave(4, true);
    UserSaveData s;
    BinaryReader r(v4);
    ASSERT_TRUE(s.Read(r)) << r.Error();
    // Of the two flags in the text only x survives. The empty and the broken text below give empty
    // sets and do not make Read fail.
    EXPECT_EQ(s.Data.NumericFlags,
              (std::map<std::string, float, std::less<>>{{"x", 3.0f}}));  // "trial" dropped
    EXPECT_TRUE(s.EndFlags.NumericFlags.empty());
    EXPECT_TRUE(s.ChapterFlags.NumericFlags.empty());  // unreadable text: empty set
    EXPECT_EQ(s.CryptographInputCharacter, "abc");
    EXPECT_EQ(s.CryptographInputData, "def");
    EXPECT_TRUE(s.IsCryptographSoloPlay);
    // The history is not part of a version 4 file, so it stays unset.
    EXPECT_FALSE(s.HistoryTextIDs.has_value());
}

TEST(UserSaveData, NoHistoryAndEmptyHistoryBothReadAsNone) {
    for (bool emptyList : {false, true}) {
        UserSaveData s = FullSave();
        s.HistoryTextIDs.reset();
        if (emptyList) s.EnsureHistoryTextIds();
        const Bytes bytes = ToBytes(s);
        // Both forms end in a count of zero, so the file cannot tell a missing list from an empty
        // one.
        EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0, 0, 0, 0}));
        UserSaveData back;
        // Filled beforehand to show that Read clears an old list when the count is zero, and does
        // not merely leave it alone.
        back.HistoryTextIDs = std::vector<std::int32_t>{1};
        BinaryReader r(bytes);
        ASSERT_TRUE(back.Read(r));
        EXPECT_FALSE(back.HistoryTextIDs.has_value());
    }
}

TEST(UserSaveData, HistoryHelpers) {
    UserSaveData s;
    // Clearing does not create a list: with none present it stays none.
    s.ClearHistoryTextIds();
    EXPECT_FALSE(s.HistoryTextIDs.has_value());
    s.EnsureHistoryTextIds();
    ASSERT_TRUE(s.HistoryTextIDs.has_value());
    s.HistoryTextIDs->push_back(3);
    // A second call must keep the id just added; the list is created only when there is none.
    s.EnsureHistoryTextIds();
    EXPECT_EQ(s.HistoryTextIDs->size(), 1u);
    // An existing list is emptied but stays present, which differs from reset.
    s.ClearHistoryTextIds();
    ASSERT_TRUE(s.HistoryTextIDs.has_value());
    EXPECT_TRUE(s.HistoryTextIDs->empty());
}

TEST(SaveRecords, BadMagicAndVersionTexts) {
    struct Case {
        const char* Name;
        Bytes File;
        // Each reader is wrapped in a function because the record types share no base class here.
        // One table can then drive all three.
        std::function<bool(BinaryReader&)> Read;
        const char* Error;
    };
    UserSaveData save;
    UserDramaSaveData drama;
    UserScenarioSaveData scenario;
    // Only the fourth byte is wrong, and a version follows. The failure must therefore come from
    // comparing the whole magic, not from a short file.
    const Bytes otherMagic = {'K', 'w', 'R', 'x', 1, 0, 0, 0};
    // The file ends right after the magic. The magic has to be judged before the version is read,
    // or the error would be about the missing bytes instead.
    const Bytes magicOnly = {'X', 'X', 'X', 'X'};
    // The same version number is a valid older file for UserSaveData, while these two records
    // refuse it.
    const Bytes version2 = {'K', 'w', 'R', 'e', 2, 0, 0, 0, 0, 0, 0, 0};
    const Case cases[] = {
        {"save magic", otherMagic, [&](BinaryReader& r) { return save.Read(r); }, "read file id error"},
        {"save magic only", magicOnly, [&](BinaryReader& r) { return save.Read(r); }, "read file id error"},
        {"drama magic", magicOnly, [&](BinaryReader& r) { return drama.Read(r); }, "read file id error"},
        {"drama version", version2, [&](BinaryReader& r) { return drama.Read(r); }, "unkown version"},
        {"scenario magic", magicOnly, [&](BinaryReader& r) { return scenario.Read(r); },
         "read file id error"},
        {"scenario version", version2, [&](BinaryReader& r) { return scenario.Read(r); }, "unkown version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        BinaryReader r(c.File);
        EXPECT_FALSE(c.Read(r));
        // The whole text is compared, spelling included, so a change to the wording in the records
        // breaks this test.
        EXPECT_EQ(r.Error(), c.Error);
    }
}

TEST(SaveRecords, EveryCutOffFileFailsCleanly) {
    UserDramaSaveData drama("p");
    drama.DramaId = 5;
    drama.NickName = "Mio";
    drama.IsDirty = true;
    drama.Version = "2";
    UserScenarioSaveData scenario("q");
    scenario.CommandID = 30;
    scenario.EpisodeID = 2;
    scenario.ChapterID = 3;
    struct Case {
        const char* Name;
        Bytes Full;
        std::function<bool(BinaryReader&)> Read;
    };
    const Case cases[] = {
        {"save", ToBytes(FullSave()),
         [](BinaryReader& r) {
             UserSaveData s;
             return s.Read(r);
         }},
        {"drama", ToBytes(drama),
         [](BinaryReader& r) {
             UserDramaSaveData s;
             return s.Read(r);
         }},
        {"scenario", ToBytes(scenario),
         [](BinaryReader& r) {
             UserScenarioSaveData s;
             return s.Read(r);
         }},
    };
    platform::testing::LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Tries each length from 0 to one byte short of the full file. None may be accepted, so
        // the format has no optional tail: even the last byte is required.
        for (std::size_t n = 0; n < c.Full.size(); ++n) {
            const Bytes cut(c.Full.begin(), c.Full.begin() + static_cast<std::ptrdiff_t>(n));
            BinaryReader r(cut);
            EXPECT_FALSE(c.Read(r)) << "length " << n;
            // The reader must be left in its failed state too, so that code which checks only Ok
            // learns of the failure.
            EXPECT_FALSE(r.Ok());
        }
        // The control: the uncut bytes do read, so the failures above come from the cut and not
        // from the record.
        BinaryReader whole(c.Full);
        EXPECT_TRUE(c.Read(whole));
    }

    // The loop checked only success or failure, so the values of these two records are compared
    // here.
    UserDramaSaveData back;
    const Bytes dramaBytes = ToBytes(drama);
    BinaryReader r(dramaBytes);
    ASSERT_TRUE(back.Read(r));
    EXPECT_EQ(back.DramaId, 5);
    EXPECT_EQ(back.NickName, "Mio");
    EXPECT_TRUE(back.IsDirty);
    EXPECT_EQ(back.Version, "2");
    UserScenarioSaveData sback;
    const Bytes scenarioBytes = ToBytes(scenario);
    BinaryReader r2(scenarioBytes);
    ASSERT_TRUE(sback.Read(r2));
    EXPECT_EQ(sback.CommandID, 30);
    EXPECT_EQ(sback.EpisodeID, 2);
    EXPECT_EQ(sback.ChapterID, 3);
}

// A file that ends inside a flag text fails, but the sets read before that text keep what was
// read, as every other field read before a failure does.
TEST(UserSaveData, CutInsideAFlagTextKeepsTheSetsReadBefore) {
    platform::testing::LogCapture log;
    UserSaveData saved;
    saved.CommandId = 42;
    saved.Data.NumericFlags = {{"a", 1}};
    saved.EndFlags.NumericFlags = {{"b", 2}};
    saved.ChapterFlags.NumericFlags = {{"c", 3}};
    saved.CryptographInputCharacter = "xyz";
    const Bytes bytes = ToBytes(saved);
    // Finds a text's position by searching the written bytes, so the cuts do not depend on counted
    // offsets. It returns the first match, which is why each set uses a different flag name.
    auto offsetOf = [&](std::string_view text) {
        const auto it = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
        EXPECT_NE(it, bytes.end()) << text;
        return static_cast<std::size_t>(it - bytes.begin());
    };
    using Set = decltype(ScenarioFlagSet::NumericFlags);
    // The cut lands a few characters into a text: for Data, offset + 3 keeps only {"a of it. The
    // set whose text is cut, and those after it, must still hold the old value, while the sets
    // before it hold the values from the file.
    const struct {
        const char* Where;
        std::size_t CutAt;
        Set Data, EndFlags, ChapterFlags;
    } cases[] = {
        {"inside Data", offsetOf("{\"a\"") + 3, {{"old", 9}}, {{"old", 9}}, {{"old", 9}}},
        {"inside EndFlags", offsetOf("{\"b\"") + 3, {{"a", 1}}, {{"old", 9}}, {{"old", 9}}},
        {"inside ChapterFlags", offsetOf("{\"c\"") + 3, {{"a", 1}}, {{"b", 2}}, {{"old", 9}}},
        {"inside the cipher text", offsetOf("xyz") + 1, {{"a", 1}}, {{"b", 2}}, {{"c", 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Where);
        UserSaveData back;
        // Filled with a value that is not in the file, so that a set left alone can be told from
        // one that was emptied.
        for (ScenarioFlagSet* set : {&back.Data, &back.EndFlags, &back.ChapterFlags}) set->NumericFlags = {{"old", 9}};
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.CutAt));
        BinaryReader r(cut);
        EXPECT_FALSE(back.Read(r));
        // Stored ahead of the flag texts, so it is read in every one of these cuts.
        EXPECT_EQ(back.CommandId, 42);
        EXPECT_EQ(back.Data.NumericFlags, c.Data);
        EXPECT_EQ(back.EndFlags.NumericFlags, c.EndFlags);
        EXPECT_EQ(back.ChapterFlags.NumericFlags, c.ChapterFlags);
    }
}

// Flags at the float's limits are written as their shortest text, a little beyond FLT_MAX, and
// must read back as the same numbers, not as infinities.
TEST(UserSaveData, FlagsAtTheFloatLimitsSurviveASave) {
    platform::testing::LogCapture log;
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    UserSaveData saved;
    // The largest float is about 3.40282347e38 and its shortest text is 3.4028235e38, slightly
    // more. A parser that rejects or overflows anything above the limit would lose it. 1e-45f
    // becomes the smallest positive float and must not turn into zero. The real infinity has to
    // come back infinite, so clamping everything to the limit would be wrong as well.
    saved.Data.NumericFlags = {{"top", kMax}, {"bottom", -kMax}, {"tiny", 1e-45f}, {"up", kInf}};
    saved.EndFlags.NumericFlags = {{"EFLG_TOP", kMax}};
    const Bytes bytes = ToBytes(saved);
    UserSaveData back;
    BinaryReader r(bytes);
    ASSERT_TRUE(back.Read(r)) << r.Error();
    // Compared exactly, not within a tolerance: saving must not shift a flag at all.
    EXPECT_EQ(back.Data.NumericFlags, saved.Data.NumericFlags);
    EXPECT_EQ(back.EndFlags.NumericFlags, saved.EndFlags.NumericFlags);
}

TEST(UserSaveData, LengthsAndCountsAreCheckedAgainstTheBytesLeft) {
    platform::testing::LogCapture log;
    Bytes bytes = ToBytes(FullSave());
    // The history count (12 bytes before the end: count then 3 ids) claims two billion ids.
    const std::size_t countAt = bytes.size() - 16;
    // The bytes ff ff ff 7f are 0x7fffffff in little-endian, or 2147483647, the largest int32. As
    // it is positive, a test for negative counts would let it through; only comparing it with the
    // 12 bytes left catches it.
    bytes[countAt] = 0xff;
    bytes[countAt + 1] = 0xff;
    bytes[countAt + 2] = 0xff;
    bytes[countAt + 3] = 0x7f;
    UserSaveData s;
    BinaryReader r(bytes);
    EXPECT_FALSE(s.Read(r));
    EXPECT_NE(r.Error().find("history count"), std::string::npos);

    // A text length far past the end.
    Bytes longText = OldSave(3, false);
    // Magic and version take 8 bytes and the nine numbers 36, so the length stands at 44.
    const std::size_t textAt = 8 + 9 * 4;  // the length byte of LastPlayedAt
    longText[textAt] = 0xff;
    // Lengths are stored seven bits to a byte, low bits first, with the top bit meaning that more
    // follows. The one-byte length 9 of "yesterday" becomes ff ff ff ff 07: four times seven set
    // bits plus 7 << 28, again 2147483647.
    longText.insert(longText.begin() + static_cast<std::ptrdiff_t>(textAt) + 1, {0xff, 0xff, 0xff, 0x07});
    BinaryReader r2(longText);
    EXPECT_FALSE(s.Read(r2));
}

TEST(UserSaveData, MessagePackMap) {
    platform::testing::LogCapture log;
    UserSaveData s = FullSave();
    // Goes through real bytes and not just the value tree, so the integer kinds that Unpack meets
    // are those the wire format produces.
    const Bytes packed = platform::formats::MsgPack::Pack(s.Pack());
    auto value = platform::formats::MsgPack::Unpack(packed);
    ASSERT_TRUE(value) << value.Message();
    auto back = UserSaveData::Unpack(*value);
    ASSERT_TRUE(back) << back.Message();
    EXPECT_EQ(back->Path, "");
    EXPECT_EQ(back->DramaId, 11);
    EXPECT_EQ(back->EpisodeId, 12);
    EXPECT_EQ(back->StoryId, 13);
    EXPECT_EQ(back->LanguageId, 2);
    EXPECT_EQ(back->ChapterId, 14);
    EXPECT_EQ(back->CommandId, 1500);
    EXPECT_EQ(back->SaveSlot, 3);
    EXPECT_EQ(back->Point, -4);
    EXPECT_EQ(back->LastPlayedAt, s.LastPlayedAt);
    EXPECT_EQ(back->Serial, 7);
    EXPECT_EQ(back->Version, "1.2.3");
    EXPECT_EQ(back->Data.NumericFlags, s.Data.NumericFlags);
    // Not in the map: they keep a new record's values.
    EXPECT_EQ(back->SyncCommandId, 0);
    EXPECT_TRUE(back->EndFlags.NumericFlags.empty());
    EXPECT_TRUE(back->ChapterFlags.NumericFlags.empty());
    EXPECT_FALSE(back->IsCryptographSoloPlay);
    EXPECT_FALSE(back->HistoryTextIDs.has_value());
    EXPECT_FALSE(back->IsDirty);

    // Integer widths of the wire do not matter; unknown keys are skipped; a wrong kind fails.
    platform::Value m = platform::Value::Map();
    m.Set("drama_id", static_cast<std::uint8_t>(9));
    m.Set("mystery", "x");
    // Too large for 16 bits, so a reader that narrowed it on the way would return another number.
    m.Set("episode_id", static_cast<std::int64_t>(70000));
    auto narrow = UserSaveData::Unpack(m);
    // Most keys are absent from this map and the unpacking still succeeds: no key is required, and
    // a missing one keeps its default.
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->DramaId, 9);
    EXPECT_EQ(narrow->EpisodeId, 70000);
    m.Set("point", "ten");
    auto bad = UserSaveData::Unpack(m);
    ASSERT_FALSE(bad);
    // The error names the key, which makes a bad answer from the server traceable in the log.
    EXPECT_NE(bad.Message().find("\"point\""), std::string::npos);
    // 1 << 40 does not fit an int32. Its low 32 bits are all zero, so plain truncation would
    // quietly give 0 points; it has to be an error.
    m.Set("point", static_cast<std::int64_t>(1) << 40);
    EXPECT_FALSE(UserSaveData::Unpack(m));
    EXPECT_FALSE(UserSaveData::Unpack(platform::Value("not a map")));
}

TEST(UserDramaSaveData, MessagePackMap) {
    UserDramaSaveData d;
    d.DramaId = 4;
    d.NickName = "Aki";
    d.Version = "3";
    d.IsDirty = true;
    auto value = platform::formats::MsgPack::Unpack(platform::formats::MsgPack::Pack(d.Pack()));
    ASSERT_TRUE(value);
    auto back = UserDramaSaveData::Unpack(*value);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->DramaId, 4);
    EXPECT_EQ(back->NickName, "Aki");
    EXPECT_EQ(back->Version, "3");
    // The dirty mark was set before packing but is not part of the map, so the unpacked record
    // starts without it.
    EXPECT_FALSE(back->IsDirty);
    // An array is the wrong kind and is refused, even though it is empty.
    EXPECT_FALSE(UserDramaSaveData::Unpack(platform::Value::Array()));
}

TEST(PlayerEndingSaveData, MessagePackMapAndCopyFrom) {
    platform::testing::LogCapture log;
    PlayerEndingSaveData p;
    p.PlayerId = 77;
    p.EndFlags.NumericFlags = {{"E", 1}};
    p.ChapterFlags.NumericFlags = {{"C", 2}};
    p.IsClear = true;
    p.IsEndingNew = false;
    // Deliberately unsorted: the ids must come back in the order given.
    p.OpenEndingIds = {3, 1, 2};
    auto value = platform::formats::MsgPack::Unpack(platform::formats::MsgPack::Pack(p.Pack()));
    ASSERT_TRUE(value);
    auto back = PlayerEndingSaveData::Unpack(*value);
    ASSERT_TRUE(back) << back.Message();
    EXPECT_EQ(back->PlayerId, 77);
    EXPECT_EQ(back->EndFlags.NumericFlags, p.EndFlags.NumericFlags);
    EXPECT_EQ(back->ChapterFlags.NumericFlags, p.ChapterFlags.NumericFlags);
    EXPECT_TRUE(back->IsClear);
    EXPECT_FALSE(back->IsEndingNew);
    EXPECT_EQ(back->OpenEndingIds, p.OpenEndingIds);

    platform::Value m = platform::Value::Map();
    // The flags arrive as integers in this record. A 2 reads as false and is not an error, so the
    // usual rule that any nonzero number is true does not hold here.
    m.Set("is_clear", 2);
    m.Set("is_ending_new", 1);
    auto two = PlayerEndingSaveData::Unpack(m);
    ASSERT_TRUE(two);
    EXPECT_FALSE(two->IsClear);  // only 1 counts as true
    EXPECT_TRUE(two->IsEndingNew);

    // Something that is not a map gives a fresh record here and not an error, unlike the save
    // records tested above.
    auto notMap = PlayerEndingSaveData::Unpack(platform::Value(5));
    ASSERT_TRUE(notMap);
    EXPECT_EQ(notMap->PlayerId, 0);

    PlayerEndingSaveData target;
    target.PlayerId = 1;
    // A null source must leave the target as it was.
    target.CopyFrom(static_cast<PlayerEndingSaveData*>(nullptr));
    EXPECT_EQ(target.PlayerId, 1);
    target.CopyFrom(&*back);
    EXPECT_EQ(target.PlayerId, 77);
    EXPECT_EQ(target.EndFlags.GetValue("E"), 1.0f);
    EXPECT_EQ(target.OpenEndingIds, p.OpenEndingIds);
}

// A group player's scenario save with every field set.
IndividualScenarioSaveData SampleIndividualSave() {
    IndividualScenarioSaveData i;
    i.CharaResourceId = CharaResourceId{"12", "3"};
    i.MatchingIdentifier = "m-1";
    i.CharaName = "Sora";
    i.EpisodeId = 2;
    i.ChapterId = 3;
    i.CommandId = 40;
    i.StoryId = 5;
    i.SyncCommandId = 39;
    i.Serial = 6;
    // The value 4 is what the clone test below counts on when it checks that the original did not
    // become 5.
    i.ChapterFlag.NumericFlags = {{"F", 4}};
    return i;
}

TEST(IndividualScenarioSaveData, MessagePackMapAndResourceId) {
    IndividualScenarioSaveData i = SampleIndividualSave();
    auto value = platform::formats::MsgPack::Unpack(platform::formats::MsgPack::Pack(i.Pack()));
    ASSERT_TRUE(value);
    auto back = IndividualScenarioSaveData::Unpack(*value);
    ASSERT_TRUE(back) << back.Message();
    EXPECT_EQ(back->GetCharacterId(), "12");
    EXPECT_EQ(back->GetLookId(), "3");
    EXPECT_EQ(back->MatchingIdentifier, "m-1");
    EXPECT_EQ(back->CharaName, "Sora");
    EXPECT_EQ(back->EpisodeId, 2);
    EXPECT_EQ(back->ChapterId, 3);
    EXPECT_EQ(back->CommandId, 40);
    EXPECT_EQ(back->StoryId, 5);
    EXPECT_EQ(back->SyncCommandId, 39);
    EXPECT_EQ(back->Serial, 6);
    EXPECT_EQ(back->ChapterFlag.NumericFlags, i.ChapterFlag.NumericFlags);
    EXPECT_FALSE(IndividualScenarioSaveData::Unpack(platform::Value(1)));

    struct Case {
        const char* Text;
        const char* Character;
        const char* Look;
    };
    // The text is split at commas: the first part is the character, the second the look, and
    // further parts are dropped. A missing part is an empty string, so "12" has no look and ",b"
    // no character.
    const Case cases[] = {
        {"12,3", "12", "3"}, {"12", "12", ""}, {"", "", ""}, {"a,b,c", "a", "b"}, {",b", "", "b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const CharaResourceId id = CharaResourceId::Parse(c.Text);
        EXPECT_EQ(id.CharacterId, c.Character);
        EXPECT_EQ(id.LookId, c.Look);
    }
    EXPECT_EQ((CharaResourceId{"12", "3"}).ToString(), "12,3");
}

TEST(IndividualScenarioSaveData, CloneHasEveryFieldAndAChangedCloneLeavesTheOriginal) {
    IndividualScenarioSaveData original = SampleIndividualSave();
    original.ChapterFlag.StringFlags = {{"look", "casual"}};
    // A snapshot used twice: the clone must match it at first, and the original must still match
    // it after the clone has changed.
    const platform::Value before = original.Pack();

    IndividualScenarioSaveData copy = original.Clone();
    EXPECT_EQ(copy.Pack(), before) << "every packed field";
    // String flags are compared on their own, since the packed form is not relied on to show them.
    EXPECT_EQ(copy.ChapterFlag.StringFlags, original.ChapterFlag.StringFlags);

    copy.CharaResourceId.LookId = "9";
    copy.CharaName = "Aoi";
    copy.CommandId = 41;
    // Three kinds of change for a map that might still be shared: F++ alters an existing number
    // from 4 to 5, G=1 adds a key, and the next line overwrites a text.
    copy.ChapterFlag.Execute("F++");
    copy.ChapterFlag.Execute("G=1");
    copy.ChapterFlag.StringFlags["look"] = "formal";
    EXPECT_EQ(original.Pack(), before);
    EXPECT_EQ(original.ChapterFlag.GetValue("F"), 4.0f);
    EXPECT_EQ(original.ChapterFlag.NumericFlags.count("G"), 0u);
    EXPECT_EQ(original.ChapterFlag.StringFlags.at("look"), "casual");
}

TEST(MiniGameRecords, MessagePackMaps) {
    // The order of the members is Point, Prize, Ad, AdNetwork. Three different numbers make a
    // swapped key visible.
    RewardPointRecord rp{10, 20, 30, "netB"};
    auto rv = platform::formats::MsgPack::Unpack(platform::formats::MsgPack::Pack(rp.Pack()));
    ASSERT_TRUE(rv);
    auto rback = RewardPointRecord::Unpack(*rv);
    ASSERT_TRUE(rback);
    EXPECT_EQ(rback->Point, 10);
    EXPECT_EQ(rback->Prize, 20);
    EXPECT_EQ(rback->Ad, 30);
    EXPECT_EQ(rback->AdNetwork, "netB");

    auto pback = PointRecord::Unpack(PointRecord{8}.Pack());
    ASSERT_TRUE(pback);
    EXPECT_EQ(pback->Point, 8);
    // A nil value is an error for points, but for a badge, below, it simply means that there is
    // none.
    EXPECT_FALSE(PointRecord::Unpack(platform::Value()));

    auto bback = BadgeRecord::Unpack(BadgeRecord{"dice", true}.Pack());
    ASSERT_TRUE(bback);
    EXPECT_EQ(bback->Game, "dice");
    EXPECT_TRUE(bback->Badge);
    auto bnil = BadgeRecord::Unpack(platform::Value());
    ASSERT_TRUE(bnil);
    EXPECT_FALSE(bnil->Badge);
    platform::Value wrong = platform::Value::Map();
    // Only a real boolean is accepted here. The integer 1 fails, although it counts as true for
    // is_ending_new in PlayerEndingSaveData.
    wrong.Set("badge", 1);
    EXPECT_FALSE(BadgeRecord::Unpack(wrong));
}

}  // namespace
