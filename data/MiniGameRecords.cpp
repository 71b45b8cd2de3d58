#include "data/MiniGameRecords.h"

#include "data/RecordValue.h"

namespace game {

namespace rv = record_value;

platform::Result<PointRecord> PointRecord::Unpack(const platform::Value& value) {
    auto map = rv::Map(value, "PointRecord");
    if (!map) return map.Err();
    PointRecord out;
    for (const auto& [k, v] : **map) {
        const std::string key = k.ToString();
        if (key == "point") {
            if (auto st = rv::Int32(v, key, out.Point); !st) return st.Err();
        }
    }
    return out;
}

platform::Value PointRecord::Pack() const {
    platform::Value m = platform::Value::Map();
    m.Set("point", Point);
    return m;
}

platform::Result<RewardPointRecord> RewardPointRecord::Unpack(const platform::Value& value) {
    auto map = rv::Map(value, "RewardPointRecord");
    if (!map) return map.Err();
    RewardPointRecord out;
    for (const auto& [k, v] : **map) {
        const std::string key = k.ToString();
        platform::Status st;
        if (key == "point")
            st = rv::Int32(v, key, out.Point);
        else if (key == "prize")
            st = rv::Int32(v, key, out.Prize);
        else if (key == "ad")
            st = rv::Int32(v, key, out.Ad);
        else if (key == "adnetwork")
            st = rv::Text(v, key, out.AdNetwork);
        if (!st) return st.Err();
    }
    return out;
}

platform::Value RewardPointRecord::Pack() const {
    platform::Value m = platform::Value::Map();
    m.Set("point", Point);
    m.Set("prize", Prize);
    m.Set("ad", Ad);
    m.Set("adnetwork", AdNetwork);
    return m;
}

platform::Result<BadgeRecord> BadgeRecord::Unpack(const platform::Value& value) {
    BadgeRecord out;
    const platform::ValueMap* map = value.GetMap();
    if (!map) return out;
    for (const auto& [k, v] : *map) {
        const std::string key = k.ToString();
        platform::Status st;
        if (key == "game")
            st = rv::Text(v, key, out.Game);
        else if (key == "badge")
            st = rv::Bool(v, key, out.Badge);
        if (!st) return st.Err();
    }
    return out;
}

platform::Value BadgeRecord::Pack() const {
    platform::Value m = platform::Value::Map();
    m.Set("game", Game);
    m.Set("badge", Badge);
    return m;
}

}  // namespace game
