// The group episode start: which maps its batch packs for an ending, a fresh start and a
// resume, with and without an identity; over loopback, the answer's drama record, user status,
// player data and both players' scenario saves are applied before the caller hears of it, the
// chapter start is logged after, and a malformed scenario save applies nothing.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/GroupEpisodeRecords.h"
#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "app/GameManager.h"
#include "data/UserProfileRecord.h"

namespace {

using namespace game;
using game::testing::ApiTestServer;
using game::testing::Json;
using game::testing::KeyShape;
using platform::Value;

constexpr const char* kPackage = "net.sorvane.demo";

// Player 101 with the single partner pa-1. The packing checks and the loopback tests both expect
// these exact values.
GroupScenarioIdentity WithPartner() {
    GroupScenarioIdentity identity;
    identity.PlayerId = 101;
    identity.PartnerMatchingIdentifiers = std::vector<std::string>{"pa-1"};
    return identity;
}

// An ending of 0 means no ending is asked for. Each entry of shape stands for one map in batch
// order, written as its id, a colon and its other keys.
struct PackCase {
    const char* name;
    std::int32_t ending;
    bool resume;
    bool identity;
    std::vector<std::string> shape;
};

class GroupEpisodeStartPacking : public ::testing::TestWithParam<PackCase> {};

TEST_P(GroupEpisodeStartPacking, PacksTheMapsOfItsKind) {
    const PackCase& c = GetParam();
    GroupEpisodeStartRequest request;
    request.DramaId = 7;
    request.EpisodeId = 2;
    request.ChapterId = 3;
    request.EndingId = c.ending;
    request.IsResume = c.resume;
    if (c.identity) request.groupScenarioIdentity = WithPartner();
    const platform::ValueArray maps = request.packed().Maps();
    EXPECT_EQ(KeyShape(maps), c.shape);
    // Ids are strings in each of these maps, unlike the event begin 050034, which sends player_id
    // as an integer.
    for (const Value& map : maps) {
        for (const auto& [key, value] : *map.GetMap()) {
            const std::string k = key.ToString();
            if (k == "drama_id" || k == "episode_id" || k == "chapter_id" || k == "ending_id" ||
                k == "player_id") {
                EXPECT_TRUE(value.IsString())
                    << map["id"].AsString() << " " << k << " goes out as decimal text";
            }
        }
    }
    if (c.ending != 0) {
        EXPECT_EQ(maps[0]["ending_id"].AsString(), std::to_string(c.ending));
    }
    // These positions rest on the order of the maps: 050019 comes last and carries the player id,
    // and 010009 just before it names the partner as a plain string where the other maps hold a
    // list.
    if (c.identity) {
        EXPECT_EQ(maps.back()["player_id"].AsString(), "101");
        EXPECT_EQ(maps[maps.size() - 2]["partner_matching_identifier"].AsString(), "pa-1");
    }
    // A resume without an ending starts with 020001, so the prefix test skips it. The record is a
    // JSON document inside a string, and parsing without exceptions turns bad text into a value
    // that the is_object check rejects.
    if (maps[0]["id"].AsString().rfind("0500", 0) == 0 && maps[0].Find("analytics_datas")) {
        const auto log = nlohmann::json::parse(maps[0]["analytics_datas"].AsString(), nullptr, false);
        ASSERT_TRUE(log.is_object());
        EXPECT_EQ(log["avatar_info"].size(), 3u);
        EXPECT_EQ(log["is_auto"], 1);
    }
}

// The maps that follow the first one when there is no identity. This must stay defined above
// kPackCases, whose initializer reads it through WithFirst; within one file, such objects are
// initialized in order of definition.
const std::vector<std::string> kTail = {"020001:package_name", "050001:", "080001:drama_id,episode_id",
                                        "010009:drama_id", "050019:drama_id"};
std::vector<std::string> WithFirst(std::string first) {
    std::vector<std::string> out{std::move(first)};
    out.insert(out.end(), kTail.begin(), kTail.end());
    return out;
}

// The ending is looked at before the resume flag: ending 4 with resume true still leads with
// 050033. With ending 0 the flag decides: a fresh start leads with 050031 and has six maps, a
// resume has just the five of kTail. An identity adds keys to some maps but none to 020001 and
// 050001, so that case spells out its whole shape.
const PackCase kPackCases[] = {
    {"EndingEvenWhenResuming", 4, true, false,
     WithFirst("050033:drama_id,episode_id,ending_id,analytics_datas")},
    {"FreshStart", 0, false, false, WithFirst("050031:drama_id,episode_id,chapter_id,analytics_datas")},
    {"ResumeHasNoFirstMap", 0, true, false, kTail},
    {"IdentityEverywhere",
     0,
     false,
     true,
     {"050031:drama_id,episode_id,chapter_id,player_id,partner_matching_identifiers,analytics_datas",
      "020001:package_name", "050001:", "080001:drama_id,episode_id,player_id,partner_matching_identifiers",
      "010009:partner_matching_identifier,drama_id",
      "050019:drama_id,player_id,partner_matching_identifiers"}},
};
// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(GroupEpisode, GroupEpisodeStartPacking, ::testing::ValuesIn(kPackCases),
                         [](const auto& param) { return std::string(param.param.name); });

