// The chapter end's server calls: the maps the check-point save, the event end and the clear
// pack for every kind; how the clear's answer is read (one entry per player, 32-bit values, a
// missing record); and over loopback against the stand-in: save then clear with the bonus
// granted once per chapter and the ending at the episode's last chapter, a clear answer without
// its record failing, the player data, the save upload sending only dirty records and clearing
// the dirty mark only of records unchanged since they were packed, the two video bonuses, and
// the story rating's server log.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/BonusRecords.h"
#include "api/GroupEpisodeRecords.h"
#include "api/ServerLogger.h"
#include "api/testing/AnswerDocument.h"
#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "app/GameManager.h"
#include "base/ServerLogContext.h"
#include "data/GroupRoomState.h"
#include "data/UserDramaSaveData.h"
#include "data/UserSaveData.h"
#include "data/UserScenarioSaveData.h"
#include "groupplay/GroupScenarioManager.h"
#include "platform/formats/MsgPack.h"

namespace {

using namespace game;
using game::testing::ApiTestServer;
using game::testing::Json;
using game::testing::KeyShape;
using platform::Value;

// The partner list is set even when it is empty, which makes it present but empty. The test of a
// missing list therefore fills its identity by hand.
GroupScenarioIdentity Identity(std::int32_t player, std::vector<std::string> partners) {
    GroupScenarioIdentity identity;
    identity.PlayerId = player;
    identity.PartnerMatchingIdentifiers = std::move(partners);
    return identity;
}

// The sync command trails the command by one, 39 for 40, so mixing up the two fields shows in the
// packed map. The chapter flags hold one number, while the end flags stay empty and must pack as
// the empty text.
UserSaveData SaveAt(std::int32_t chapter, std::int32_t command) {
    UserSaveData save;
    save.DramaId = standin::DemoDramaId;
    save.EpisodeId = 1;
    save.StoryId = 1;
    save.ChapterId = chapter;
    save.CommandId = command;
    save.SyncCommandId = command - 1;
    save.Serial = 3;
    save.SaveSlot = 1;
    save.ChapterFlags.NumericFlags["CFLG_A"] = 2;
    return save;
}

// Written the way KeyShape prints a call: the id, a colon, then the keys in wire order. Moving a
// key in the record breaks the comparison even if all values are right.
const std::string kSaveMap =
    "050020:partner_matching_identifiers,player_id,drama_id,command_id,sync_command_id,episode_id,"
    "chapter_id,serial,chapter_flags,another_act_scenario_ids";
// The extra call of the host kinds, with the flags and branches that the plain save does not
// carry.
const std::string kHostMap = "050022:partner_matching_identifiers,player_id,drama_id,end_flags,chapter_branch_ids";

// shape lists the expected calls in order; an empty list means the kind packs nothing.
struct SaveKindCase {
    const char* name;
    GroupEventType type;
    std::vector<std::string> shape;
};

// Each host kind packs the same save as its plain partner plus one more call. Values outside the
// six kinds pack no call at all, not even the save.
TEST(ChapterEndRecords, ACheckPointPacksTheHostsEndFlagsOnlyForTheHostKinds) {
    const SaveKindCase cases[] = {
        {"SyncCommandHost", GroupEventType::SyncCommandHost, {kSaveMap, kHostMap}},
        {"SyncCommand", GroupEventType::SyncCommand, {kSaveMap}},
        {"ScenarioEndHost", GroupEventType::ScenarioEndHost, {kSaveMap, kHostMap}},
        {"ScenarioEnd", GroupEventType::ScenarioEnd, {kSaveMap}},
        {"GameOverHost", GroupEventType::GameOverHost, {kSaveMap, kHostMap}},
        {"GameOver", GroupEventType::GameOver, {kSaveMap}},
        {"PastTheKinds", static_cast<GroupEventType>(6), {}},
        {"Negative", static_cast<GroupEventType>(-1), {}},
    };
    const UserSaveData save = SaveAt(2, 40);
    for (const SaveKindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept as a value because the request and its batch are temporaries that end with this
        // statement.
        const platform::ValueArray maps =
            GroupEpisodeSaveRequest::From(save, c.type, Identity(9, {"pa-1"})).packed().Maps();
        EXPECT_EQ(KeyShape(maps), c.shape);
        // The two kinds out of range have no first map to look into.
        if (maps.empty()) continue;
        const Value& first = maps[0];
        EXPECT_TRUE(first["player_id"].IsInteger()) << "an integer in the save, decimal text elsewhere";
        EXPECT_EQ(first["player_id"].AsInt(), 9);
        EXPECT_EQ(first["command_id"].AsString(), "40");
        EXPECT_EQ(first["sync_command_id"].AsString(), "39");
        EXPECT_EQ(first["serial"].AsString(), "3");
        // Compared with the flags' own JSON, so the test does not fix how that text is laid out.
        EXPECT_EQ(first["chapter_flags"].AsString(), save.ChapterFlags.ToJson());
        EXPECT_EQ(first["another_act_scenario_ids"].AsString(), "[]");
        if (maps.size() == 2) {
            EXPECT_EQ(maps[1]["end_flags"].AsString(), "") << "a set without numeric flags is the empty text";
            EXPECT_EQ(maps[1]["chapter_branch_ids"].AsString(), "[]");
        }
    }
}

// Fills the record by hand instead of through From, which leaves the flag sets and the partner
// list unset. The two are treated differently: a missing flag set drops its key, while a missing
// partner list keeps its key with an empty array.
TEST(ChapterEndRecords, WithoutFlagSetsTheFlagKeysAreLeftOutAndAMissingPartnerListGoesOutEmpty) {
    GroupEpisodeSaveRequest request;
    request.SaveType = GroupEventType::ScenarioEndHost;
    request.Identity.PlayerId = 4;
    const platform::ValueArray maps = request.packed().Maps();
    // Fatal, because the lines below index both maps.
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_FALSE(maps[0].Find("chapter_flags"));
    EXPECT_FALSE(maps[1].Find("end_flags"));
    EXPECT_TRUE(maps[0]["partner_matching_identifiers"].AsArray().empty());
}

// The event end packs the same save call as a check point and puts its own call behind it. The
// clear is one call on its own.
TEST(ChapterEndRecords, TheEventEndAndTheClearPackTheirMapsInOrder) {
    const UserSaveData save = SaveAt(2, 40);
    for (const bool another : {true, false}) {
        const platform::ValueArray maps =
            GroupEpisodeEventEndRequest::From(save, another, Identity(9, {})).packed().Maps();
        EXPECT_EQ(KeyShape(maps),
                  (std::vector<std::string>{
                      kSaveMap, "050035:partner_matching_identifiers,player_id,drama_id,is_another_act"}));
        ASSERT_EQ(maps.size(), 2u);
        // The flag travels as the text "1" or "0", not as a boolean.
        EXPECT_EQ(maps[1]["is_another_act"].AsString(), another ? "1" : "0");
        EXPECT_TRUE(maps[1]["player_id"].IsInteger());
    }

    GroupEpisodeClearRequest clear;
    clear.drama_id = 5;
    clear.episode_id = 50;
    clear.chapter_id = 2;
    clear.groupScenarioIdentity = Identity(9, {"pa-1"});
    const platform::ValueArray maps = clear.packed().Maps();
    EXPECT_EQ(KeyShape(maps), (std::vector<std::string>{"050030:drama_id,episode_id,chapter_id,player_id,"
                                                        "partner_matching_identifier,analytics_datas"}));
    ASSERT_EQ(maps.size(), 1u);
    // Decimal text in the clear, although the save and the event end send the same player id as an
    // integer.
    EXPECT_EQ(maps[0]["player_id"].AsString(), "9");
    ASSERT_TRUE(maps[0]["partner_matching_identifier"].IsArray()) << "an array under the singular key";
    EXPECT_EQ(maps[0]["partner_matching_identifier"].AsArray()[0].AsString(), "pa-1");
    // Parsing without exceptions turns a bad text into a value that is no object, so the next
    // assertion fails cleanly instead of the test throwing. The ordered type keeps the keys as
    // they stand in the text; the plain one would sort them and make the order check below
    // meaningless.
    const auto log = nlohmann::ordered_json::parse(maps[0]["analytics_datas"].AsString(), nullptr, false);
    ASSERT_TRUE(log.is_object());
    std::vector<std::string> keys;
    for (const auto& [key, value] : log.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"room_id", "avatar_info", "scenario_id", "chapter_id", "page_id",
                                              "is_auto"}));
}

