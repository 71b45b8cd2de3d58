// IndividualScenarioSaveData: one player's progress in a group scenario as the server reports
// it, with CharaResourceId, the "character,look" pair of the player's avatar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/ScenarioFlagSet.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/formats/MsgPackDocument.h"

namespace platform::formats {
template <class T>
class RecordTable;
}  // namespace platform::formats

namespace game {

struct CharaResourceId {
    std::string CharacterId;
    std::string LookId;

    // Split at ","; the first piece is the character, the second the look (empty when missing),
    // any further pieces are ignored.
    static CharaResourceId Parse(std::string_view text);
    // CharacterId + "," + LookId.
    std::string ToString() const;
};

class IndividualScenarioSaveData {
public:
    game::CharaResourceId CharaResourceId;
    std::string MatchingIdentifier;
    std::string CharaName;
    std::int32_t EpisodeId = 0;
    std::int32_t ChapterId = 0;
    std::int32_t CommandId = 0;
    std::int32_t StoryId = 0;
    std::int32_t SyncCommandId = 0;
    std::int32_t Serial = 0;
    ScenarioFlagSet ChapterFlag;

    // A record that shares nothing with this one: its flag set, which cannot be copied, is
    // cloned with every other field. The one way to copy a record.
    IndividualScenarioSaveData Clone() const;

    const std::string& GetCharacterId() const { return CharaResourceId.CharacterId; }
    const std::string& GetLookId() const { return CharaResourceId.LookId; }

    // Fails on anything but a map, or on a key of the wrong kind.
    static platform::Result<IndividualScenarioSaveData> Unpack(const platform::Value& map);
    static platform::Result<IndividualScenarioSaveData> Unpack(platform::formats::MsgPackView map);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<IndividualScenarioSaveData>& t);
};

}  // namespace game
