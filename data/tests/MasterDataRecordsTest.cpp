// Master data records from MessagePack answers: every record in its map or array form, keys
// missing, unknown or repeated, values of the wrong kind, short arrays, banners, and the
// manifest and prologue choices of a drama.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/MasterDataRecords.h"
#include "platform/formats/MsgPack.h"

namespace {

using namespace game;
using platform::Value;
using platform::ValueArray;

// Entries go in one at a time through Set, in the order written. Nesting M and A inside each other
// builds the fixtures for lists of records, and M({}) gives an empty map rather than nil.
Value M(std::initializer_list<std::pair<const char*, Value>> entries) {
    Value map = Value::Map();
    for (const auto& [k, v] : entries) map.Set(k, v);
    return map;
}
Value A(std::initializer_list<Value> items) { return Value(ValueArray(items)); }

// Through the wire and back, so every fixture is also a MessagePack answer.
Value Wire(const Value& v) {
    // A failed decode is reported without stopping the test, because ASSERT cannot be used in a
    // function that returns a value. The caller then gets a default Value, and its own checks fail
    // on that.
    auto back = platform::formats::MsgPack::Unpack(platform::formats::MsgPack::Pack(v));
    EXPECT_TRUE(back.Ok());
    return back ? *back : Value();
}

// Only the id and type vary between calls. The remaining values are fixed, so the checks in
// DramaMapFillsEveryField can name them directly, and story 40, chapter 6 and drama 9 differ so
// that a swap between those fields shows.
Value EpisodeMap(std::int32_t id, std::int32_t type) {
    return M({{"episode_id", id},
              {"key", "ep_key"},
              {"title", "Episode"},
              {"desc", "About it"},
              {"story_id", 40},
              {"episode_type", type},
              {"chapter_num", 6},
              {"drama_id", 9}});
}

// The wire key "key" ends up in encryption_key, not in a field of its own name. Serial and url
// vary together so that a test can tell which list entry it is looking at.
Value ManifestMap(std::int32_t serial, const char* url) {
    return M(
        {{"url", url}, {"hash", "h"}, {"version", "1.0"}, {"key", "k"}, {"serial", serial}, {"drama_id", 9}});
}

// Several wire keys differ from the fields they fill: "desc" goes to description and
// "episode_type" to EpisodeTypeId. The unknown key holds an array and sits ahead of the two lists,
// so skipping it must not disturb what follows.
TEST(MasterDataRecords, DramaMapFillsEveryField) {
    const Value map = Wire(M({{"drama_id", 9},
                              {"version", "3.1"},
                              {"serial", 4},
                              {"title", "Night Train"},
                              {"package_name", "night_train"},
                              {"comment", "short"},
                              {"desc", "long"},
                              {"drama_type_id", 2},
                              {"sex", 2},
                              {"chapter_lock_type", 1},
                              {"unknown_key", A({1, 2})},
                              {"episode_list", A({EpisodeMap(91, 2), EpisodeMap(92, 1)})},
                              {"manifest_list", A({ManifestMap(3, "u3"), ManifestMap(4, "u4")})}}));
    auto d = DramaMasterData::Unpack(map);
    // ASSERT rather than EXPECT, since the lines below dereference the result. The list sizes
    // further down are asserted for the same reason, before their elements are indexed.
    ASSERT_TRUE(d.Ok()) << d.Err().Message;
    EXPECT_EQ(d->DramaId, 9);
    EXPECT_EQ(d->Version, "3.1");
    EXPECT_EQ(d->Serial, 4);
    EXPECT_EQ(d->title, "Night Train");
    EXPECT_EQ(d->PackageName, "night_train");
    EXPECT_EQ(d->comment, "short");
    EXPECT_EQ(d->description, "long");
    EXPECT_EQ(d->DramaTypeId, 2);
    EXPECT_EQ(d->Sex, 2);
    EXPECT_EQ(d->ChapterLockType, 1);
    ASSERT_EQ(d->EpisodeList.size(), 2u);
    const EpisodeMasterData& e = d->EpisodeList[0];
    EXPECT_EQ(e.EpisodeId, 91);
    EXPECT_EQ(e.key, "ep_key");
    EXPECT_EQ(e.title, "Episode");
    EXPECT_EQ(e.description, "About it");
    EXPECT_EQ(e.StoryId, 40);
    EXPECT_EQ(e.EpisodeTypeId, 2);
    EXPECT_EQ(e.ChapterNum, 6);
    EXPECT_EQ(e.DramaId, 9);
    EXPECT_EQ(d->EpisodeList[1].EpisodeId, 92);
    ASSERT_EQ(d->ManifestList.size(), 2u);
    // The second entry is checked, not the first, so this also shows that the list keeps its wire
    // order: "u4" with serial 4 was written last.
    const ManifestData& m = d->ManifestList[1];
    EXPECT_EQ(m.url, "u4");
    EXPECT_EQ(m.hash, "h");
    EXPECT_EQ(m.version, "1.0");
    EXPECT_EQ(m.encryption_key, "k");
    EXPECT_EQ(m.serial, 4);
    EXPECT_EQ(m.drama_id, 9);

    // What a record packs, it unpacks to the same record.
    auto again = DramaMasterData::Unpack(Wire(d->Pack()));
    ASSERT_TRUE(again.Ok());
    // Records are compared through their packed values, which covers whatever Pack writes,
    // including the nested episodes and manifests, without a field-by-field list here.
    EXPECT_EQ(again->Pack(), d->Pack());
}

TEST(MasterDataRecords, MissingUnknownAndRepeatedKeys) {
    // No episode list: no episodes. An unknown key reads as if it were absent.
    auto plain = DramaMasterData::Unpack(Wire(M({{"drama_id", 5}, {"title", "T"}})));
    // "Title" differs from "title" only in case and comes first, so a reader that ignored case
    // would meet "x" as well as "T". Packing must give the same value as the record that never saw
    // the extra keys.
    auto extra =
        DramaMasterData::Unpack(Wire(M({{"drama_id", 5}, {"Title", "x"}, {"title", "T"}, {"zz", M({})}})));
    ASSERT_TRUE(plain.Ok());
    ASSERT_TRUE(extra.Ok());
    EXPECT_TRUE(plain->EpisodeList.empty());
    EXPECT_TRUE(plain->ManifestList.empty());
    EXPECT_EQ(plain->Version, "");
    EXPECT_EQ(extra->Pack(), plain->Pack());

    // {"serial": 1, "serial": 2} straight from the wire: the last value counts.
    const std::vector<std::uint8_t> repeated = {0x82, 0xa6, 's', 'e', 'r', 'i', 'a', 'l', 0x01,
                                                0xa6, 's',  'e', 'r', 'i', 'a', 'l', 0x02};
    // Decoded from the bytes directly instead of through M and Wire, so neither Set nor Pack gets
    // a chance to merge the two entries before the decoder and the record see them.
    auto value = platform::formats::MsgPack::Unpack(repeated);
    ASSERT_TRUE(value.Ok());
    auto d = DramaMasterData::Unpack(*value);
    ASSERT_TRUE(d.Ok());
    EXPECT_EQ(d->Serial, 2);

    // A nil text is an empty one.
    auto nil = LanguageData::Unpack(Wire(M({{"title", Value()}, {"id", 3}})));
    ASSERT_TRUE(nil.Ok());
    EXPECT_EQ(nil->Title, "");
    EXPECT_EQ(nil->LanguageId, 3);
}

// Every record from an empty value of its form keeps its defaults.
template <class Record>
void ExpectDefaultsFrom(const Value& empty) {
    // Works for a record type that is default constructible and has both Unpack and Pack.
    // Comparing with the packed form of a fresh Record means that a changed default needs no edit
    // here.
    auto r = Record::Unpack(empty);
    ASSERT_TRUE(r.Ok()) << r.Err().Message;
    EXPECT_EQ(r->Pack(), Record{}.Pack());
}

// The records read by position are absent because they have no empty form: an empty array is an
// error for DownloadFileInfo, as its own test shows.
TEST(MasterDataRecords, EmptyMapsGiveDefaults) {
    ExpectDefaultsFrom<DramaMasterData>(M({}));
    ExpectDefaultsFrom<EpisodeMasterData>(M({}));
    ExpectDefaultsFrom<DramaGroupData>(M({}));
    ExpectDefaultsFrom<LanguageData>(M({}));
    ExpectDefaultsFrom<AssetExchangeData>(M({}));
    ExpectDefaultsFrom<DramaListItemData>(M({}));
    ExpectDefaultsFrom<DramaPackageInfo>(M({}));
    // ManifestData::Unpack reads a whole array of manifests and returns a list, so it does not fit
    // ExpectDefaultsFrom. An empty array is a valid answer with no manifests.
    auto none = ManifestData::Unpack(A({}));
    ASSERT_TRUE(none.Ok());
    EXPECT_TRUE(none->empty());
}

TEST(MasterDataRecords, SmallMapRecordsByWireKey) {
    auto lang =
        LanguageData::Unpack(Wire(M({{"id", 2}, {"title", "English"}, {"version", "17"}, {"iso", "en"}})));
    ASSERT_TRUE(lang.Ok());
    EXPECT_EQ(lang->LanguageId, 2);
    EXPECT_EQ(lang->Title, "English");
    EXPECT_EQ(lang->Version, "17");
    EXPECT_EQ(lang->isoName, "en");

    // The five numbers are all different, so mixing up the plain and the "ex_" keys, which fill
    // the Exchange fields, would be caught.
    auto ex = AssetExchangeData::Unpack(Wire(M({{"asset_id", 1},
                                                {"asset_group_id", 2},
                                                {"asset_num", 3},
                                                {"ex_asset_group_id", 4},
                                                {"ex_asset_num", 5},
                                                {"title", "Swap"},
                                                {"desc", "Rubies for tickets"}})));
    ASSERT_TRUE(ex.Ok());
    EXPECT_EQ(ex->AssetId, 1);
    EXPECT_EQ(ex->AssetGroupId, 2);
    EXPECT_EQ(ex->AssetNum, 3);
    EXPECT_EQ(ex->ExchangeAssetGroupId, 4);
    EXPECT_EQ(ex->ExchangeAssetNum, 5);
    EXPECT_EQ(ex->Title, "Swap");
    EXPECT_EQ(ex->Description, "Rubies for tickets");

    // new_flg is an integer on the wire and stays one in NewFlg, unlike is_solo below, which has
    // to be a real boolean.
    auto item = DramaListItemData::Unpack(
        Wire(M({{"drama_id", 8}, {"title", "T"}, {"comment", "C"}, {"new_flg", 1}, {"package_name", "p8"}})));
    ASSERT_TRUE(item.Ok());
    EXPECT_EQ(item->DramaId, 8);
    EXPECT_EQ(item->title, "T");
    EXPECT_EQ(item->comment, "C");
    EXPECT_EQ(item->NewFlg, 1);
    EXPECT_EQ(item->PackageName, "p8");

    auto pkg = DramaPackageInfo::Unpack(Wire(M({{"package_name", "solo_pkg"}, {"is_solo", true}})));
    ASSERT_TRUE(pkg.Ok());
    EXPECT_EQ(pkg->PackageName, "solo_pkg");
    EXPECT_TRUE(pkg->IsSolo);

    // Keys compare exactly.
    auto upper = LanguageData::Unpack(Wire(M({{"ID", 2}, {"Iso", "en"}})));
    // The unpack still succeeds: "ID" and "Iso" count as unknown keys, and the missing "id" and
    // "iso" leave their defaults.
    ASSERT_TRUE(upper.Ok());
    EXPECT_EQ(upper->LanguageId, 0);
    EXPECT_EQ(upper->isoName, "");
}

TEST(MasterDataRecords, GroupBannersTakeTheirLongNames) {
    // Banners arrive with short keys and are stored under long ones: dr becomes drama_id, ep
    // becomes episode_id and thumb becomes thumbnail_type_id. The second banner has its keys in
    // another order plus an unknown "x", which must not appear in the stored banner.
    auto g = DramaGroupData::Unpack(
        Wire(M({{"name", "SORVANE_TITLE"},
                {"type", 3},
                {"banner_list", A({M({{"dr", 7}, {"ep", 3}, {"thumb", 1}}),
                                   M({{"thumb", 0}, {"ep", 5}, {"dr", 8}, {"x", 1}})})}})));
    ASSERT_TRUE(g.Ok()) << g.Err().Message;
    EXPECT_EQ(g->Name, "SORVANE_TITLE");
    EXPECT_EQ(g->DisplayType, 3);
    const std::vector<DramaGroupData::Banner> want = {
        {{"drama_id", 7}, {"episode_id", 3}, {"thumbnail_type_id", 1}},
        {{"drama_id", 8}, {"episode_id", 5}, {"thumbnail_type_id", 0}},
    };
    EXPECT_EQ(g->BannerList, want);
    // What Pack writes must read back to the same long names, so a change to the banner keys has
    // to be made in both directions.
    auto again = DramaGroupData::Unpack(Wire(g->Pack()));
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again->BannerList, want);
}

