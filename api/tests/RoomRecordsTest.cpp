// The room confirmation "010008" in its solo and group forms and the avatar choice "010010":
// their maps go out with the wire kinds the server reads (player id an integer, drama id
// decimal text, only the group form with player and partners), the confirmation answer is read
// key by key with its odd kinds, and a wrong kind or a missing player record leaves the user
// data as it was; all run against the stand-in server on loopback, the group form against its
// version check and same-user check.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "api/RoomRecords.h"
#include "api/testing/AnswerDocument.h"
#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "tools/standin/StandinHandlers.h"

namespace {

using namespace game;
using game::testing::Json;

std::string Packed(const ApiRequestBase& r) { return platform::Value(r.packed().Maps()).ToString(); }

TEST(RoomRecords, SoloConfirmAndAvatarChoicePackTheirKeysInOrder) {
    RoomConfirmSoloRequest confirm;
    confirm.drama_id = -7;
    confirm.app_version = "1.2.0";
    confirm.os_type = "2";
    EXPECT_EQ(Packed(confirm), R"([{"id":"010008","drama_id":"-7","app_version":"1.2.0","os_type":"2"}])");

    RoomConfirmRequest group;
    group.GroupScenarioIdentity.PlayerId = 101;
    group.drama_id = -7;
    group.app_version = "1.2.0";
    group.os_type = "2";
    group.partner_app_version = "1.1.0";
    group.partner_os_type = "1";
    const std::string tail = R"("player_id":101,"drama_id":"-7","app_version":"1.2.0","os_type":"2",)"
                             R"("partner_app_version":"1.1.0","partner_os_type":"1"}])";
    EXPECT_EQ(Packed(group), R"([{"id":"010008","partner_matching_identifiers":[],)" + tail)
        << "the group form has the solo form's id, and the player and partners besides";
    group.GroupScenarioIdentity.PartnerMatchingIdentifiers = std::vector<std::string>{"p1"};
    EXPECT_EQ(Packed(group), R"([{"id":"010008","partner_matching_identifiers":["p1"],)" + tail);

    AvatarChoiceRequest avatar;
    avatar.GroupScenarioIdentity.PlayerId = 101;
    avatar.drama_id = 7;
    avatar.chara_name = "Mia";
    avatar.charaResource.LookId = "style_0";
    const std::string head = R"([{"id":"010010","partner_matching_identifiers":[],"player_id":101,)"
                             R"("drama_id":"7","chara_name":"Mia","chara_resource_id":",style_0")";
    EXPECT_EQ(Packed(avatar), head + "}]") << "no list and no log record: an empty list, no analytics";
    avatar.GroupScenarioIdentity.PartnerMatchingIdentifiers = std::vector<std::string>{"p1", "p2"};
    avatar.log_data =
        ServerLogAvatarSelectData{std::string("42"), {std::string("c1"), std::nullopt, std::string("Mia")}};
    EXPECT_EQ(
        Packed(avatar),
        R"([{"id":"010010","partner_matching_identifiers":["p1","p2"],"player_id":101,"drama_id":"7",)"
        R"("chara_name":"Mia","chara_resource_id":",style_0","analytics_datas":)"
        R"("{\"room_id\":\"42\",\"avatar_info\":{\"character\":\"c1\",\"look\":\"\",\"name\":\"Mia\"}}"}])");
}

class RoomConfirmUnpack : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        Users = &CreateObject("GlobalScene").AddComponent<UserDataManager>();
        Step();
    }
    UserDataManager* Users = nullptr;
};

