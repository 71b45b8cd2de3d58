// The server-log events over loopback against the stand-in: each of the twenty events as the
// exact "011008" map it sends (its keys in order, the drama and player ids as integers, the
// record's JSON with every field in declaration order, the partners and "send_both" only with a
// partner list); the events outside a joined room; the chapter start skipped without a chapter;
// the context the choice and code events clear; and an unknown drama sending nothing.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/ServerLogger.h"
#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "app/GameManager.h"
#include "base/ServerLogContext.h"
#include "data/GroupRoomState.h"
#include "data/UserSaveData.h"
#include "groupplay/GroupScenarioManager.h"

namespace {

using namespace game;
using game::testing::ApiTestServer;
using game::testing::KeyShape;
using platform::Value;

game::testing::JoinedRoom g_room = [] {
    game::testing::JoinedRoom room;
    room.Host = false;
    room.KeepsAuto = true;
    return room;
}();

// The record parts the expected texts are written with: the common figures inside the room
// (with and without auto play) and a record at its defaults.
const std::string kAvatar = R"("avatar_info":{"character":"c1","look":"l2","name":"Mia"})";
const std::string kNoAvatar = R"("avatar_info":{"character":"","look":"","name":""})";
const std::string kBase = R"("room_id":"abc",)" + kAvatar + R"(,"scenario_id":"","chapter_id":"2","page_id":"17","is_auto":1)";
const std::string kBaseNoAuto =
    R"("room_id":"abc",)" + kAvatar + R"(,"scenario_id":"","chapter_id":"2","page_id":"17","is_auto":0)";
const std::string kDefaults = R"("room_id":"",)" + kNoAvatar + R"(,"scenario_id":"","chapter_id":"","page_id":"","is_auto":0)";

class ServerLogEvents : public ApiTestServer {
protected:
    void SetUp() override {
        ApiTestServer::SetUp();
        Game = &CreateObject("GameManager").AddComponent<GameManager>();
        Game->SetPackageName(standin::DemoPackage, true);
        Step();
        ASSERT_TRUE(Authorize());
        DramaMasterData drama;
        drama.DramaId = standin::DemoDramaId;
        drama.PackageName = standin::DemoPackage;
        Master->SetDramaMasterData(std::move(drama));
        GroupScenarioIdentity identity;
        identity.PlayerId = 101;
        identity.PartnerMatchingIdentifiers = std::vector<std::string>{"pa-1"};
        Game->GroupScenarioIdentity = identity;
        Game->LoadedSaveData = std::make_shared<UserSaveData>();
        Game->LoadedSaveData->ChapterId = 2;
        Game->LoadedSaveData->CommandId = 17;
        IndividualScenarioSaveData own;
        own.ChapterId = 5;
        own.CommandId = 50;
        own.CharaResourceId.CharacterId = "c1";
        own.CharaResourceId.LookId = "l2";
        own.CharaName = "Mia";
        Users->UserScenarioSaveDataIndividual = std::move(own);
        GroupRoomState::SetFinder([]() -> GroupRoomState* { return &g_room; });
        SetFigures();
    }
    void TearDown() override {
        GroupRoomState::SetFinder([]() -> GroupRoomState* { return GroupScenarioManager::Instance(); });
        ApiTestServer::TearDown();
    }

    // Distinct figures for every field the records read.
    static void SetFigures() {
        using C = ServerLogContext;
        C::PausedAutoMode = false;
        C::ChatUse = 2;
        C::TimeLimit = 1;
        C::RemainTime = 7;
        C::IsSelect = "0";
        C::SelectId = "42";
        C::IsPremium = "1";
        C::PlayerTicketUse = 2;
        C::PlayerRubyUse = 30;
        C::TargetTime = 9;
        C::RemainLife = 1;
        C::IsTimeLimit = 1;
        C::IsFlagAppearance = 0;
        C::IsNumberLimit = 1;
        C::ChoiceLogPending = true;
        C::CodeLogPending = true;
        C::IsCleared = "0";
        C::PlayerAnswer = "1234";
        C::MemberPlayerAnswer = "9876";
        C::MissNum = 2;
        C::IsHint1 = 1;
        C::IsHint2 = 0;
        C::IsHint3 = 1;
        C::IsHintType1 = 2;
        C::IsHintType2 = 3;
        C::IsHintType3 = 0;
        C::RubyUse = 15;
        C::Answers = {"1111", "1234"};
        C::CodeResultState = CodeResultState::Fail_LifeLeft;
        C::LifeNum = 3;
        C::CommandId = 88;
        C::QteIsCleared = "1";
        C::QteMemberIsCleared = "0";
        C::QteRemainTime = "2.5";
        C::QteLimitTime = "10";
        C::RequiredTapNum = 30;
        C::TapNum = 12;
        C::MemberTapNum = 14;
        C::TotalTapNum = 26;
        C::RequiredMagicNum = 4;
        C::MagicNum = 3;
        C::GameOverCause = GameOverCause::ChoiceTimeUp;
    }

