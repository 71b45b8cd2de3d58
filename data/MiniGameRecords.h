// The three small mini-game records of the server's mini-game answers: points of an ad bonus,
// the start reward, and the badge state.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace platform::formats {
template <class T>
class RecordTable;
}  // namespace platform::formats

namespace game {

struct PointRecord {
    std::int32_t Point = 0;

    static platform::Result<PointRecord> Unpack(const platform::Value& map);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<PointRecord>& t);
};

struct RewardPointRecord {
    std::int32_t Point = 0;
    std::int32_t Prize = 0;
    std::int32_t Ad = 0;
    std::string AdNetwork;

    static platform::Result<RewardPointRecord> Unpack(const platform::Value& map);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<RewardPointRecord>& t);
};

struct BadgeRecord {
    std::string Game;
    bool Badge = false;

    // A value that is no map gives a new record.
    static platform::Result<BadgeRecord> Unpack(const platform::Value& map);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<BadgeRecord>& t);
};

}  // namespace game