TEST_F(RoomConfirmUnpack, ReadsEachKeyWithItsWireKind) {
    struct Case {
        const char* name;
        const char* answer;
        bool ok;
        const char* expected;  // player id, clear, new, endings, save flag, error kind, target, texts
    };
    const Case cases[] = {
        {"no 010008 entry", R"({"050001": {}})", true, "none save=0 error=none"},
        {"the whole record",
         R"({"010008": {"player_data": {"player_id": 101, "end_flags": "{\"EFLG_A\":2}",
             "chapter_flags": "{\"B\":1}", "is_clear": 1, "is_ending_new": 0, "open_ending_ids": [3, 5],
             "other": "x"}, "is_exist_scenario_save_data": true}})",
         true, "101 clear=1 new=0 endings=3,5 EFLG_A=2 B=1 save=1 error=none"},
        {"only 1 is a set flag", R"({"010008": {"player_data": {"is_clear": 2, "is_ending_new": 1}}})", true,
         "0 clear=0 new=1 endings= EFLG_A=0 B=0 save=0 error=none"},
        {"endings that are no array are skipped",
         R"({"010008": {"player_data": {"player_id": 4, "open_ending_ids": 9}}})", true,
         "4 clear=0 new=0 endings= EFLG_A=0 B=0 save=0 error=none"},
        {"both error kinds: the last read wins, target and texts stay",
         R"({"010008": {"error": {"version_check": {"error_type": 2},
             "same_user": {"title_i18n_key": "T", "desc_i18n_key": "D"}}}})",
         true, "none save=0 error=2 target=2 T/D"},
        {"a version error alone", R"({"010008": {"error": {"version_check": {"error_type": 3}}}})", true,
         "none save=0 error=1 target=3 -/-"},
        {"player id as text", R"({"010008": {"player_data": {"player_id": "101"}}})", false, ""},
        {"clear mark as a boolean", R"({"010008": {"player_data": {"is_clear": true}}})", false, ""},
        {"save flag as a number", R"({"010008": {"is_exist_scenario_save_data": 1}})", false, ""},
        {"an ending id as text", R"({"010008": {"player_data": {"open_ending_ids": [1, "2"]}}})", false, ""},
        {"error target as text", R"({"010008": {"error": {"version_check": {"error_type": "1"}}}})", false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Users->PlayerData.reset();
        auto response = RoomConfirmResponse::Unpack(game::testing::AnswerDocument(Json(c.answer)).Root());
        ASSERT_EQ(response.Ok(), c.ok) << (response ? "" : response.Message());
        if (!c.ok) {
            EXPECT_FALSE(Users->PlayerData) << "a bad answer must leave the user data alone";
            continue;
        }
        std::string got;
        if (const auto& p = response->PlayerData) {
            std::string endings;
            for (int id : p->OpenEndingIds) endings += (endings.empty() ? "" : ",") + std::to_string(id);
            got = fmt::format("{} clear={} new={} endings={} EFLG_A={} B={}", p->PlayerId, int(p->IsClear),
                              int(p->IsEndingNew), endings, p->EndFlags.GetValue("EFLG_A"),
                              p->ChapterFlags.GetValue("B"));
            ASSERT_TRUE(Users->PlayerData);
            EXPECT_EQ(Users->PlayerData->PlayerId, p->PlayerId);
            EXPECT_EQ(Users->PlayerData->IsClear, p->IsClear);
            EXPECT_EQ(Users->PlayerData->OpenEndingIds, p->OpenEndingIds);
            EXPECT_EQ(Users->PlayerData->EndFlags.GetValue("EFLG_A"), p->EndFlags.GetValue("EFLG_A"));
        } else {
            got = "none";
            EXPECT_FALSE(Users->PlayerData);
        }
        got += fmt::format(" save={}", int(response->IsExistScenarioSaveData));
        if (const auto& e = response->Error)
            got += fmt::format(" error={} target={} {}/{}", int(e->Kind), int(e->Target),
                               e->TitleI18nKey.value_or("-"), e->DescI18nKey.value_or("-"));
        else
            got += " error=none";
        EXPECT_EQ(got, c.expected);
    }
}

class RoomCallsOnLoopback : public game::testing::ApiTestServer {};

