/*
 * Stores one play position with its flags, cipher input and text history, as a versioned binary
 * file or a keyed map. Write puts out the full layout; Read takes the common fields first and then
 * the blocks that the file's version number says are present. The three flag sets travel as JSON
 * texts inside the binary file. HistoryTextIDs may be absent or empty in memory, but the file has
 * one form for both.
 */
#include "data/UserSaveData.h"

#include <fmt/format.h>

#include "data/RecordConverters.h"
#include "platform/formats/RecordTable.h"

namespace game {

// Makes an empty list only when there is none, so ids already gathered are kept.
void UserSaveData::EnsureHistoryTextIds() {
    if (!HistoryTextIDs) HistoryTextIDs.emplace();
}

// Empties an existing list but does not create one, so an absent list stays absent.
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
    // An absent list and an empty one both write a count of 0, and Read turns that into an absent
    // list. Code that appends after a load needs EnsureHistoryTextIds first.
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
    // One check covers the whole run of reads above, and it must come before the version number is
    // used to choose the blocks. Fields read before a failure keep the file's values.
    if (!r) return false;

    // The blocks build on each other: a version 3 file ends after Version, version 4 adds the flag
    // sets and cipher fields, and version 5 adds the history. For an older file the fields of a
    // later block keep what the object held before the call.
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
        // A count of zero or less means no list. Handling it here also keeps a negative count from
        // becoming a huge size in the cast below.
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

    // Runs after the flag texts are loaded, since an earlier erase would be undone by a "trial"
    // entry in the Data text. It applies to every version that reads through to the end.
    Data.NumericFlags.erase("trial");
    return true;
}

// Data is the one key with its own converter. The sync id, dirty flag, other two flag sets, cipher
// fields and history have no key here, so the binary form is the one that carries them.
void UserSaveData::Describe(platform::formats::RecordTable<UserSaveData>& t) {
    t.Name("UserSaveData")
        .Key("drama_id", &UserSaveData::DramaId)
        .Key("episode_id", &UserSaveData::EpisodeId)
        .Key("story_id", &UserSaveData::StoryId)
        .Key("language_id", &UserSaveData::LanguageId)
        .Key("chapter_id", &UserSaveData::ChapterId)
        .Key("command_id", &UserSaveData::CommandId)
        .Key("save_slot", &UserSaveData::SaveSlot)
        .Key("point", &UserSaveData::Point)
        .Key("last_played_at", &UserSaveData::LastPlayedAt)
        .Key("serial", &UserSaveData::Serial)
        .Key("version", &UserSaveData::Version)
        .Key("data", &UserSaveData::Data, FlagSetJsonText{});
}

platform::Result<UserSaveData> UserSaveData::Unpack(const platform::Value& value) {
    return platform::formats::UnpackRecord<UserSaveData>(value);
}

platform::Result<UserSaveData> UserSaveData::Unpack(platform::formats::MsgPackView value) {
    return platform::formats::UnpackRecord<UserSaveData>(value);
}

platform::Value UserSaveData::Pack() const { return platform::formats::PackRecord(*this); }

}  // namespace game
