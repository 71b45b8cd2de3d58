// The group episode records: the start ("050033" with an ending, "050031" for a fresh start,
// nothing for a resume; then "020001", "050001", "080001", "010009", "050019"), the check-point
// save ("050020", with "050022" for a host's), the event begin ("050034") with its penalty
// count, the event end ("050020", "050035") and the clear ("050030") with its answer; their
// maps carry server-log records ("analytics_datas", api/ServerLogRecords.h). Ids go out as
// decimal text; "player_id" too in the start and clear maps, a MessagePack integer in the save,
// event-begin and event-end maps.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "api/ApiRecordBase.h"
#include "api/ServerLogRecords.h"
#include "data/GameClearInfo.h"
#include "data/ScenarioFlagSet.h"
#include "platform/core/Result.h"
#include "platform/formats/MsgPackDocument.h"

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

// The kind of a check-point save. The host's kinds are the even ones: their save carries the
// end flags as well ("050022").
enum class GroupEventType : std::int32_t {
    SyncCommandHost = 0,
    SyncCommand = 1,
    ScenarioEndHost = 2,
    ScenarioEnd = 3,
    GameOverHost = 4,
    GameOver = 5
};

class UserSaveData;

// "050020" (and "050022" for a host's kind): the save's place and flags. A kind outside the
// six packs nothing.
class GroupEpisodeSaveRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050020";
    static constexpr const char* HostApiId = "050022";
    GroupEventType SaveType = GroupEventType::SyncCommand;
    std::int32_t DramaId = 0, EpisodeId = 0, ChapterId = 0, CommandId = 0, SyncCommandId = 0, Serial = 0;
    std::optional<ScenarioFlagSet> EndFlags;
    std::optional<ScenarioFlagSet> ChapterFlags;
    GroupScenarioIdentity Identity;
    // The save's ids and both flag sets.
    static GroupEpisodeSaveRequest From(const UserSaveData& save, GroupEventType type,
                                        const GroupScenarioIdentity& identity);
    ApiBatch packed() const override;
};

// "050034": a timed event of the story (a choice, a cipher puzzle) begins. The event type is
// the script's and required; so is the identity's partner list (empty in solo play).
class GroupEpisodeEventBeginRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050034";
    std::int32_t DramaId = 0;
    std::int32_t IsAnotherAct = 0;  // 0 or 1
    std::string EventType;
    GroupScenarioIdentity Identity;
    static GroupEpisodeEventBeginRequest From(const UserSaveData& save, bool isAnotherAct,
                                              const std::string& eventType,
                                              const GroupScenarioIdentity& identity);
    // Why the request cannot be sent (no event type, no partner list); empty when it can.
    std::string Refusal() const;
    ApiBatch packed() const override;
};

// The event begin's answer: its one value, the penalties the pair has already taken in the
// event, goes to the in-game UI through PenaltyNumSink.
class GroupEpisodeEventBeginResponse : public ApiResponseBase {
public:
    // Where "penalty_num" goes; the in-game UI manager sets it while it lives.
    static inline std::function<void(std::int32_t)> PenaltyNumSink;

    // Reads "penalty_num" of the "050034" entry, then hands it to the sink. Without the entry
    // or the key nothing is applied; a value that is no 32-bit integer (or an entry that is no
    // map) is an error and applies nothing.
    static platform::Status Unpack(platform::formats::MsgPackView answer);
};

// "050020" (without end flags) then "050035": a timed event of the story has ended.
class GroupEpisodeEventEndRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050035";
    std::int32_t DramaId = 0, EpisodeId = 0, ChapterId = 0, CommandId = 0, SyncCommandId = 0, Serial = 0;
    std::optional<ScenarioFlagSet> ChapterFlags;
    std::int32_t IsAnotherAct = 0;  // 0 or 1
    GroupScenarioIdentity Identity;
    static GroupEpisodeEventEndRequest From(const UserSaveData& save, bool isAnotherAct,
                                            const GroupScenarioIdentity& identity);
    ApiBatch packed() const override;
};

// "050030": the chapter is cleared; the story-end server-log record rides along.
class GroupEpisodeClearRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050030";
    std::int32_t drama_id = 0, episode_id = 0, chapter_id = 0;
    GroupScenarioIdentity groupScenarioIdentity;
    ApiBatch packed() const override;
};

// The clear's answer: one clear bonus and one video bonus per player, and the ending reached.
class GroupEpisodeClearResponse : public ApiResponseBase {
public:
    std::vector<ClearBonusEntry> ClearBonuses;
    std::vector<VideoBonusEntry> VideoBonuses;
    ClearEndingInfo ClearEnding;

    // None when the answer has no "050030"; an error when a bonus entry lacks its asset
    // group or count, or a value is of the wrong kind or past 32 bits.
    static platform::Result<std::optional<GroupEpisodeClearResponse>> Unpack(
        platform::formats::MsgPackView answer);
    // Reads the "050030" value into the record; a value that is no map leaves it empty.
    platform::Status Parser(platform::formats::MsgPackView value);
    // The first entry of each list for the matching identifier; empty entries when none.
    ClearBonusEntry ClearBonusOf(const std::string& matchingIdentifier) const;
    VideoBonusEntry VideoBonusOf(const std::string& matchingIdentifier) const;
};

}  // namespace game