// answer is the server's answer as JSON text, which Json turns into a wire value before it is
// unpacked.
struct ClearAnswerCase {
    const char* name;
    const char* answer;
    const char* read;  // "none", "error", or the lists and the ending
};

// Folds an answer into one line so that the cases can state it as text. An entry for "me" with
// group 2 and count 10 reads "me:2:10;", and an answer without an ending shows 0.
std::string Summary(const GroupEpisodeClearResponse& r) {
    std::string out = "clear=[";
    for (const auto& e : r.ClearBonuses)
        out += e.MatchingIdentifier + ":" + std::to_string(e.AssetGroupId) + ":" + std::to_string(e.AssetNum) + ";";
    out += "] video=[";
    for (const auto& e : r.VideoBonuses)
        out += e.MatchingIdentifier + ":" + std::to_string(e.AssetGroupId) + ":" + std::to_string(e.AssetNum) + ";";
    return out + "] ending=" + std::to_string(r.ClearEnding.EndingId);
}

// Missing parts are tolerated and wrong ones are not. An absent list, identifier or ending reads
// as empty or 0, but an entry without a count, a number sent as text, or a bonus list that is no
// list makes the whole answer an error. An ending record that is not a map counts as absent.
TEST(ChapterEndRecords, TheClearAnswerIsReadEntryByEntryWith32BitValues) {
    const ClearAnswerCase cases[] = {
        {"NoRecord", R"({"050001": {}})", "none"},
        {"NotAMap", R"({"050030": true})", "clear=[] video=[] ending=0"},
        {"EmptyLists", R"({"050030": {"clear_bonuses": [], "video_bonuses": []}})", "clear=[] video=[] ending=0"},
        {"OnePerPlayer",
         R"({"050030": {"clear_bonuses": [{"matching_identifier": "me", "asset_group_id": 2, "asset_num": 10},
                                          {"matching_identifier": "pa", "asset_group_id": 2, "asset_num": 7}],
                        "video_bonuses": [{"matching_identifier": "pa", "asset_group_id": 3, "asset_num": 1}],
                        "clear_ending_info": {"ending_id": 3}}})",
         "clear=[me:2:10;pa:2:7;] video=[pa:3:1;] ending=3"},
        {"NoMatchingIdentifier", R"({"050030": {"clear_bonuses": [{"asset_group_id": 2, "asset_num": 1}]}})",
         "clear=[:2:1;] video=[] ending=0"},
        {"EndingInfoNotAMap", R"({"050030": {"clear_ending_info": 3}})", "clear=[] video=[] ending=0"},
        {"NoAssetCount", R"({"050030": {"clear_bonuses": [{"matching_identifier": "me", "asset_group_id": 2}]}})",
         "error"},
        {"CountAsText",
         R"({"050030": {"video_bonuses": [{"matching_identifier": "me", "asset_group_id": 3, "asset_num": "1"}]}})",
         "error"},
        {"CountPast32Bits",
         R"({"050030": {"clear_bonuses": [{"matching_identifier": "me", "asset_group_id": 2,
                                           "asset_num": 2147483648}]}})",
         "error"},
        {"EndingAsText", R"({"050030": {"clear_ending_info": {"ending_id": "3"}}})", "error"},
        {"EndingPast32Bits", R"({"050030": {"clear_ending_info": {"ending_id": -2147483649}}})", "error"},
        {"BonusesNotAList", R"({"050030": {"clear_bonuses": {"asset_group_id": 2}}})", "error"},
    };
    for (const ClearAnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept in a named variable because the root handed to Unpack belongs to this document.
        const auto document = game::testing::AnswerDocument(Json(c.answer));
        const auto read = GroupEpisodeClearResponse::Unpack(document.Root());
        // The result has two layers. The outer one is false when the answer could not be read, the
        // inner one is empty when the record is missing, and only past both is there a response to
        // sum up.
        if (!read) {
            EXPECT_EQ(std::string("error"), c.read) << read.Message();
        } else if (!*read) {
            EXPECT_EQ(std::string("none"), c.read);
        } else {
            EXPECT_EQ(Summary(**read), c.read);
        }
    }
}