TEST_F(RoomCallsOnLoopback, SoloConfirmationAnswersThePlayerAndAvatarChoiceIsRecorded) {
    ASSERT_TRUE(Authorize());
    int confirmed = 0, failed = 0;
    std::int32_t playerId = 0;
    Api->RequestRoomConfirmSolo(
        7, "1.2.0", "2",
        [&](const RoomConfirmResponse& r) {
            ++confirmed;
            playerId = r.PlayerData ? r.PlayerData->PlayerId : -1;
        },
        [&] { ++failed; });
    ASSERT_TRUE(Pump([&] { return confirmed + failed > 0; }));
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(playerId, 101);
    ASSERT_TRUE(Users->PlayerData);
    EXPECT_EQ(Users->PlayerData->PlayerId, 101);

    GroupScenarioIdentity identity;
    identity.PlayerId = playerId;
    identity.PartnerMatchingIdentifiers = std::vector<std::string>{};
    int chosen = 0;
    Api->RequestAvaterChoice(
        identity, 7, ServerLogAvatarInfo{std::string(), std::string(), std::string("Mia")},
        CharaResourceId{"", "style_0"}, [&] { ++chosen; }, [&] { ++failed; });
    ASSERT_TRUE(Pump([&] { return chosen + failed > 0; }));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(failed, 0);
    Server.WithHandlers([](standin::StandinHandlers& h) {
        ASSERT_EQ(h.State().AvatarChoices.size(), 1u);
        EXPECT_EQ(h.State().AvatarChoices[0]["chara_resource_id"].AsString(), ",style_0");
        EXPECT_EQ(h.State().AvatarChoices[0]["chara_name"].AsString(), "Mia");
        EXPECT_TRUE(h.State().AvatarChoices[0]["player_id"].IsInteger());
    });
    const auto calls = Calls("010008");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].Find("player_id")) << "the solo form sends no player";
}

TEST_F(RoomCallsOnLoopback, AConfirmationWithoutThePlayerIsAFailureThatKeepsTheUserData) {
    ASSERT_TRUE(Authorize());
    Users->PlayerData.emplace();
    Users->PlayerData->PlayerId = 55;
    Server.WithHandlers([&](standin::StandinHandlers& h) {
        h.State().RoomConfirm = Json(R"({"is_exist_scenario_save_data": false})");
    });
    int confirmed = 0, failed = 0;
    Api->RequestRoomConfirmSolo(
        7, "1.2.0", "2", [&](const RoomConfirmResponse&) { ++confirmed; }, [&] { ++failed; });
    ASSERT_TRUE(Pump([&] { return confirmed + failed > 0; }));
    Settle();
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(Users->PlayerData->PlayerId, 55);
    EXPECT_TRUE(Log().Contains("carries no player_data"));
}

