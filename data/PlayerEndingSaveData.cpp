#include "data/PlayerEndingSaveData.h"

#include "data/RecordConverters.h"
#include "platform/formats/RecordTable.h"

namespace game {

void PlayerEndingSaveData::Describe(platform::formats::RecordTable<PlayerEndingSaveData>& t) {
    t.Name("PlayerEndingSaveData")
        .Key("player_id", &PlayerEndingSaveData::PlayerId)
        .Key("end_flags", &PlayerEndingSaveData::EndFlags, FlagSetJsonText{})
        .Key("chapter_flags", &PlayerEndingSaveData::ChapterFlags, FlagSetJsonText{})
        .Key("is_clear", &PlayerEndingSaveData::IsClear, platform::formats::BoolAsInt{})
        .Key("is_ending_new", &PlayerEndingSaveData::IsEndingNew, platform::formats::BoolAsInt{})
        .Key("open_ending_ids", &PlayerEndingSaveData::OpenEndingIds);
}

platform::Result<PlayerEndingSaveData> PlayerEndingSaveData::Unpack(const platform::Value& value) {
    if (!value.IsMap()) return PlayerEndingSaveData{};
    return platform::formats::UnpackRecord<PlayerEndingSaveData>(value);
}

platform::Result<PlayerEndingSaveData> PlayerEndingSaveData::Unpack(platform::formats::MsgPackView value) {
    if (!value.IsMap()) return PlayerEndingSaveData{};
    return platform::formats::UnpackRecord<PlayerEndingSaveData>(value);
}

platform::Value PlayerEndingSaveData::Pack() const { return platform::formats::PackRecord(*this); }

}  // namespace game