// "me" stands in the list twice, and the lookup must return 10 from the first entry, not 99. An
// identifier without an entry gives a bonus that counts as not granted, so callers need no
// separate check for a missing one.
TEST(ChapterEndRecords, EachPlayerFindsTheFirstEntryUnderItsMatchingIdentifier) {
    GroupEpisodeClearResponse r;
    r.ClearBonuses = {{"pa", 2, 7}, {"me", 2, 10}, {"me", 2, 99}};
    r.VideoBonuses = {{"pa", 3, 1}};
    EXPECT_EQ(r.ClearBonusOf("me").AssetNum, 10);
    EXPECT_EQ(r.ClearBonusOf("pa").AssetNum, 7);
    EXPECT_FALSE(r.ClearBonusOf("stranger").Granted());
    EXPECT_FALSE(r.VideoBonusOf("me").Granted());
    EXPECT_TRUE(r.VideoBonusOf("pa").Granted());
}

// A joined room for the records that carry the identity only inside one.
game::testing::JoinedRoom g_room;

// Adds a game manager and a known user status to the server fixture. Tests measure grants against
// the starting 40 rubies and 2 tickets, and "me-1" is the identifier under which the player's own
// entries come back.
class ChapterEndCalls : public ApiTestServer {
protected:
    void SetUp() override {
        ApiTestServer::SetUp();
        Game = &CreateObject("GameManager").AddComponent<GameManager>();
        // Names the package before any call is made; the story rating later looks up its drama by
        // this package.
        Game->SetPackageName(standin::DemoPackage, true);
        Step();
        Server.WithHandlers([](standin::StandinHandlers& h) {
            h.State().UserStatus.Set("matching_identifier", Value("me-1"));
            h.State().UserStatus.Set("ruby", Value(std::int32_t{40}));
            h.State().UserStatus.Set("ticket", Value(std::int32_t{2}));
        });
        // Comes last, once the manager and the status are in place. A fatal failure in SetUp keeps
        // the test body from running without a session.
        ASSERT_TRUE(Authorize());
    }
    void TearDown() override {
        // One test swaps this process-wide finder for a fixed room. Restoring it here, and not in
        // that test, also covers a test that stops early.
        GroupRoomState::SetFinder([]() -> GroupRoomState* { return GroupScenarioManager::Instance(); });
        ApiTestServer::TearDown();
    }

