// Fuzz target: any bytes as a binary save record file (all three kinds) and as a MessagePack
// answer map (every record with an Unpack). Nothing may crash; a record that reads must write
// a file that reads again and writes the same bytes.
#include <cstdint>
#include <span>
#include <vector>

#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"
#include "data/IndividualScenarioSaveData.h"
#include "data/MiniGameRecords.h"
#include "data/PlayerEndingSaveData.h"
#include "data/UserDramaSaveData.h"
#include "data/UserSaveData.h"
#include "data/UserScenarioSaveData.h"
#include "fuzz/FuzzTarget.h"
#include "platform/formats/MsgPack.h"
#include "platform/log/Log.h"

namespace {

using namespace game;
using Bytes = std::vector<std::uint8_t>;

template <class Record>
Bytes Written(const Record& r) {
    BinaryWriter w;
    r.Write(w);
    return w.TakeBuffer();
}

template <class Record>
void BinaryRoundTrip(std::span<const std::uint8_t> bytes) {
    Record first;
    BinaryReader r(bytes);
    const bool ok = first.Read(r);
    SORVANE_FUZZ_CHECK(ok == r.Ok());
    SORVANE_FUZZ_CHECK(ok || !r.Error().empty());
    if (!ok) return;
    const Bytes once = Written(first);
    Record second;
    BinaryReader r2(once);
    SORVANE_FUZZ_CHECK(second.Read(r2));
    SORVANE_FUZZ_CHECK(r2.Remaining() == 0);
    SORVANE_FUZZ_CHECK(Written(second) == once);
}

template <class Record>
void UnpackRoundTrip(const platform::Value& value) {
    auto first = Record::Unpack(value);
    if (!first) return;
    auto second = Record::Unpack(first->Pack());
    SORVANE_FUZZ_CHECK(second.Ok());
    SORVANE_FUZZ_CHECK(second->Pack() == first->Pack());
}

}  // namespace

SORVANE_FUZZ_TARGET(save_records) {
    static const bool quiet = (platform::log::Log::SetLevel(platform::log::Level::Off), true);
    (void)quiet;
    const std::span<const std::uint8_t> bytes(data, size);

    BinaryRoundTrip<UserSaveData>(bytes);
    BinaryRoundTrip<UserDramaSaveData>(bytes);
    BinaryRoundTrip<UserScenarioSaveData>(bytes);

    auto value = platform::formats::MsgPack::Unpack(bytes);
    if (!value) return;
    UnpackRoundTrip<UserSaveData>(*value);
    UnpackRoundTrip<UserDramaSaveData>(*value);
    UnpackRoundTrip<PlayerEndingSaveData>(*value);
    UnpackRoundTrip<IndividualScenarioSaveData>(*value);
    UnpackRoundTrip<PointRecord>(*value);
    UnpackRoundTrip<RewardPointRecord>(*value);
    UnpackRoundTrip<BadgeRecord>(*value);
}
