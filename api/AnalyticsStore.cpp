/*
 * Keeps the pending analytics records in memory, mirrors them to the user file and removes those
 * the server acknowledges. Pending loads the file on first use, and the other operations reach the
 * records through it. AddRecord gives a record the id by which ResponseAnalytics later finds it,
 * and both save after changing the list. BuildPendingJson only reads: records stay pending until
 * their ids come back in an answer.
 */
#include "api/AnalyticsStore.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "api/StorySession.h"
#include "base/InputValidator.h"
#include "data/FileIOManager.h"
#include "data/UserSaveData.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"

namespace game {

using platform::log::Log;

namespace {

// The empty optional means "not loaded yet", which differs from a loaded store without records.
std::optional<AnalyticsData>& Store() {
    static std::optional<AnalyticsData> store;
    return store;
}

// The comma expression registers the callback during static initialisation and yields the
// constant's value.
const bool kResetRegistered = (platform::StaticRegistry::Add([] { AnalyticsStore::Reset(); }), true);

}  // namespace

// Clears only the state in memory; the file stays, and the next Pending reads it again.
void AnalyticsStore::Reset() {
    Enabled = true;
    AnalyticsSending = false;
    Store().reset();
}

std::string AnalyticsStore::FilePath() {
    return FileIOManagerBase::PersistentDataPath() + "/usr/" + FileName;
}

AnalyticsData& AnalyticsStore::Pending() {
    auto& store = Store();
    if (store) return *store;
    // The store exists before the file is touched, so each early return below hands back a valid
    // empty one and later calls do not load again.
    store.emplace();
    FileIOManagerBase io;
    const std::string path = FilePath();
    if (!io.Exists(path)) return *store;
    auto bytes = io.FileReadAllBytes(path);
    if (!bytes) {
        Log::Warning("Analytics file {} unreadable ({}); the store starts empty", path, bytes.Message());
        return *store;
    }
    BinaryReader reader(*bytes);
    // Loaded aside and moved in only after both checks, so a refused file never reaches the store.
    AnalyticsData loaded;
    std::string error;
    if (!loaded.Read(reader, error)) {
        Log::Warning("Analytics file {} is damaged ({}); the store starts empty", path, error);
    } else if (IsTooLarge(loaded)) {
        Log::Warning("Analytics file {} holds more than {} bytes of records; the store starts empty", path,
                     TooLargeBytes);
    } else {
        *store = std::move(loaded);
    }
    return *store;
}

bool AnalyticsStore::Save() {
    FileIOManagerBase io;
    const std::string path = FilePath();
    const bool ok = io.WriteBinary(path, [](BinaryWriter& w) { Pending().Write(w); });
    if (!ok) Log::Warning("Analytics file {} could not be saved", path);
    return ok;
}

void AnalyticsStore::AddRecord(std::unique_ptr<AnalyticsDataBase> record, bool forced) {
    if (!record || (!Enabled && !forced)) return;
    // Set here whatever the caller put in, because acknowledgement works by this id.
    record->id = InputValidator::RandomAlphanumeric(8);
    Pending().list.push_back(std::move(record));
    Save();
}

void MetricsAnalyticsData::AddMetric(const std::string& key, const std::string& value) {
    auto record = std::make_unique<MetricsAnalyticsData>();
    const StorySession* session = StorySession::Current();
    // Without a session or a loaded save, both ids keep their default of 0.
    if (const UserSaveData* save = session ? session->LoadedSave() : nullptr) {
        record->episode_id = save->EpisodeId;
        record->chapter_id = save->ChapterId;
    }
    record->key = key;
    record->value = value;
    AnalyticsStore::AddRecord(std::move(record), true);
}

bool AnalyticsStore::HasPendingToSend() { return !Pending().list.empty() && !AnalyticsSending; }

std::string AnalyticsStore::BuildPendingJson() {
    std::vector<const AnalyticsDataBase*> batch;
    std::size_t total = 0;
    std::string text;
    for (const auto& record : Pending().list) {
        // Tested before a record is added, so the slice can pass the limit by its last record: at
        // 9990 bytes a record of 200 still joins, making 10190, and the next pass stops. A first
        // record larger than the limit is therefore still sent.
        if (total > SliceBytes) break;
        // Tried one by one, since one unwritable record would otherwise fail the JSON of the whole
        // batch.
        if (!record->ToJson(text)) continue;
        total += text.size();
        batch.push_back(record.get());
    }
    std::string out;
    if (!AnalyticsData::ToJson(batch, out)) return "{}";
    return out;
}

void AnalyticsStore::Unpack(platform::formats::MsgPackView answer) {
    if (const auto ids = answer.Find(ApiId)) ResponseAnalytics(*ids);
}

void AnalyticsStore::ResponseAnalytics(platform::formats::MsgPackView ids) {
    std::unordered_set<std::string> acknowledged;
    // Elements that are not text are passed over; an id that matches no pending record has no
    // effect.
    for (platform::formats::MsgPackView v : ids.Items())
        if (const auto s = v.GetString()) acknowledged.emplace(*s);
    auto& list = Pending().list;
    std::erase_if(list, [&](const auto& record) { return acknowledged.count(record->id) > 0; });
    Save();
}

bool AnalyticsStore::IsTooLarge(const AnalyticsData& data) {
    std::string text;
    if (!data.ToJson(text)) return false;
    // Measures the JSON text rather than the file: exactly 100000 bytes is still accepted.
    return text.size() > TooLargeBytes;
}

}  // namespace game
