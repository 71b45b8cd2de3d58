#include "data/IndividualScenarioSaveData.h"

#include "data/RecordValue.h"

namespace game {

CharaResourceId CharaResourceId::Parse(std::string_view text) {
    CharaResourceId out;
    const std::size_t first = text.find(',');
    out.CharacterId = std::string(text.substr(0, first));
    if (first != std::string_view::npos) {
        const std::string_view rest = text.substr(first + 1);
        out.LookId = std::string(rest.substr(0, rest.find(',')));
    }
    return out;
}

std::string CharaResourceId::ToString() const {
    return CharacterId + "," + LookId;
}

platform::Result<IndividualScenarioSaveData> IndividualScenarioSaveData::Unpack(
    const platform::Value& value) {
    namespace rv = record_value;
    auto map = rv::Map(value, "IndividualScenarioSaveData");
    if (!map) return map.Err();
    IndividualScenarioSaveData out;
    for (const auto& [k, v] : **map) {
        const std::string key = k.ToString();
        platform::Status st;
        if (key == "matching_identifier") {
            st = rv::Text(v, key, out.MatchingIdentifier);
        } else if (key == "chara_name") {
            st = rv::Text(v, key, out.CharaName);
        } else if (key == "chara_resource_id") {
            std::string text;
            st = rv::Text(v, key, text);
            if (st) out.CharaResourceId = game::CharaResourceId::Parse(text);
        } else if (key == "episode_id") {
            st = rv::Int32(v, key, out.EpisodeId);
        } else if (key == "chapter_id") {
            st = rv::Int32(v, key, out.ChapterId);
        } else if (key == "command_id") {
            st = rv::Int32(v, key, out.CommandId);
        } else if (key == "sync_command_id") {
            st = rv::Int32(v, key, out.SyncCommandId);
        } else if (key == "story_id") {
            st = rv::Int32(v, key, out.StoryId);
        } else if (key == "serial") {
            st = rv::Int32(v, key, out.Serial);
        } else if (key == "chapter_flags") {
            // Whatever the server sends is taken in its text form.
            out.ChapterFlag.FromJson(v.IsString() ? v.AsString() : v.IsNil() ? std::string() : v.ToString());
        }
        if (!st) return st.Err();
    }
    return out;
}

platform::Value IndividualScenarioSaveData::Pack() const {
    platform::Value m = platform::Value::Map();
    m.Set("matching_identifier", MatchingIdentifier);
    m.Set("chara_name", CharaName);
    m.Set("chara_resource_id", CharaResourceId.ToString());
    m.Set("episode_id", EpisodeId);
    m.Set("chapter_id", ChapterId);
    m.Set("command_id", CommandId);
    m.Set("sync_command_id", SyncCommandId);
    m.Set("story_id", StoryId);
    m.Set("serial", Serial);
    m.Set("chapter_flags", ChapterFlag.ToJson());
    return m;
}

}  // namespace game