// One input for a record read by position, and whether its Unpack should accept it. Name is
// printed when a case fails, since the loops would otherwise not tell which input it was.
struct ArrayCase {
    const char* Name;
    Value Input;
    bool Ok;
};

TEST(MasterDataRecords, DownloadFileInfoByPosition) {
    // The sixth item is ignored, so an answer may grow at its end without breaking this record.
    // Fewer than five items is an error, as the cases below show.
    auto f =
        DownloadFileInfo::Unpack(Wire(A({"https://x/a.pack", "a/a.pack", "abc", "key1", 2048, "extra"})));
    ASSERT_TRUE(f.Ok());
    EXPECT_EQ(f->Url, "https://x/a.pack");
    EXPECT_EQ(f->Path, "a/a.pack");
    EXPECT_EQ(f->Hash, "abc");
    EXPECT_EQ(f->EncryptionKey, "key1");
    EXPECT_EQ(f->Kb, 2048);

    const ArrayCase cases[] = {
        {"five items", A({"u", "p", "h", "k", 1}), true},
        {"four items", A({"u", "p", "h", "k"}), false},
        {"empty", A({}), false},
        {"kb as text", A({"u", "p", "h", "k", "1"}), false},
        {"url as int", A({1, "p", "h", "k", 1}), false},
        {"a map", M({{"url", "u"}}), false},
    };
    for (const ArrayCase& c : cases) EXPECT_EQ(DownloadFileInfo::Unpack(Wire(c.Input)).Ok(), c.Ok) << c.Name;
}

