// The developer operations' request records (developer builds only): the asset grant
// "012003", the chapter jump "012005" with the player data "010009" and the scenario saves
// "050019", the ending opens ("012007"; the true-ending form "012006", "012007", "012008") with
// the player data, and the questionnaire reset "012009". Ids, amounts and the player id go out
// as decimal text, the ending ids as an integer array, the partners as a string array (empty
// for a solo identity) and, in the ending opens' player data, as the first partner's text.
#pragma once

#if SORVANE_DEVELOPER_BUILD

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ApiRecordBase.h"
#include "platform/core/Result.h"
#include "platform/formats/MsgPackDocument.h"

namespace game {

// The asset ids the developer menu grants.
inline constexpr std::int32_t DebugRubyAssetId = 5;
inline constexpr std::int32_t DebugTicketAssetId = 7;
inline constexpr std::int32_t DebugPointAssetId = 9;

// "012003" then "050001".
class DebugAssetGrantRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "012003";

    std::int32_t asset_id = 0;
    std::int32_t asset_num = 0;

    ApiBatch packed() const override;
};

// "012005", then "010009" and "050019" of the drama.
class DebugChapterJumpRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "012005";

    std::int32_t DramaId = 0, EpisodeId = 0, ChapterId = 0;
    game::GroupScenarioIdentity groupScenarioIdentity;  // an absent partner list goes out empty

    ApiBatch packed() const override;
};

// "012007" with the player id, then "010009".
class DebugEndingOpenRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "012007";

    std::int32_t DramaId = 0;
    std::vector<std::int32_t> EndingIdList;
    game::GroupScenarioIdentity groupScenarioIdentity;

    ApiBatch packed() const override;
};

// "012006" (the drama's opened endings are cleared), "012007" (the listed ones opened),
// "012008" (the drama is made ready for the title), then "010009" and "050019".
class DebugTrueEndingOpenRequest : public ApiRequestBase {
public:
    static constexpr const char* ClearApiId = "012006";
    static constexpr const char* PrepareApiId = "012008";

    std::int32_t DramaId = 0;
    std::vector<std::int32_t> EndingIdList;
    game::GroupScenarioIdentity groupScenarioIdentity;

    ApiBatch packed() const override;
};

// "012009": the drama's questionnaire answers are cleared.
class ClearQuestionnaireRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "012009";

    std::int32_t drama_id = 0;

    ApiBatch packed() const override;
};

// The answer of "012004": its entry's texts in order (numbers as their decimal text). None when
// the answer has no "012004"; an entry that is no array, or an element of another kind, is an
// error.
struct DebugPackageListResponse {
    static constexpr const char* ApiId = "012004";

    static platform::Result<std::optional<std::vector<std::string>>> Unpack(platform::formats::MsgPackView answer);
};

}  // namespace game

#endif  // SORVANE_DEVELOPER_BUILD
