#include "data/UserSaveData.h"

#include <fmt/format.h>

#include "data/RecordValue.h"

namespace game {

void UserSaveData::EnsureHistoryTextIds() {
    if (!HistoryTextIDs) HistoryTextIDs.emplace();
}

void UserSaveData::ClearHistoryTextIds() {
    if (HistoryTextIDs) HistoryTextIDs->clear();
}

void UserSaveData::Write(BinaryWriter& w) const {
    w.WriteInt32(MagicID);
    w.WriteInt32(SaveVersion);
    w.WriteInt32(DramaId);
    w.WriteInt32(EpisodeId);
    w.WriteInt32(StoryId);
    w.WriteInt32(LanguageId);
    w.WriteInt32(ChapterId);
    w.WriteInt32(CommandId);
    w.WriteInt32(SyncCommandId);
    w.WriteInt32(SaveSlot);
    w.WriteInt32(Point);
    w.WriteString(LastPlayedAt);
    w.WriteInt32(Serial);
    w.WriteBoolean(IsDirty);
    w.WriteString(Version);
    w.WriteString(Data.ToJson());
    w.WriteString(EndFlags.ToJson());
    w.WriteString(ChapterFlags.ToJson());
    w.WriteString(CryptographInputCharacter);
    w.WriteString(CryptographInputData);
    w.WriteBoolean(IsCryptographSoloPlay);
    const std::size_t n = HistoryTextIDs ? HistoryTextIDs->size() : 0;
    w.WriteInt32(static_cast<std::int32_t>(n));
    if (HistoryTextIDs) {
        for (std::int32_t id : *HistoryTextIDs) w.WriteInt32(id);
    }
}

bool UserSaveData::Read(BinaryReader& r) {
    std::int32_t magic = 0;
    if (!r.ReadInt32(magic)) return false;
    if (magic != MagicID) return r.Fail("read file id error");
    std::int32_t version = 0;
    r.ReadInt32(version);
    r.ReadInt32(DramaId);
    r.ReadInt32(EpisodeId);
    r.ReadInt32(StoryId);
    r.ReadInt32(LanguageId);
    r.ReadInt32(ChapterId);
    r.ReadInt32(CommandId);
    r.ReadInt32(SyncCommandId);
    r.ReadInt32(SaveSlot);
    r.ReadInt32(Point);
    r.ReadString(LastPlayedAt);
    r.ReadInt32(Serial);
    r.ReadBoolean(IsDirty);
    r.ReadString(Version);
    if (!r) return false;

    if (version >= 4) {
        // Each set takes its text as soon as it is read: a file that ends inside a later text
        // keeps the sets read before it.
        for (ScenarioFlagSet* set : {&Data, &EndFlags, &ChapterFlags}) {
            std::string json;
            if (!r.ReadString(json)) return false;
            set->FromJson(json);
        }
        r.ReadString(CryptographInputCharacter);
        r.ReadString(CryptographInputData);
        r.ReadBoolean(IsCryptographSoloPlay);
        if (!r) return false;
    }

    if (version >= 5) {
        std::int32_t n = 0;
        if (!r.ReadInt32(n)) return false;
        if (n < 1) {
            HistoryTextIDs.reset();
        } else {
            // Check the count against the bytes left before reserving anything.
            if (static_cast<std::size_t>(n) > r.Remaining() / 4) {
                return r.Fail(fmt::format("history count {} exceeds the {} bytes left", n, r.Remaining()));
            }
            std::vector<std::int32_t> ids;
            ids.reserve(static_cast<std::size_t>(n));
            for (std::int32_t i = 0; i < n; ++i) {
                std::int32_t id = 0;
                r.ReadInt32(id);
                ids.push_back(id);
            }
            HistoryTextIDs = std::move(ids);
        }
    }

    Data.NumericFlags.erase("trial");
    return true;
}

platform::Result<UserSaveData> UserSaveData::Unpack(const platform::Value& value) {
    namespace rv = record_value;
    auto map = rv::Map(value, "UserSaveData");
    if (!map) return map.Err();
    UserSaveData out;
    for (const auto& [k, v] : **map) {
        const std::string key = k.ToString();
        platform::Status st;
        if (key == "drama_id")
            st = rv::Int32(v, key, out.DramaId);
        else if (key == "episode_id")
            st = rv::Int32(v, key, out.EpisodeId);
        else if (key == "story_id")
            st = rv::Int32(v, key, out.StoryId);
        else if (key == "language_id")
            st = rv::Int32(v, key, out.LanguageId);
        else if (key == "chapter_id")
            st = rv::Int32(v, key, out.ChapterId);
        else if (key == "command_id")
            st = rv::Int32(v, key, out.CommandId);
        else if (key == "save_slot")
            st = rv::Int32(v, key, out.SaveSlot);
        else if (key == "point")
            st = rv::Int32(v, key, out.Point);
        else if (key == "last_played_at")
            st = rv::Text(v, key, out.LastPlayedAt);
        else if (key == "serial")
            st = rv::Int32(v, key, out.Serial);
        else if (key == "version")
            st = rv::Text(v, key, out.Version);
        else if (key == "data") {
            std::string json;
            st = rv::Text(v, key, json);
            if (st) out.Data.FromJson(json);
        }
        if (!st) return st.Err();
    }
    return out;
}

platform::Value UserSaveData::Pack() const {
    platform::Value m = platform::Value::Map();
    m.Set("drama_id", DramaId);
    m.Set("episode_id", EpisodeId);
    m.Set("story_id", StoryId);
    m.Set("language_id", LanguageId);
    m.Set("chapter_id", ChapterId);
    m.Set("command_id", CommandId);
    m.Set("save_slot", SaveSlot);
    m.Set("point", Point);
    m.Set("last_played_at", LastPlayedAt);
    m.Set("serial", Serial);
    m.Set("version", Version);
    m.Set("data", Data.ToJson());
    return m;
}

}  // namespace game
