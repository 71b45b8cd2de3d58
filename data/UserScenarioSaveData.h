// UserScenarioSaveData: where a group scenario stands for one partner, so it can be resumed.
// Only the three ids are in its "KwRe" file; the drama and the partner name the file's path.
#pragma once

#include <cstdint>
#include <string>

#include "data/FileIOManager.h"
#include "data/IBinarySaveRecord.h"

namespace game {

class UserScenarioSaveData : public IBinarySaveRecord {
public:
    static constexpr std::int32_t MAGIC_ID = FileIOManager::ToMagicID('K', 'w', 'R', 'e');
    static constexpr std::int32_t VERSION = 1;

    explicit UserScenarioSaveData(std::string path = {}) : IBinarySaveRecord(std::move(path)) {}
    UserScenarioSaveData(UserScenarioSaveData&&) = default;
    UserScenarioSaveData& operator=(UserScenarioSaveData&&) = default;

    std::int32_t DramaID = 0;
    std::string PartnerMatchingIdentifier;
    std::int32_t CommandID = 0;
    std::int32_t EpisodeID = 0;
    std::int32_t ChapterID = 0;

    void Write(BinaryWriter& writer) const override;
    // Only version 1 is read; any other fails with "unkown version".
    bool Read(BinaryReader& reader) override;
};

}  // namespace game
