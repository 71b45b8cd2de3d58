// The group episode start ("050033" with an ending, "050031" for a fresh start, nothing for a
// resume; then "020001", "050001", "080001", "010009", "050019"), the server-log record its
// first map carries ("analytics_datas") and the "011008" server-log request it is followed by.
// Ids go out as decimal text; "player_id" too in these maps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ApiRecordBase.h"

namespace game {

class GroupEpisodeStartRequest : public ApiRequestBase {
public:
    static constexpr const char* EndingApiId = "050033";
    static constexpr const char* FreshApiId = "050031";
    std::int32_t DramaId = 0;
    std::int32_t EpisodeId = 0;
    std::int32_t ChapterId = 0;
    std::int32_t EndingId = 0;  // 0: no ending
    // Its player id and partners are sent; none sends neither (a missing partner list goes
    // out as an empty array).
    std::optional<GroupScenarioIdentity> groupScenarioIdentity;
    bool IsResume = false;
    ApiBatch packed() const override;
};

// The figures every story record starts with (the ticket-use and story-start records have no
// others): the chapter and command of the running save (or of the player's own group save),
// auto play, and the room and avatar while a room is joined.
struct ServerLogCommonGroupData {
    std::string room_id;
    std::string avatar_character, avatar_look, avatar_name;
    std::string scenario_id;  // always empty
    // Absent (written "") when neither a loaded save nor the own group save exists.
    std::optional<std::string> chapter_id;
    std::optional<std::string> page_id;
    std::int32_t is_auto = 1;

    static ServerLogCommonGroupData Make();
    std::string ToJson() const;
};

// "011008": one server-log event; the answer is not read.
class ServerLoggingRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "011008";
    std::string LogType;
    std::int32_t DramaId = 0;
    std::int32_t PlayerId = 0;
    // Absent: neither the partners nor "send_both" are sent.
    std::optional<std::vector<std::string>> PartnerMatchingIdentifiers;
    bool SendBoth = false;
    std::string Data;
    ApiBatch packed() const override;
};

}  // namespace game
