#include "data/PlayerEndingSaveData.h"

#include "data/RecordValue.h"

namespace game {

platform::Result<PlayerEndingSaveData> PlayerEndingSaveData::Unpack(const platform::Value& value) {
    namespace rv = record_value;
    PlayerEndingSaveData out;
    const platform::ValueMap* map = value.GetMap();
    if (!map) return out;
    for (const auto& [k, v] : *map) {
        const std::string key = k.ToString();
        platform::Status st;
        if (key == "player_id") {
            st = rv::Int32(v, key, out.PlayerId);
        } else if (key == "end_flags" || key == "chapter_flags") {
            std::string json;
            st = rv::Text(v, key, json);
            if (st) (key == "end_flags" ? out.EndFlags : out.ChapterFlags).FromJson(json);
        } else if (key == "is_clear" || key == "is_ending_new") {
            std::int32_t n = 0;
            st = rv::Int32(v, key, n);
            (key == "is_clear" ? out.IsClear : out.IsEndingNew) = n == 1;
        } else if (key == "open_ending_ids") {
            st = rv::Int32List(v, key, out.OpenEndingIds);
        }
        if (!st) return st.Err();
    }
    return out;
}

platform::Value PlayerEndingSaveData::Pack() const {
    platform::Value m = platform::Value::Map();
    m.Set("player_id", PlayerId);
    m.Set("end_flags", EndFlags.ToJson());
    m.Set("chapter_flags", ChapterFlags.ToJson());
    m.Set("is_clear", static_cast<std::int32_t>(IsClear ? 1 : 0));
    m.Set("is_ending_new", static_cast<std::int32_t>(IsEndingNew ? 1 : 0));
    platform::Value ids = platform::Value::Array();
    for (std::int32_t id : OpenEndingIds) ids.Push(id);
    m.Set("open_ending_ids", std::move(ids));
    return m;
}

}  // namespace game