    // The "011008" maps the stand-in received since the last call, waiting for at least `expected`
    // (the events go out one request after another).
    std::vector<Value> Sent(std::size_t expected = 1) {
        Pump([&] { return Calls("011008").size() >= m_seen + expected; });
        Settle();
        std::vector<Value> all = Calls("011008");
        std::vector<Value> fresh(all.begin() + static_cast<std::ptrdiff_t>(m_seen), all.end());
        m_seen = all.size();
        return fresh;
    }

    GameManager* Game = nullptr;

private:
    std::size_t m_seen = 0;
};

struct Sends {
    const char* name;
    std::function<void()> event;
    const char* logType;
    bool drama;              // the demo drama's id, else 0
    bool identity;           // player 101 with the partner, else 0 and no partners
    bool sendBoth;
    std::string data;
};

TEST_F(ServerLogEvents, EachEventSendsItsExactMapToTheServer) {
    const std::string withPartners = "011008:log_type,drama_id,player_id,data,partner_matching_identifiers";
    const std::vector<Sends> table = {
        {"chapter start", [] { ServerLogger::LogStoryChapterStart(); }, "story_chapter_start", true, true, false,
         "{" + kBase + "}"},
        {"evaluate", [] { ServerLogger::LogStoryEvaluate(4); }, "story_evaluate", true, true, false,
         "{" + kBase + R"(,"evaluation":4})"},
        {"chapter restart", [] { ServerLogger::LogStoryChapterRestart(true); }, "story_chapter_restart", true, true,
         true, "{" + kBase + "}"},
        {"chat app", [] { ServerLogger::LogMatchingChatApp(3); }, "matching_chat_app", true, false, false,
         R"({"chat_tool_id":3})"},
        {"create room", [] { ServerLogger::LogMatchingCreateRoom(); }, "matching_create_room", true, false, false,
         R"({"room_id":"abc"})"},
        {"room search", [] { ServerLogger::LogMatchingRoomSearch("xyz"); }, "matching_room_search", true, false,
         false, R"({"room_id":"xyz"})"},
        {"matching finish", [] { ServerLogger::LogMatchingFinish(); }, "matching_finish", true, true, false,
         R"({"room_id":"abc",)" + kNoAvatar + R"(,"scenario_id":"","chapter_id":"2","page_id":"17","is_auto":0,"chat_use":2})"},
        {"matching break", [] { ServerLogger::LogMatchingBreak(2); }, "matching_break", true, true, false,
         "{" + kBaseNoAuto + R"(,"chat_use":2,"reason_id":2})"},
        {"choice result", [] { ServerLogger::LogChoiceResult(); }, "choice_result", true, true, false,
         "{" + kBase +
             R"(,"time_limit":1,"remain_time":7,"is_select":"0","select_id":"42","is_premium":"1","player_ticket_use":2,"player_ruby_use":30})"},
        {"majority choice result", [] { ServerLogger::LogMajorityChoiceResult(); }, "majority_choice_result", true,
         true, false,
         "{" + kBase +
             R"(,"is_premium":"1","select_id":"42","target_time":9,"remain_time":7,"remain_life":1,"is_time_limit":1,"is_flag_appeance":0,"is_number_limit":1})"},
        {"code result", [] { ServerLogger::LogCodeResult(); }, "code_result", true, true, false,
         "{" + kBase +
             R"(,"is_cleared":"0","player_answer":"1234","member_player_answer":"9876","miss_num":2,"remain_time":7,)"
             R"("is_hint1":1,"is_hint2":0,"is_hint3":1,"is_hint_type1":2,"is_hint_type2":3,"is_hint_type3":0,)"
             R"("ticket_use":0,"ruby_use":15,"answer":["1111","1234"],"code_result_state":13,"life_num":3,"command_id":88})"},
        {"rapid-tap QTE", [] { ServerLogger::LogQteMashResult(); }, "qte_mash_result", true, true, false,
         "{" + kBaseNoAuto +
             R"(,"is_cleared":"1","tap_num":12,"member_tap_num":14,"total_tap_num":26,"required_tap_num":30,"limit_time":"10","remain_time":"2.5"})"},
        {"magic QTE", [] { ServerLogger::LogQteMagicResult(); }, "qte_magic_result", true, true, false,
         "{" + kBaseNoAuto +
             R"(,"is_cleared":"1","magic_num":3,"required_magic_num":4,"limit_time":"10","remain_time":"2.5"})"},
        {"timing QTE", [] { ServerLogger::LogQteResult(); }, "qte_result", true, true, false,
         "{" + kBase + R"(,"is_cleared":"1","member_is_cleared":"0","remain_time":"2.5"})"},
        {"menu select", [] { ServerLogger::LogMenuSelect(MenuSelectKind::PurchaseTicket); }, "menu_select", true,
         true, false, "{" + kBase + R"(,"is_select":4})"},
        {"scenario choice", [] { ServerLogger::LogScenarioChoice("net.other"); }, "scenario_choice", false, false,
         false, "{" + kDefaults + R"(,"scenario_type":1,"package_name":"net.other"})"},
        {"unlock ending", [] { ServerLogger::LogScenarioUnlockEnding(); }, "scenario_unlock_ending", true, true,
         false, "{" + kDefaults + "}"},
        {"move to solo", [] { ServerLogger::LogScenarioMoveToSs(); }, "scenario_move_to_ss", false, false, false,
         "{" + kDefaults + "}"},
        {"move to group", [] { ServerLogger::LogScenarioMoveToGs(); }, "scenario_move_to_gs", false, false, false,
         "{" + kDefaults + "}"},
        {"voice chat", [] { ServerLogger::LogVoiceChatSwitch(false); }, "voice_chat_switch", true, true, false,
         "{" + kBase + R"(,"state":"off"})"},
    };
    ASSERT_EQ(table.size(), 20u);
    for (const Sends& c : table) {
        SetFigures();
        c.event();
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        const Value& map = sent[0];
        const std::string keys = c.identity ? withPartners + (c.sendBoth ? ",send_both" : "")
                                            : std::string("011008:log_type,drama_id,player_id,data");
        EXPECT_EQ(KeyShape(platform::ValueArray{map})[0], keys) << c.name;
        EXPECT_EQ(map["log_type"].AsString(), c.logType) << c.name;
        EXPECT_TRUE(map["drama_id"].IsInteger() && map["player_id"].IsInteger()) << c.name;
        EXPECT_EQ(map["drama_id"].AsInt(), c.drama ? standin::DemoDramaId : 0) << c.name;
        EXPECT_EQ(map["player_id"].AsInt(), c.identity ? 101 : 0) << c.name;
        EXPECT_EQ(map["data"].AsString(), c.data) << c.name;
        if (c.identity) {
            EXPECT_EQ(map["partner_matching_identifiers"].ToString(), R"(["pa-1"])") << c.name;
        }
        if (c.sendBoth) {
            EXPECT_TRUE(map["send_both"].AsBool()) << c.name;
        }
    }
}

TEST_F(ServerLogEvents, OutsideARoomTheEventsCarryNoRoomAndTheQteEventsNoIdentity) {
    GroupRoomState::SetFinder([]() -> GroupRoomState* { return nullptr; });
    struct Outside {
        const char* name;
        std::function<void()> event;
        std::int32_t playerId;
        std::string data;
    };
    const std::vector<Outside> table = {
        {"choice result", [] { ServerLogger::LogChoiceResult(); }, 101,
         R"({"room_id":"",)" + kNoAvatar +
             R"(,"scenario_id":"","chapter_id":"2","page_id":"17","is_auto":1,"time_limit":1,"remain_time":7,"is_select":"1","select_id":"42","is_premium":"1","player_ticket_use":2,"player_ruby_use":30})"},
        {"majority choice result", [] { ServerLogger::LogMajorityChoiceResult(); }, 101,
         "{" + kDefaults +
             R"(,"is_premium":"1","select_id":"42","target_time":9,"remain_time":7,"remain_life":1,"is_time_limit":1,"is_flag_appeance":0,"is_number_limit":1})"},
        {"timing QTE", [] { ServerLogger::LogQteResult(); }, 0,
         R"({"room_id":"",)" + kNoAvatar +
             R"(,"scenario_id":"","chapter_id":"2","page_id":"17","is_auto":1,"is_cleared":"1","member_is_cleared":"","remain_time":"2.5"})"},
        {"matching finish", [] { ServerLogger::LogMatchingFinish(); }, 101, ""},
        {"create room", [] { ServerLogger::LogMatchingCreateRoom(); }, 0, ""},
        {"matching break without a group manager", [] { ServerLogger::LogMatchingBreak(0); }, 101,
         "{" + kDefaults + R"(,"chat_use":2,"reason_id":0})"},
    };
    for (const Outside& c : table) {
        SetFigures();
        c.event();
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0]["player_id"].AsInt(), c.playerId) << c.name;
        EXPECT_EQ(sent[0].Find("partner_matching_identifiers") != nullptr, c.playerId != 0) << c.name;
        EXPECT_EQ(sent[0]["data"].AsString(), c.data) << c.name;
    }
    SetFigures();
    ServerLogger::LogMatchingFinish();
    EXPECT_EQ(ServerLogContext::GameOverCause, GameOverCause::None) << "matching finish clears the cause";
}

