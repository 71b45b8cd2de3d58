/*
 * Converts server master data between wire values and game records. A record's Describe binds wire
 * keys to members, and its Unpack and Pack work from that one table, so a key changed there
 * changes reading and writing together. Records sent as maps are matched by key, while downloads,
 * in-story products and shop products are arrays matched by position and pass through UnpackItems
 * for a length check first. Banners have their own converter because their wire keys differ from
 * the keys kept in memory. Two lookups on an unpacked drama pick a manifest by serial and find the
 * prologue episode.
 */
#include "data/MasterDataRecords.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/formats/RecordTable.h"

namespace game {

namespace {

using platform::ErrorCode;
using platform::MakeError;
using platform::Result;
using platform::Status;
using platform::Value;
using platform::formats::MsgPackView;
using platform::formats::PackRecord;
using platform::formats::RecordForm;
using platform::formats::RecordTable;
using platform::formats::UnpackRecord;

// An array-form record reads only an array that holds every item it takes.
template <class T, class Node>
Result<T> UnpackItems(const Node& v, std::size_t needed) {
    // The kind is checked before the length, so a map or a nil is reported by its kind and not as
    // a short array.
    if (!v.IsArray())
        return MakeError(ErrorCode::Format, fmt::format("{}: expected an array, got {}",
                                                        RecordTable<T>::Of().RecordName(), v.KindName()));
    // Only a shortage fails. With needed = 8, an array of 7 is refused and one of 9 passes, its
    // last item left to the caller.
    if (v.Size() < needed)
        return MakeError(ErrorCode::Format,
                         fmt::format("{}: expected {} items, got {}", RecordTable<T>::Of().RecordName(),
                                     needed, v.Size()));
    return UnpackRecord<T>(v, RecordForm::Array);
}

// Banners come as {"dr", "ep", "thumb"} maps, each key an integer and none optional.
struct BannerWire {
    // Parallel to Fields: index k pairs the wire key with the key kept in memory, so "ep" at 1
    // becomes "episode_id". A new pair must go at the same index in both arrays, and the loops to
    // 3 in Set and Get must grow with it.
    static constexpr const char* WireKeys[3] = {"dr", "ep", "thumb"};
    static constexpr const char* Fields[3] = {"drama_id", "episode_id", "thumbnail_type_id"};

    // One bad banner fails the whole list. Errors carry the zero-based position, so a second
    // banner without its episode reads [1]: no "ep".
    static Status Set(std::vector<DramaGroupData::Banner>& out, const Value& v) {
        const platform::ValueArray* items = v.GetArray();
        if (!items)
            return MakeError(ErrorCode::Format, fmt::format("expected an array, got {}", v.KindName()));
        // Filled aside and moved into out only at the end, so a failure halfway leaves out as it
        // was.
        std::vector<DramaGroupData::Banner> banners;
        banners.reserve(items->size());
        for (std::size_t i = 0; i < items->size(); ++i) {
            const Value& item = (*items)[i];
            if (!item.IsMap())
                return MakeError(ErrorCode::Format,
                                 fmt::format("[{}]: expected a map, got {}", i, item.KindName()));
            DramaGroupData::Banner banner;
            for (std::size_t k = 0; k < 3; ++k) {
                const Value* field = item.Find(WireKeys[k]);
                if (!field)
                    return MakeError(ErrorCode::Format, fmt::format("[{}]: no \"{}\"", i, WireKeys[k]));
                std::int32_t n = 0;
                // The integer conversion is the one registered for std::int32_t fields. Its
                // message is kept and prefixed with the place, such as [0].thumb, since on its own
                // it would not tell which banner failed.
                if (auto st = platform::formats::WireTraits<std::int32_t>::Set(n, *field); !st)
                    return MakeError(ErrorCode::Format,
                                     fmt::format("[{}].{}: {}", i, WireKeys[k], st.Message()));
                banner[Fields[k]] = n;
            }
            banners.push_back(std::move(banner));
        }
        // Replaces whatever out held; an empty wire list therefore leaves an empty vector.
        out = std::move(banners);
        return {};
    }

