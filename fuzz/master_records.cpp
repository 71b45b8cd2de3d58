// Fuzz target: any bytes as a MessagePack answer, then every master data record's Unpack over
// the value and over each of its elements. Nothing may crash; a record that unpacks packs to
// a value that unpacks to the same record.
#include <cstdint>
#include <span>

#include "data/I18nMaster.h"
#include "data/MasterDataRecords.h"
#include "fuzz/FuzzTarget.h"
#include "platform/formats/MsgPack.h"
#include "platform/log/Log.h"

namespace {

using namespace game;
using platform::Value;

template <class Record>
void RoundTrip(const Value& value) {
    auto first = Record::Unpack(value);
    if (!first) return;
    const Value packed = first->Pack();
    auto second = Record::Unpack(packed);
    SORVANE_FUZZ_CHECK(second.Ok());
    SORVANE_FUZZ_CHECK(second->Pack() == packed);
}

void AllRecords(const Value& value) {
    RoundTrip<DramaMasterData>(value);
    RoundTrip<EpisodeMasterData>(value);
    RoundTrip<DownloadFileInfo>(value);
    RoundTrip<DramaGroupData>(value);
    RoundTrip<LanguageData>(value);
    RoundTrip<LocalProductData>(value);
    RoundTrip<ShopProductData>(value);
    RoundTrip<AssetExchangeData>(value);
    RoundTrip<DramaListItemData>(value);
    RoundTrip<DramaPackageInfo>(value);
    if (auto manifests = ManifestData::Unpack(value)) {
        for (const ManifestData& m : *manifests) {
            auto again = ManifestData::Unpack(Value(platform::ValueArray{m.Pack()}));
            SORVANE_FUZZ_CHECK(again.Ok() && again->size() == 1);
            SORVANE_FUZZ_CHECK((*again)[0].Pack() == m.Pack());
        }
    }
    if (auto entry = I18nMasterData::Unpack(value)) {
        auto again = I18nMasterData::Unpack(Value(platform::ValueArray{entry->I18nKey, entry->I18nValue}));
        SORVANE_FUZZ_CHECK(again.Ok());
        SORVANE_FUZZ_CHECK(again->I18nKey == entry->I18nKey && again->I18nValue == entry->I18nValue);
    }
}

}  // namespace

SORVANE_FUZZ_TARGET(master_records) {
    static const bool quiet = (platform::log::Log::SetLevel(platform::log::Level::Off), true);
    (void)quiet;
    auto value = platform::formats::MsgPack::Unpack(std::span<const std::uint8_t>(data, size));
    if (!value) return;
    AllRecords(*value);
    // Answers carry records as the elements of a list or the values of a map.
    if (const platform::ValueArray* items = value->GetArray()) {
        for (const Value& item : *items) AllRecords(item);
    } else if (const platform::ValueMap* map = value->GetMap()) {
        for (const auto& [key, item] : *map) AllRecords(item);
    }
}
