#include "data/UserDramaSaveData.h"

#include "data/RecordValue.h"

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
    r.ReadInt32(DramaId);
    r.ReadString(NickName);
    r.ReadBoolean(IsDirty);
    r.ReadString(Version);
    return r.Ok();
}

platform::Result<UserDramaSaveData> UserDramaSaveData::Unpack(const platform::Value& value) {
    namespace rv = record_value;
    auto map = rv::Map(value, "UserDramaSaveData");
    if (!map) return map.Err();
    UserDramaSaveData out;
    for (const auto& [k, v] : **map) {
        const std::string key = k.ToString();
        platform::Status st;
        if (key == "drama_id")
            st = rv::Int32(v, key, out.DramaId);
        else if (key == "nickname")
            st = rv::Text(v, key, out.NickName);
        else if (key == "version")
            st = rv::Text(v, key, out.Version);
        if (!st) return st.Err();
    }
    return out;
}

platform::Value UserDramaSaveData::Pack() const {
    platform::Value m = platform::Value::Map();
    m.Set("drama_id", DramaId);
    m.Set("nickname", NickName);
    m.Set("version", Version);
    return m;
}

}  // namespace game
