// The analytics store: its file survives a restart and a damaged file gives an empty store
// with a log line; the 10,000-byte slice; switching analytics off; acknowledgements; and the
// ride on real batches to the stand-in server (only acknowledged ids leave the store).
#include <filesystem>
#include <fstream>

#include "api/AnalyticsStore.h"
#include "api/ApiRecordBase.h"
#include "api/testing/AnswerDocument.h"
#include "api/testing/ApiTestServer.h"
#include "data/BinaryWriter.h"
#include "data/FileIOManager.h"

namespace {

using namespace game;
using game::testing::ApiTestServer;

// The value's length steers the record's JSON size. The id stays unset here; records added through
// AddRecord end up with one of eight characters.
std::unique_ptr<MetricsAnalyticsData> Metric(const std::string& key, std::size_t valueBytes = 1) {
    auto m = std::make_unique<MetricsAnalyticsData>();
    m->key = key;
    m->value = std::string(valueBytes, 'v');
    return m;
}

// Copies in stored order, so a test can still compare them after records have left the store.
std::vector<std::string> PendingIds() {
    std::vector<std::string> ids;
    for (const auto& r : AnalyticsStore::Pending().list) ids.push_back(r->id);
    return ids;
}

// A missing file reads as no bytes, just like an empty one.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the store reads it; old content is replaced.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class AnalyticsStoreTest : public ApiTestServer {};

TEST_F(AnalyticsStoreTest, RecordsSurviveARestartInTheirFile) {
    auto download = std::make_unique<AssetDownloadAnalyticsData>();
    download->drama_id = 3;
    download->asset_num = 12;
    // Exactly representable in binary, so it prints back as 1500.25.
    download->ms = 1500.25;
    AnalyticsStore::AddRecord(std::move(download), false);
    auto review = std::make_unique<ReviewAnalyticsData>();
    review->star = 4;
    AnalyticsStore::AddRecord(std::move(review), false);
    MetricsAnalyticsData::AddMetric("choice", "left");
    std::string before;
    ASSERT_TRUE(AnalyticsStore::Pending().ToJson(before));

    // Drops the records in memory, so the next Pending() has to read the file; without it the
    // comparison would only look at memory twice.
    AnalyticsStore::Reset();
    std::string after;
    ASSERT_TRUE(AnalyticsStore::Pending().ToJson(after));
    EXPECT_EQ(after, before);
    ASSERT_EQ(AnalyticsStore::Pending().list.size(), 3u);
    EXPECT_EQ(AnalyticsStore::Pending().list[0]->id.size(), 8u);
    EXPECT_NE(after.find(R"("ms":1500.25)"), std::string::npos);
    EXPECT_NE(after.find(R"("key":"choice","value":"left")"), std::string::npos);
}

TEST_F(AnalyticsStoreTest, DamagedFilesGiveAnEmptyStoreAndALogLine) {
    BinaryWriter good;
    {
        AnalyticsData data;
        data.list.push_back(Metric("k"));
        // Set by hand, because this record goes into the list without AddRecord.
        data.list.back()->id = "abcdefgh";
        data.Write(good);
    }
    const std::vector<std::uint8_t> bytes = good.Buffer();
    // Overwrites bytes in place on a copy, so the file length stays the same and a row damages
    // just the field it names.
    auto patched = [&](std::size_t at, std::vector<std::uint8_t> with) {
        auto b = bytes;
        std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    // Offsets: version 0..3, count 4..7, type name 8.., block length after the name.
    const std::size_t blockLength = 8 + 1 + std::string(MetricsAnalyticsData::FullTypeName).size();
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> File;
        std::size_t Records;
        bool Logged;
    };
    // Numbers are little-endian: ff ff ff 0f is a count of 268435455, ff ff 00 00 a block of 65535
    // bytes, and four ff bytes are -1. Offset 10 lies inside the type name. A later version is the
    // one rejected file that leaves no log line.
    const std::vector<Case> cases = {
        {"good", bytes, 1, false},
        {"later version", patched(0, {1, 0, 0, 0}), 0, false},
        {"negative version", patched(0, {0xff, 0xff, 0xff, 0xff}), 0, true},
        {"count past the file", patched(4, {0xff, 0xff, 0xff, 0x0f}), 0, true},
        {"negative count", patched(4, {0xff, 0xff, 0xff, 0xff}), 0, true},
        {"unknown type", patched(10, {'X'}), 0, true},
        {"block past the file", patched(blockLength, {0xff, 0xff, 0, 0}), 0, true},
        {"negative block", patched(blockLength, {0xff, 0xff, 0xff, 0xff}), 0, true},
        {"cut short", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 3), 0, true},
        {"empty", {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(AnalyticsStore::FilePath(), c.File);
        // The file is read by the first Pending() after Reset, so clearing the log in between
        // leaves only this row's line, and the log check must come after the size check.
        AnalyticsStore::Reset();
        Log().Clear();
        EXPECT_EQ(AnalyticsStore::Pending().list.size(), c.Records);
        EXPECT_EQ(Log().Contains("Analytics file"), c.Logged);
    }
}

TEST_F(AnalyticsStoreTest, SliceTakesRecordsUntilTheTotalPassesTenThousandBytes) {
    // JSON sizes of about 9000, 3000 and 500 bytes.
    AnalyticsStore::AddRecord(Metric("a", 8900), true);
    // About 9000 bytes are still under the limit, so b is taken, and the total of about 12000 ends
    // the slice before c. A slice can thus exceed 10000 bytes.
    AnalyticsStore::AddRecord(Metric("b", 2900), true);
    AnalyticsStore::AddRecord(Metric("c", 400), true);
    const std::string json = AnalyticsStore::BuildPendingJson();
    EXPECT_NE(json.find(R"("key":"a")"), std::string::npos);
    EXPECT_NE(json.find(R"("key":"b")"), std::string::npos);
    EXPECT_EQ(json.find(R"("key":"c")"), std::string::npos);

    // A record that cannot be written as JSON is skipped and stays pending.
    AnalyticsStore::Reset();
    // Without this the reload after Reset would bring a, b and c back and the final count would
    // not be 2.
    std::filesystem::remove(AnalyticsStore::FilePath());
    // A lone 0xff byte is not valid UTF-8.
    AnalyticsStore::AddRecord(Metric("\xff"), true);
    AnalyticsStore::AddRecord(Metric("fine"), true);
    EXPECT_EQ(AnalyticsStore::BuildPendingJson().find("\"key\":\"fine\"") != std::string::npos, true);
    EXPECT_EQ(AnalyticsStore::Pending().list.size(), 2u);
}

TEST_F(AnalyticsStoreTest, SwitchedOffStoresOnlyMetrics) {
    // The review and the download are dropped from here on, so the metric is the one record left
    // of three.
    AnalyticsStore::Disable();
    AnalyticsStore::AddRecord(std::make_unique<ReviewAnalyticsData>(), false);
    AnalyticsStore::AddRecord(std::make_unique<AssetDownloadAnalyticsData>(), false);
    MetricsAnalyticsData::AddMetric("k", "v");
    ASSERT_EQ(AnalyticsStore::Pending().list.size(), 1u);
    EXPECT_STREQ(AnalyticsStore::Pending().list[0]->TypeName(), MetricsAnalyticsData::FullTypeName);
}

TEST_F(AnalyticsStoreTest, AcknowledgementsRemoveExactlyTheListedIds) {
    for (const char* k : {"a", "b", "c"}) AnalyticsStore::AddRecord(Metric(k), true);
    const auto ids = PendingIds();
    // An unknown id removes nothing. The document is a temporary that lives until the end of the
    // statement, so the view from Root() holds for the call.
    AnalyticsStore::ResponseAnalytics(
        game::testing::AnswerDocument(platform::Value(platform::ValueArray{platform::Value("zzzzzzzz")})).Root());
    EXPECT_EQ(PendingIds(), ids);
    AnalyticsStore::ResponseAnalytics(
        game::testing::AnswerDocument(platform::Value(platform::ValueArray{platform::Value(ids[1])})).Root());
    EXPECT_EQ(PendingIds(), (std::vector<std::string>{ids[0], ids[2]}));
    AnalyticsStore::ResponseAnalytics(
        game::testing::AnswerDocument(platform::Value(platform::ValueArray{platform::Value(ids[0]), platform::Value(ids[2])}))
            .Root());
    EXPECT_TRUE(PendingIds().empty());
    // An emptied store still has a file: four bytes of version 0 and four of count 0.
    EXPECT_EQ(ReadFile(AnalyticsStore::FilePath()), std::vector<std::uint8_t>(8, 0));
}

TEST_F(AnalyticsStoreTest, PendingRecordsRideOnTheNextBatchUntilAcknowledged) {
    ASSERT_TRUE(Authorize());
    for (const char* k : {"a", "b"}) AnalyticsStore::AddRecord(Metric(k), true);
    const auto ids = PendingIds();

    // The first batch carries them; a second one sent while it is in flight carries none.
    standin::ScriptedReply slow;
    slow.DelayMs = 200;
    Server.Script("/api", slow);
    int done = 0;
    Api->RequestUserStatus([&] { ++done; }, [&] { ++done; });
    Api->RequestUserStatus([&] { ++done; }, [&] { ++done; });
    ASSERT_TRUE(Pump([&] { return done == 2; }));
    auto requests = Server.Requests("/api");
    auto batches = Batches();
    ASSERT_EQ(batches.size(), 2u);
    int carrying = 0;
    // Arrival order is not assumed: the header tells which batch carries the records. Both lists
    // come from the same request log after both calls ended, so the indexes match. The carrier
    // holds two calls, the status and 011002; the other batch holds one.
    for (std::size_t i = 0; i < batches.size(); ++i) {
        const bool carries = requests[i].Header("X-analytics") == "1";
        EXPECT_EQ(batches[i].Size(), carries ? 2u : 1u);
        if (carries) {
            ++carrying;
            EXPECT_EQ(batches[i].At(1)["id"].AsString(), "011002");
            EXPECT_NE(batches[i].At(1)["json"].AsString().find(ids[1]), std::string::npos);
        }
    }
    EXPECT_EQ(carrying, 1);
    EXPECT_TRUE(PendingIds().empty());
    EXPECT_FALSE(AnalyticsStore::AnalyticsSending);
}

TEST_F(AnalyticsStoreTest, UnacknowledgedOrFailedRecordsStayPending) {
    ASSERT_TRUE(Authorize());
    for (const char* k : {"a", "b", "c"}) AnalyticsStore::AddRecord(Metric(k), true);
    const auto ids = PendingIds();
    struct Case {
        const char* Name;
        std::optional<std::string> XStatus;
        std::optional<platform::Value> Answer;
        std::vector<std::string> Left;
    };
    platform::ValueMap partial;
    partial.Set("011002", platform::Value(platform::ValueArray{platform::Value(ids[0])}));
    // The rows share the store, so the one that removes ids[0] comes last; the first two must
    // leave all three.
    const std::vector<Case> cases = {
        {"failed batch", "2", std::nullopt, ids},
        {"answer without 011002", std::nullopt, platform::Value::Map(), ids},
        {"some acknowledged", std::nullopt, platform::Value(partial), {ids[1], ids[2]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        standin::ScriptedReply reply;
        reply.XStatus = c.XStatus;
        if (c.Answer) {
            const auto bytes = platform::formats::MsgPack::Pack(*c.Answer);
            reply.Body = std::string(bytes.begin(), bytes.end());
        }
        Server.Script("/api", reply);
        int done = 0;
        // Success and failure both count, as the failed batch must end the wait as well.
        Api->RequestUserStatus([&] { ++done; }, [&] { ++done; });
        ASSERT_TRUE(Pump([&] { return done == 1; }));
        Settle();
        EXPECT_EQ(PendingIds(), c.Left);
        // The flag must come down after a failed batch as well as after an acknowledged one.
        EXPECT_FALSE(AnalyticsStore::AnalyticsSending);
    }
}

TEST_F(AnalyticsStoreTest, AnswerHeaderSwitchesAnalyticsOffAndStillDelivers) {
    ASSERT_TRUE(Authorize());
    standin::ScriptedReply reply;
    // Only the header is scripted, so the answer still reaches the success callback while the
    // store is switched off.
    reply.Headers = {{"X-analytics", "0"}};
    Server.Script("/api", reply);
    bool ok = false;
    Api->RequestUserStatus([&] { ok = true; }, [] {});
    ASSERT_TRUE(Pump([&] { return ok; }));
    EXPECT_FALSE(AnalyticsStore::Enabled);
}

}  // namespace