    // Runs one clear to its end and hands back its answer, or nothing if it failed.
    std::optional<GroupEpisodeClearResponse> Clear(std::int32_t chapter, const GroupScenarioIdentity& identity) {
        std::optional<GroupEpisodeClearResponse> answer;
        const std::string outcome = Run([&](auto ok, auto failed) {
            Api->RequestGroupEpisodeClear(
                standin::DemoDramaId, 1, chapter, identity,
                [&answer, ok](const GroupEpisodeClearResponse& r) {
                    // The response is copied before ok() ends the run, since the reference is only
                    // known to hold during the callback.
                    answer = r;
                    ok();
                },
                failed);
        });
        // Ties the two results together: an answer arrives exactly when the run ended well.
        EXPECT_EQ(outcome == "ok", answer.has_value());
        return answer;
    }
    Value ServerStatus(const char* key) {
        Value v;
        // The value is copied out while the handlers are being visited, so the caller never holds
        // a reference into the server's state.
        Server.WithHandlers([&](standin::StandinHandlers& h) { v = h.State().UserStatus[key]; });
        return v;
    }

    // Points at the component created in SetUp; the fixture does not delete it.
    GameManager* Game = nullptr;
};

// The steps build on each other. The save puts the player at chapter 1, the first clear grants the
// bonus, the second must grant nothing, and the clear of chapter 2 opens the ending that the
// player data then reports.
TEST_F(ChapterEndCalls, TheChapterEndSavesThenClearsAndTheServerGrantsTheOwnBonusOnce) {
    const GroupScenarioIdentity solo = Identity(101, {});
    const UserSaveData save = SaveAt(1, 42);
    EXPECT_EQ(Run([&](auto ok, auto failed) {
                  Api->RequestGroupEpisodeSave(solo, GroupEventType::ScenarioEnd, save, ok, failed);
              }),
              "ok")
        << Log().Tail();
    Server.WithHandlers([](standin::StandinHandlers& h) {
        ASSERT_EQ(h.State().GroupEpisodes.ScenarioSaves[standin::DemoDramaId].size(), 1u);
        const Value& own = h.State().GroupEpisodes.ScenarioSaves[standin::DemoDramaId][0];
        EXPECT_EQ(own["matching_identifier"].AsString(), "me-1");
        // The position was sent as decimal text, but the server keeps it as an integer.
        EXPECT_EQ(own["command_id"].AsInt(), 42);
        EXPECT_EQ(own["chapter_id"].AsInt(), 1);
    });

    const auto first = Clear(1, solo);
    ASSERT_TRUE(first) << Log().Tail();
    EXPECT_EQ(Summary(*first), "clear=[me-1:2:10;] video=[me-1:3:1;] ending=0")
        << "chapter 1 of the demo's two ends no episode";
    // The 40 rubies from SetUp plus the granted 10. After the repeated clear the total must still
    // be 50.
    EXPECT_EQ(ServerStatus("ruby").AsInt(), 50);

    const auto again = Clear(1, solo);
    ASSERT_TRUE(again);
    EXPECT_EQ(Summary(*again), "clear=[] video=[] ending=0") << "a chapter's bonus is granted once";
    EXPECT_EQ(ServerStatus("ruby").AsInt(), 50);

    const auto last = Clear(2, solo);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->ClearEnding.EndingId, 1) << "the episode's last chapter reaches its ending";

    UserScenarioSaveData scenario;
    scenario.DramaID = standin::DemoDramaId;
    // Filled in on purpose: the request below must go out with an empty partner all the same,
    // because this is solo play.
    scenario.PartnerMatchingIdentifier = "pa-9";
    EXPECT_EQ(Run([&](auto ok, auto failed) { Api->RequestGetPlayerData(scenario, ok, failed); }), "ok");
    ASSERT_TRUE(Users->PlayerData);
    EXPECT_EQ(Users->PlayerData->OpenEndingIds, std::vector<std::int32_t>{1});
    EXPECT_TRUE(Users->PlayerData->IsClear);
    const auto asked = Calls("010009");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["partner_matching_identifier"].AsString(), "") << "solo play names no partner";
    EXPECT_EQ(asked[0]["drama_id"].AsString(), std::to_string(standin::DemoDramaId));
    // Looks at the first call of each batch. The player data request is the only one here expected
    // without the version check.
    for (const auto& request : Server.Requests("/api"))
        EXPECT_EQ(request.Header("X-versionCheck"), request.OperationIds[0] == "010009" ? "" : "1");
}

