// The records of the server's master data once unpacked: dramas with their episodes and
// manifests, downloadable files, home-screen groups, languages, in-story and shop products,
// asset exchanges, drama-search entries and drama packages. Each builds from one MessagePack
// value of an answer with a static Unpack, by wire key (map form) or by position (array
// form); a value of the wrong kind, a short array or a malformed banner fails the Unpack.
// Texts the server leaves out or sends as nil are empty.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/formats/MsgPackDocument.h"

namespace platform::formats {
template <class T>
class RecordTable;
}  // namespace platform::formats

namespace game {

// One manifest of a drama, its fields named as on the wire.
struct ManifestData {
    std::int32_t drama_id = 0;
    std::string url;
    std::string hash;
    std::string encryption_key;
    std::string version;
    std::int32_t serial = 0;

    // A list of maps, each a manifest, in order.
    static platform::Result<std::vector<ManifestData>> Unpack(const platform::Value& list);
    static platform::Result<std::vector<ManifestData>> Unpack(platform::formats::MsgPackView list);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<ManifestData>& t);
};

struct EpisodeMasterData {
    static constexpr std::int32_t PrologueType = 2;

    std::int32_t EpisodeId = 0;
    std::string key;
    std::string title;
    std::string description;
    std::int32_t StoryId = 0;
    std::int32_t EpisodeTypeId = 0;
    std::int32_t ChapterNum = 0;
    std::int32_t DramaId = 0;

    static platform::Result<EpisodeMasterData> Unpack(const platform::Value& map);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<EpisodeMasterData>& t);
};

struct DramaMasterData {
    std::int32_t DramaId = 0;
    std::string Version;
    std::int32_t Serial = 0;
    std::string title;
    std::string PackageName;
    std::string comment;
    std::string description;
    std::int32_t DramaTypeId = 0;
    std::int32_t Sex = 0;
    std::int32_t ChapterLockType = 0;
    std::vector<EpisodeMasterData> EpisodeList;
    std::vector<ManifestData> ManifestList;

    static platform::Result<DramaMasterData> Unpack(const platform::Value& map);
    static platform::Result<DramaMasterData> Unpack(platform::formats::MsgPackView map);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<DramaMasterData>& t);

    // The first manifest of the serial; when the serial is newer than every listed one, the
    // first manifest of the newest serial; null when an older serial is not listed or the
    // list is empty.
    const ManifestData* GetManifestData(std::int32_t serial) const;
    // With several episodes the first prologue's id, with exactly one that episode's id;
    // 0 otherwise.
    std::int32_t PrologueEpisodeId() const;
};

// One downloadable file of a drama-resource answer: [url, path, hash, encryption key, kb].
struct DownloadFileInfo {
    std::string Url;
    std::string Path;
    std::string Hash;
    std::string EncryptionKey;
    std::int32_t Kb = 0;

    static platform::Result<DownloadFileInfo> Unpack(const platform::Value& array);
    static platform::Result<DownloadFileInfo> Unpack(platform::formats::MsgPackView array);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<DownloadFileInfo>& t);
};

// One home-screen group. Each banner holds exactly "drama_id", "episode_id" and
// "thumbnail_type_id"; on the wire they are "dr", "ep" and "thumb".
struct DramaGroupData {
    using Banner = std::map<std::string, std::int32_t>;

    std::string Name;
    std::int32_t DisplayType = 0;
    std::vector<Banner> BannerList;

    static platform::Result<DramaGroupData> Unpack(const platform::Value& map);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<DramaGroupData>& t);
};

struct LanguageData {
    std::string Title;
    std::int32_t LanguageId = 0;
    std::string Version;
    std::string isoName;

    static platform::Result<LanguageData> Unpack(const platform::Value& map);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<LanguageData>& t);
};

// One in-story product: [id, key, type, drama, episode, chapter, rubies, tickets, ...]. The
// answer's ninth item (the count owned) is the caller's to read.
struct LocalProductData {
    static constexpr std::size_t ItemCount = 8;

    std::int32_t ID = 0;
    std::string Key;
    std::int32_t TypeID = 0;
    std::int32_t DramaId = 0;
    std::int32_t EpisodeId = 0;
    std::int32_t ChapterId = 0;
    std::int32_t Rubies = 0;
    std::int32_t Tickets = 0;

    static platform::Result<LocalProductData> Unpack(const platform::Value& array);
    static platform::Result<LocalProductData> Unpack(platform::formats::MsgPackView array);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<LocalProductData>& t);
};

// The asset groups of the two currencies: wherever a currency is named (products, presents,
// costs, bonuses), it is one of these ids.
namespace AssetGroup {
inline constexpr std::int32_t Ruby = 2;
inline constexpr std::int32_t Ticket = 3;
}  // namespace AssetGroup

// One store product: [id, asset group, title, description, sku, price] and, in a longer
// array, [..., num, bonus, deal flag].
struct ShopProductData {
    static constexpr std::size_t ShortItemCount = 6;
    static constexpr std::size_t FullItemCount = 9;

    std::int32_t ShopProductId = 0;
    std::int32_t AssetGroupId = 0;
    std::string Title;
    std::string Description;
    std::string Sku;
    std::string Price;
    std::int32_t Num = 0;
    std::int32_t Bonus = 0;
    bool DealFlg = false;

    static platform::Result<ShopProductData> Unpack(const platform::Value& array);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<ShopProductData>& t);
};

struct AssetExchangeData {
    std::int32_t AssetId = 0;
    std::int32_t AssetGroupId = 0;
    std::int32_t AssetNum = 0;
    std::int32_t ExchangeAssetGroupId = 0;
    std::int32_t ExchangeAssetNum = 0;
    std::string Title;
    std::string Description;

    static platform::Result<AssetExchangeData> Unpack(const platform::Value& map);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<AssetExchangeData>& t);
};

struct DramaListItemData {
    std::int32_t DramaId = 0;
    std::string title;
    std::string comment;
    std::int32_t NewFlg = 0;
    std::string PackageName;

    static platform::Result<DramaListItemData> Unpack(const platform::Value& map);
    static platform::Result<DramaListItemData> Unpack(platform::formats::MsgPackView map);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<DramaListItemData>& t);
};

struct DramaPackageInfo {
    std::string PackageName;
    bool IsSolo = false;

    static platform::Result<DramaPackageInfo> Unpack(const platform::Value& map);
    static platform::Result<DramaPackageInfo> Unpack(platform::formats::MsgPackView map);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<DramaPackageInfo>& t);
};

}  // namespace game
