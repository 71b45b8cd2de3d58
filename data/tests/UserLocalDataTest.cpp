// The per-device settings file "user_local" and the profile record "user_status": member order
// and defaults, write-only and dropped members, the binary and MessagePack forms, and what a
// cut-short or corrupt file gives (the defaults, a log line, the file left alone).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "data/FileIOManager.h"
#include "data/UserLocalData.h"
#include "data/UserProfileRecord.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Value.h"
#include "platform/formats/MsgPack.h"
#include "platform/storage/Paths.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/TempDirs.h"

namespace {

using game::FileIOManagerBase;
using game::UserLocalData;
using game::UserProfileRecord;
using Bytes = std::vector<std::uint8_t>;

// Gives each file test its own data and cache folders and a captured log. The members are built
// before SetUp runs, so m_io exists before the paths are set; a test may ask for paths only from
// its body on.
class UserLocalFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static state left by an earlier test in the same process is dropped before this test's
        // folders are set.
        platform::StaticRegistry::ResetAll();
        platform::storage::Paths::SetPersistentDataPath(m_dirs.Data());
        platform::storage::Paths::SetTemporaryCachePath(m_dirs.Cache());
    }
    // Runs while m_dirs still exists, so Paths does not go on pointing into folders of a finished
    // test.
    void TearDown() override { platform::storage::Paths::ResetToDefaults(); }

    // Asks the manager for its root rather than m_dirs, so the tests and the code under test build
    // the same paths.
    std::string Under(const std::string& relative) const {
        return FileIOManagerBase::PersistentDataPath() + "/" + relative;
    }
    // Writes the bytes as they are, zero bytes included. The stream is a temporary, closed at the
    // end of its statement, so the file is complete on return.
    void WriteFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that can't be opened reads as an empty string.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    platform::testing::TempDirs m_dirs;
    platform::testing::LogCapture m_log;
    FileIOManagerBase m_io;
};

// Compares the whole text, so a renamed, moved or added member fails here. The null at the end
// stands for a list that was not created yet, which is not the same as an empty one.
TEST(UserLocalData, NewRecordWritesEveryReadableMemberInFileOrder) {
    std::string text;
    ASSERT_TRUE(UserLocalData{}.ToJson(text));
    // Floats go out widened to double, so 0.7f shows its float value.
    EXPECT_EQ(text,
              "{\"LastLoginAt\":0.0,\"IsReviewed\":false,\"DefaultName\":null,\"IsChoiced\":false,"
              "\"BGMVolume\":0.5,\"VoiceVolume\":1.0,\"SFXVolume\":0.5,\"DialogBoxAlpha\":0.699999988079071,"
              "\"IsViewedBallonHelpPresent\":false,\"IsStoreReviewed\":false,"
              "\"endingReleaseDisplayedPlayerIds\":null}");
}

