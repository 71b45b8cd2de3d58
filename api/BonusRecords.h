// The bonus calls of a watched rewarded video: the video bonus "050018" (with the user status
// "050001") and the ticket bonus of an advert inside a chapter "050021". Each carries the
// ticket-purchase server-log record as "analytics_datas"; in a group room the player id and the
// partners go along. Beside them the mini-game calls and the mini-game records of answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ApiRecordBase.h"
#include "data/MiniGameRecords.h"
#include "platform/core/Result.h"
#include "platform/formats/MsgPackDocument.h"

namespace game {

// The player id and partners the bonus calls send: the player's identity while a group room is
// joined, else 0 and no partner list.
struct BonusIdentity {
    std::int32_t PlayerId = 0;
    std::optional<std::vector<std::string>> PartnerMatchingIdentifiers;
    static BonusIdentity Current();
};

class VideoBonusRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050018";
    std::int32_t PlayerId = 0;
    std::optional<std::vector<std::string>> PartnerMatchingIdentifiers;
    ApiBatch packed() const override;
};

class ScenarioTicketBonusAdRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050021";
    std::int32_t DramaId = 0, EpisodeId = 0, ChapterId = 0;
    std::int32_t PlayerId = 0;
    std::optional<std::vector<std::string>> PartnerMatchingIdentifiers;
    ApiBatch packed() const override;
};

// The mini-game calls: the start "013001" and the advert bonus "013002", each with the user
// status "050001".
class MiniGameStartRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "013001";
    ApiBatch packed() const override;
};

class MiniGameAdBonusRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "013002";
    ApiBatch packed() const override;
};

// The mini-game records of an answer: the value of the record's key, none without the key; a
// value that does not read as the record is an error.
class MiniGameStartResponse : public ApiResponseBase {
public:
    static platform::Result<std::optional<RewardPointRecord>> Unpack(platform::formats::MsgPackView answer);
};

class MiniGameAdBonusResponse : public ApiResponseBase {
public:
    static platform::Result<std::optional<PointRecord>> Unpack(platform::formats::MsgPackView answer);
};

// The login's "013003": the badge record; a value that is no map reads as a new record.
class MiniGameStatusResponse : public ApiResponseBase {
public:
    static constexpr const char* ApiId = "013003";
    static platform::Result<std::optional<BadgeRecord>> Unpack(platform::formats::MsgPackView answer);
};

// The asset a bonus answer grants: 0, 0 when the answer has no entry of the id; an entry that
// is no map, lacks "asset_group_id" or "asset_num", or holds them as anything but 32-bit
// integers is an error.
struct BonusGrant {
    bool Present = false;
    std::int32_t AssetGroupId = 0;
    std::int32_t AssetNum = 0;
    static platform::Result<BonusGrant> Unpack(platform::formats::MsgPackView answer, const char* apiId);
};

}  // namespace game