TEST_F(RoomCallsOnLoopback, TheGroupConfirmationIsCheckedForVersionsAndTheSameUser) {
    struct Case {
        const char* name;
        const char* appVersion;
        const char* partnerVersion;
        std::vector<std::string> partners;
        const char* expected;  // the record: player id or none, then the error
    };
    const Case cases[] = {
        {"both devices new enough", "1.2.0", "1.10", {"pa-1"}, "player=101 error=none"},
        {"a solo identity sends an empty partner list", "1.2", "1.2", {}, "player=101 error=none"},
        {"this device is older", "1.1.9", "1.2.0", {"pa-1"}, "none error=1 target=1 -/-"},
        {"the partner's device is older", "2.0", "1.1", {"pa-1"}, "none error=1 target=2 -/-"},
        {"both are older", "1.1", "0.9.9", {"pa-1"}, "none error=1 target=3 -/-"},
        {"the partner is the player", "1.2", "1.2", {"me-1"},
         "none error=2 target=0 ROOM_SAME_USER_TITLE/ROOM_SAME_USER_DESC"},
        {"both errors: the same user is read last and the target stays", "1.2", "1.0", {"me-1"},
         "none error=2 target=2 ROOM_SAME_USER_TITLE/ROOM_SAME_USER_DESC"},
    };
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.State().GroupEpisodes.MinimumAppVersion = "1.2";
        h.State().UserStatus.Set("matching_identifier", platform::Value("me-1"));
    });
    ASSERT_TRUE(Authorize());
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupScenarioIdentity identity;
        identity.PlayerId = 101;
        identity.PartnerMatchingIdentifiers = c.partners;
        std::string got;
        EXPECT_EQ(Run([&](auto ok, auto failed) {
                      Api->RequestRoomConfirm(
                          identity, 7, c.appVersion, "2", c.partnerVersion, "1",
                          [&, ok](const RoomConfirmResponse& r) {
                              got = r.PlayerData ? fmt::format("player={}", r.PlayerData->PlayerId) : "none";
                              if (const auto& e = r.Error)
                                  got += fmt::format(" error={} target={} {}/{}", int(e->Kind), int(e->Target),
                                                     e->TitleI18nKey.value_or("-"), e->DescI18nKey.value_or("-"));
                              else
                                  got += " error=none";
                              ok();
                          },
                          failed);
                  }),
                  "ok");
        EXPECT_EQ(got, c.expected);
        const auto calls = Calls("010008");
        ASSERT_EQ(calls.size(), ++sent);
        std::string partners;
        for (const std::string& p : c.partners) partners += (partners.empty() ? "\"" : ",\"") + p + "\"";
        EXPECT_EQ(calls.back().ToString(),
                  fmt::format(R"({{"id":"010008","partner_matching_identifiers":[{}],"player_id":101,)"
                              R"("drama_id":"7","app_version":"{}","os_type":"2","partner_app_version":"{}",)"
                              R"("partner_os_type":"1"}})",
                              partners, c.appVersion, c.partnerVersion));
    }
}

TEST_F(RoomCallsOnLoopback, AGroupConfirmationWithoutAPartnerListIsRefusedUnsent) {
    ASSERT_TRUE(Authorize());
    Users->PlayerData.emplace();
    Users->PlayerData->PlayerId = 55;
    GroupScenarioIdentity identity;
    identity.PlayerId = 101;
    EXPECT_EQ(Run([&](auto ok, auto failed) {
                  Api->RequestRoomConfirm(
                      identity, 7, "1.2", "2", "1.2", "1", [ok](const RoomConfirmResponse&) { ok(); }, failed);
              }),
              "failed");
    EXPECT_TRUE(Calls("010008").empty());
    EXPECT_TRUE(Log().Contains("the identity has no partner list"));
    EXPECT_EQ(Users->PlayerData->PlayerId, 55);
}

TEST_F(RoomCallsOnLoopback, TheGroupConfirmationRecordSetsTheUserDataAndABadOneKeepsIt) {
    ASSERT_TRUE(Authorize());
    GroupScenarioIdentity identity;
    identity.PlayerId = 101;
    identity.PartnerMatchingIdentifiers = std::vector<std::string>{"pa-1"};
    auto confirm = [&] {
        return Run([&](auto ok, auto failed) {
            Api->RequestRoomConfirm(
                identity, 7, "1.2", "2", "1.2", "1", [ok](const RoomConfirmResponse&) { ok(); }, failed);
        });
    };
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.State().RoomConfirm = Json(R"({"player_data": {"player_id": 202, "is_clear": 1, "is_ending_new": 2}})");
    });
    EXPECT_EQ(confirm(), "ok");
    ASSERT_TRUE(Users->PlayerData);
    EXPECT_EQ(Users->PlayerData->PlayerId, 202);
    EXPECT_TRUE(Users->PlayerData->IsClear);
    EXPECT_FALSE(Users->PlayerData->IsEndingNew) << "only the integer 1 sets the mark";
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.State().RoomConfirm = Json(R"({"player_data": {"player_id": 303, "is_clear": true}})");
    });
    EXPECT_EQ(confirm(), "failed");
    EXPECT_EQ(Users->PlayerData->PlayerId, 202) << "a wrong kind applies nothing";
}

}  // namespace
