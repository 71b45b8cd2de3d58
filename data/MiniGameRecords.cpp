/*
 * Converts the mini-game records to and from wire values, matching fields by the keys bound in
 * Describe. Points and rewards hand their input straight to the table-driven unpacking, while the
 * badge record first lets through a value that is no map.
 */
#include "data/MiniGameRecords.h"

#include "platform/formats/RecordTable.h"

namespace game {

void PointRecord::Describe(platform::formats::RecordTable<PointRecord>& t) {
    t.Name("PointRecord").Key("point", &PointRecord::Point);
}

platform::Result<PointRecord> PointRecord::Unpack(const platform::Value& value) {
    return platform::formats::UnpackRecord<PointRecord>(value);
}

platform::Value PointRecord::Pack() const { return platform::formats::PackRecord(*this); }

// The wire key "adnetwork" is a single word, without the underscore used in keys elsewhere.
void RewardPointRecord::Describe(platform::formats::RecordTable<RewardPointRecord>& t) {
    t.Name("RewardPointRecord")
        .Key("point", &RewardPointRecord::Point)
        .Key("prize", &RewardPointRecord::Prize)
        .Key("ad", &RewardPointRecord::Ad)
        .Key("adnetwork", &RewardPointRecord::AdNetwork);
}

platform::Result<RewardPointRecord> RewardPointRecord::Unpack(const platform::Value& value) {
    return platform::formats::UnpackRecord<RewardPointRecord>(value);
}

platform::Value RewardPointRecord::Pack() const { return platform::formats::PackRecord(*this); }

void BadgeRecord::Describe(platform::formats::RecordTable<BadgeRecord>& t) {
    t.Name("BadgeRecord").Key("game", &BadgeRecord::Game).Key("badge", &BadgeRecord::Badge);
}

platform::Result<BadgeRecord> BadgeRecord::Unpack(const platform::Value& value) {
    // Must precede UnpackRecord, which expects a map. A nil, for example, succeeds with an empty
    // Game and Badge false, so callers see no error for it.
    if (!value.IsMap()) return BadgeRecord{};
    return platform::formats::UnpackRecord<BadgeRecord>(value);
}

platform::Value BadgeRecord::Pack() const { return platform::formats::PackRecord(*this); }

}  // namespace game
