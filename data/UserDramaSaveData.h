// UserDramaSaveData: the per-drama save (the player's name in that drama), a binary "KwRe"
// file of the save tree and a map in the server's save-data answer.
#pragma once

#include <cstdint>
#include <string>

#include "data/FileIOManager.h"
#include "data/IBinarySaveRecord.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/formats/MsgPackDocument.h"

namespace platform::formats {
template <class T>
class RecordTable;
}  // namespace platform::formats

namespace game {

class UserDramaSaveData : public IBinarySaveRecord {
public:
    static constexpr std::int32_t MagicID = FileIOManager::ToMagicID('K', 'w', 'R', 'e');
    static constexpr std::int32_t SaveVersion = 1;

    explicit UserDramaSaveData(std::string path = {}) : IBinarySaveRecord(std::move(path)) {}
    UserDramaSaveData(UserDramaSaveData&&) = default;
    UserDramaSaveData& operator=(UserDramaSaveData&&) = default;

    std::int32_t DramaId = 0;
    std::string NickName;  // the player's name in this drama
    bool IsDirty = false;
    std::string Version;

    void Write(BinaryWriter& writer) const override;
    // Only version 1 is read; any other fails with "unkown version".
    bool Read(BinaryReader& reader) override;

    static platform::Result<UserDramaSaveData> Unpack(const platform::Value& map);
    static platform::Result<UserDramaSaveData> Unpack(platform::formats::MsgPackView map);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<UserDramaSaveData>& t);
};

}  // namespace game
