// The server-log records: one per event kind, each with a Make that copies the figures it needs
// from the server-log context, and the "011008" request that sends one event. A record's JSON
// (the event's "data", and the "analytics_datas" other calls carry) holds every field, the base
// fields first, each in declaration order: an absent text is written "", an absent avatar as
// three empty texts, an absent list as [], integers as numbers. A record that Make leaves
// absent is written as empty text (JsonOf).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "api/ApiRecordBase.h"
#include "api/ServerLogAvatarData.h"
#include "base/ServerLogContext.h"

namespace game {

// The figures most story records start with: the room and the avatar (while a room is joined),
// the scenario (always empty), the chapter and command of the running save (or of the player's
// own group save), and auto play.
struct ServerLogCommonGroupData {
    std::string room_id;
    ServerLogAvatarInfo avatar_info;
    std::string scenario_id;  // always empty: nothing assigns it
    std::string chapter_id;
    std::string page_id;
    std::int32_t is_auto = 0;

    // The common fill: chapter, page and auto play; the room and the avatar only while a group
    // room is joined.
    static ServerLogCommonGroupData Make();
    std::string ToJson() const;
    // Writes the base fields, in order, into the object; the records that add fields of their
    // own write them after these.
    void BaseFields(nlohmann::ordered_json& object) const;

protected:
    // Fills this record's base fields with the common fill.
    void CommonFill();
};

// The records that carry only the common figures.
struct ServerLogStoryStartData : ServerLogCommonGroupData {
    static ServerLogStoryStartData Make();
};
struct ServerLogStoryRestartData : ServerLogCommonGroupData {
    static ServerLogStoryRestartData Make();
};
struct ServerLogStoryEndData : ServerLogCommonGroupData {
    static ServerLogStoryEndData Make();
};
struct ServerLogTicketUseData : ServerLogCommonGroupData {
    static ServerLogTicketUseData Make();
};
// The common figures only while a room is joined: outside one, all of them stay at their
// defaults (empty chapter and page, "is_auto" 0).
struct ServerLogMenuPresentData : ServerLogCommonGroupData {
    static ServerLogMenuPresentData Make();
};
// Records with every field at its default.
struct ServerLogScenarioUnlockEnding : ServerLogCommonGroupData {
    static ServerLogScenarioUnlockEnding Make() { return {}; }
};
struct ServerLogScenarioMoveToSS : ServerLogCommonGroupData {
    static ServerLogScenarioMoveToSS Make() { return {}; }
};
struct ServerLogScenarioMoveToGS : ServerLogCommonGroupData {
    static ServerLogScenarioMoveToGS Make() { return {}; }
};

// "story_evaluate": the player's rating of the story.
struct ServerLogStoryEvaluateData : ServerLogCommonGroupData {
    std::int32_t evaluation = 0;
    static ServerLogStoryEvaluateData Make(std::int32_t evaluation);
    std::string ToJson() const;
};

// A solo or a group player's own choice.
struct ServerLogChoiceResultData : ServerLogCommonGroupData {
    std::int32_t time_limit = 0;
    std::int32_t remain_time = 0;
    std::string is_select;  // "1", or the context's IsSelect while a room is joined
    std::string select_id;
    std::string is_premium;
    std::int32_t player_ticket_use = 0;
    std::int32_t player_ruby_use = 0;
    static ServerLogChoiceResultData Make();
    std::string ToJson() const;
};

// A group choice; the room, place, avatar and auto play only while a room is joined.
struct ServerLogMajorityChoiceResultData : ServerLogCommonGroupData {
    std::string is_premium;
    std::string select_id;
    std::int32_t target_time = 0;
    std::int32_t remain_time = 0;
    std::int32_t remain_life = 0;
    std::int32_t is_time_limit = 0;
    std::int32_t is_flag_appeance = 0;
    std::int32_t is_number_limit = 0;
    static ServerLogMajorityChoiceResultData Make();
    std::string ToJson() const;
};

// A cipher's end. "ticket_use" is always 0; the partner's answer only while a room is joined.
struct ServerLogCodeResultData : ServerLogCommonGroupData {
    std::string is_cleared;
    std::string player_answer;
    std::string member_player_answer;
    std::int32_t miss_num = 0;
    std::int32_t remain_time = 0;
    std::int32_t is_hint1 = 0, is_hint2 = 0, is_hint3 = 0;
    std::int32_t is_hint_type1 = 0, is_hint_type2 = 0, is_hint_type3 = 0;
    std::int32_t ticket_use = 0;
    std::int32_t ruby_use = 0;
    std::vector<std::string> answer;
    std::int32_t code_result_state = 0;
    std::int32_t life_num = 0;
    std::int32_t command_id = 0;
    static ServerLogCodeResultData Make();
    std::string ToJson() const;
};

// A rapid-tap quick-time event; chapter and page without auto play, the room and the avatar
// while a room is joined.
struct ServerLogQTEBarrageResultData : ServerLogCommonGroupData {
    std::string is_cleared;
    std::int32_t tap_num = 0, member_tap_num = 0, total_tap_num = 0, required_tap_num = 0;
    std::string limit_time;
    std::string remain_time;
    static ServerLogQTEBarrageResultData Make();
    std::string ToJson() const;
};

// A magic quick-time event, filled as the rapid-tap one.
struct ServerLogQTEMagicResultData : ServerLogCommonGroupData {
    std::string is_cleared;
    std::int32_t magic_num = 0, required_magic_num = 0;
    std::string limit_time;
    std::string remain_time;
    static ServerLogQTEMagicResultData Make();
    std::string ToJson() const;
};

// A timing quick-time event; the partner's result only while a room is joined.
struct ServerLogQTEResultData : ServerLogCommonGroupData {
    std::string is_cleared;
    std::string member_is_cleared;
    std::string remain_time;
    static ServerLogQTEResultData Make();
    std::string ToJson() const;
};

// A menu action of the in-game menu, the asset shop or the present tabs.
struct ServerLogMenuSelectData : ServerLogCommonGroupData {
    enum class MenuSelectKind : std::int32_t {
        None = 0,
        PrensentRuby = 1,
        PurchaseRuby = 2,
        PrensentTicket = 3,
        PurchaseTicket = 4,
        ShowEndingList = 5,
        PlayEnd = 6,
        Share = 7
    };
    std::int32_t is_select = 0;
    static ServerLogMenuSelectData Make(MenuSelectKind kind);
    std::string ToJson() const;
};
using MenuSelectKind = ServerLogMenuSelectData::MenuSelectKind;

// Matching left: chapter, page and avatar when a group-play manager exists, its room while one
// is joined (no auto play); always the chat use and the reason.
struct ServerLogMatchingBreakData : ServerLogCommonGroupData {
    std::int32_t chat_use = 0;
    std::int32_t reason_id = 0;
    static ServerLogMatchingBreakData Make(std::int32_t reasonId);
    std::string ToJson() const;
};

// Matching completed: absent unless a room is joined; then room, chapter, page and chat use.
struct ServerLogMatchingFinishData : ServerLogCommonGroupData {
    std::int32_t chat_use = 0;
    static std::optional<ServerLogMatchingFinishData> Make();
    std::string ToJson() const;
};

// The purchase and currency records: the common fill and "is_situation" (ruby use: where the
// currency was spent; ruby purchase: 0 for a shop opened for lack of currency, else 1; ticket
// purchase: where the purchase started).
struct ServerLogRubyUseData : ServerLogCommonGroupData {
    std::int32_t is_situation = 0;
    static ServerLogRubyUseData Make();
    std::string ToJson() const;
};
struct ServerLogRubyPurchaseData : ServerLogCommonGroupData {
    std::int32_t is_situation = 0;
    static ServerLogRubyPurchaseData Make();
    std::string ToJson() const;
};
struct ServerLogTicketPurchaseData : ServerLogCommonGroupData {
    std::int32_t is_situation = 0;
    static ServerLogTicketPurchaseData Make();
    std::string ToJson() const;
};

// Solo (1) or group (2) play picked on the play-mode page, with the package; no common fill.
struct ServerLogScenarioChoiceData : ServerLogCommonGroupData {
    std::int32_t scenario_type = 0;
    std::string package_name;
    static ServerLogScenarioChoiceData Make(const std::string& packageName);
    std::string ToJson() const;
};

// A voice channel joined ("on") or left ("off").
struct ServerLogVoiceChatSwitchData : ServerLogCommonGroupData {
    std::string state;
    static ServerLogVoiceChatSwitchData Make(bool on);
    std::string ToJson() const;
};

// The records without the common figures.
struct ServerLogMatchingChatAppData {
    std::int32_t chat_tool_id = 0;  // 1 Messenger, 2 WhatsApp, 3 Discord
    static ServerLogMatchingChatAppData Make(std::int32_t chatToolId);
    std::string ToJson() const;
};
// Absent unless a room is joined; then its id.
struct ServerLogMatchingCreateRoomData {
    std::string room_id;
    static std::optional<ServerLogMatchingCreateRoomData> Make();
    std::string ToJson() const;
};
struct ServerLogMatchingRoomSearchData {
    std::string room_id;
    static ServerLogMatchingRoomSearchData Make(const std::string& roomId);
    std::string ToJson() const;
};
// The game over a recovery request reports: its kind (GetGameOverKind), how it was recovered,
// its cost, and whose character branch failed ("2" both, "1" the partner's, "0" the own, ""
// neither).
struct ServerLogStoryGameOverData {
    std::string is_game_over;
    std::int32_t is_recover = 0;
    std::int32_t ticket_use = 0;
    std::int32_t ruby_use = 0;
    std::string is_partner_failed;
    static ServerLogStoryGameOverData Make();
    std::string ToJson() const;
};

// A record's JSON, or empty text for an absent record.
template <class Record>
std::string JsonOf(const std::optional<Record>& record) {
    return record ? record->ToJson() : std::string();
}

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