TEST(MasterDataRecords, LocalProductByPositionWithoutTheOwnedCount) {
    // Nine items come in, but eight are enough and the ninth, 4, fills none of the fields checked
    // here. Packing writes ItemCount items, so it need not match the length that was read.
    auto p = LocalProductData::Unpack(Wire(A({11, "HINT_1", 2, 9, 91, 3, 50, 1, 4})));
    ASSERT_TRUE(p.Ok());
    EXPECT_EQ(p->ID, 11);
    EXPECT_EQ(p->Key, "HINT_1");
    EXPECT_EQ(p->TypeID, 2);
    EXPECT_EQ(p->DramaId, 9);
    EXPECT_EQ(p->EpisodeId, 91);
    EXPECT_EQ(p->ChapterId, 3);
    EXPECT_EQ(p->Rubies, 50);
    EXPECT_EQ(p->Tickets, 1);
    EXPECT_EQ(p->Pack().Size(), LocalProductData::ItemCount);

    // Numbers are not converted to fit. 6.5 in the Rubies position is refused rather than rounded,
    // and 1 << 40 is refused because it exceeds the int32 maximum of 2147483647; keeping just its
    // low 32 bits would silently give id 0.
    const ArrayCase cases[] = {
        {"eight items", A({1, "k", 2, 3, 4, 5, 6, 7}), true},
        {"seven items", A({1, "k", 2, 3, 4, 5, 6}), false},
        {"key as int", A({1, 2, 2, 3, 4, 5, 6, 7}), false},
        {"rubies as float", A({1, "k", 2, 3, 4, 5, 6.5, 7}), false},
        {"id past int32", A({std::int64_t{1} << 40, "k", 2, 3, 4, 5, 6, 7}), false},
        {"text", Value("1,k"), false},
    };
    for (const ArrayCase& c : cases) EXPECT_EQ(LocalProductData::Unpack(Wire(c.Input)).Ok(), c.Ok) << c.Name;
}