TEST_F(ChapterEndCalls, AGroupClearAnswersEveryPlayerAndAHostSaveCarriesTheEndFlags) {
    // One partner besides the player, so the clear has to return entries for two identifiers.
    const GroupScenarioIdentity group = Identity(101, {"pa-1"});
    UserSaveData save = SaveAt(1, 42);
    // A flag is set so that the end flags are more than the empty text and can be recognised on
    // the server.
    save.EndFlags.NumericFlags["EFLG_B"] = 1;
    EXPECT_EQ(Run([&](auto ok, auto failed) {
                  Api->RequestGroupEpisodeSave(group, GroupEventType::ScenarioEndHost, save, ok, failed);
              }),
              "ok");
    // The host kind sends this extra call, and it must arrive exactly once.
    EXPECT_EQ(Calls("050022").size(), 1u);
    Server.WithHandlers([&](standin::StandinHandlers& h) {
        EXPECT_EQ(h.State().RoomConfirm["player_data"]["end_flags"].AsString(), save.EndFlags.ToJson());
    });
    const auto answer = Clear(1, group);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->ClearBonusOf("me-1").AssetNum, 10);
    // The partner's entry comes back in the same answer as the player's own, and each is found by
    // its identifier.
    EXPECT_EQ(answer->ClearBonusOf("pa-1").AssetNum, 10);
    EXPECT_EQ(answer->VideoBonusOf("pa-1").AssetGroupId, standin::TicketAssetGroup);
}

// Unpacking treats a missing record as "none" and not as an error. The call itself must turn that
// into a failure, or the chapter end would go on without a result.
TEST_F(ChapterEndCalls, AClearAnswerWithoutItsRecordIsAFailure) {
    standin::ScriptedReply reply;
    // The answer is well formed and holds another call's record, so only the absence of the
    // clear's record can make it fail.
    const auto body = platform::formats::MsgPack::Pack(Json(R"({"050001": {"ruby": 1}})"));
    reply.Body = std::string(body.begin(), body.end());
    Server.Script("/api", reply);
    EXPECT_FALSE(Clear(1, Identity(101, {})));
    // The log has to name the missing id, so the cause can be told from a refusal.
    EXPECT_TRUE(Log().Contains("no \"050030\""));

    Server.WithHandlers([](standin::StandinHandlers& h) { h.State().ChapterEnd.RefuseClears = 1; });
    EXPECT_FALSE(Clear(1, Identity(101, {}))) << "a refused clear fails too";
}

// ids lists the expected calls in batch order, leaving out 011002, which the test strips before
// comparing.
struct UploadCase {
    const char* name;
    int save;   // 0 none, 1 clean, 2 dirty
    int drama;  // the same
    std::vector<std::string> ids;  // empty: nothing is sent
};

// The sound settings, 011006, go along whenever a save is passed and something is sent, even if
// the save itself is clean. Without a save they stay out, and two clean records do not cause a
// request just for them.
TEST_F(ChapterEndCalls, TheUploadSendsOnlyDirtyRecordsAndTheSoundSettingsWithAStorySave) {
    const UploadCase cases[] = {
        {"BothClean", 1, 1, {}},
        {"NeitherGiven", 0, 0, {}},
        {"DirtySaveCleanDrama", 2, 1, {"050004", "011006"}},
        {"CleanSaveDirtyDrama", 1, 2, {"050015", "011006"}},
        {"NoSaveDirtyDrama", 0, 2, {"050015"}},
        {"BothDirty", 2, 2, {"050004", "050015", "011006"}},
    };
    for (const UploadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New records for each case, so the marks cleared by the last upload do not carry over.
        Game->LoadedSaveData = std::make_shared<UserSaveData>(SaveAt(1, 7));
        Game->LoadedSaveData->IsDirty = c.save == 2;
        Game->LoadedDramaSaveData = std::make_shared<UserDramaSaveData>();
        Game->LoadedDramaSaveData->DramaId = standin::DemoDramaId;
        // The name differs from case to case, so the server's final copy shows which upload was
        // the last to store it.
        Game->LoadedDramaSaveData->NickName = std::string("Mia-") + c.name;
        Game->LoadedDramaSaveData->IsDirty = c.drama == 2;
        const std::size_t before = Server.Requests("/api").size();
        bool done = false;
        // 0 in the table passes a null pointer, although the game manager still holds a record.
        // "Not given" is thus kept apart from "clean".
        Api->RequestSaveUserData(c.save ? Game->LoadedSaveData.get() : nullptr,
                                 c.drama ? Game->LoadedDramaSaveData.get() : nullptr, [&] { done = true; }, [] {});
        if (c.ids.empty()) {
            // Checked before any Pump: with nothing to send, the success callback has already run
            // inside the call.
            EXPECT_TRUE(done) << "nothing to send succeeds at once";
            // Gives a stray request time to arrive before the count is compared.
            Settle();
            EXPECT_EQ(Server.Requests("/api").size(), before);
            continue;
        }
        ASSERT_TRUE(Pump([&] { return done; })) << Log().Tail();
        const auto requests = Server.Requests("/api");
        // One more request than before: all the calls of an upload share a single batch.
        ASSERT_EQ(requests.size(), before + 1);
        std::vector<std::string> ids = requests.back().OperationIds;
        // Takes 011002 out wherever it appears, so the comparison covers only the calls this
        // upload is about.
        ids.erase(std::remove(ids.begin(), ids.end(), std::string("011002")), ids.end());
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(requests.back().Header("X-ignoreError"), "1");
        // Holds for both records in each case that sends something: a dirty one was cleared by the
        // answer, and a clean one stayed clean.
        EXPECT_FALSE(Game->LoadedSaveData->IsDirty);
        EXPECT_FALSE(Game->LoadedDramaSaveData->IsDirty);
    }
    Server.WithHandlers([](standin::StandinHandlers& h) {
        // The last case of the table sent this name, so its upload is the one left in the store.
        EXPECT_EQ(h.State().Catalogue.DramaSaves[standin::DemoDramaId]["nickname"].AsString(), "Mia-BothDirty");
        EXPECT_EQ(h.State().Catalogue.Saves.count({standin::DemoDramaId, 1, 1}), 1u);
        const Value& sound = h.State().ChapterEnd.SoundSettings;
        // The volumes arrive as texts, not as numbers.
        EXPECT_TRUE(sound["systemvol"].IsString());
        EXPECT_TRUE(sound["appvol"].IsString());
    });
}