TEST_F(ServerLogEvents, TheChapterStartIsSentOnlyForAChapterPastZero) {
    struct Place {
        const char* name;
        std::optional<std::int32_t> loadedChapter;
        bool ownSave;
        std::size_t sent;
    };
    const std::vector<Place> table = {
        {"loaded chapter 0", 0, true, 0},
        {"no save at all", std::nullopt, false, 0},
        {"the own group save's chapter", std::nullopt, true, 1},
        {"loaded chapter 1", 1, false, 1},
    };
    for (const Place& c : table) {
        Game->LoadedSaveData.reset();
        if (c.loadedChapter) {
            Game->LoadedSaveData = std::make_shared<UserSaveData>();
            Game->LoadedSaveData->ChapterId = *c.loadedChapter;
        }
        if (!c.ownSave) Users->UserScenarioSaveDataIndividual.reset();
        ServerLogger::LogStoryChapterStart();
        EXPECT_EQ(Sent(c.sent).size(), c.sent) << c.name;
        if (!Users->UserScenarioSaveDataIndividual) {
            IndividualScenarioSaveData own;
            own.ChapterId = 5;
            Users->UserScenarioSaveDataIndividual = std::move(own);
        }
    }
}

TEST_F(ServerLogEvents, SendBothGoesOutOnlyAfterAPartnerList) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> partners;
        bool sendBoth;
        const char* keys;
    };
    const std::vector<Case> table = {
        {"partners, both", std::vector<std::string>{"pa-1", "pa-2"}, true,
         "011008:log_type,drama_id,player_id,data,partner_matching_identifiers,send_both"},
        {"partners, not both", std::vector<std::string>{"pa-1"}, false,
         "011008:log_type,drama_id,player_id,data,partner_matching_identifiers"},
        {"empty partner list, both", std::vector<std::string>{}, true,
         "011008:log_type,drama_id,player_id,data,partner_matching_identifiers,send_both"},
        {"no partner list, both", std::nullopt, true, "011008:log_type,drama_id,player_id,data"},
    };
    for (const Case& c : table) {
        Game->GroupScenarioIdentity->PartnerMatchingIdentifiers = c.partners;
        ServerLogger::LogStoryChapterRestart(c.sendBoth);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(KeyShape(platform::ValueArray{sent[0]})[0], c.keys) << c.name;
    }
}

