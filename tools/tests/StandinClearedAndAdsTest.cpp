// The seed's house ads and the cleared demo, straight through the stand-in's handlers: the ads'
// pictures named as addresses of the server's own store and found in the seed's store folder,
// their texts in the seed's text table; every user of a cleared server, the seeded one and a new
// one, lands on the title (ending 1 reached and new, no save), and a start over followed by the
// first chapter's start makes the solo login resume the story from its beginning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tools/standin/StandinGroupEpisode.h"
#include "tools/standin/StandinHandlers.h"
#include "tools/tests/HandlerBatch.h"

namespace {

using platform::Value;
using standin_test::CallMap;
using standin_test::HandlerBatch;

const std::filesystem::path kSeed = std::filesystem::path(SORVANE_SOURCE_DIR) / "tools/standin/seed";

std::set<std::string> SeedTextKeys() {
    std::ifstream file(kSeed / "i18n_1.json");
    std::stringstream text;
    text << file.rdbuf();
    bool ok = false;
    const Value pairs = standin::StandinHandlers::FromJson(text.str(), ok);
    std::set<std::string> keys;
    if (ok && pairs.IsArray())
        for (const Value& pair : pairs.AsArray()) keys.insert(pair.At(0).AsString());
    return keys;
}

TEST(StandinSeedAds, NamePicturesOfTheServersStoreAndTextsOfTheTable) {
    standin::StandinHandlers h;
    ASSERT_TRUE(h.Seed(kSeed).Ok());
    h.State().Catalogue.StoreBaseUrl = "http://127.0.0.1:4242";
    HandlerBatch user;
    const Value ads = user.Call(h, CallMap("010004", {}))["010004"]["dramas"];
    ASSERT_TRUE(ads.IsArray());
    ASSERT_EQ(ads.Size(), 3u);
    const std::set<std::string> texts = SeedTextKeys();
    int weights = 0;
    int withoutPackage = 0;
    for (const Value& ad : ads.AsArray()) {
        const std::string image = ad["image"].AsString();
        SCOPED_TRACE(image);
        const std::string prefix = "http://127.0.0.1:4242/store/";
        ASSERT_EQ(image.rfind(prefix, 0), 0u) << "an address of the server's store";
        std::ifstream picture(kSeed / "store" / image.substr(prefix.size()), std::ios::binary);
        std::string signature(8, '\0');
        ASSERT_TRUE(picture.read(signature.data(), 8)) << "the picture is in the seed's store folder";
        EXPECT_EQ(signature, std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(ad["url"].AsString().rfind("https://", 0), 0u);
        EXPECT_TRUE(texts.count(ad["title_key"].AsString())) << ad["title_key"].AsString();
        EXPECT_TRUE(texts.count(ad["detail_key"].AsString())) << ad["detail_key"].AsString();
        EXPECT_GT(ad["weight"].AsInt(), 0);
        weights += ad["weight"].AsInt();
        if (ad["package_name"].AsString().empty()) ++withoutPackage;
    }
    EXPECT_GT(weights, 0);
    EXPECT_EQ(withoutPackage, 1);
    // The kept list is unchanged: the address is made for each answer.
    EXPECT_EQ(h.State().Login.AdUrls["dramas"].At(0)["image"].AsString().rfind("/store/", 0), 0u);
}

Value SoloRoomConfirm(HandlerBatch& user, standin::StandinHandlers& h) {
    return user.Call(h, CallMap("010008", {{"drama_id", Value("1")},
                                           {"app_version", Value("1.0.0")},
                                           {"os_type", Value("1")}}))["010008"];
}

TEST(StandinCleared, EveryUserLandsOnTheTitleUntilAStartOver) {
    standin::StandinHandlers h;
    ASSERT_TRUE(h.Seed(kSeed).Ok());
    h.State().UsersByLogin = true;
    standin::ClearDemoForEveryUser(h.State());
    for (const char* login : {"seeded", "newcomer"}) {
        SCOPED_TRACE(login);
        const auto granted =
            h.Token(std::string("grant_type=password&client_id=2&username=") + login + "&password=p");
        EXPECT_NE(granted.Body.find("\"is_init\":1"), std::string::npos) << "known to the server";
        HandlerBatch user(login);
        EXPECT_EQ(
            user.Call(h, CallMap("010001", {{"account_id", Value("device")}}))["010001"]["is_finish_tutorial"]
                .AsInt(),
            1);
        const Value confirm = SoloRoomConfirm(user, h);
        EXPECT_EQ(confirm["player_data"]["is_clear"].AsInt(), 1);
        EXPECT_FALSE(confirm["is_exist_scenario_save_data"].AsBool(true)) << "no save: the title";
        const Value player = user.Call(h, CallMap("010009", {{"drama_id", Value("1")}}))["010009"];
        ASSERT_TRUE(player["open_ending_ids"].IsArray());
        ASSERT_EQ(player["open_ending_ids"].Size(), 1u);
        EXPECT_EQ(player["open_ending_ids"].At(0).AsInt(), 1);
        EXPECT_EQ(player["is_ending_new"].AsInt(), 1);
    }

    // The new game: the start over, then the first chapter's start, as the title page sends them.
    HandlerBatch user("seeded");
    const std::int32_t playerId = SoloRoomConfirm(user, h)["player_data"]["player_id"].AsInt();
    // A save left further on by an earlier play.
    ASSERT_TRUE(h.WithUser("seeded", [](standin::StandinState& s) {
        standin::MoveOwnScenarioSave(s, standin::DemoDramaId, 1, 2);
    }));
    ASSERT_TRUE(
        user.Call(h, CallMap("050032", {{"partner_matching_identifiers", Value(platform::ValueArray{})},
                                        {"player_id", Value(playerId)},
                                        {"drama_id", Value("1")},
                                        {"episode_id", Value("1")}}))["050032"]
            .AsBool());
    std::int32_t chapter = 0;
    ASSERT_TRUE(h.WithUser("seeded", [&](standin::StandinState& s) {
        if (const Value* own = standin::OwnScenarioSave(s, standin::DemoDramaId))
            chapter = (*own)["chapter_id"].AsInt();
    }));
    EXPECT_EQ(chapter, 1) << "the story starts again from its beginning";
    ASSERT_TRUE(user.Call(h, CallMap("050031", {{"drama_id", Value("1")},
                                                {"episode_id", Value("1")},
                                                {"chapter_id", Value("1")},
                                                {"analytics_datas", Value("{}")}}))["050031"]
                    .AsBool());
    EXPECT_TRUE(SoloRoomConfirm(user, h)["is_exist_scenario_save_data"].AsBool(false))
        << "the next login resumes the story in place of the title";
}

}  // namespace
