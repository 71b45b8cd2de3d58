// The user data manager: start-up from an empty and from an existing "usr" folder, the readers
// of the server answers, the bonus announcements, the cleared chapter's bonuses, a new name's
// way into the drama save and the upload, and the ticket-refill countdown.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/AnalyticsStore.h"
#include "app/GameManager.h"
#include "app/NotificationManager.h"
#include "base/FileUtil.h"
#include "base/MessagePresenter.h"
#include "app/testing/GameTestEngine.h"
#include "base/UnixTimeUtil.h"
#include "data/FileIOManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserDramaSaveData.h"
#include "platform/services/FakeJavaBridge.h"
#include "platform/services/Services.h"

namespace game {
namespace {

using platform::Value;
using platform::ValueArray;
using platform::ValueMap;

// The loop sees the list's entries as const, so each value is copied into the map, not moved.
// Nested calls give the nested objects of a server answer.
Value Map(std::initializer_list<std::pair<const char*, Value>> entries) {
    ValueMap m;
    for (const auto& [k, v] : entries) m.Set(k, v);
    return Value(std::move(m));
}
// The 32-bit integer makes a number and not a boolean. The readers tell the two apart: the ad
// config takes Value(false) for a key but fails on Int(1).
Value Int(std::int32_t n) { return Value(n); }
Value Text(const char* s) { return Value(std::string(s)); }
Value Array(std::initializer_list<Value> items) {
    ValueArray a;
    for (const auto& v : items) a.push_back(v);
    return Value(std::move(a));
}
// One entry of the scenario save list. The character text has a part after a comma, and
// GetCharacterId gives back what stands before it: "c0,l" is read as "c0".
Value Record(const char* matching, const char* character) {
    return Map({{"matching_identifier", Text(matching)}, {"chara_resource_id", Text(character)}});
}

// Puts a fake Java bridge behind the platform services for each test, and offers Start to bring up
// the manager under test on the engine of the base class.
class UserDataManagerTest : public testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        platform::services::Services::SetJavaBridge(&Bridge);
    }
    void TearDown() override {
        // The services hold a plain pointer to a member of this fixture. It has to be taken back
        // before the fixture is destroyed, or the next user of the services would follow a
        // dangling pointer.
        platform::services::Services::SetJavaBridge(nullptr);
        GameTestEngine::TearDown();
    }
    // Adds the notification manager first, on the same object, then the user data manager. The
    // stored files are read by the time this returns, so whatever start-up should find, such as
    // files in the user folder or saved analytics, must be written before the call.
    UserDataManager& Start() {
        auto& root = CreateObject("GlobalScene");
        root.AddComponent<NotificationManager>();
        return root.AddComponent<UserDataManager>();
    }
    platform::services::FakeJavaBridge Bridge;
};

TEST_F(UserDataManagerTest, StartsFromAnEmptyAndFromAnExistingUserFolder) {
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing" : "empty");
        // Each pass begins without the folder, so files left by an earlier test or by the other
        // pass can't decide the result.
        std::filesystem::remove_all(UserDataManager::UserDataRootPath());
        if (existing) {
            // Writes both files with the same record types and paths the manager uses, before it
            // is started: 42 points, 3 tickets and the name "Ann" must then come back through its
            // getters.
            FileIOManagerBase io;
            UserProfileRecord status(UserDataManager::UserStatusDataPath());
            status.Point = 42;
            status.Ticket = 3;
            ASSERT_TRUE(io.WriteBinary(status));
            UserLocalData local;
            local.DefaultName("Ann");
            ASSERT_TRUE(local.Save(io, UserDataManager::UserLocalDataPath()));
        }
        UserDataManager& users = Start();
        // In the empty pass the folder was removed a moment ago, so finding it here means that it
        // has been made again.
        EXPECT_TRUE(std::filesystem::is_directory(UserDataManager::UserDataRootPath()));
        EXPECT_EQ(users.UserStatus().Point, existing ? 42 : 0);
        EXPECT_EQ(users.UserStatus().Ticket, existing ? 3 : 0);
        // The expected name for an empty folder is taken from a fresh UserLocalData, so the test
        // holds whatever the built-in default is.
        EXPECT_EQ(users.UserLocal().DefaultName(), existing ? "Ann" : UserLocalData().DefaultName());
        // The next pass starts a manager of its own, so this one is destroyed and the engine takes
        // a step in between.
        platform::scene::Destroy(users);
        Step();
    }
}