TEST(MasterDataRecords, ShopProductLastThreeItemsAreOptionalTogether) {
    // Six items are the shortest accepted form. Num, Bonus and DealFlg then keep their defaults of
    // 0, 0 and false.
    auto shortForm = ShopProductData::Unpack(Wire(A({1, 2, "Rubies", "100 rubies", "sku.100", "$0.99"})));
    ASSERT_TRUE(shortForm.Ok());
    EXPECT_EQ(shortForm->ShopProductId, 1);
    EXPECT_EQ(shortForm->AssetGroupId, 2);
    EXPECT_EQ(shortForm->Title, "Rubies");
    EXPECT_EQ(shortForm->Description, "100 rubies");
    EXPECT_EQ(shortForm->Sku, "sku.100");
    EXPECT_EQ(shortForm->Price, "$0.99");
    EXPECT_EQ(shortForm->Num, 0);
    EXPECT_EQ(shortForm->Bonus, 0);
    EXPECT_FALSE(shortForm->DealFlg);

    auto full = ShopProductData::Unpack(Wire(A({1, 3, "T", "D", "s", "p", 100, 20, true})));
    ASSERT_TRUE(full.Ok());
    EXPECT_EQ(full->Num, 100);
    EXPECT_EQ(full->Bonus, 20);
    EXPECT_TRUE(full->DealFlg);

    // Seven or eight items are an error even though six are enough: once anything follows the
    // price, Num, Bonus and DealFlg must be there together. With ten items the first nine are read
    // and the last is ignored. The deal flag has to be a boolean, so 1 does not stand for true.
    const ArrayCase cases[] = {
        {"five items", A({1, 2, "T", "D", "s"}), false},
        {"seven items", A({1, 2, "T", "D", "s", "p", 1}), false},
        {"eight items", A({1, 2, "T", "D", "s", "p", 1, 2}), false},
        {"ten items", A({1, 2, "T", "D", "s", "p", 1, 2, false, "x"}), true},
        {"deal flag as int", A({1, 2, "T", "D", "s", "p", 1, 2, 1}), false},
        {"price as int", A({1, 2, "T", "D", "s", 99}), false},
    };
    for (const ArrayCase& c : cases) EXPECT_EQ(ShopProductData::Unpack(Wire(c.Input)).Ok(), c.Ok) << c.Name;
}