    // The inverse of Set: long keys go back to the short wire keys. Entries under other names in a
    // banner are not written.
    static Value Get(const std::vector<DramaGroupData::Banner>& in) {
        platform::ValueArray items;
        items.reserve(in.size());
        for (const DramaGroupData::Banner& banner : in) {
            Value map = Value::Map();
            for (std::size_t k = 0; k < 3; ++k) {
                // Looked up with find because the banner is const and operator[] would insert. A
                // missing entry is written as 0, so the map still carries the three keys Set
                // insists on.
                const auto it = banner.find(Fields[k]);
                map.Set(WireKeys[k], Value(it == banner.end() ? 0 : it->second));
            }
            items.push_back(std::move(map));
        }
        return Value(std::move(items));
    }
};

}  // namespace

// ManifestData

void ManifestData::Describe(RecordTable<ManifestData>& t) {
    // The member encryption_key travels under the shorter wire key "key"; the other names match
    // the wire.
    t.Name("ManifestData")
        .Key("url", &ManifestData::url)
        .Key("hash", &ManifestData::hash)
        .Key("version", &ManifestData::version)
        .Key("key", &ManifestData::encryption_key)
        .Key("serial", &ManifestData::serial)
        .Key("drama_id", &ManifestData::drama_id);
}

namespace {

// Shared by the Value and MsgPackView overloads, so both accept the same lists and word their
// errors alike. A failing entry gives an error in place of the list, never the manifests read so
// far.
template <class Node>
Result<std::vector<ManifestData>> UnpackManifests(const Node& list) {
    std::vector<ManifestData> manifests;
    if (auto st = platform::formats::WireTraits<std::vector<ManifestData>>::Set(manifests, list); !st)
        return MakeError(ErrorCode::Format, fmt::format("ManifestData list: {}", st.Message()));
    return manifests;
}

}  // namespace

Result<std::vector<ManifestData>> ManifestData::Unpack(const Value& list) { return UnpackManifests(list); }

Result<std::vector<ManifestData>> ManifestData::Unpack(MsgPackView list) { return UnpackManifests(list); }

Value ManifestData::Pack() const { return PackRecord(*this); }

// EpisodeMasterData

void EpisodeMasterData::Describe(RecordTable<EpisodeMasterData>& t) {
    // "episode_type" fills EpisodeTypeId, the member PrologueEpisodeId compares with PrologueType.
    t.Name("EpisodeMasterData")
        .Key("episode_id", &EpisodeMasterData::EpisodeId)
        .Key("key", &EpisodeMasterData::key)
        .Key("title", &EpisodeMasterData::title)
        .Key("desc", &EpisodeMasterData::description)
        .Key("story_id", &EpisodeMasterData::StoryId)
        .Key("episode_type", &EpisodeMasterData::EpisodeTypeId)
        .Key("chapter_num", &EpisodeMasterData::ChapterNum)
        .Key("drama_id", &EpisodeMasterData::DramaId);
}

Result<EpisodeMasterData> EpisodeMasterData::Unpack(const Value& map) {
    return UnpackRecord<EpisodeMasterData>(map);
}

Value EpisodeMasterData::Pack() const { return PackRecord(*this); }

// DramaMasterData

void DramaMasterData::Describe(RecordTable<DramaMasterData>& t) {
    // "serial" and "version" here belong to the drama itself; entries of "manifest_list" bring
    // their own. GetManifestData looks only at the latter.
    t.Name("DramaMasterData")
        .Key("drama_id", &DramaMasterData::DramaId)
        .Key("version", &DramaMasterData::Version)
        .Key("serial", &DramaMasterData::Serial)
        .Key("title", &DramaMasterData::title)
        .Key("package_name", &DramaMasterData::PackageName)
        .Key("comment", &DramaMasterData::comment)
        .Key("desc", &DramaMasterData::description)
        .Key("drama_type_id", &DramaMasterData::DramaTypeId)
        .Key("sex", &DramaMasterData::Sex)
        .Key("episode_list", &DramaMasterData::EpisodeList)
        .Key("manifest_list", &DramaMasterData::ManifestList)
        .Key("chapter_lock_type", &DramaMasterData::ChapterLockType);
}

Result<DramaMasterData> DramaMasterData::Unpack(const Value& map) {
    return UnpackRecord<DramaMasterData>(map);
}

Result<DramaMasterData> DramaMasterData::Unpack(MsgPackView map) { return UnpackRecord<DramaMasterData>(map); }

Value DramaMasterData::Pack() const { return PackRecord(*this); }

// The pointer leads into ManifestList, so it is valid only while this record lives and the list is
// not changed. One pass finds both the exact match and the highest serial. With serials 3, 5, 4:
// asking for 4 gives the third entry, 2 gives null, and 9 gives the entry with 5.
const ManifestData* DramaMasterData::GetManifestData(std::int32_t serial) const {
    // Must come first, as front() below is undefined on an empty vector.
    if (ManifestList.empty()) return nullptr;
    const ManifestData* found = nullptr;
    // Seeded from the first entry and not from 0, so the maximum is a serial that really is in the
    // list, even if they are all negative.
    std::int32_t max = ManifestList.front().serial;
    for (const ManifestData& m : ManifestList) {
        // The test on found keeps the first of several entries with the same serial. The loop
        // still runs on, because max needs the whole list.
        if (!found && m.serial == serial) found = &m;
        max = std::max(max, m.serial);
    }
    // Without a match, max >= serial means the list already reaches past the request, so null is
    // returned and no newer manifest is put in its place.
    if (found || max >= serial) return found;
    // Reached only when the request is above max. Since max was taken from this list, the loop
    // meets an entry that has it.
    for (const ManifestData& m : ManifestList) {
        if (m.serial == max) return &m;
    }
    return nullptr;
}

std::int32_t DramaMasterData::PrologueEpisodeId() const {
    // A lone episode counts whatever its type is, so this test stands before the search by type.
    if (EpisodeList.size() == 1) return EpisodeList.front().EpisodeId;
    // List order decides between several prologues: ids 10, 11, 12 with types 1, 2, 2 give 11.
    for (const EpisodeMasterData& e : EpisodeList) {
        if (e.EpisodeTypeId == EpisodeMasterData::PrologueType) return e.EpisodeId;
    }
    // Also the answer for an empty list. Callers have to treat 0 as no prologue.
    return 0;
}

// DownloadFileInfo

void DownloadFileInfo::Describe(RecordTable<DownloadFileInfo>& t) {
    // Sent as an array, so the order of the Key calls is the wire layout: url is item 0 and kb
    // item 4. Reordering them, or adding one in the middle, would put values into the wrong
    // members.
    t.Name("DownloadFileInfo")
        .Key("url", &DownloadFileInfo::Url)
        .Key("path", &DownloadFileInfo::Path)
        .Key("hash", &DownloadFileInfo::Hash)
        .Key("encryption_key", &DownloadFileInfo::EncryptionKey)
        .Key("kb", &DownloadFileInfo::Kb);
}

// The required length follows the table: five keys refuse an array of four, and a key added in
// Describe raises the minimum by itself.
Result<DownloadFileInfo> DownloadFileInfo::Unpack(const Value& array) {
    return UnpackItems<DownloadFileInfo>(array, RecordTable<DownloadFileInfo>::Of().KeyCount());
}

Result<DownloadFileInfo> DownloadFileInfo::Unpack(MsgPackView array) {
    return UnpackItems<DownloadFileInfo>(array, RecordTable<DownloadFileInfo>::Of().KeyCount());
}

Value DownloadFileInfo::Pack() const { return PackRecord(*this, RecordForm::Array); }

// DramaGroupData

void DramaGroupData::Describe(RecordTable<DramaGroupData>& t) {
    // BannerWire is handed over as the converter for this one field, so "banner_list" goes through
    // its Set and Get.
    t.Name("DramaGroupData")
        .Key("name", &DramaGroupData::Name)
        .Key("type", &DramaGroupData::DisplayType)
        .Key("banner_list", &DramaGroupData::BannerList, BannerWire{});
}

Result<DramaGroupData> DramaGroupData::Unpack(const Value& map) { return UnpackRecord<DramaGroupData>(map); }

Value DramaGroupData::Pack() const { return PackRecord(*this); }

// LanguageData

void LanguageData::Describe(RecordTable<LanguageData>& t) {
    // Matched by key, so the order here need not follow the members, which are declared with Title
    // first.
    t.Name("LanguageData")
        .Key("id", &LanguageData::LanguageId)
        .Key("title", &LanguageData::Title)
        .Key("version", &LanguageData::Version)
        .Key("iso", &LanguageData::isoName);
}

Result<LanguageData> LanguageData::Unpack(const Value& map) { return UnpackRecord<LanguageData>(map); }

Value LanguageData::Pack() const { return PackRecord(*this); }

// LocalProductData

void LocalProductData::Describe(RecordTable<LocalProductData>& t) {
    // Positional as well: the eight keys stand in the order of the array items, and their number
    // has to agree with ItemCount.
    t.Name("LocalProductData")
        .Key("id", &LocalProductData::ID)
        .Key("key", &LocalProductData::Key)
        .Key("type_id", &LocalProductData::TypeID)
        .Key("drama_id", &LocalProductData::DramaId)
        .Key("episode_id", &LocalProductData::EpisodeId)
        .Key("chapter_id", &LocalProductData::ChapterId)
        .Key("rubies", &LocalProductData::Rubies)
        .Key("tickets", &LocalProductData::Tickets);
}

// The minimum is the constant ItemCount, not the table's key count, so a key added in Describe
// needs the constant raised with it.
Result<LocalProductData> LocalProductData::Unpack(const Value& array) {
    return UnpackItems<LocalProductData>(array, ItemCount);
}

Result<LocalProductData> LocalProductData::Unpack(MsgPackView array) {
    return UnpackItems<LocalProductData>(array, ItemCount);
}

Value LocalProductData::Pack() const { return PackRecord(*this, RecordForm::Array); }

// ShopProductData

void ShopProductData::Describe(RecordTable<ShopProductData>& t) {
    // The first six keys form the short array; num, bonus and deal_flg are items 6 to 8 and must
    // stay last.
    t.Name("ShopProductData")
        .Key("shop_product_id", &ShopProductData::ShopProductId)
        .Key("asset_group_id", &ShopProductData::AssetGroupId)
        .Key("title", &ShopProductData::Title)
        .Key("description", &ShopProductData::Description)
        .Key("sku", &ShopProductData::Sku)
        .Key("price", &ShopProductData::Price)
        .Key("num", &ShopProductData::Num)
        .Key("bonus", &ShopProductData::Bonus)
        .Key("deal_flg", &ShopProductData::DealFlg);
}

// The minimum depends on the size received: 5 items are measured against 6 and fail, 6 pass, 7 or
// 8 are measured against 9 and fail, 9 pass. The kind is checked only afterwards, in UnpackItems.
Result<ShopProductData> ShopProductData::Unpack(const Value& array) {
    // Six items, or all nine: the last three come together or not at all.
    const std::size_t needed = array.Size() > ShortItemCount ? FullItemCount : ShortItemCount;
    return UnpackItems<ShopProductData>(array, needed);
}

Value ShopProductData::Pack() const { return PackRecord(*this, RecordForm::Array); }

// AssetExchangeData

void AssetExchangeData::Describe(RecordTable<AssetExchangeData>& t) {
    // The description's wire key is "desc" here but "description" in ShopProductData, so key lists
    // cannot be copied between the two.
    t.Name("AssetExchangeData")
        .Key("asset_id", &AssetExchangeData::AssetId)
        .Key("asset_group_id", &AssetExchangeData::AssetGroupId)
        .Key("asset_num", &AssetExchangeData::AssetNum)
        .Key("ex_asset_group_id", &AssetExchangeData::ExchangeAssetGroupId)
        .Key("ex_asset_num", &AssetExchangeData::ExchangeAssetNum)
        .Key("title", &AssetExchangeData::Title)
        .Key("desc", &AssetExchangeData::Description);
}

Result<AssetExchangeData> AssetExchangeData::Unpack(const Value& map) {
    return UnpackRecord<AssetExchangeData>(map);
}

Value AssetExchangeData::Pack() const { return PackRecord(*this); }

// DramaListItemData

void DramaListItemData::Describe(RecordTable<DramaListItemData>& t) {
    // "new_flg" is kept as an integer, unlike the shop's "deal_flg", which becomes a bool.
    t.Name("DramaListItemData")
        .Key("drama_id", &DramaListItemData::DramaId)
        .Key("title", &DramaListItemData::title)
        .Key("comment", &DramaListItemData::comment)
        .Key("new_flg", &DramaListItemData::NewFlg)
        .Key("package_name", &DramaListItemData::PackageName);
}

Result<DramaListItemData> DramaListItemData::Unpack(const Value& map) {
    return UnpackRecord<DramaListItemData>(map);
}

Result<DramaListItemData> DramaListItemData::Unpack(MsgPackView map) { return UnpackRecord<DramaListItemData>(map); }

Value DramaListItemData::Pack() const { return PackRecord(*this); }

// DramaPackageInfo

void DramaPackageInfo::Describe(RecordTable<DramaPackageInfo>& t) {
    t.Name("DramaPackageInfo")
        .Key("package_name", &DramaPackageInfo::PackageName)
        .Key("is_solo", &DramaPackageInfo::IsSolo);
}

Result<DramaPackageInfo> DramaPackageInfo::Unpack(const Value& map) {
    return UnpackRecord<DramaPackageInfo>(map);
}

// Reads through the same table as the Value overload, so a key changed in Describe holds for both
// inputs.
Result<DramaPackageInfo> DramaPackageInfo::Unpack(MsgPackView map) { return UnpackRecord<DramaPackageInfo>(map); }

Value DramaPackageInfo::Pack() const { return PackRecord(*this); }

}  // namespace game