TEST_F(ServerLogEvents, TheChoiceAndCodeEventsClearWhatTheyReported) {
    ServerLogger::LogChoiceResult();
    EXPECT_EQ(ServerLogContext::SelectId, "");
    EXPECT_FALSE(ServerLogContext::ChoiceLogPending);
    SetFigures();
    ServerLogger::LogMajorityChoiceResult();
    EXPECT_EQ(ServerLogContext::SelectId, "");
    EXPECT_FALSE(ServerLogContext::ChoiceLogPending);

    ServerLogger::LogCodeResult();
    EXPECT_FALSE(ServerLogContext::CodeLogPending);
    ServerLogContext::PlayerAnswer = "5555";
    ServerLogger::LogCodeResult();
    const auto sent = Sent(4);
    ASSERT_EQ(sent.size(), 4u);
    // The four requests may reach the server in any order: find the second cipher's by its answer.
    std::string next;
    for (const auto& m : sent)
        if (m["data"].AsString().find(R"("player_answer":"5555")") != std::string::npos) next = m["data"].AsString();
    EXPECT_NE(next.find(R"("ticket_use":0,"ruby_use":15,"answer":[],)"), std::string::npos)
        << "the next cipher starts with no answers: " << next;
}

TEST_F(ServerLogEvents, WithoutADramaRecordNothingIsSentAndThatIsLoggedOnce) {
    Game->SetPackageName("net.sorvane.unknown", true);
    ServerLogger::LogStoryEvaluate(3);
    ServerLogger::LogChoiceResult();
    ServerLogger::LogScenarioMoveToSs();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u) << "only the event that names no drama goes out";
    EXPECT_EQ(sent[0]["log_type"].AsString(), "scenario_move_to_ss");
    int reports = 0;
    for (const auto& m : Log().Messages())
        if (m.Text.find("has no drama record") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

TEST_F(ServerLogEvents, AMenuPresentRecordCarriesTheCommonFiguresOnlyInsideARoom) {
    EXPECT_EQ(ServerLogMenuPresentData::Make().ToJson(), "{" + kBase + "}");
    GroupRoomState::SetFinder([]() -> GroupRoomState* { return nullptr; });
    EXPECT_EQ(ServerLogMenuPresentData::Make().ToJson(), "{" + kDefaults + "}")
        << "outside a room: no chapter, no page, auto play 0";
}

TEST_F(ServerLogEvents, ThePurchaseAndUseRecordsNameWhereThePurchaseStarted) {
    struct Case {
        int isSituation;
        int rubyPurchase;
    };
    for (const Case& c : std::vector<Case>{{11, 0}, {12, 1}, {5, 1}, {22, 1}}) {
        ServerLogContext::IsSituation = c.isSituation;
        EXPECT_EQ(ServerLogRubyPurchaseData::Make().is_situation, c.rubyPurchase) << c.isSituation;
        EXPECT_EQ(ServerLogTicketPurchaseData::Make().is_situation, c.isSituation);
    }
    ServerLogContext::UseSituation = 3;
    EXPECT_EQ(ServerLogRubyUseData::Make().ToJson(), "{" + kBase + R"(,"is_situation":3})");
    EXPECT_EQ(ServerLogTicketUseData::Make().ToJson(), "{" + kBase + "}");
}

TEST(ServerLogRecords, TheGameOverRecordNamesWhoseBranchFailedAndHowItWasRecovered) {
    struct Case {
        bool self, partner;
        const char* failed;
    };
    ServerLogContext::GameOverCause = GameOverCause::CodeResultFailed;
    ServerLogContext::RecoverKind = GameOverRecoverKind::Skip;
    ServerLogContext::GameOverTicketUse = 1;
    ServerLogContext::GameOverRubyUse = 20;
    for (const Case& c : std::vector<Case>{{true, true, "2"}, {false, true, "1"}, {true, false, "0"}, {false, false, ""}}) {
        ServerLogContext::SelfBranchFailed = c.self;
        ServerLogContext::PartnerBranchFailed = c.partner;
        EXPECT_EQ(ServerLogStoryGameOverData::Make().ToJson(),
                  std::string(R"({"is_game_over":"4","is_recover":2,"ticket_use":1,"ruby_use":20,"is_partner_failed":")") +
                      c.failed + R"("})")
            << c.self << c.partner;
    }
    ServerLogContext::ResetGameOverState();
    EXPECT_EQ(ServerLogStoryGameOverData::Make().is_game_over, "") << "no cause after the reset, no choice time-up";
    EXPECT_EQ(ServerLogStoryGameOverData::Make().is_partner_failed, "");
}

}  // namespace
