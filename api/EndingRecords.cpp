/*
 * Builds the three ending batches and turns the ending list answer into entries. The requests copy
 * their fields into calls, and two of them add a second call so that fresh player data is asked
 * for in the same batch. Reading goes through EndingListResponse::Unpack, which walks the outer
 * map and hands each ending map to ReadEndingMap, which appends to the response's vector. The
 * outer shape is read leniently, while a field that cannot be read ends the reading with an error.
 */
#include "api/EndingRecords.h"

#include <limits>

#include "api/AnswerFields.h"
#include "api/RoomRecords.h"
#include "api/ServerLogRecords.h"
#include "api/UserStatusRecords.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::Status;
using platform::formats::MsgPackView;

namespace {

// The field readers, each error text opening "ending list answer: ".
constexpr AnswerFields kFields{"ending list answer: "};

// One ending map: every "ending_id" starts an entry that the keys after it fill.
Status ReadEndingMap(MsgPackView map, std::vector<EndingListEntry>& endings) {
    // Points at the entry being filled. Growing the vector may move its elements, but the pointer
    // is set anew by the same statement that grows it, so it never outlives a move.
    EndingListEntry* current = nullptr;
    for (const auto& [k, v] : map.Entries()) {
        const std::string key = k.ToValueKey().ToString();
        Status st;
        // Key order matters. A map with "priority" 2 before "ending_id" 4 gives an entry whose
        // Priority stays -1, and a map with two "ending_id" keys gives two entries.
        if (key == "ending_id") {
            current = &endings.emplace_back();
            st = kFields.ReadInt32(key, v, current->EndingId);
        } else if (!current) {
            continue;
        } else if (key == "title_key") {
            st = kFields.ReadText(key, v, current->TitleKey);
        } else if (key == "detail_key") {
            st = kFields.ReadText(key, v, current->DetailKey);
        } else if (key == "ending_type") {
            st = kFields.ReadInt32(key, v, current->EndingType);
        } else if (key == "priority") {
            st = kFields.ReadInt32(key, v, current->Priority);
        } else if (key == "open_ruby_num") {
            st = kFields.ReadInt32(key, v, current->OpenRubyNum);
        }
        // An unknown key leaves the status at its default, which counts as success, so new keys in
        // the answer do no harm.
        if (!st) return st;
    }
    return {};
}

}  // namespace

ApiBatch GetEndingListRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId)
        .Text("partner_matching_identifier", ScenarioChara.PartnerMatchingIdentifier)
        .DecimalText("player_id", PlayerId)
        .DecimalText("drama_id", ScenarioChara.DramaID);
    return batch;
}

// The ruby-use record travels as JSON inside a text value, not as a nested map. It is made anew by
// each packed(), so the server-log context must be set before the batch is built.
ApiBatch OpenEndingRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId)
        .Text("partner_matching_identifier", ScenarioChara.PartnerMatchingIdentifier)
        .DecimalText("player_id", Playerid)
        .DecimalText("drama_id", ScenarioChara.DramaID)
        .DecimalText("ending_id", Endingid)
        .Text("analytics_datas", ServerLogRubyUseData::Make().ToJson());
    batch.Call(UserStatusResponse::ApiId);
    return batch;
}

ApiBatch DisplayedEndingListRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId)
        .Texts("partner_matching_identifiers", group_scenario_identity.PartnerMatchingIdentifiers)
        .Int32("player_id", group_scenario_identity.PlayerId)
        .DecimalText("drama_id", drama_id);
    // A call is a map of its own, so the identity is written again. The drama id changes its form
    // between the two: drama 12 is the text "12" above and the integer 12 here.
    batch.Call(GetPlayerDataRequest::ApiId)
        .Texts("partner_matching_identifiers", group_scenario_identity.PartnerMatchingIdentifiers)
        .Int32("player_id", group_scenario_identity.PlayerId)
        .Int32("drama_id", drama_id);
    return batch;
}

platform::Result<std::optional<EndingListResponse>> EndingListResponse::Unpack(MsgPackView answer) {
    const auto entry = answer.Find(ApiId);
    if (!entry) return std::optional<EndingListResponse>();
    EndingListResponse response;
    if (!entry->IsMap()) return std::optional<EndingListResponse>(std::move(response));
    for (const auto& [k, v] : entry->Entries()) {
        // Other keys, and an "endings" value that is no array, are passed over without an error.
        if (k.ToValueKey().ToString() != "endings" || !v.IsArray()) continue;
        for (MsgPackView element : v.Items()) {
            if (!element.IsMap()) continue;
            // Entries are appended in the answer's order, neither sorted by priority nor checked
            // for repeated ids. On an error the partly filled response is discarded.
            if (auto st = ReadEndingMap(element, response.Endings); !st) return st.Err();
        }
    }
    return std::optional<EndingListResponse>(std::move(response));
}

}  // namespace game