// meanwhile changes or replaces the loaded records while the upload is under way. The two flags
// say which mark must survive the answer.
struct ChangeCase {
    const char* name;
    std::function<void(GameManager&)> meanwhile;  // between the upload and its answer
    bool saveStaysDirty;
    bool dramaStaysDirty;
};

// Clearing the mark blindly would lose a change made while the request was out, since it would
// never be uploaded. Each record is judged on its own, so a change to one must not keep the other
// dirty.
TEST_F(ChapterEndCalls, TheUploadClearsTheDirtyMarkOnlyOfRecordsUnchangedSinceItPackedThem) {
    const ChangeCase cases[] = {
        {"NothingChanged", [](GameManager&) {}, false, false},
        {"TheSaveMovedOn", [](GameManager& g) { g.LoadedSaveData->CommandId = 8; }, true, false},
        {"TheFlagsChanged", [](GameManager& g) { g.LoadedSaveData->Data.NumericFlags["F"] = 1; }, true, false},
        {"TheNameChanged", [](GameManager& g) { g.LoadedDramaSaveData->NickName = "Rin"; }, false, true},
        {"AnotherDramaLoaded",
         [](GameManager& g) {
             // A different drama under the same nickname, so the name alone must not pass for
             // "unchanged".
             auto other = std::make_shared<UserDramaSaveData>();
             other->DramaId = 2;
             other->NickName = "Mia";
             other->IsDirty = true;
             // The swap lets go of the record that was packed, so the code handling the answer
             // cannot rely on the pointer it was given.
             g.LoadedDramaSaveData = other;
         },
         false, true},
        {"AnotherSaveLoaded",
         [](GameManager& g) {
             auto other = std::make_shared<UserSaveData>(SaveAt(2, 3));
             other->IsDirty = true;
             g.LoadedSaveData = other;
         },
         true, false},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with two new dirty records at the same position.
        Game->LoadedSaveData = std::make_shared<UserSaveData>(SaveAt(1, 7));
        Game->LoadedSaveData->IsDirty = true;
        Game->LoadedDramaSaveData = std::make_shared<UserDramaSaveData>();
        Game->LoadedDramaSaveData->DramaId = standin::DemoDramaId;
        Game->LoadedDramaSaveData->NickName = "Mia";
        Game->LoadedDramaSaveData->IsDirty = true;
        bool done = false;
        Api->RequestSaveUserData(Game->LoadedSaveData.get(), Game->LoadedDramaSaveData.get(), [&] { done = true; },
                                 [] {});
        // Runs after the upload was packed and before Pump delivers its answer. Moved one line up,
        // the changes would simply be part of the upload.
        c.meanwhile(*Game);
        ASSERT_TRUE(Pump([&] { return done; })) << Log().Tail();
        // Reads whatever is loaded now. In the two swap cases that is the new record, whose own
        // dirty mark must be left alone.
        EXPECT_EQ(Game->LoadedSaveData->IsDirty, c.saveStaysDirty);
        EXPECT_EQ(Game->LoadedDramaSaveData->IsDirty, c.dramaStaysDirty);
    }
}

