/*
 * Turns the developer operations into call batches and reads the package list out of an answer. A
 * packed() starts from an empty ApiBatch, adds the calls that do the operation, then any calls
 * that ask for data afterwards, and returns the batch by value without changing the request. The
 * helpers in the unnamed namespace hold the pieces that are written more than once, so an edit
 * there reaches each request that uses them. Unpack works the other way and shares no state with
 * the requests.
 */
#include "api/DebugRecords.h"

#if SORVANE_DEVELOPER_BUILD

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::formats::MsgPackView;

namespace {

constexpr const char* kPlayerDataId = "010009";
constexpr const char* kScenarioSavesId = "050019";
constexpr const char* kUserStatusId = "050001";

// Writes the key, then the array straight through the writer that Key returns. The header
// announces the element count, so exactly that many integers must follow it: {3, 7} goes out as a
// header of 2, then 3, then 7. An empty list still sends the key, with a header of 0.
void EndingIds(ApiCall& call, const std::vector<std::int32_t>& ids) {
    platform::formats::MsgPackWriter& out = call.Key("ending_ids");
    out.ArrayHeader(ids.size());
    for (std::int32_t id : ids) out.Int32(id);
}

// The identity's partners and the drama, as the ending opens' calls after the first send them.
void DramaAndPartners(ApiBatch& batch, const char* apiId, std::int32_t dramaId,
                      const GroupScenarioIdentity& identity) {
    batch.Call(apiId).DecimalText("drama_id", dramaId).Texts("partner_matching_identifiers",
                                                              identity.PartnerMatchingIdentifiers);
}

void ScenarioSaves(ApiBatch& batch, std::int32_t dramaId, const GroupScenarioIdentity& identity) {
    batch.Call(kScenarioSavesId)
        .DecimalText("drama_id", dramaId)
        .DecimalText("player_id", identity.PlayerId)
        .Texts("partner_matching_identifiers", identity.PartnerMatchingIdentifiers);
}

// Names one partner by text. The chapter jump cannot use this helper, as it sends the whole list
// under the plural key.
void PlayerData(ApiBatch& batch, std::int32_t dramaId, const GroupScenarioIdentity& identity) {
    batch.Call(kPlayerDataId)
        .Text("partner_matching_identifier", identity.GetPartnerMatchingIdentifier())
        .DecimalText("drama_id", dramaId);
}

}  // namespace

ApiBatch DebugAssetGrantRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId).DecimalText("asset_id", asset_id).DecimalText("asset_num", asset_num);
    // The status call has no fields and stands after the grant in the batch.
    batch.Call(kUserStatusId);
    return batch;
}

ApiBatch DebugChapterJumpRequest::packed() const {
    ApiBatch batch;
    const auto& partners = groupScenarioIdentity.PartnerMatchingIdentifiers;
    batch.Call(ApiId)
        .DecimalText("drama_id", DramaId)
        .DecimalText("episode_id", EpisodeId)
        .DecimalText("chapter_id", ChapterId)
        .DecimalText("player_id", groupScenarioIdentity.PlayerId)
        .Texts("partner_matching_identifiers", partners);
    // The jump's player data names the partners as a list, unlike the ending opens'.
    batch.Call(kPlayerDataId).Texts("partner_matching_identifiers", partners).DecimalText("drama_id", DramaId);
    ScenarioSaves(batch, DramaId, groupScenarioIdentity);
    return batch;
}

ApiBatch DebugEndingOpenRequest::packed() const {
    ApiBatch batch;
    // The call is kept in a variable because EndingIds has to write its array between the other
    // fields, which a single chain cannot do.
    ApiCall open = batch.Call(ApiId);
    open.DecimalText("drama_id", DramaId).DecimalText("player_id", groupScenarioIdentity.PlayerId);
    EndingIds(open, EndingIdList);
    open.Texts("partner_matching_identifiers", groupScenarioIdentity.PartnerMatchingIdentifiers);
    PlayerData(batch, DramaId, groupScenarioIdentity);
    return batch;
}

ApiBatch DebugTrueEndingOpenRequest::packed() const {
    ApiBatch batch;
    // The clear has to come before the open: in the opposite order the endings just opened would
    // be cleared again.
    DramaAndPartners(batch, ClearApiId, DramaId, groupScenarioIdentity);
    // This shares the call id of DebugEndingOpenRequest but not its fields, since no player id is
    // sent here.
    ApiCall open = batch.Call(DebugEndingOpenRequest::ApiId);
    open.DecimalText("drama_id", DramaId);
    EndingIds(open, EndingIdList);
    open.Texts("partner_matching_identifiers", groupScenarioIdentity.PartnerMatchingIdentifiers);
    DramaAndPartners(batch, PrepareApiId, DramaId, groupScenarioIdentity);
    PlayerData(batch, DramaId, groupScenarioIdentity);
    ScenarioSaves(batch, DramaId, groupScenarioIdentity);
    return batch;
}

ApiBatch ClearQuestionnaireRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId).DecimalText("drama_id", drama_id);
    return batch;
}

platform::Result<std::optional<std::vector<std::string>>> DebugPackageListResponse::Unpack(MsgPackView answer) {
    const auto entry = answer.Find(ApiId);
    // The Result carries format errors and the optional inside it carries absence, so a missing
    // entry is a success holding nothing. An empty array is different again: it gives a list with
    // no names.
    if (!entry) return std::optional<std::vector<std::string>>();
    if (!entry->IsArray())
        return MakeError(ErrorCode::Format,
                         std::string("the package list \"012004\" is ") + entry->KindName() + ", not a list");
    std::vector<std::string> names;
    names.reserve(entry->Size());
    for (MsgPackView item : entry->Items()) {
        // Text is tried first and an integer second, so an array of "a" and 12 gives "a" and "12".
        if (const auto text = item.GetString()) {
            names.emplace_back(*text);
        } else if (const auto n = item.GetInteger()) {
            names.push_back(std::to_string(*n));
        } else {
            // One element of another kind fails the whole answer, and the names gathered so far
            // are dropped.
            return MakeError(ErrorCode::Format,
                             std::string("a package name of \"012004\" is ") + item.KindName() + ", not a text");
        }
    }
    return std::optional<std::vector<std::string>>(std::move(names));
}

}  // namespace game

#endif  // SORVANE_DEVELOPER_BUILD