TEST_F(UserDataManagerTest, ServerAnswersFillTheirFields) {
    // Apply feeds one answer to a reader and returns its status; Check then looks at the fields.
    // The rows share a single manager and run in order, so some rely on what an earlier row left:
    // "room partner data" expects player 9 from "player data", and "episode schedule missing" must
    // undo the schedule before it. Keep the order when adding rows.
    struct Case {
        const char* Name;
        std::function<platform::Status(UserDataManager&)> Apply;
        std::function<void(UserDataManager&)> Check;
    } cases[] = {
        {"login bonus",
         [](UserDataManager& u) {
             // The flags arrive as the number 1 and end up as booleans, and the voice chat id
             // arrives as the number 777 but is kept as the text "777".
             return u.ResponseLoginBonus(Map({{"bonus", Map({{"ticket", Int(2)}, {"ruby", Int(5)}})},
                                              {"is_finish_tutorial", Int(1)},
                                              {UserDataManager::VoiceChatAppIdKey, Int(777)},
                                              {"is_voicechat_enabled", Int(1)}}));
         },
         [](UserDataManager& u) {
             EXPECT_TRUE(u.HasLoginBonus());
             EXPECT_EQ(u.loginBonus.Ruby, 5);
             EXPECT_TRUE(u.GetIsFinishTutorial());
             EXPECT_FALSE(u.GetIsExistPlayer());
             EXPECT_EQ(u.VoiceChatAppId, "777");
             EXPECT_TRUE(u.IsVoicechatEnabled);
         }},
        {"video bonus without deeplink", [](UserDataManager& u) { return u.ResponseVideoBonus(Map({})); },
         [](UserDataManager& u) {
             // An empty answer is still a valid one: the bonus is 0 and the network falls back to
             // the first one.
             EXPECT_EQ(u.VideoBonus, 0);
             EXPECT_EQ(u.VideoAdNetwork, UserDataManager::FirstVideoNetwork);
             EXPECT_FALSE(u.IsVideoBonusAvailable());
         }},
        {"video bonus",
         [](UserDataManager& u) {
             return u.ResponseVideoBonus(
                 Map({{"bonus", Int(30)}, {"deeplink", Value(std::string("second"))}}));
         },
         [](UserDataManager& u) {
             EXPECT_EQ(u.VideoBonus, 30);
             EXPECT_EQ(u.VideoAdNetwork, "second");
         }},
        {"invite without its keys",
         [](UserDataManager& u) {
             // The answer isn't empty, but it has neither a title nor a referrer, so no invite is
             // stored and the status is still Ok.
             return u.ResponseInviteData(Map({{"other", Int(1)}}));
         },
         [](UserDataManager& u) { EXPECT_FALSE(u.ExistInviteData()); }},
        {"invite",
         [](UserDataManager& u) {
             return u.ResponseInviteData(Map({{"title", Value(std::string("Join"))},
                                              {"referrer", Map({{"src", Value(std::string("app"))}})}}));
         },
         [](UserDataManager& u) {
             ASSERT_TRUE(u.ExistInviteData());
             EXPECT_EQ(u.InviteData->Title, "Join");
             EXPECT_EQ(u.InviteData->Referrer.at("src"), "app");
         }},
        {"episode bonus of one ticket",
         [](UserDataManager& u) {
             // A single ticket without rubies is enough to count as an episode bonus.
             return u.ResponseEpisodeBonus(Map({{"bonus", Map({{"ticket", Int(1)}})}}));
         },
         [](UserDataManager& u) { EXPECT_TRUE(u.HasEpisodeBonus()); }},
        {"episode schedule",
         [](UserDataManager& u) {
             return u.ResponseEpisodeSchedule(Map(
                 {{"040002", Map({{"available", Value(false)}, {"day", Int(3)}, {"next_ts", Int(99)}})}}));
         },
         [](UserDataManager& u) {
             EXPECT_FALSE(u.UserStoryStatus.Available);
             EXPECT_EQ(u.UserStoryStatus.Day, 3);
             EXPECT_EQ(u.UserStoryStatus.NextTimestamp, 99);
         }},
        {"episode schedule missing", [](UserDataManager& u) { return u.ResponseEpisodeSchedule(Map({})); },
         [](UserDataManager& u) {
             // The row before left Available false and Day 3. An answer without the schedule puts
             // both back to their defaults instead of keeping the old values.
             EXPECT_TRUE(u.UserStoryStatus.Available);
             EXPECT_EQ(u.UserStoryStatus.Day, 0);
         }},
        {"ad config",
         [](UserDataManager& u) {
             return u.ResponseAdConfig(Map({{UserDataManager::RewardedAdsKey, Value(true)},
                                            {UserDataManager::VideoAdsKey, Value(false)}}));
         },
         [](UserDataManager& u) {
             EXPECT_TRUE(u.IsRewardedAdsEnabled());
             EXPECT_FALSE(u.IsVideoAdsEnabled());
         }},
        {"ad urls replace the list in order",
         [](UserDataManager& u) {
             // The old entry is put in by hand to show that the reader replaces the list: with
             // appending, the size would be 3 and not 2.
             u.AdDataList.push_back(AdData{"old", "", "", "", "", 1, {}});
             return u.ResponseAdURL(Map({{"dramas", Array({Map({{"title_key", Text("T1")},
                                                                {"detail_key", Text("D1")},
                                                                {"image", Text("i.png")},
                                                                {"package_name", Text("net.one")},
                                                                {"url", Text("https://one")},
                                                                {"at", Array({Text("a"), Text("b")})},
                                                                {"weight", Int(7)}}),
                                                           Map({{"url", Text("https://two")}})})}}));
         },
         [](UserDataManager& u) {
             ASSERT_EQ(u.AdDataList.size(), 2u);
             const AdData& first = u.AdDataList[0];
             // Joining the five texts checks them in one comparison; a missing one or two swapped
             // ones would change the result.
             EXPECT_EQ(first.Title + first.Detail + first.Image + first.PackageName + first.Url,
                       "T1D1i.pngnet.onehttps://one");
             EXPECT_EQ(first.AtList, (std::vector<std::string>{"a", "b"}));
             EXPECT_EQ(first.Weight, 7);
             // The second entry has nothing but its url. Its missing keys are no error, and its
             // "at" list stays empty.
             EXPECT_EQ(u.AdDataList[1].Url, "https://two");
             EXPECT_TRUE(u.AdDataList[1].AtList.empty());
         }},
        {"mini-game status",
         [](UserDataManager& u) {
             return u.ResponseMiniGameStatus(
                 Map({{"013003", Map({{"game", Text("puzzle")}, {"badge", Value(true)}})}}));
         },
         [](UserDataManager& u) {
             ASSERT_TRUE(u.HasMiniGameStatus());
             EXPECT_EQ(u.MiniGameStatus().Game, "puzzle");
             EXPECT_TRUE(u.MiniGameStatus().Badge);
         }},
        {"mini-game status absent",
         [](UserDataManager& u) {
             return u.ResponseMiniGameStatus(Map({{"050001", Map({})}}));
         },
         [](UserDataManager& u) {
             // The row before stored a status, and this answer, which has only another key, takes
             // it away. The order of the three checks matters: reading MiniGameStatus creates an
             // empty record, so HasMiniGameStatus is false before the read and true after it.
             EXPECT_FALSE(u.HasMiniGameStatus());
             EXPECT_EQ(u.MiniGameStatus().Game, "");  // created empty on read
             EXPECT_TRUE(u.HasMiniGameStatus());
         }},
        {"player data",
         [](UserDataManager& u) {
             return u.ResponseUserPlayerData(Map({{"player_id", Int(9)},
                                                  {"is_clear", Int(1)},
                                                  {"open_ending_ids", Array({Int(2), Int(5)})}}));
         },
         [](UserDataManager& u) {
             ASSERT_TRUE(u.PlayerData);
             EXPECT_EQ(u.PlayerData->PlayerId, 9);
             EXPECT_TRUE(u.PlayerData->IsClear);
             EXPECT_EQ(u.PlayerData->OpenEndingIds, (std::vector<std::int32_t>{2, 5}));
         }},
        {"room partner data replaces the player data",
         [](UserDataManager& u) {
             // A local type is accepted here, so SetPlayerData works on any type that has the
             // members it copies. The values differ from those of the row before, so the check can
             // tell that they were taken over.
             struct Partner {
                 std::int32_t PlayerId = 4;
                 ScenarioFlagSet EndFlags, ChapterFlags;
                 bool IsClear = false, IsEndingNew = true;
                 std::vector<std::int32_t> OpenEndingIds{8};
             } partner;
             // The cast gives the null pointer the type that SetPlayerData needs to be told.
             // Player 9 from the row before must survive the call.
             u.SetPlayerData(static_cast<Partner*>(nullptr));
             EXPECT_EQ(u.PlayerData->PlayerId, 9);  // none changes nothing
             u.SetPlayerData(&partner);
             // SetPlayerData isn't a reader of an answer, so a default status, which counts as Ok,
             // stands in for the result.
             return platform::Status();
         },
         [](UserDataManager& u) {
             EXPECT_EQ(u.PlayerData->PlayerId, 4);
             EXPECT_TRUE(u.PlayerData->IsEndingNew);
             EXPECT_EQ(u.PlayerData->OpenEndingIds, (std::vector<std::int32_t>{8}));
         }},
        {"scenario saves: the own record and the last other one",
         [](UserDataManager& u) {
             // The own identifier must be set before the answer is read, because the reader sorts
             // the records by it. "me" goes to the own save; "p1" and "p2" both go to the
             // partner's, where the later one wins, so c1 is replaced by c2.
             u.UserStatus().MatchingIdentifier = "me";
             return u.ResponseUserScenarioSaveDataIndividual(
                 Array({Record("p1", "c1,l"), Record("me", "c0,l"), Record("p2", "c2,l")}));
         },
         [](UserDataManager& u) {
             ASSERT_TRUE(u.UserScenarioSaveDataIndividual && u.PartnerUserScenarioSaveDataIndividual);
             EXPECT_EQ(u.UserScenarioSaveDataIndividual->GetCharacterId(), "c0");
             EXPECT_EQ(u.PartnerUserScenarioSaveDataIndividual->GetCharacterId(), "c2");
         }},
        {"user status is saved",
         [](UserDataManager& u) {
             return u.ResponseUserStatusRequest(Map({{"point", Int(15)}}));
         },
         [](UserDataManager& u) {
             EXPECT_EQ(u.UserStatus().Point, 15);
             // Loading the record again from its path shows that the reader also wrote the file,
             // not only the field in memory.
             FileIOManagerBase io;
             EXPECT_EQ(UserProfileRecord::Load(io, UserDataManager::UserStatusDataPath()).Point, 15);
         }},
    };
    UserDataManager& users = Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each row must be accepted, including those whose keys are missing; a missing key is not
        // an error in any of them.
        EXPECT_TRUE(c.Apply(users).Ok());
        c.Check(users);
    }
    // A key of the wrong kind is an error.
    EXPECT_FALSE(users.ResponseEpisodeBonus(Map({{"bonus", Map({{"ruby", Value(std::string("x"))}})}})).Ok());
    // A number doesn't pass for a boolean here, although the flags of the login answer do come as
    // numbers.
    EXPECT_FALSE(users.ResponseAdConfig(Map({{UserDataManager::VideoAdsKey, Int(1)}})).Ok());
    // The kind of the whole answer counts too: this reader wants a list of records and gets a map.
    EXPECT_FALSE(users.ResponseUserScenarioSaveDataIndividual(Map({})).Ok());
}