// Both marks must survive a refusal, so that a later upload still sends these records.
TEST_F(ChapterEndCalls, AFailedUploadLeavesBothRecordsDirty) {
    Game->LoadedSaveData = std::make_shared<UserSaveData>(SaveAt(1, 7));
    Game->LoadedSaveData->IsDirty = true;
    Game->LoadedDramaSaveData = std::make_shared<UserDramaSaveData>();
    Game->LoadedDramaSaveData->IsDirty = true;
    standin::ScriptedReply refused;
    // The reply is marked as refused through its status, which the upload has to treat as a
    // failure.
    refused.XStatus = "2";
    Server.Script("/api", refused);
    EXPECT_EQ(Run([&](auto ok, auto failed) {
                  Api->RequestSaveUserData(Game->LoadedSaveData.get(), Game->LoadedDramaSaveData.get(), ok, failed);
              }),
              "failed");
    EXPECT_TRUE(Game->LoadedSaveData->IsDirty);
    EXPECT_TRUE(Game->LoadedDramaSaveData->IsDirty);
    EXPECT_TRUE(Dialogs().empty()) << "the upload shows no dialog";
}

// The two bonus calls report their grant in the same way but differ in what follows. The video
// bonus brings a user status that the client applies; the ticket bonus changes only the server's
// count.
TEST_F(ChapterEndCalls, TheVideoBonusesReportTheirGrantAndOnlyTheVideoBonusAppliesTheStatus) {
    std::vector<std::string> got;
    auto grant = [&](std::int32_t group, std::int32_t num) {
        // Notes a grant as group and count, so one of group 3 and number 1 reads "3/1".
        got.push_back(std::to_string(group) + "/" + std::to_string(num));
    };
    EXPECT_EQ(Run([&](auto ok, auto failed) {
                  Api->RequestVideoBonus(
                      [&, ok](std::int32_t g, std::int32_t n) {
                          grant(g, n);
                          ok();
                      },
                      failed);
              }),
              "ok");
    // The 2 tickets from SetUp plus the one granted.
    EXPECT_EQ(Users->UserStatus().Ticket, 3) << "the grant's user status is applied";
    const auto video = Calls("050018");
    ASSERT_EQ(video.size(), 1u);
    // An integer in this call, and 0 because no room has been joined.
    EXPECT_TRUE(video[0]["player_id"].IsInteger());
    EXPECT_EQ(video[0]["player_id"].AsInt(), 0);
    EXPECT_FALSE(video[0].Find("partner_matching_identifiers")) << "outside a room no partners";
    EXPECT_EQ(nlohmann::json::parse(video[0]["analytics_datas"].AsString())["is_situation"], 22);

    EXPECT_EQ(Run([&](auto ok, auto failed) {
                  Api->RequestScenarioTicketBonusAdRequest(
                      5, 50, 2,
                      [&, ok](std::int32_t g, std::int32_t n) {
                          grant(g, n);
                          ok();
                      },
                      failed);
              }),
              "ok");
    EXPECT_EQ(got, (std::vector<std::string>{"3/1", "3/1"}));
    EXPECT_EQ(Users->UserStatus().Ticket, 3) << "the ticket bonus brings no user status";
    // The server has now granted twice, 2 + 1 + 1, while the client still shows 3 until a status
    // reaches it.
    EXPECT_EQ(ServerStatus("ticket").AsInt(), 4);
    const auto ticket = Calls("050021");
    ASSERT_EQ(ticket.size(), 1u);
    // All three positions of the ticket bonus go out as decimal text.
    EXPECT_EQ(ticket[0]["drama_id"].AsString(), "5");
    EXPECT_EQ(ticket[0]["episode_id"].AsString(), "50");
    EXPECT_EQ(ticket[0]["chapter_id"].AsString(), "2");
    EXPECT_EQ(nlohmann::json::parse(ticket[0]["analytics_datas"].AsString())["is_situation"], 21);
    // Kept in a variable because last refers to an element of this list.
    const auto requests = Server.Requests("/api");
    const auto& last = requests.back();
    // The referrer is empty on the desktop, and an empty header is not sent.
    for (const char* header : {"X-appVersion", "X-osType", "X-versionCheck", "X-packagename"})
        EXPECT_TRUE(last.HasHeader(header)) << header;
    EXPECT_EQ(last.Header("X-versionCheck"), "1");
}

// outcome is either "failed" or the reported grant as group and count. statusApplied tells whether
// the tickets sent along take effect.
struct GrantAnswerCase {
    const char* name;
    const char* answer;
    const char* outcome;  // "failed" or the group and count reported
    bool statusApplied;
};