// Values of the wrong kind fail the record and name the key.
TEST(MasterDataRecords, WrongKindsFail) {
    struct Case {
        const char* Name;
        // Each record's Unpack has its own result type, so the cases hide it behind a function
        // that returns a plain Status and can share one table.
        std::function<platform::Status()> Unpack;
        const char* Key;  // expected in the error text, or null
    };
    // Drops the unpacked record and keeps just the outcome: a default Status on success, otherwise
    // the error with its code and message.
    auto status = [](auto result) {
        return result.Ok() ? platform::Status{} : platform::Status(result.Err());
    };
    // Key is null where the outermost value has the wrong form, as no key has been read by then.
    // For a list, the expected key depends on depth: an element that is not a map is reported
    // under the list's key, while a bad value inside an element is reported under its own key,
    // such as "title" instead of "episode_list".
    const Case cases[] = {
        {"drama as array", [&] { return status(DramaMasterData::Unpack(A({1}))); }, nullptr},
        {"drama id as text",
         [&] {
             return status(DramaMasterData::Unpack(M({{"drama_id", "9"}})));
         },
         "drama_id"},
        {"episode list as map",
         [&] {
             return status(DramaMasterData::Unpack(M({{"episode_list", M({})}})));
         },
         "episode_list"},
        {"episode as int",
         [&] {
             return status(DramaMasterData::Unpack(M({{"episode_list", A({1})}})));
         },
         "episode_list"},
        {"episode title as int",
         [&] {
             return status(DramaMasterData::Unpack(M({{"episode_list", A({M({{"title", 5}})})}})));
         },
         "title"},
        {"manifest serial as text",
         [&] {
             return status(DramaMasterData::Unpack(M({{"manifest_list", A({M({{"serial", "2"}})})}})));
         },
         "serial"},
        {"episode as array", [&] { return status(EpisodeMasterData::Unpack(A({}))); }, nullptr},
        {"manifests as map", [&] { return status(ManifestData::Unpack(M({}))); }, nullptr},
        {"group name as int",
         [&] {
             return status(DramaGroupData::Unpack(M({{"name", 1}})));
         },
         "name"},
        {"banner list as map",
         [&] {
             return status(DramaGroupData::Unpack(M({{"banner_list", M({})}})));
         },
         "banner_list"},
        {"banner as array",
         [&] {
             return status(DramaGroupData::Unpack(M({{"banner_list", A({A({7, 3, 1})})}})));
         },
         "banner_list"},
        {"banner without thumb",
         [&] {
             // Banners are stricter than the records around them. A missing "thumb" fails the
             // whole group, where a missing key in the group or in a drama just leaves a default.
             return status(DramaGroupData::Unpack(M({{"banner_list", A({M({{"dr", 7}, {"ep", 3}})})}})));
         },
         "thumb"},
        {"banner dr as text",
         [&] {
             return status(DramaGroupData::Unpack(
                 M({{"banner_list", A({M({{"dr", "7"}, {"ep", 3}, {"thumb", 1}})})}})));
         },
         "dr"},
        {"language id as double",
         [&] {
             // 2.0 is refused although it is a whole number: the wire kind decides, not the value.
             return status(LanguageData::Unpack(M({{"id", 2.0}})));
         },
         "id"},
        {"exchange num as bool",
         [&] {
             return status(AssetExchangeData::Unpack(M({{"asset_num", true}})));
         },
         "asset_num"},
        {"list item new flag as text",
         [&] {
             return status(DramaListItemData::Unpack(M({{"new_flg", "1"}})));
         },
         "new_flg"},
        {"solo flag as int",
         [&] {
             return status(DramaPackageInfo::Unpack(M({{"is_solo", 1}})));
         },
         "is_solo"},
    };
    for (const Case& c : cases) {
        const platform::Status st = c.Unpack();
        // Stops the test at the first input that is wrongly accepted, because Err() below is meant
        // for a failed status.
        ASSERT_FALSE(st.Ok()) << c.Name;
        EXPECT_EQ(st.Err().Code, platform::ErrorCode::Format) << c.Name;
        if (c.Key) {
            // Looks for the key anywhere in the message, so the wording around it can change
            // freely.
            EXPECT_NE(st.Message().find(c.Key), std::string::npos) << c.Name << ": " << st.Message();
        }
    }
}

