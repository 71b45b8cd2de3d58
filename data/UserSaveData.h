// UserSaveData: one save slot (or backup) of an episode — where the player is, the scenario
// flags and the dialogue history. Stored as a binary "KwRe" file, also received from the server
// as a MessagePack map. GameManager loads and writes it; the save-slot logic places it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/FileIOManager.h"
#include "data/IBinarySaveRecord.h"
#include "data/ScenarioFlagSet.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/formats/MsgPackDocument.h"

namespace platform::formats {
template <class T>
class RecordTable;
}  // namespace platform::formats

namespace game {

class UserSaveData : public IBinarySaveRecord {
public:
    static constexpr std::int32_t MagicID = FileIOManager::ToMagicID('K', 'w', 'R', 'e');
    static constexpr std::int32_t SaveVersion = 5;  // written; versions 1 to 5 and above are read

    explicit UserSaveData(std::string path = {}) : IBinarySaveRecord(std::move(path)) {}
    UserSaveData(UserSaveData&&) = default;
    UserSaveData& operator=(UserSaveData&&) = default;

    std::string& path() { return Path; }
    const std::string& path() const { return Path; }

    std::int32_t Serial = 1;  // serial of the drama content the save was made with
    std::string Version;      // version text of the drama content
    std::int32_t DramaId = 0;
    std::int32_t EpisodeId = 0;
    std::int32_t StoryId = 0;
    std::int32_t LanguageId = 0;
    std::int32_t ChapterId = 0;
    std::int32_t CommandId = 0;      // scenario command to resume at
    std::int32_t SyncCommandId = 0;  // last command synchronised with the partner in group play
    std::int32_t SaveSlot = 0;
    std::int32_t Point = 0;
    std::string LastPlayedAt;
    bool IsDirty = false;  // changed since the server last received it
    ScenarioFlagSet Data;  // numeric variables; its string flags live in memory only
    ScenarioFlagSet EndFlags;
    ScenarioFlagSet ChapterFlags;
    std::string CryptographInputCharacter;
    std::string CryptographInputData;
    bool IsCryptographSoloPlay = false;
    // Ids of the texts shown so far; none and empty are written alike and read back as none.
    std::optional<std::vector<std::int32_t>> HistoryTextIDs;

    void EnsureHistoryTextIds();
    // Empties an existing list; does nothing when there is none.
    void ClearHistoryTextIds();

    void Write(BinaryWriter& writer) const override;
    bool Read(BinaryReader& reader) override;

    // The server's copy: a new record with an empty path; unknown keys are ignored.
    static platform::Result<UserSaveData> Unpack(const platform::Value& map);
    static platform::Result<UserSaveData> Unpack(platform::formats::MsgPackView map);
    // The same keys, for the save upload.
    platform::Value Pack() const;
    // The keys of both, the map of the server's save-data answer.
    static void Describe(platform::formats::RecordTable<UserSaveData>& t);
};

}  // namespace game