// A missing grant and a broken one are different things: the first still succeeds and reports 0/0,
// the second fails. In neither case is the accompanying user status applied, although all four
// answers carry one.
TEST_F(ChapterEndCalls, AVideoBonusAnswerWithoutAGrantReportsNothingGrantedAndABadGrantFails) {
    const GrantAnswerCase cases[] = {
        {"NoGrant", R"({"050001": {"ticket": 9}})", "0/0", false},
        {"Grant", R"({"050018": {"asset_group_id": 1, "asset_num": 3}, "050001": {"ticket": 9}})", "1/3", true},
        {"CountAsText", R"({"050018": {"asset_group_id": 1, "asset_num": "3"}, "050001": {"ticket": 9}})", "failed",
         false},
        {"NoCount", R"({"050018": {"asset_group_id": 1}, "050001": {"ticket": 9}})", "failed", false},
    };
    for (const GrantAnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set back in each round, so that 9 can only come from this case's answer.
        Users->UserStatus().Ticket = 2;
        standin::ScriptedReply reply;
        const auto body = platform::formats::MsgPack::Pack(Json(c.answer));
        reply.Body = std::string(body.begin(), body.end());
        Server.Script("/api", reply);
        std::string got;
        const std::string outcome = Run([&](auto ok, auto failed) {
            Api->RequestVideoBonus(
                [&got, ok](std::int32_t g, std::int32_t n) {
                    got = std::to_string(g) + "/" + std::to_string(n);
                    ok();
                },
                failed);
        });
        // The success callback fills got, so a run that ended in neither callback leaves it empty
        // and matches no case.
        EXPECT_EQ(outcome == "failed" ? outcome : got, c.outcome);
        EXPECT_EQ(Users->UserStatus().Ticket, c.statusApplied ? 9 : 2);
    }
}

// The identity set on the game is used only while the room finder returns a joined room. The test
// first checks it inside one, then takes the room away and leaves the identity in place.
TEST_F(ChapterEndCalls, InAJoinedRoomTheBonusCallsCarryThePlayerAndPartners) {
    Game->GroupScenarioIdentity = Identity(9, {"p1"});
    // The finder is a lambda without captures, which is possible because the room is a variable of
    // the namespace.
    GroupRoomState::SetFinder([]() -> GroupRoomState* { return &g_room; });
    const BonusIdentity inRoom = BonusIdentity::Current();
    EXPECT_EQ(inRoom.PlayerId, 9);
    ASSERT_TRUE(inRoom.PartnerMatchingIdentifiers);
    EXPECT_EQ(*inRoom.PartnerMatchingIdentifiers, std::vector<std::string>{"p1"});
    EXPECT_EQ(Run([&](auto ok, auto failed) {
                  Api->RequestVideoBonus([ok](std::int32_t, std::int32_t) { ok(); }, failed);
              }),
              "ok");
    const auto video = Calls("050018");
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0]["player_id"].AsInt(), 9);
    EXPECT_EQ(video[0]["partner_matching_identifiers"].AsArray().at(0).AsString(), "p1");
    // The analytics text has to name the joined room as well, not only the call's own keys.
    EXPECT_EQ(nlohmann::json::parse(video[0]["analytics_datas"].AsString())["room_id"], "abc");

    // Finding no room is enough to drop the player and the partners, even though the game still
    // holds both. TearDown puts the real finder back.
    GroupRoomState::SetFinder([]() -> GroupRoomState* { return nullptr; });
    const BonusIdentity outside = BonusIdentity::Current();
    EXPECT_EQ(outside.PlayerId, 0) << "the identity goes only into a room";
    EXPECT_FALSE(outside.PartnerMatchingIdentifiers);
}

// The rating needs the drama's id, which is looked up through the package name. The first attempt
// therefore sends nothing, and the same call is logged once a matching drama is stored.
TEST_F(ChapterEndCalls, TheStoryRatingIsLoggedWithThePlayersIdentityOnlyWhenTheDramaIsKnown) {
    ServerLogger::LogStoryEvaluate(4);
    // Lets any request go out first, so the empty list below means that none was made.
    Settle();
    EXPECT_TRUE(Calls("011008").empty()) << "no drama record of the package";

    DramaMasterData drama;
    drama.DramaId = standin::DemoDramaId;
    // Matches the package given to the game manager in SetUp; this is what makes the drama
    // findable.
    drama.PackageName = standin::DemoPackage;
    Master->SetDramaMasterData(std::move(drama));
    Game->GroupScenarioIdentity = Identity(101, {"pa-1"});
    ServerLogger::LogStoryEvaluate(4);
    Settle();
    const auto logs = Calls("011008");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["log_type"].AsString(), "story_evaluate");
    // The log carries the drama and player ids as integers.
    EXPECT_EQ(logs[0]["drama_id"].AsInt(), standin::DemoDramaId);
    EXPECT_EQ(logs[0]["player_id"].AsInt(), 101);
    EXPECT_EQ(logs[0]["partner_matching_identifiers"].AsArray().at(0).AsString(), "pa-1");
    // The ordered type matters for the last check: sorted keys would put "evaluation" ahead of
    // "room_id" whatever the text says.
    const auto data = nlohmann::ordered_json::parse(logs[0]["data"].AsString());
    EXPECT_EQ(data["evaluation"], 4);
    EXPECT_EQ(data.begin().key(), "room_id") << "the base fields come first";
}

}  // namespace
