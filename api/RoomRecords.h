// The room calls that tie a player to the server's record before a story is played: the room
// confirmation "010008" in its group form (RoomConfirmRequest, both devices' versions) and its
// solo form (RoomConfirmSoloRequest), both answered by RoomConfirmResponse; the avatar choice
// "010010" (AvatarChoiceRequest) and the player data "010009" (GetPlayerDataRequest). The
// matching join page, the scene manager's solo start and the chapter end use them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ApiRecordBase.h"
#include "api/ServerLogAvatarData.h"
#include "data/IndividualScenarioSaveData.h"
#include "data/ScenarioFlagSet.h"
#include "platform/core/Result.h"
#include "platform/formats/MsgPackDocument.h"

namespace game {

// The group form: the player and partners, and both devices' application versions and OS
// types, so that the server can name the one that must update.
class RoomConfirmRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "010008";

    game::GroupScenarioIdentity GroupScenarioIdentity;  // its partner list is required
    std::int32_t drama_id = 0;
    std::string app_version;
    std::string os_type;
    std::string partner_app_version;
    std::string partner_os_type;

    ApiBatch packed() const override;
};

class RoomConfirmSoloRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "010008";

    std::int32_t drama_id = 0;
    std::string app_version;
    std::string os_type;

    ApiBatch packed() const override;
};

class AvatarChoiceRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "010010";

    game::GroupScenarioIdentity GroupScenarioIdentity;  // an absent partner list goes out empty
    std::int32_t drama_id = 0;
    std::string chara_name;
    CharaResourceId charaResource;
    std::optional<ServerLogAvatarSelectData> log_data;  // sent as "analytics_datas" when present

    ApiBatch packed() const override;
};

// "010009": the player's ending state for a drama. "partner_matching_identifier" is the
// save's partner in group play, the empty text in solo play.
class GetPlayerDataRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "010009";

    std::int32_t DramaId = 0;
    std::string PartnerMatchingIdentifier;
    bool IsSolo = false;

    ApiBatch packed() const override;
};

enum class RoomConfirmErrorKind : std::int32_t { None = 0, Version = 1, SameUser = 2 };
enum class RoomConfirmErrorTarget : std::int32_t { None = 0, Self = 1, Partner = 2, All = 3 };

struct RoomConfirmError {
    RoomConfirmErrorKind Kind = RoomConfirmErrorKind::None;
    RoomConfirmErrorTarget Target = RoomConfirmErrorTarget::None;
    std::optional<std::string> TitleI18nKey;
    std::optional<std::string> DescI18nKey;
};

// The fields of the user data's PlayerEndingSaveData, into which it is copied.
struct RoomConfirmPlayerData {
    std::int32_t PlayerId = 0;
    ScenarioFlagSet EndFlags;
    ScenarioFlagSet ChapterFlags;
    bool IsClear = false;
    bool IsEndingNew = false;
    std::vector<std::int32_t> OpenEndingIds;
};

class RoomConfirmResponse : public ApiResponseBase {
public:
    static constexpr const char* ApiId = "010008";

    // None when the answer carries no "player_data".
    std::optional<RoomConfirmPlayerData> PlayerData;
    bool IsExistScenarioSaveData = false;
    std::optional<RoomConfirmError> Error;

    // Reads the "010008" entry of the whole answer and hands the player data to the user data
    // manager. A value of another wire type than the call's is an error, and then nothing is
    // applied. An answer without the entry gives an empty record.
    static platform::Result<RoomConfirmResponse> Unpack(platform::formats::MsgPackView answer);
};

}  // namespace game