// Sets just serial and url and leaves the other manifest fields at their defaults. The order of
// the arguments is kept, because the lookup depends on it when serials repeat.
DramaMasterData WithManifests(std::initializer_list<std::pair<std::int32_t, const char*>> manifests) {
    DramaMasterData d;
    for (const auto& [serial, url] : manifests) {
        ManifestData m;
        m.serial = serial;
        m.url = url;
        d.ManifestList.push_back(m);
    }
    return d;
}

TEST(MasterDataRecords, ManifestOfASerial) {
    struct Case {
        DramaMasterData Drama;
        std::int32_t Serial;
        const char* Url;  // null: no manifest
    };
    // An exact serial wins, and the first entry wins among equals. A serial above the highest in
    // the list gets the highest one: asking {1, 2} for 5 gives "two", and asking {2, 1, 2} for 9
    // gives the first of the 2s. A gap is not filled from below: asking {3, 1} for 2 gives null,
    // not "one". Below the lowest serial, or with an empty list, the answer is also null.
    const Case cases[] = {
        {WithManifests({{1, "one"}, {2, "two"}}), 2, "two"},
        {WithManifests({{1, "one"}, {2, "two"}}), 1, "one"},
        {WithManifests({{1, "one"}, {2, "two"}}), 5, "two"},
        {WithManifests({{1, "one"}, {2, "two"}}), 0, nullptr},
        {WithManifests({{3, "three"}, {1, "one"}}), 2, nullptr},
        {WithManifests({{2, "first"}, {2, "second"}}), 2, "first"},
        {WithManifests({{2, "first"}, {1, "one"}, {2, "second"}}), 9, "first"},
        {WithManifests({}), 1, nullptr},
        {WithManifests({}), 0, nullptr},
    };
    for (const Case& c : cases) {
        const ManifestData* m = c.Drama.GetManifestData(c.Serial);
        if (!c.Url) {
            EXPECT_EQ(m, nullptr) << "serial " << c.Serial;
        } else {
            // The pointer is asserted first because the next line reads through it.
            ASSERT_NE(m, nullptr) << "serial " << c.Serial;
            EXPECT_EQ(m->url, c.Url) << "serial " << c.Serial;
        }
    }
}

TEST(MasterDataRecords, PrologueEpisode) {
    struct Case {
        std::vector<std::int32_t> Types;  // episode i has id 100 + i
        std::int32_t Want;
    };
    // The first episode of type 2 is the prologue, so {1, 2, 2} gives 101 and {2, 1} gives 100. A
    // lone episode counts whatever its type, which is why {1} gives 100 while {1, 1} gives 0. No
    // episodes also gives 0.
    const Case cases[] = {
        {{1, 2, 2}, 101}, {{1}, 100}, {{2}, 100}, {{1, 1}, 0}, {{}, 0}, {{2, 1}, 100},
    };
    for (const Case& c : cases) {
        DramaMasterData d;
        for (std::size_t i = 0; i < c.Types.size(); ++i) {
            EpisodeMasterData e;
            // Ids start at 100 so that a match at index 0 cannot be confused with the 0 that means
            // no prologue.
            e.EpisodeId = 100 + static_cast<std::int32_t>(i);
            e.EpisodeTypeId = c.Types[i];
            d.EpisodeList.push_back(e);
        }
        EXPECT_EQ(d.PrologueEpisodeId(), c.Want) << c.Types.size() << " episodes";
    }
}

}  // namespace