TEST(UserLocalData, WrittenPropertiesRoundTripAndWriteOnlyOnesAreNotStored) {
    UserLocalData d;
    // The quarter second needs a double: at this size neighbouring floats are 128 apart, so a trip
    // through float would change the value.
    d.LastLoginAt(1767000000.25);
    d.IsReviewed(true);
    d.DefaultName("Mika \xE3\x81\x82");
    d.IsChoiced(true);
    d.BGMVolume(0.25f);
    d.SFXVolume(0.75f);
    d.IsViewedBallonHelpPresent(true);
    d.IsStoreReviewed(true);
    // 7 goes in before 3, so the comparison below also shows that the list keeps the order of
    // marking and is not sorted.
    d.MarkEndingReleaseDisplayed(7);
    d.MarkEndingReleaseDisplayed(3);
    // Write-only: kept for the run, never in the file.
    d.LastPlayedDramaId(42);
    d.LastPlayedEpisodeId(4201);
    d.LastPopupReviewAt(99);
    d.IsPlayed(true);
    d.InGame(true);
    d.InTutorial(true);
    d.AutoDialogSpeed(0.9f);

    std::string text;
    ASSERT_TRUE(d.ToJson(text));
    // The search is case-sensitive, hence both spellings of some names. "LastPlayed" covers the
    // drama and the episode id at once.
    for (const char* absent : {"LastPlayed", "lastPlayed", "PopupReview", "IsPlayed", "InGame", "inGameFlg",
                               "InTutorial", "AutoDialogSpeed", "autoDialogSpeed"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << " in " << text;

    const auto back = UserLocalData::FromJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->LastLoginAt(), 1767000000.25);
    EXPECT_TRUE(back->IsReviewed());
    EXPECT_EQ(back->DefaultName(), "Mika \xE3\x81\x82");
    EXPECT_TRUE(back->IsChoiced());
    // 0.25 and 0.75 are exact in binary, so exact comparison holds.
    EXPECT_EQ(back->BGMVolume(), 0.25f);
    EXPECT_EQ(back->SFXVolume(), 0.75f);
    EXPECT_TRUE(back->IsViewedBallonHelpPresent());
    EXPECT_TRUE(back->IsStoreReviewed());
    ASSERT_TRUE(back->endingReleaseDisplayedPlayerIds);
    EXPECT_EQ(*back->endingReleaseDisplayedPlayerIds, (std::vector<std::int32_t>{7, 3}));
    std::string again;
    ASSERT_TRUE(back->ToJson(again));
    // Comparing the second text with the first also covers the members not checked one by one
    // above, such as VoiceVolume.
    EXPECT_EQ(again, text);
}

TEST(UserLocalData, ReadOnlyVolumesAreDroppedAndUnknownMembersSkipped) {
    const auto d = UserLocalData::FromJson(
        "{\"VoiceVolume\":0.2,\"DialogBoxAlpha\":0.1,\"BGMVolume\":0.3,\"SomethingNew\":{\"a\":[1]},"
        "\"lastPlayedDramaId\":5}");
    // The nested object under the unknown name must be skipped as a whole for the parse to
    // succeed.
    ASSERT_TRUE(d);
    EXPECT_EQ(d->VoiceVolume(), 1.0f);
    EXPECT_EQ(d->DialogBoxAlpha(), 0.7f);
    EXPECT_EQ(d->BGMVolume(), 0.3f);
    EXPECT_EQ(d->SFXVolume(), 0.5f);  // absent: the default
    EXPECT_FALSE(d->endingReleaseDisplayedPlayerIds);
}

TEST(UserLocalData, TextsOfAnotherShapeAreRefused) {
    // Covers broken JSON, a top level that is no object, and members of the wrong kind.
    // VoiceVolume is type-checked although its value is dropped. The range cases are 4294967296,
    // which is 2^32 and would become 0 if cut to 32 bits, and 1e300, which is beyond the largest
    // float (about 3.4e38).
    const char* cases[] = {
        "",
        "{\"BGMVolume\":0.5",
        "[1,2]",
        "\"text\"",
        "{\"IsReviewed\":1}",
        "{\"BGMVolume\":\"loud\"}",
        "{\"VoiceVolume\":true}",
        "{\"DefaultName\":12}",
        "{\"endingReleaseDisplayedPlayerIds\":[1,\"2\"]}",
        "{\"endingReleaseDisplayedPlayerIds\":[1.5]}",
        "{\"endingReleaseDisplayedPlayerIds\":[4294967296]}",
        "{\"endingReleaseDisplayedPlayerIds\":{}}",
        "{\"SFXVolume\":1e300}",
    };
    for (const char* text : cases) EXPECT_FALSE(UserLocalData::FromJson(text)) << text;
}

TEST(UserLocalData, NonFiniteVolumeIsNotWritten) {
    UserLocalData d;
    d.BGMVolume(std::numeric_limits<float>::quiet_NaN());
    // The old content shows that a failed ToJson empties its output instead of leaving stale text
    // that could be taken for a result.
    std::string text = "old";
    EXPECT_FALSE(d.ToJson(text));
    EXPECT_TRUE(text.empty());
}

TEST(UserLocalData, EndingReleaseListIsCreatedOnceAndHoldsEachIdOnce) {
    UserLocalData d;
    // Asked before any mark, when there is no list at all: the answer is false.
    EXPECT_FALSE(d.IsEndingReleaseDisplayed(5));
    d.MarkEndingReleaseDisplayed(5);
    d.MarkEndingReleaseDisplayed(5);
    EXPECT_TRUE(d.IsEndingReleaseDisplayed(5));
    EXPECT_FALSE(d.IsEndingReleaseDisplayed(6));
    ASSERT_TRUE(d.endingReleaseDisplayedPlayerIds);
    EXPECT_EQ(d.endingReleaseDisplayedPlayerIds->size(), 1u);
}

TEST_F(UserLocalFilesTest, SettingsFileSavesAndLoads) {
    const std::string path = Under("usr/user_local");
    EXPECT_EQ(UserLocalData::Load(m_io, path).BGMVolume(), 0.5f);  // no file: defaults, no complaint
    EXPECT_EQ(m_log.Count(platform::log::LogType::Warning), 0) << m_log.Tail();

    UserLocalData d;
    d.SFXVolume(0.1f);
    d.DefaultName("Aki");
    ASSERT_TRUE(d.Save(m_io, path));
    const UserLocalData back = UserLocalData::Load(m_io, path);
    // 0.1f has no exact binary form, but the widened double is written with enough digits to
    // narrow back to the same float.
    EXPECT_EQ(back.SFXVolume(), 0.1f);
    EXPECT_EQ(back.DefaultName(), "Aki");
}

TEST_F(UserLocalFilesTest, CorruptSettingsFileGivesDefaultsAndStaysUntilTheNextSave) {
    const std::string path = Under("usr/user_local");
    UserLocalData good;
    good.BGMVolume(0.9f);
    std::string full;
    // The good text serves twice: cut in half as a bad file, and whole as what the last save must
    // produce.
    ASSERT_TRUE(good.ToJson(full));
    // A cut object, bytes that are no JSON, and valid JSON with a member of the wrong kind. The
    // second text starts with a zero byte, so its length of 10 is given; without it the string
    // would end up empty.
    for (const std::string& bad : {full.substr(0, full.size() / 2), std::string("\x00\xFF garbage", 10),
                                   std::string("{\"BGMVolume\":\"x\"}")}) {
        WriteFile(path, bad);
        // Without this, the path logged in an earlier pass would satisfy the check below.
        m_log.Clear();
        const UserLocalData d = UserLocalData::Load(m_io, path);
        // The cut half still holds the whole BGMVolume member with 0.9, so 0.5 shows that nothing
        // is salvaged from a file that fails to parse.
        EXPECT_EQ(d.BGMVolume(), 0.5f);
        EXPECT_TRUE(m_log.Contains(path)) << m_log.Tail();
        EXPECT_EQ(ReadFile(path), bad);  // loading never rewrites it
    }
    ASSERT_TRUE(good.Save(m_io, path));
    EXPECT_EQ(ReadFile(path), full);
}

// Holds a negative number and the largest 32-bit int, so a lost sign or a narrower type would
// show.
UserProfileRecord SampleProfile() {
    UserProfileRecord r;
    r.UserId = 123456;
    r.Point = -7;
    r.Ticket = 5;
    r.Ruby = 2147483647;
    r.Lang = 2;
    return r;
}

// Uses the same writer as the record, so comparing with these bytes checks the number and order of
// the ints, not their byte order.
Bytes StatusBytes(std::initializer_list<std::int32_t> ints) {
    game::BinaryWriter w;
    for (std::int32_t v : ints) w.WriteInt32(v);
    return w.TakeBuffer();
}

TEST(UserProfileRecord, BinaryFormIsVersionThenFiveInts) {
    UserProfileRecord r = SampleProfile();
    // These three fields are set only to show that the binary form leaves them out.
    r.FreeTicketTimeStamp = 11;
    r.Email = "a@b.c";
    r.AllChapterUnlocked = true;
    game::BinaryWriter w;
    r.Write(w);
    EXPECT_EQ(w.Buffer(), StatusBytes({1, 123456, -7, 5, 2147483647, 2}));

    UserProfileRecord back;
    game::BinaryReader reader(w.Buffer());
    ASSERT_TRUE(back.Read(reader));
    EXPECT_EQ(back.UserId, 123456);
    EXPECT_EQ(back.Point, -7);
    EXPECT_EQ(back.Ticket, 5);
    EXPECT_EQ(back.Ruby, 2147483647);
    EXPECT_EQ(back.Lang, 2);
    EXPECT_EQ(back.FreeTicketTimeStamp, 0);  // not stored
    EXPECT_TRUE(back.Email.empty());
    EXPECT_FALSE(back.AllChapterUnlocked);
}

TEST(UserProfileRecord, OtherVersionOrShortBytesChangeNoField) {
    struct Case {
        const char* name;
        Bytes bytes;
        // An empty text is found in every string, so only the two version cases check the wording.
        // "unkown" has to match the error text letter by letter.
        const char* error;  // part of the reader's error text
    };
    const Case cases[] = {
        {"version 2", StatusBytes({2, 1, 2, 3, 4, 5}), "unkown version"},
        {"version 0", StatusBytes({0, 1, 2, 3, 4, 5}), "unkown version"},
        {"four of five ints", StatusBytes({1, 1, 2, 3, 4}), ""},
        {"half an int", Bytes{1, 0, 0, 0, 9, 9}, ""},
        {"empty", Bytes{}, ""},
    };
    for (const auto& c : cases) {
        UserProfileRecord r;
        game::BinaryReader reader(c.bytes);
        // Either sign of failure counts: Read returning false, or the reader no longer being Ok.
        EXPECT_FALSE(r.Read(reader) && reader.Ok()) << c.name;
        EXPECT_NE(reader.Error().find(c.error), std::string::npos) << c.name << ": " << reader.Error();
        // In the case with four of five ints the user id could be read as 1, yet it must stay 0:
        // Read may fill the fields only once all the ints are in.
        EXPECT_EQ(r.UserId, 0) << c.name;
        EXPECT_EQ(r.Point, 0) << c.name;
        EXPECT_EQ(r.Lang, 0) << c.name;
    }
}

TEST_F(UserLocalFilesTest, StatusFileRoundTripsAndBadFilesGiveANewRecordLeftOnDisk) {
    const std::string path = Under("usr/user_status");
    UserProfileRecord saved = SampleProfile();
    // WriteBinary gets no path of its own; the record carries it.
    saved.Path = path;
    ASSERT_TRUE(m_io.WriteBinary(saved));
    const UserProfileRecord loaded = UserProfileRecord::Load(m_io, path);
    EXPECT_EQ(loaded.Path, path);
    EXPECT_EQ(loaded.UserId, 123456);
    EXPECT_EQ(loaded.Lang, 2);

    const Bytes full = StatusBytes({1, 123456, -7, 5, 2147483647, 2});
    // 14 bytes hold three whole ints (version, user id, point) and half of the ticket. The second
    // file has the full length but version 2.
    for (const Bytes& bad : {Bytes(full.begin(), full.begin() + 14), StatusBytes({2, 9, 9, 9, 9, 9})}) {
        WriteFile(path, std::string(bad.begin(), bad.end()));
        m_log.Clear();
        const UserProfileRecord r = UserProfileRecord::Load(m_io, path);
        EXPECT_EQ(r.UserId, 0);
        EXPECT_EQ(r.Ticket, 0);
        // The new record still gets the path, so a later WriteBinary goes to the same file.
        EXPECT_EQ(r.Path, path);
        EXPECT_TRUE(m_log.Contains(path)) << m_log.Tail();
        EXPECT_EQ(ReadFile(path), std::string(bad.begin(), bad.end()));
    }
}

TEST(UserProfileRecord, UnpacksTheUserStatusMap) {
    platform::ValueMap m;
    m.Set("user_id", std::int32_t{77});
    // The ints come in several widths and signs, as a packed number need not have the width of its
    // field.
    m.Set("point", std::int64_t{12});
    m.Set("ticket", std::uint8_t{3});
    m.Set("ruby", std::int16_t{-4});
    m.Set("lang", std::int32_t{1});
    m.Set("free_ticket_time_stamp", std::int32_t{1767000000});
    // Differs from the other time stamp by 3600, so swapping the two fields would show.
    m.Set("video_bonus_time_stamp", std::int32_t{1767003600});
    m.Set("email", "p@q.r");
    m.Set("identifier", "ID-1");
    m.Set("matching_identifier", "M-1");
    m.Set("all_chapter_unlocked", true);
    m.Set("unknown_key", "ignored");
    // Through the bytes, as the answer arrives.
    auto value = platform::formats::MsgPack::Unpack(platform::formats::MsgPack::Pack(platform::Value(m)));
    ASSERT_TRUE(value) << value.Message();
    const auto r = UserProfileRecord::Unpack(*value);
    ASSERT_TRUE(r) << r.Message();
    EXPECT_EQ(r->UserId, 77);
    EXPECT_EQ(r->Point, 12);
    EXPECT_EQ(r->Ticket, 3);
    EXPECT_EQ(r->Ruby, -4);
    EXPECT_EQ(r->Lang, 1);
    EXPECT_EQ(r->FreeTicketTimeStamp, 1767000000);
    EXPECT_EQ(r->VideoBonusTimeStamp, 1767003600);
    EXPECT_EQ(r->Email, "p@q.r");
    EXPECT_EQ(r->Identifier, "ID-1");
    EXPECT_EQ(r->MatchingIdentifier, "M-1");
    EXPECT_TRUE(r->AllChapterUnlocked);

    // Pack and unpack again keep every field.
    const auto again = UserProfileRecord::Unpack(r->Pack());
    ASSERT_TRUE(again) << again.Message();
    EXPECT_EQ(again->MatchingIdentifier, "M-1");
    EXPECT_EQ(again->VideoBonusTimeStamp, 1767003600);
    EXPECT_TRUE(again->AllChapterUnlocked);
}

TEST(UserProfileRecord, UnpackKeepsDefaultsForAbsentKeysAndRefusesWrongKinds) {
    platform::ValueMap partial;
    partial.Set("ticket", std::int32_t{9});
    const auto r = UserProfileRecord::Unpack(platform::Value(partial));
    ASSERT_TRUE(r) << r.Message();
    EXPECT_EQ(r->Ticket, 9);
    EXPECT_EQ(r->UserId, 0);
    EXPECT_TRUE(r->Email.empty());
    EXPECT_FALSE(r->AllChapterUnlocked);

    platform::ValueMap wrongInt;
    // A number given as text is refused, not converted.
    wrongInt.Set("point", "12");
    platform::ValueMap wrongText;
    wrongText.Set("email", std::int32_t{5});
    platform::ValueMap wrongBool;
    wrongBool.Set("all_chapter_unlocked", "yes");
    // Three maps with one member of the wrong kind, then an array, an int and an empty value where
    // a map is expected.
    const platform::Value bad[] = {platform::Value(wrongInt),        platform::Value(wrongText),
                                   platform::Value(wrongBool),       platform::Value(platform::ValueArray{}),
                                   platform::Value(std::int32_t{3}), platform::Value()};
    for (const auto& v : bad) EXPECT_FALSE(UserProfileRecord::Unpack(v)) << v.ToString();
}

}  // namespace