// A status answer with more points than the last one tells the gain in the user's language,
// unless the mini-games scene is open or the language has no such text.
TEST_F(UserDataManagerTest, PointsGainedAreToldOutsideTheMiniGames) {
    UserDataManager& users = Start();
    auto& master = users.GetGameObject().AddComponent<MasterDataManager>();
    // Builds the text list of one language with a single entry; each entry is a pair of key and
    // text.
    auto table = [](std::int32_t language, const char* key, const char* text) {
        return Map({{"language_id", Int(language)},
                    {"version", Text("1")},
                    {"i18n", Array({Array({Text(key), Text(text)})})}});
    };
    // The placeholder stands in the text twice, and both places are filled: a gain of 15 reads
    // "+15 points (15)". Language 2 gets an unrelated key only, so the gain has no text there.
    ASSERT_TRUE(master.ResponseI18NList(table(1, UserDataManager::PointGainKey, "+{0} points ({0})")).Ok());
    ASSERT_TRUE(master.ResponseI18NList(table(2, "OTHER", "other")).Ok());
    std::string scene;
    std::vector<std::string> shown;
    // Both hooks refer to the locals, so a row can switch the scene before its answer and read the
    // notices after it.
    UserDataManager::ActiveSceneName = [&] { return scene; };
    UserDataManager::ShowNotice = [&](const std::string& message) { shown.push_back(message); };

    // Before is written straight into the status, while After and Language arrive together in the
    // answer. The text is therefore looked up in the language that this same answer brings.
    struct Case {
        const char* Name;
        std::int32_t Before, After, Language;
        const char* Scene;
        std::vector<std::string> Shown;
    };
    const Case cases[] = {
        {"gain", 10, 25, 1, "MainScene", {"+15 points (15)"}},
        {"same", 10, 10, 1, "MainScene", {}},
        {"loss", 10, 4, 1, "MainScene", {}},
        {"mini-games open", 10, 25, 1, "MiniGamesScene", {}},
        {"no text in the language", 10, 25, 2, "MainScene", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        users.UserStatus().Point = c.Before;
        scene = c.Scene;
        shown.clear();
        ASSERT_TRUE(
            users.ResponseUserStatusRequest(Map({{"point", Int(c.After)}, {"lang", Int(c.Language)}})).Ok());
        // The new total is stored in every row, also where the points fall or no notice is shown.
        EXPECT_EQ(users.UserStatus().Point, c.After);
        EXPECT_EQ(shown, c.Shown);
    }

    // With no scene manager to show it the gain is only logged.
    UserDataManager::ShowNotice = nullptr;
    // From 1 to 3 points is a gain of 2, which is the number the log line must carry.
    users.UserStatus().Point = 1;
    Log().Clear();
    ASSERT_TRUE(users.ResponseUserStatusRequest(Map({{"point", Int(3)}, {"lang", Int(1)}})).Ok());
    EXPECT_TRUE(Log().Contains("Points gained: 2")) << Log().Tail();
}

TEST_F(UserDataManagerTest, NamePlateColourAndStageSwapFollowTheGroupRecords) {
    UserDataManager& users = Start();
    // No group records yet: only a "[name:" speaker of the solo game is the player.
    EXPECT_EQ(users.GetNamePlateColor("c0", "[name:me]"), "red");
    EXPECT_EQ(users.GetNamePlateColor("c0", "Mia"), "gray");
    EXPECT_FALSE(users.ShouldSwapLocation());

    // With both records present the colour follows the character: the own c0 is red, the partner's
    // c2 is blue.
    users.UserScenarioSaveDataIndividual.emplace().CharaResourceId = CharaResourceId::Parse("c0,l");
    users.PartnerUserScenarioSaveDataIndividual.emplace().CharaResourceId = CharaResourceId::Parse("c2,l");
    // The first row has no speaker, so the character id alone decides it. c9 belongs to neither
    // record and is gray, unless the speaker begins with "[name:", which still makes it red.
    struct Colour {
        const char* Character;
        const char* Speaker;
        const char* Key;
    } colours[] = {
        {"c0", "", "red"}, {"c2", "Mia", "blue"}, {"c9", "Mia", "gray"}, {"c9", "[name:x]", "red"}};
    for (const auto& c : colours)
        EXPECT_EQ(users.GetNamePlateColor(c.Character, c.Speaker), c.Key) << c.Character << " " << c.Speaker;
    EXPECT_TRUE(users.EqualPlayerResourceId("c0"));
    EXPECT_FALSE(users.EqualPlayerResourceId("c2"));

    // No list and an empty list both leave the stage as it is. So does the own character behind an
    // empty node; with the partner's c2 ahead of the own c0 the sides are swapped.
    struct Swap {
        std::optional<std::vector<std::string>> Nodes;
        bool Swapped;
    } swaps[] = {{std::nullopt, false},
                 {std::vector<std::string>{}, false},
                 {std::vector<std::string>{"", "c0"}, false},
                 {std::vector<std::string>{"", "c2", "c0"}, true}};
    for (const auto& c : swaps) {
        users.CharacterNodeIds = c.Nodes;
        EXPECT_EQ(users.ShouldSwapLocation(), c.Swapped);
    }
}

TEST_F(UserDataManagerTest, CharacterNameIsKeptInTheLocalSettingsFile) {
    UserDataManager& users = Start();
    // The name is written to the file within the call, with no separate save, so a fresh load
    // finds it at once.
    users.SetCharacterName("Rin");
    FileIOManagerBase io;
    EXPECT_EQ(UserLocalData::Load(io, UserDataManager::UserLocalDataPath()).DefaultName(), "Rin");
}

// The message shown last and its OK, held until the test confirms it.
std::vector<std::string> g_shown;
std::function<void()> g_confirm;
// Joins message and title with a bar so that one string checks both. It doesn't run onOk but keeps
// it, so the test decides when the message is dismissed.
void HoldMessage(const std::string& message, const std::string& title, std::function<void()> onOk) {
    g_shown.push_back(message + "|" + title);
    g_confirm = std::move(onOk);
}

TEST_F(UserDataManagerTest, ANewNameBecomesTheLoadedDramaSavesNicknameWrittenAndUploaded) {
    UserDataManager& users = Start();
    GameManager& game = CreateObject("GameManager").AddComponent<GameManager>();
    int uploads = 0;
    bool dirtyAtUpload = false;
    // The hook notes the dirty mark at the moment of the upload. Looking at it after
    // SetCharacterName returns would not show whether the mark was set in time.
    UserDataManager::SetRemoteUploadHook([&] {
        ++uploads;
        dirtyAtUpload = game.LoadedDramaSaveData && game.LoadedDramaSaveData->IsDirty;
    });

    game.LoadedDramaSaveData = std::make_shared<UserDramaSaveData>(
        FileUtil::CombinePath({FileIOManagerBase::PersistentDataPath(), "drama_save_test"}));
    // The drama id has nothing to do with the name; it is set to show that the rest of the save is
    // written along with the new nickname.
    game.LoadedDramaSaveData->DramaId = 3;
    game.LoadedDramaSaveData->NickName = "Mia";
    users.SetCharacterName("Rin");
    EXPECT_EQ(game.LoadedDramaSaveData->NickName, "Rin");
    EXPECT_EQ(uploads, 1);
    EXPECT_TRUE(dirtyAtUpload) << "the upload sees the drama save marked for sending";
    // A second object with the same path is filled from the file, so the checks below don't merely
    // read the save in memory.
    UserDramaSaveData written(game.LoadedDramaSaveData->Path);
    ASSERT_TRUE(game.ReadData(written));
    EXPECT_EQ(written.NickName, "Rin");
    EXPECT_EQ(written.DramaId, 3);

    game.LoadedDramaSaveData.reset();
    users.SetCharacterName("Kai");
    EXPECT_EQ(uploads, 2) << "without a drama save the name still goes up with the next saves";
    // The hook refers to locals of this test and is taken back before they go. The last name shows
    // that the local file is written without a hook as well.
    UserDataManager::SetRemoteUploadHook(nullptr);
    users.SetCharacterName("Ona");
    FileIOManagerBase io;
    EXPECT_EQ(UserLocalData::Load(io, UserDataManager::UserLocalDataPath()).DefaultName(), "Ona");
}

TEST_F(UserDataManagerTest, ABonusAnnouncementCallsBackWhenDismissedOrAtOnceWithNothingToShow) {
    UserDataManager& users = Start();
    ValueArray texts;
    // Each kind of bonus has a text for one ruby and another for several. Only the second has a
    // placeholder for the count.
    for (const auto& [key, text] :
         {std::pair{"LOGIN_BONUS_TITLE", "Welcome back"}, std::pair{"LOGIN_BONUS_RUBY_MESSAGE", "A ruby"},
          std::pair{"LOGIN_BONUS_RUBIES_MESSAGE", "{0} rubies"},
          std::pair{"CHAPTER_COMPLETE_BONUS_TITLE", "Chapter complete"},
          std::pair{"CHAPTER_COMPLETE_BONUS_RUBY_MESSAGE", "One ruby for you"},
          std::pair{"CHAPTER_COMPLETE_BONUS_RUBIES_MESSAGE", "{0} rubies for you"}})
        texts.push_back(Value(ValueArray{Value(key), Value(text)}));
    MasterDataManager& master = CreateObject("Master").AddComponent<MasterDataManager>();
    ASSERT_TRUE(master
                    .ResponseI18NList(Map({{"language_id", Int(1)}, {"version", Text("1")},
                                           {"i18n", Value(std::move(texts))}}))
                    .Ok());
    // The announcement texts are looked up in the user's language, so this must match the
    // language_id of the list above.
    users.UserStatus().Lang = 1;
    // Install hands back the presenter that was in place, which is kept so the end of the test can
    // restore it.
    const auto presenter = MessagePresenter::Install(&HoldMessage);
    // Pending is the bonus before the announcement, After what is left of it. The message speaks
    // of rubies only: {5, 2} shows "5 rubies" and clears the two tickets too, while {0, 3} shows
    // nothing, calls back at once and keeps its three tickets.
    const struct {
        const char* Name;
        bool Login;
        BonusAmount Pending;
        const char* Shown;  // none: the callback runs at once
        BonusAmount After;
    } cases[] = {
        {"LoginOneRuby", true, {1, 0}, "A ruby|Welcome back", {0, 0}},
        {"LoginRubies", true, {5, 2}, "5 rubies|Welcome back", {0, 0}},
        {"LoginNothing", true, {0, 0}, nullptr, {0, 0}},
        {"LoginTicketsOnly", true, {0, 3}, nullptr, {0, 3}},
        {"ChapterOneRuby", false, {1, 0}, "One ruby for you|Chapter complete", {0, 0}},
        {"ChapterRubies", false, {12, 0}, "12 rubies for you|Chapter complete", {0, 0}},
        {"ChapterNothing", false, {0, 0}, nullptr, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        g_shown.clear();
        g_confirm = nullptr;
        // A reference to the manager's own field, so the checks at the end of the row see what the
        // announcement left in it.
        BonusAmount& bonus = c.Login ? users.loginBonus : users.episodeBonus;
        bonus = c.Pending;
        int called = 0;
        if (c.Login)
            users.AnnounceLoginBonus([&] { ++called; });
        else
            users.AnnounceEpisodeBonus([&] { ++called; });
        if (!c.Shown) {
            EXPECT_TRUE(g_shown.empty());
            EXPECT_EQ(called, 1);
        } else {
            EXPECT_EQ(g_shown, std::vector<std::string>{c.Shown});
            EXPECT_EQ(called, 0) << "the callback waits for the message";
            ASSERT_TRUE(g_confirm);
            g_confirm();
            EXPECT_EQ(called, 1);
        }
        // This is looked at after the message has been confirmed, so the table doesn't say whether
        // the bonus is cleared on showing or on dismissal.
        EXPECT_EQ(bonus.Ruby, c.After.Ruby);
        EXPECT_EQ(bonus.Ticket, c.After.Ticket);
    }
    MessagePresenter::Install(nullptr);
    // Four rubies would normally bring up a message. Without a presenter the callback still has to
    // run, or a caller waiting for it would never go on.
    users.loginBonus = {4, 0};
    int called = 0;
    users.AnnounceLoginBonus([&] { ++called; });
    EXPECT_EQ(called, 1) << "with nothing to show the message on, the callback runs at once";
    MessagePresenter::Install(presenter);
}

TEST_F(UserDataManagerTest, TheClearedChaptersBonusesStayUntilTheChapterEndClearsThem) {
    UserDataManager& users = Start();
    EXPECT_FALSE(users.EpisodeClearBonusData().Granted());
    // In the first two arguments the second value is the asset group and the third the number of
    // assets; the last argument is the ending. The values differ, so a mix-up between the two
    // bonuses would show.
    users.SetGameClearInfo({"me", 2, 10}, {"me", 3, 1}, {4});
    EXPECT_EQ(users.EpisodeClearBonusData().AssetNum, 10);
    EXPECT_EQ(users.EpisodeClearVideoBonusData().AssetGroupId, 3);
    EXPECT_EQ(users.EpisodeClearEndingInfo().EndingId, 4);
    users.ClearGameClearInfo();
    EXPECT_FALSE(users.EpisodeClearBonusData().Granted());
    EXPECT_FALSE(users.EpisodeClearVideoBonusData().Granted());
    EXPECT_EQ(users.EpisodeClearVideoBonusData().AssetNum, 0);
    EXPECT_EQ(users.EpisodeClearEndingInfo().EndingId, 0);
}

TEST_F(UserDataManagerTest, StoredAnalyticsStayUpToOneHundredThousandBytes) {
    // Stores analytics whose JSON has exactly the given size. A probe copy with no value yet is
    // written first to measure the fixed part; the value then fills the rest with plain letters,
    // which JSON doesn't escape, so each adds one byte. With a fixed part of 60 bytes, 100000
    // would need 99940 letters.
    auto storeOfJsonSize = [](std::size_t bytes) {
        auto record = std::make_unique<MetricsAnalyticsData>();
        record->key = "k";
        AnalyticsData probe;
        probe.list.push_back(std::make_unique<MetricsAnalyticsData>(*record));
        std::string json;
        EXPECT_TRUE(probe.ToJson(json));
        record->value = std::string(bytes - json.size(), 'v');
        AnalyticsStore::Pending().list.clear();
        AnalyticsStore::Pending().list.push_back(std::move(record));
        ASSERT_TRUE(AnalyticsStore::Save());
        std::string written;
        ASSERT_TRUE(AnalyticsStore::Pending().ToJson(written));
        ASSERT_EQ(written.size(), bytes);
        // Drops the list held in memory after saving, so what the test finds after Start has come
        // from the stored data.
        AnalyticsStore::Reset();
    };
    // The two sizes lie on either side of the limit, which itself still counts as allowed: 100000
    // bytes are kept, one more is dropped with a log line.
    for (const std::size_t bytes : {std::size_t{100000}, std::size_t{100001}}) {
        SCOPED_TRACE(bytes);
        storeOfJsonSize(bytes);
        Log().Clear();
        UserDataManager& users = Start();
        const bool kept = bytes <= AnalyticsStore::TooLargeBytes;
        EXPECT_EQ(AnalyticsStore::Pending().list.size(), kept ? 1u : 0u);
        EXPECT_EQ(Log().Contains("more than 100000 bytes"), !kept);
        platform::scene::Destroy(users);
        Step();
    }
}

TEST_F(UserDataManagerTest, RefillCountdownSendsOneRequestAndOneNotification) {
    UserDataManager& users = Start();
    int requests = 0;
    UserDataManager::TicketRefillRequester = [&] { ++requests; };
    // A time of 0 must not set off a request: the count is still 0 after the seconds that follow.
    users.UserStatus().FreeTicketTimeStamp = 0;
    users.ActivateTicketRefillTimer();
    users.ActivateAllTimer();  // restarts rather than adds a second countdown
    Seconds(1);
    // Forgets the bridge calls made so far, so the count below covers only those of the refill
    // itself.
    Bridge.Clear();
    // The ticket is due in 2 seconds and the video bonus 5 seconds after it, hence the 2 and the 7
    // below. The cast is needed because the stored time is a 32-bit number.
    users.UserStatus().FreeTicketTimeStamp = static_cast<std::int32_t>(UnixTimeUtil::GetUnixTimeNow()) + 2;
    users.UserStatus().VideoBonusTimeStamp = users.UserStatus().FreeTicketTimeStamp + 5;
    EXPECT_EQ(users.GetTimeTillRefillTicekt(), 2);
    EXPECT_EQ(users.GetTimeTillVideoBonus(), 7);
    Seconds(1);
    EXPECT_EQ(requests, 0);
    // Three seconds take the wall clock past the due time, which was 2 seconds ahead; the second
    // that follows lets the countdown notice it.
    Clock().AdvanceWallClock(3);
    Seconds(1);
    EXPECT_EQ(requests, 1);
    int cleared = 0;
    for (const auto& call : Bridge.Calls())
        if (call.Method == "ClearNotification" && call.Args.size() == 1 &&
            call.Args[0] == Value(std::int32_t{NotificationManager::TicketRefillId}))
            ++cleared;
    EXPECT_EQ(cleared, 1);
    // The requester only counts and sets no new time, so the ticket stays overdue. Even so, the
    // running countdown must not ask again.
    Seconds(2);
    EXPECT_EQ(requests, 1);
}

}  // namespace
}  // namespace game
