// AnalyticsStore: the pending analytics records, saved as the user file "usr/analytics", and
// the operations the batch sender uses to let a slice of them ride on a batch until the server
// acknowledges their ids under "011002".
#pragma once

#include <memory>
#include <string>

#include "api/AnalyticsData.h"
#include "platform/core/Value.h"
#include "platform/formats/MsgPackDocument.h"

namespace game {

class AnalyticsStore {
public:
    static constexpr const char* ApiId = "011002";
    static constexpr const char* FileName = "analytics";
    static constexpr std::size_t SliceBytes = 10000;      // a batch stops after passing this
    static constexpr std::size_t TooLargeBytes = 100000;  // a loaded store past this starts empty

    // True at the start of every run; Disable switches it off until the next run.
    static inline bool Enabled = true;
    // True while a batch that carries analytics is in flight.
    static inline bool AnalyticsSending = false;

    // <data folder>/usr/analytics.
    static std::string FilePath();
    // The pending store, read from its file on first use: a missing, unreadable or too large
    // file (logged) gives an empty store.
    static AnalyticsData& Pending();
    static bool Save();

    // Ignored while analytics are off unless forced; else the record gets a new id, joins the
    // pending list and the file is saved.
    static void AddRecord(std::unique_ptr<AnalyticsDataBase> record, bool forced);
    static bool HasPendingToSend();
    static void MarkSending() { AnalyticsSending = true; }
    static void ReleaseSending() { AnalyticsSending = false; }
    // The JSON of the next slice: pending records in order until their JSON passes SliceBytes;
    // records that cannot be written are skipped. "{}" when the batch cannot be written.
    static std::string BuildPendingJson();
    // Applies the "011002" entry of an answer, when there is one.
    static void Unpack(platform::formats::MsgPackView answer);
    // A list of acknowledged ids: every pending record carrying one of them is removed.
    static void ResponseAnalytics(platform::formats::MsgPackView ids);
    static void Disable() { Enabled = false; }
    static bool IsTooLarge(const AnalyticsData& data);

    static void Reset();
};

}  // namespace game
