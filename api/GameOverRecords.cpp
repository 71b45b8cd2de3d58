/*
 * Builds the game-over calls and reads the prices that the first of them asks for. The entry
 * request fetches the prices, the recover request pays for a continue or a skip, and the restart
 * request sends the episode with no payment record. Paying depends on state outside the request:
 * the static ServerLogContext supplies the log records and is partly reset while the batch is
 * built, so packed() of the recover request has a side effect although it is const.
 */
#include "api/GameOverRecords.h"

#include <limits>

#include "api/ServerLogRecords.h"
#include "api/UserStatusRecords.h"
#include "base/ServerLogContext.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::formats::MsgPackView;

ApiBatch GameOverEntryRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId)
        .Texts("partner_matching_identifiers", GroupScenarioIdentity.PartnerMatchingIdentifiers)
        .Int32("player_id", GroupScenarioIdentity.PlayerId)
        .DecimalText("drama_id", drama_id);
    return batch;
}

ApiBatch GameOverRecoverRequest::packed() const {
    ApiBatch batch;
    // The derived class picks the call id through the constructor, so the continue and the skip
    // share the rest of this body. The id is held as a bare pointer and must outlive the request,
    // which the constexpr ids do.
    ApiCall call = batch.Call(m_apiId);
    if (GroupScenarioIdentity.PartnerMatchingIdentifiers)
        call.Texts("partner_matching_identifiers", *GroupScenarioIdentity.PartnerMatchingIdentifiers);
    call.Int32("player_id", GroupScenarioIdentity.PlayerId).DecimalText("drama_id", drama_id);
    // Ruby is the one type tested for; any other use type is logged with the ticket record.
    call.Text("analytics_datas", ServerLogContext::UseType == CurrencyKind::Ruby
                                     ? ServerLogRubyUseData::Make().ToJson()
                                     : ServerLogTicketUseData::Make().ToJson());
    call.Text("analytics_datas_story_game_over", ServerLogStoryGameOverData::Make().ToJson());
    // The reset must come after the game-over record is made, or that record would already have
    // lost its cause. For the same reason a second packed() would not give the same batch.
    ServerLogContext::ResetGameOverState();
    batch.Call(UserStatusResponse::ApiId);
    return batch;
}

ApiBatch GameOverRestartRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId)
        .Texts("partner_matching_identifiers", GroupScenarioIdentity.PartnerMatchingIdentifiers)
        .Int32("player_id", GroupScenarioIdentity.PlayerId)
        .DecimalText("drama_id", drama_id)
        .Int32("episode_id", episode_id);
    return batch;
}

platform::Result<GameOverEntryResponse> GameOverEntryResponse::Unpack(MsgPackView answer) {
    GameOverEntryResponse response;
    const auto entry = answer.Find(GameOverEntryRequest::ApiId);
    // No entry is a success with the prices left at 0.
    if (!entry) return response;
    if (!entry->IsMap())
        return MakeError(ErrorCode::Format,
                         std::string("the game-over prices are ") + entry->KindName() + ", not a map");
    // Pairs each key with the address of its field in the local response, so one loop can read and
    // check the four prices alike. Another price needs just another row.
    const std::pair<const char*, std::int32_t*> fields[] = {
        {"continue_asset_group_id", &response.ContinueAssetGroupId},
        {"continue_asset_num", &response.ContinueAssetNum},
        {"skip_asset_group_id", &response.SkipAssetGroupId},
        {"skip_asset_num", &response.SkipAssetNum},
    };
    for (const auto& [key, field] : fields) {
        const auto value = entry->Find(key);
        if (!value) continue;
        const auto n = value->GetInteger();
        // The range is tested before the cast, which would otherwise cut the number: 2147483647
        // passes and 2147483648 is an error. Testing n first keeps an empty value from being
        // dereferenced.
        if (!n || *n < std::numeric_limits<std::int32_t>::min() || *n > std::numeric_limits<std::int32_t>::max())
            return MakeError(ErrorCode::Format, std::string("the game-over price \"") + key + "\" is " +
                                                    value->KindName() + ", not a 32-bit integer");
        *field = static_cast<std::int32_t>(*n);
    }
    return response;
}

}  // namespace game
