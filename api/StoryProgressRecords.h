// The story progress calls: opening a chapter ("050008" episode start and story open, "050009"
// restart, each with the user status "050001", the saves "050005" and the drama saves
// "050014"), resetting a save slot "050006", starting a story over "050032" and reporting a
// finished story ("050017" with its save "050004" and the user status), whose answer brings the
// chapter-complete bonus. Ids go out as decimal text, except the integer "player_id" of the
// start over.
#pragma once

#include <cstdint>
#include <optional>

#include "api/ApiRecordBase.h"
#include "platform/core/Result.h"
#include "platform/formats/MsgPackDocument.h"

namespace game {

class UserSaveData;

// The chapter to open and the save slot, shared by the three opening requests.
struct ChapterOpenFields {
    std::int32_t DramaId = 0;
    std::int32_t EpisodeId = 0;
    std::int32_t ChapterId = 0;
    std::int32_t SaveSlot = 0;
};

class EpisodeStartRequest : public ApiRequestBase, public ChapterOpenFields {
public:
    static constexpr const char* ApiId = "050008";
    ApiBatch packed() const override;
};

// The same maps as the episode start, except that its "050005" map also names the episode.
class UserStoryOpenRequest : public ApiRequestBase, public ChapterOpenFields {
public:
    static constexpr const char* ApiId = "050008";
    ApiBatch packed() const override;
};

class UserStoryRestartRequest : public ApiRequestBase, public ChapterOpenFields {
public:
    static constexpr const char* ApiId = "050009";
    ApiBatch packed() const override;
};

// Packs nothing without a save.
class UserStoryResetRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050006";
    const UserSaveData* SaveData = nullptr;  // not owned; must outlive packed()
    ApiBatch packed() const override;
};

// Packs nothing without an identity.
class StartOverRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050032";
    std::int32_t drama_id = 0;
    std::int32_t episode_id = 0;
    std::optional<GroupScenarioIdentity> group_scenario_identity;
    ApiBatch packed() const override;
};

// {"050017": drama, episode, chapter}, {"050004": the save, its flags as "data"}, {"050001"}.
// Packs nothing without a save.
class StoryEndRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050017";
    static constexpr const char* SaveApiId = "050004";
    const UserSaveData* SaveData = nullptr;  // not owned; must outlive packed()
    ApiBatch packed() const override;
};

// Neither carries a call of its own: their batches hold only the pending analytics that
// ApiManager::SendRequest attaches.
class UserChoiceRequest : public ApiRequestBase {};
class SurveyRequest : public ApiRequestBase {};

class StoryEndResponse : public ApiResponseBase {
public:
    static constexpr const char* ApiId = StoryEndRequest::ApiId;
    // Hands the "050017" entry to UserDataManager::ResponseEpisodeBonus, which keeps the pending
    // chapter-complete bonus; an answer without it changes nothing. A bonus of the wrong kind is
    // an error and changes nothing.
    static platform::Status Unpack(platform::formats::MsgPackView answer);
};

}  // namespace game
