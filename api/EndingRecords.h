// The endings of a drama: their list "050023" (GetEndingListRequest, answered by
// EndingListResponse), the opening of one with rubies "050025" followed by the user status
// "050001" (OpenEndingRequest), and the list seen "050024" followed by the player record
// "010009" (DisplayedEndingListRequest). The ending list, ending rank and title pages use them.
// The player id goes out as decimal text in "050023" and "050025" and as an integer in "050024"
// and "010009"; the drama id as decimal text everywhere but in "010009", where it is an integer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ApiRecordBase.h"
#include "data/UserScenarioSaveData.h"
#include "platform/core/Result.h"
#include "platform/formats/MsgPackDocument.h"

namespace game {

// The ending list of the save's drama for the player and the save's partner.
class GetEndingListRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050023";

    std::int32_t PlayerId = 0;
    // Its DramaID and PartnerMatchingIdentifier are sent.
    UserScenarioSaveData ScenarioChara;

    ApiBatch packed() const override;
};

// Opens an ending for its ruby price. The "050025" map carries a ruby-use record made from the
// server-log context as the batch is built.
class OpenEndingRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050025";
    // ServerLogContext::UseSituation of an ending bought with rubies.
    static constexpr int UseSituation = 5;

    std::int32_t Endingid = 0;
    std::int32_t Playerid = 0;
    // Its DramaID and PartnerMatchingIdentifier are sent.
    UserScenarioSaveData ScenarioChara;

    ApiBatch packed() const override;
};

// The player has seen the drama's ending list; the player record is asked for in the same
// batch. The identity's partner list is required (empty in solo play).
class DisplayedEndingListRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050024";

    std::int32_t drama_id = 0;
    GroupScenarioIdentity group_scenario_identity;

    ApiBatch packed() const override;
};

struct EndingListEntry {
    // Ending type of a true ending.
    static constexpr std::int32_t TrueEnding = 1;

    std::optional<std::string> TitleKey;   // localised-text key of the title
    std::optional<std::string> DetailKey;  // localised-text key of the description
    std::int32_t EndingId = -1;
    std::int32_t EndingType = -1;
    std::int32_t Priority = -1;
    std::int32_t OpenRubyNum = -1;  // the ruby price of opening it
};

class EndingListResponse : public ApiResponseBase {
public:
    static constexpr const char* ApiId = "050023";

    std::vector<EndingListEntry> Endings;

    // None when the answer has no "050023"; a record with no endings when its value is no map.
    // Each ending map starts its entry at "ending_id": what comes before it is not read, and
    // elements of "endings" that are no maps are skipped. A key of another wire kind than its
    // field's (a text id, a number past 32 bits) is an error.
    static platform::Result<std::optional<EndingListResponse>> Unpack(platform::formats::MsgPackView answer);
};

}  // namespace game
