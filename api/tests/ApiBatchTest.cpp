// The batch that request records write straight into holds the very bytes that packing their
// calls as Value maps gives (same keys, order and integer widths), for representative calls of
// each wire kind and for batches and calls long enough to take the longer headers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/AnalyticsStore.h"
#include "api/CatalogueRecords.h"
#include "api/GroupEpisodeRecords.h"
#include "api/LocalProductRecords.h"
#include "api/ReportRecords.h"
#include "api/StoryProgressRecords.h"
#include "api/UserStatusRecords.h"
#include "data/DeviceInfoUtil.h"
#include "data/UserSaveData.h"
#include "platform/formats/MsgPack.h"

namespace {

using namespace game;
using platform::Value;
using platform::ValueArray;
using platform::formats::MsgPack;

// The maps as the calls were built before they were written straight: {"id": id, ...}.
Value Map(const char* id) {
    // The id is set before any other key because the byte comparison covers key order. Callers
    // then add their keys in the order the record writes them, so swapping two Set lines in a case
    // makes it fail even though the map means the same.
    platform::ValueMap map;
    map.Set("id", Value(id));
    return Value(std::move(map));
}

// An empty list becomes an empty array, not nil. The logging case relies on that for its empty
// partner list.
Value Texts(const std::vector<std::string>& list) {
    ValueArray out;
    for (const std::string& s : list) out.push_back(Value(s));
    return Value(std::move(out));
}

// For numbers that travel as decimal text: Decimal(-4) is the text "-4", not an integer. The two
// kinds pack to different bytes, so each key below has to pick the one its call uses.
Value Decimal(std::int32_t n) { return Value(std::to_string(n)); }

// One comparison. direct is the batch as written straight, maps holds the same calls assembled by
// hand with one element per call, and name labels a failure.
struct Case {
    const char* name;
    ApiBatch direct;
    ValueArray maps;
};

// Two partners instead of one, so that a list in the wrong order shows up, and so that a call
// taking only the first partner differs from one taking the list.
GroupScenarioIdentity Pair() {
    GroupScenarioIdentity identity;
    identity.PlayerId = 101;
    identity.PartnerMatchingIdentifiers = std::vector<std::string>{"pa-1", "pa-2"};
    return identity;
}

// Each block's request is gone by the time its batch is compared, so a batch that still pointed at
// the request's strings would break here.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    {
        ErrorReportRequest r;
        r.ApiRequest = "req";
        Value m = Map(ErrorReportRequest::ApiId);
        m.Set("request", Value("req"));
        // The response was never assigned on the record, yet its key is expected with a nil value:
        // an absent text is sent as nil, not left out.
        m.Set("response", Value());
        cases.push_back({"a report with a nil text", r.packed(), {m}});
    }
    {
        StartOverRequest r;
        r.drama_id = 7;
        r.episode_id = 2;
        r.group_scenario_identity = Pair();
        Value m = Map(StartOverRequest::ApiId);
        m.Set("partner_matching_identifiers", Texts({"pa-1", "pa-2"}));
        // The player id is an integer in this call while the drama and episode ids beside it are
        // decimal text: 101 but "7" and "2".
        m.Set("player_id", Value(std::int32_t{101}));
        m.Set("drama_id", Decimal(7));
        m.Set("episode_id", Decimal(2));
        cases.push_back({"an int32 player id and a list of texts", r.packed(), {m}});
    }
    {
        DramaResourceRequest r;
        // -70000 lies below -32768, so it does not fit 16 bits and takes the five-byte int32 form.
        r.drama_id = -70000;
        r.package_name = "net.sorvane.demo";
        // The first hash has 32 characters, one more than the 31 a short MessagePack string can
        // hold, so it takes a str8 header. "ff" stays in the short form, which puts both headers
        // in one list.
        r.hash_list = {"0123456789abcdef0123456789abcdef", "ff"};
        Value m = Map(DramaResourceRequest::ApiId);
        m.Set("hash_list", Texts(r.hash_list));
        m.Set("drama_id", Value(std::int32_t{-70000}));
        m.Set("package_name", Value(r.package_name));
        cases.push_back({"a negative int32 and str8 texts", r.packed(), {m}});
    }
    {
        ServerLoggingRequest r;
        r.LogType = "story_chapter_start";
        r.DramaId = 3;
        r.PlayerId = 2000000000;
        r.PartnerMatchingIdentifiers = std::vector<std::string>{};
        r.SendBoth = true;
        // 300 characters exceed the 255 that str8 can count, so the length goes out in two bytes
        // as 0x012C.
        r.Data = std::string(300, 'd');
        Value m = Map(ServerLoggingRequest::ApiId);
        m.Set("log_type", Value(r.LogType));
        m.Set("drama_id", Value(std::int32_t{3}));
        m.Set("player_id", Value(std::int32_t{2000000000}));
        // The data comes before the partners and the flag, although the record was filled in
        // another order. The wire order belongs to the record, not to the assignments.
        m.Set("data", Value(r.Data));
        m.Set("partner_matching_identifiers", Texts({}));
        m.Set("send_both", Value(true));
        cases.push_back({"a flag, an empty list and a str16 text", r.packed(), {m}});
    }
    {
        EpisodeStartRequest r;
        r.DramaId = 1;
        r.EpisodeId = 12;
        // A zero chapter still has to be sent, as the text "0"; it does not count as absent.
        r.ChapterId = 0;
        r.SaveSlot = 99;
        Value open = Map(EpisodeStartRequest::ApiId);
        open.Set("drama_id", Decimal(1));
        open.Set("episode_id", Decimal(12));
        open.Set("chapter_id", Decimal(0));
        open.Set("save_slot", Decimal(99));
        Value saves = Map("050005");
        saves.Set("drama_id", Decimal(1));
        Value dramaSaves = Map("050014");
        dramaSaves.Set("drama_id", Decimal(1));
        // One request record expands into four calls. Only the first carries the full position;
        // the second has nothing but its id, and the last two name the drama alone.
        cases.push_back(
            {"the four calls of an opening", r.packed(), {open, Map("050001"), saves, dramaSaves}});
    }
    {
        UserSaveData save;
        save.DramaId = 1;
        save.EpisodeId = 2;
        save.StoryId = 3;
        save.Point = -4;
        save.ChapterId = 5;
        save.CommandId = 60;
        save.SaveSlot = 0;
        StoryEndRequest r;
        // The record holds a plain pointer to the save, so the save must stay alive until packed()
        // has run.
        r.SaveData = &save;
        Value end = Map(StoryEndRequest::ApiId);
        end.Set("drama_id", Decimal(1));
        end.Set("episode_id", Decimal(2));
        end.Set("chapter_id", Decimal(5));
        // The second call repeats the position in more detail than the first: it adds story,
        // point, command and slot, where the end call sends only drama, episode and chapter.
        Value stored = Map(StoryEndRequest::SaveApiId);
        stored.Set("drama_id", Decimal(1));
        stored.Set("episode_id", Decimal(2));
        stored.Set("story_id", Decimal(3));
        stored.Set("point", Decimal(-4));
        stored.Set("chapter_id", Decimal(5));
        stored.Set("command_id", Decimal(60));
        stored.Set("save_slot", Decimal(0));
        // Taken from the same save object, so the case does not depend on how empty flags are
        // spelled as JSON.
        stored.Set("data", Value(save.Data.ToJson()));
        cases.push_back({"a story end with its save", r.packed(), {end, stored, Map("050001")}});
    }
    {
        GroupEpisodeStartRequest r;
        r.DramaId = 7;
        r.EpisodeId = 2;
        r.ChapterId = 3;
        r.groupScenarioIdentity = Pair();
        // With the fields set here the record opens with the FreshApiId call.
        Value first = Map(GroupEpisodeStartRequest::FreshApiId);
        first.Set("drama_id", Decimal(7));
        first.Set("episode_id", Decimal(2));
        first.Set("chapter_id", Decimal(3));
        // Decimal text here, unlike the integer player id of the start-over call above.
        first.Set("player_id", Decimal(101));
        first.Set("partner_matching_identifiers", Texts({"pa-1", "pa-2"}));
        // Made a second time for the expected map, so the case holds only while two calls of Make
        // give the same text.
        first.Set("analytics_datas", Value(ServerLogCommonGroupData::Make().ToJson()));
        Value product = Map("020001");
        product.Set("package_name", Value(DeviceInfoUtil::GetPackageName()));
        Value products = Map("080001");
        products.Set("drama_id", Decimal(7));
        products.Set("episode_id", Decimal(2));
        products.Set("player_id", Decimal(101));
        products.Set("partner_matching_identifiers", Texts({"pa-1", "pa-2"}));
        Value player = Map("010009");
        // This call takes a single text, the first partner, under the singular key, and carries no
        // player id.
        player.Set("partner_matching_identifier", Value("pa-1"));
        player.Set("drama_id", Decimal(7));
        Value saves = Map("050019");
        saves.Set("drama_id", Decimal(7));
        saves.Set("player_id", Decimal(101));
        saves.Set("partner_matching_identifiers", Texts({"pa-1", "pa-2"}));
        // The call with only an id sits between the product and the products. This list, not the
        // order of the variables above, gives the expected order.
        cases.push_back(
            {"a group episode start", r.packed(), {first, product, Map("050001"), products, player, saves}});
    }
    {
        LocalPurchaseRequest r;
        r.GroupScenarioIdentity = Pair();
        r.Data.DramaId = 1;
        r.Data.EpisodeId = 1;
        r.Data.Key = "CHOICE_PREMIUM_1";
        r.productNum = 2;
        Value buy = Map(LocalPurchaseRequest::ApiId);
        // The purchase sends the drama and episode as integers, while the product list packed
        // behind it sends the same two numbers as decimal text.
        buy.Set("drama_id", Value(std::int32_t{1}));
        buy.Set("episode_id", Value(std::int32_t{1}));
        buy.Set("product_key", Value(r.Data.Key));
        buy.Set("product_num", Value(std::int32_t{2}));
        buy.Set("player_id", Decimal(101));
        // The singular key carries the whole list here, in contrast to the group start, where it
        // holds one text.
        buy.Set("partner_matching_identifier", Texts({"pa-1", "pa-2"}));
        buy.Set("analytics_datas", Value(ServerLogRubyUseData::Make().ToJson()));
        Value list = Map(LocalProductListRequest::ApiId);
        list.Set("player_id", Decimal(101));
        list.Set("partner_matching_identifiers", Texts({"pa-1", "pa-2"}));
        list.Set("drama_id", Decimal(1));
        list.Set("episode_id", Decimal(1));
        cases.push_back({"a purchase", r.packed(), {buy, list, Map("050001")}});
    }
    {
        // Past 15 calls the batch takes an array16 header; the analytics call comes last, as
        // SendRequest appends it.
        ApiIdListRequest r;
        ValueArray maps;
        for (int i = 0; i < 17; ++i) {
            // The ids run from "050010" to "050026". 10 + i keeps two digits throughout, so each
            // id is six characters long.
            r.ApiIdList.push_back("0500" + std::to_string(10 + i));
            maps.push_back(Map(r.ApiIdList.back().c_str()));
        }
        // A batch that is already packed must still accept calls. The append makes 18 of them, so
        // the array16 count has to read 0x0012 afterwards instead of 0x0011.
        ApiBatch direct = r.packed();
        direct.Call(AnalyticsStore::ApiId).Text("json", R"([{"event":"open"}])");
        Value analytics = Map(AnalyticsStore::ApiId);
        analytics.Set("json", Value(R"([{"event":"open"}])"));
        maps.push_back(analytics);
        cases.push_back({"seventeen calls and the analytics", direct, maps});
    }
    {
        // A call of more than 15 keys takes a map16 header while the batch goes on after it.
        ApiBatch direct;
        // With the id this call ends up with 21 entries, so its map16 count is 0x0015. The values
        // run from -10 to 9 and cover both signs.
        ApiCall call = direct.Call("099999");
        Value m = Map("099999");
        for (int i = 0; i < 20; ++i) {
            const std::string key = "k" + std::to_string(i);
            call.Int32(key, i - 10);
            m.Set(key, Value(std::int32_t{i - 10}));
        }
        // The next call must begin right after the last entry of the long one, which fails if
        // widening the header left any position off.
        direct.Call("050001");
        cases.push_back({"a call of twenty keys", direct, {m, Map("050001")}});
    }
    return cases;
}

// Checks each batch three ways: its bytes against the packed maps, its call count, and the maps
// read back from it. The expectations are not fatal, so one bad case does not hide the others.
TEST(ApiBatch, DirectBytesEqualThePackedMapsOfTheSameCalls) {
    for (const Case& c : Cases()) {
        const Value maps(c.maps);
        EXPECT_EQ(c.direct.Body(), MsgPack::Pack(maps)) << c.name;
        EXPECT_EQ(c.direct.Size(), c.maps.size()) << c.name;
        // What logs and reports read of a batch is the maps themselves.
        EXPECT_EQ(Value(c.direct.Maps()), maps) << c.name;
    }
}

// 0x90 is the MessagePack array header for zero elements, so a batch without calls still has a
// body of one byte.
TEST(ApiBatch, AnEmptyBatchIsAnEmptyArray) {
    const ApiBatch batch;
    EXPECT_TRUE(batch.Empty());
    EXPECT_EQ(batch.Body(), std::vector<std::uint8_t>{0x90});
    EXPECT_TRUE(batch.Maps().empty());
}

}  // namespace
