/*
 * Packs the bonus and mini-game requests and reads granted assets and mini-game records from the
 * answers. packed() builds a fresh batch on each call; the video and ticket bonuses take their
 * analytics record at that moment, while the mini-game calls have no fields and share one helper.
 * BonusIdentity is worked out from the current group room and session, and its values have to be
 * in a request before it is packed. The readers take an absent entry as a normal empty result and
 * a malformed one as an error.
 */
#include "api/BonusRecords.h"

#include <limits>

#include "api/GroupEpisodeRecords.h"
#include "api/StorySession.h"
#include "api/UserStatusRecords.h"
#include "data/GroupRoomState.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;

// Needs both a joined room and a session that knows the player. If either is missing the defaults
// go back, so the caller gets id 0 and no partners instead of an error.
BonusIdentity BonusIdentity::Current() {
    BonusIdentity identity;
    const GroupRoomState* group = GroupRoomState::Current();
    if (!group || group->JoinedRoomName().empty()) return identity;
    const StorySession* session = StorySession::Current();
    if (!session || !session->PlayerIdentity()) return identity;
    identity.PlayerId = session->PlayerIdentity()->PlayerId;
    identity.PartnerMatchingIdentifiers = session->PlayerIdentity()->PartnerMatchingIdentifiers;
    return identity;
}

ApiBatch VideoBonusRequest::packed() const {
    ApiBatch batch;
    ApiCall call = batch.Call(ApiId);
    call.Int32("player_id", PlayerId);
    // The key is left out altogether when there is no list; a list that is present but empty is
    // still written.
    if (PartnerMatchingIdentifiers) call.Texts("partner_matching_identifiers", *PartnerMatchingIdentifiers);
    call.Text("analytics_datas", ServerLogTicketPurchaseData::Make().ToJson());
    batch.Call("050001");
    return batch;
}

ApiBatch ScenarioTicketBonusAdRequest::packed() const {
    ApiBatch batch;
    ApiCall call = batch.Call(ApiId);
    call.DecimalText("drama_id", DramaId)
        .DecimalText("episode_id", EpisodeId)
        .DecimalText("chapter_id", ChapterId)
        .Int32("player_id", PlayerId);
    if (PartnerMatchingIdentifiers) call.Texts("partner_matching_identifiers", *PartnerMatchingIdentifiers);
    call.Text("analytics_datas", ServerLogTicketPurchaseData::Make().ToJson());
    return batch;
}

namespace {

// A mini-game call and the user status it changes.
ApiBatch WithUserStatus(const char* apiId) {
    ApiBatch batch;
    batch.Call(apiId);
    batch.Call(UserStatusResponse::ApiId);
    return batch;
}

}  // namespace

ApiBatch MiniGameStartRequest::packed() const { return WithUserStatus(ApiId); }

ApiBatch MiniGameAdBonusRequest::packed() const { return WithUserStatus(ApiId); }

namespace {

// The optional inside the Result keeps three cases apart: no entry is a success with an empty
// optional, a readable entry gives the record, and an unreadable one gives an error that keeps its
// code and gains the API id in its text.
template <class Record>
platform::Result<std::optional<Record>> UnpackRecord(platform::formats::MsgPackView answer, const char* apiId) {
    const auto entry = answer.Find(apiId);
    if (!entry) return std::optional<Record>();
    auto record = Record::Unpack(entry->ToValue());
    if (!record) return MakeError(record.Err().Code, std::string("the \"") + apiId + "\" record: " + record.Message());
    return std::optional<Record>(std::move(*record));
}

}  // namespace

platform::Result<std::optional<RewardPointRecord>> MiniGameStartResponse::Unpack(
    platform::formats::MsgPackView answer) {
    return UnpackRecord<RewardPointRecord>(answer, MiniGameStartRequest::ApiId);
}

platform::Result<std::optional<PointRecord>> MiniGameAdBonusResponse::Unpack(platform::formats::MsgPackView answer) {
    return UnpackRecord<PointRecord>(answer, MiniGameAdBonusRequest::ApiId);
}

platform::Result<std::optional<BadgeRecord>> MiniGameStatusResponse::Unpack(platform::formats::MsgPackView answer) {
    return UnpackRecord<BadgeRecord>(answer, ApiId);
}

platform::Result<BonusGrant> BonusGrant::Unpack(platform::formats::MsgPackView answer, const char* apiId) {
    BonusGrant grant;
    const auto entry = answer.Find(apiId);
    if (!entry) return grant;
    const std::string where = std::string("the \"") + apiId + "\" bonus";
    if (!entry->IsMap()) return MakeError(ErrorCode::Format, where + " is no map");
    const auto group = entry->Find("asset_group_id");
    const auto num = entry->Find("asset_num");
    if (!group || !num) return MakeError(ErrorCode::Format, where + " lacks its asset group or count");
    const auto g = group->GetInteger();
    const auto n = num->GetInteger();
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    // The tests for missing integers come first because the comparisons read the values. The
    // limits keep the casts below exact: 2147483647 passes, while 2147483648 is refused instead of
    // wrapping.
    if (!g || !n || *g < lo || *g > hi || *n < lo || *n > hi)
        return MakeError(ErrorCode::Format, where + "'s asset group and count must be 32-bit integers");
    // Set only after both numbers have passed, so an entry that really holds 0 and 0 can be told
    // from a missing one.
    grant.Present = true;
    grant.AssetGroupId = static_cast<std::int32_t>(*g);
    grant.AssetNum = static_cast<std::int32_t>(*n);
    return grant;
}

}  // namespace game
