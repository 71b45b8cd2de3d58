/*
 * Converts a per-drama record to a binary save and to a keyed map, and back. Write and Read must
 * list the fields in the same order, since the binary form carries no field names. The map form
 * goes through PackRecord and UnpackRecord, and its keys leave out IsDirty.
 */
#include "data/UserDramaSaveData.h"

#include "platform/formats/RecordTable.h"

namespace game {

void UserDramaSaveData::Write(BinaryWriter& w) const {
    w.WriteInt32(MagicID);
    w.WriteInt32(SaveVersion);
    w.WriteInt32(DramaId);
    w.WriteString(NickName);
    w.WriteBoolean(IsDirty);
    w.WriteString(Version);
}

bool UserDramaSaveData::Read(BinaryReader& r) {
    std::int32_t magic = 0;
    if (!r.ReadInt32(magic)) return false;
    if (magic != MagicID) return r.Fail("read file id error");
    std::int32_t version = 0;
    if (!r.ReadInt32(version)) return false;
    if (version != SaveVersion) return r.Fail("unkown version");
    // Magic and version have passed by now, so a foreign file has changed no field. These reads
    // fill the fields directly and Ok() judges them together.
    r.ReadInt32(DramaId);
    r.ReadString(NickName);
    r.ReadBoolean(IsDirty);
    r.ReadString(Version);
    return r.Ok();
}

void UserDramaSaveData::Describe(platform::formats::RecordTable<UserDramaSaveData>& t) {
    t.Name("UserDramaSaveData")
        .Key("drama_id", &UserDramaSaveData::DramaId)
        .Key("nickname", &UserDramaSaveData::NickName)
        .Key("version", &UserDramaSaveData::Version);
}

platform::Result<UserDramaSaveData> UserDramaSaveData::Unpack(const platform::Value& value) {
    return platform::formats::UnpackRecord<UserDramaSaveData>(value);
}

platform::Result<UserDramaSaveData> UserDramaSaveData::Unpack(platform::formats::MsgPackView value) {
    return platform::formats::UnpackRecord<UserDramaSaveData>(value);
}

platform::Value UserDramaSaveData::Pack() const { return platform::formats::PackRecord(*this); }

}  // namespace game
