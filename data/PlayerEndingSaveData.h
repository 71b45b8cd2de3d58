// PlayerEndingSaveData: a player's ending state as the server reports it (flags, clear and
// new-ending marks, opened endings). Only travels in server answers; UserDataManager holds it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "data/ScenarioFlagSet.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/formats/MsgPackDocument.h"

namespace platform::formats {
template <class T>
class RecordTable;
}  // namespace platform::formats

namespace game {

class PlayerEndingSaveData {
public:
    std::int32_t PlayerId = 0;
    ScenarioFlagSet EndFlags;
    ScenarioFlagSet ChapterFlags;
    bool IsClear = false;
    bool IsEndingNew = false;
    std::vector<std::int32_t> OpenEndingIds;

    // A value that is no map gives a new record; a key of the wrong kind is an error.
    static platform::Result<PlayerEndingSaveData> Unpack(const platform::Value& map);
    static platform::Result<PlayerEndingSaveData> Unpack(platform::formats::MsgPackView map);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<PlayerEndingSaveData>& t);

    // Takes over the six values of the room-confirmation partner data (any record with these
    // six field names); the flag sets and the list move over, they are not copied. A null
    // source changes nothing.
    template <class Source>
    void CopyFrom(Source* source) {
        if (!source) return;
        PlayerId = source->PlayerId;
        EndFlags = std::move(source->EndFlags);
        ChapterFlags = std::move(source->ChapterFlags);
        IsClear = source->IsClear;
        IsEndingNew = source->IsEndingNew;
        OpenEndingIds = std::move(source->OpenEndingIds);
    }
};

}  // namespace game