class GroupEpisodeApiTest : public ApiTestServer {
protected:
    void SetUp() override {
        ApiTestServer::SetUp();
        Game = &CreateObject("GameManager").AddComponent<GameManager>();
        Game->SetPackageName(kPackage, true);
        Step();
        // The user's matching identifier me-1 is what marks Ann's save as the own one and leaves
        // Bo's as the partner's. The other fields of the two saves are equal except for the
        // character, which the tests use to tell them apart.
        Server.WithHandlers([](standin::StandinHandlers& h) {
            h.State().UserStatus.Set("matching_identifier", Value("me-1"));
            h.State().UserStatus.Set("ruby", Value(std::int32_t{42}));
            h.State().GroupEpisodes.ScenarioSaves[standin::DemoDramaId] = {
                Json(R"({"matching_identifier": "me-1", "chara_name": "Ann", "chara_resource_id": "c01,l2",
                         "episode_id": 1, "chapter_id": 2, "command_id": 5, "sync_command_id": 4,
                         "story_id": 1, "serial": 1, "chapter_flags": ""})"),
                Json(R"({"matching_identifier": "pa-1", "chara_name": "Bo", "chara_resource_id": "c02,l1",
                         "episode_id": 1, "chapter_id": 2, "command_id": 5, "sync_command_id": 4,
                         "story_id": 1, "serial": 1, "chapter_flags": ""})")};
        });
        ASSERT_TRUE(Authorize());
    }
    // Returns "none" if neither callback came while pumping. Settling after the callback gives the
    // chapter log time to reach the server, while logsAtSuccess keeps the number seen inside the
    // callback.
    std::string Start(bool resume) {
        std::string outcome = "none";
        Api->RequestGroupEpisodeStart(
            standin::DemoDramaId, 1, 2, 0, WithPartner(), resume,
            [&] {
                outcome = "ok";
                logsAtSuccess = Logs().size();
            },
            [&] { outcome = "failed"; });
        Pump([&] { return outcome != "none"; });
        Settle();
        return outcome;
    }
    std::vector<Value> Logs() {
        std::vector<Value> out;
        Server.WithHandlers([&](standin::StandinHandlers& h) { out = h.State().GroupEpisodes.Logs; });
        return out;
    }
    GameManager* Game = nullptr;
    std::size_t logsAtSuccess = 0;
};

// Ann and c02 show that each save landed on its own side, c02 being the part of "c02,l1" before
// the comma. In the log, page_id 5 is the save's command_id, not its sync_command_id of 4.
TEST_F(GroupEpisodeApiTest, TheAnswerIsAppliedBeforeTheCallerAndTheStartIsLoggedAfter) {
    ASSERT_EQ(Start(true), "ok") << Log().Tail();
    ASSERT_TRUE(Master->GetDramaMasterData(standin::DemoDramaId));
    EXPECT_EQ(Users->UserStatus().Ruby, 42);
    ASSERT_TRUE(Users->UserScenarioSaveDataIndividual);
    EXPECT_EQ(Users->UserScenarioSaveDataIndividual->CharaName, "Ann");
    ASSERT_TRUE(Users->PartnerUserScenarioSaveDataIndividual);
    EXPECT_EQ(Users->PartnerUserScenarioSaveDataIndividual->GetCharacterId(), "c02");
    ASSERT_TRUE(Users->PlayerData);
    EXPECT_EQ(Users->PlayerData->PlayerId, 101);

    EXPECT_EQ(logsAtSuccess, 0u) << "the log goes out after the caller was told";
    const auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["log_type"].AsString(), "story_chapter_start");
    EXPECT_EQ(logs[0]["drama_id"].AsInt(), standin::DemoDramaId);
    EXPECT_EQ(logs[0]["player_id"].AsInt(), 0) << "the game manager holds no identity";
    const auto data = nlohmann::json::parse(logs[0]["data"].AsString(), nullptr, false);
    ASSERT_TRUE(data.is_object());
    EXPECT_EQ(data["chapter_id"], "2") << "the own scenario save's chapter, no save being loaded";
    EXPECT_EQ(data["page_id"], "5");
}

// The bad save is added behind two good ones, and its chapter id is a word where a number belongs.
// That neither Ann's save nor the ruby balance arrives shows that the whole answer is read before
// any part of it is applied.
TEST_F(GroupEpisodeApiTest, AMalformedScenarioSaveAppliesNothing) {
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.State().GroupEpisodes.ScenarioSaves[standin::DemoDramaId].push_back(
            Json(R"({"matching_identifier": "pa-2", "chapter_id": "two"})"));
    });
    ASSERT_EQ(Start(true), "failed");
    EXPECT_FALSE(Master->GetDramaMasterData(standin::DemoDramaId));
    EXPECT_NE(Users->UserStatus().Ruby, 42);
    EXPECT_FALSE(Users->UserScenarioSaveDataIndividual);
    EXPECT_TRUE(Logs().empty());
}

// Erasing the first save removes Ann's, the own one. The second start must therefore clear the own
// save left by the first, and still recognise Bo's as the partner's although it now stands first
// in the list.
TEST_F(GroupEpisodeApiTest, ARecordTheAnswerLacksIsNotKeptFromAnEarlierStart) {
    ASSERT_EQ(Start(true), "ok");
    ASSERT_TRUE(Users->UserScenarioSaveDataIndividual);
    Server.WithHandlers([](standin::StandinHandlers& h) {
        auto& saves = h.State().GroupEpisodes.ScenarioSaves[standin::DemoDramaId];
        saves.erase(saves.begin());
    });
    ASSERT_EQ(Start(true), "ok");
    EXPECT_FALSE(Users->UserScenarioSaveDataIndividual);
    EXPECT_TRUE(Users->PartnerUserScenarioSaveDataIndividual);
}

}  // namespace
