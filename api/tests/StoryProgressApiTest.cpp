// The story progress calls against the stand-in server over loopback: the openings move the
// server's save of a slot and bring it into the local save files (with the chapter-start
// backup), a reset removes the slot locally only once the server confirms it, answers
// without their saves fail without touching a local file, a story end stores the save and
// announces the chapter bonus before its callback, and the two analytics-only batches.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/AnalyticsData.h"
#include "api/AnalyticsStore.h"
#include "api/StoryProgressRecords.h"
#include "api/testing/ApiTestServer.h"
#include "app/GameManager.h"
#include "base/MessagePresenter.h"
#include "data/DeviceInfoUtil.h"
#include "data/MasterDataManager.h"
#include "data/UserSaveData.h"

namespace {

using namespace game;
using game::testing::ApiTestServer;
using platform::Value;
using platform::ValueArray;
using platform::ValueMap;

constexpr int Drama = standin::DemoDramaId;

class StoryProgressApiTest : public ApiTestServer {
protected:
    void SetUp() override {
        ApiTestServer::SetUp();
        Game = &CreateObject("GameManager").AddComponent<GameManager>();
        Game->PackageName = standin::DemoPackage;
        Game->IsSolo = true;
        Step();
    }
    using Send = std::function<void(std::function<void()>, std::function<void()>)>;
    // Hides the Run of the base class. The outcome stays "none" if neither callback comes.
    // Settle() then leaves room for a late second callback, which would overwrite the outcome and
    // show in the result.
    std::string Run(const Send& send) {
        std::string outcome = "none";
        send([&] { outcome = "ok"; }, [&] { outcome = "failed"; });
        Pump([&] { return outcome != "none"; });
        Settle();
        return outcome;
    }
    // Returns the call without making it, so that a table of cases can hold it and Run can start
    // it later. The arguments are captured by value because the closure outlives this function.
    Send Start(int chapter, int slot = 1) {
        return [=, this](auto ok, auto fail) { Api->RequestEpisodeStart(Drama, 1, chapter, slot, ok, fail); };
    }
    Send Open(int chapter, int slot = 1) {
        return
            [=, this](auto ok, auto fail) { Api->RequestUserStoryOpen(Drama, 1, chapter, slot, ok, fail); };
    }
    Send Restart(int chapter, int slot = 1) {
        return [=, this](auto ok, auto fail) {
            Api->RequestUserStoryRestart(Drama, 1, chapter, slot, ok, fail);
        };
    }
    std::shared_ptr<UserSaveData> Local(int slot = 1) { return Game->LoadSaveData(Drama, 1, slot); }
    // Reads the server's own record of the slot, as opposed to Local(), which reads the player's
    // file. It gives -1 when the server holds no save there.
    int ServerCommand(int slot = 1) {
        int command = -1;
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            auto& saves = h.State().Catalogue.Saves;
            if (auto it = saves.find({Drama, 1, slot}); it != saves.end())
                command = it->second["command_id"].AsInt();
        });
        return command;
    }
    void NextAnswer(const Value& answer) {
        const auto bytes = platform::formats::MsgPack::Pack(answer);
        standin::ScriptedReply reply;
        reply.Body = std::string(bytes.begin(), bytes.end());
        Server.Script("/api", reply);
    }

    GameManager* Game = nullptr;
};

TEST_F(StoryProgressApiTest, RequestsPackTheirMapsWithTheServersWireKinds) {
    // A generic lambda, since the three opening requests are separate types that share these field
    // names. The ids are set as numbers and expected as text.
    auto opening = [](auto request) {
        request.DramaId = 3;
        request.EpisodeId = 12;
        request.ChapterId = 1;
        request.SaveSlot = 1;
        return Value(request.packed().Maps()).ToString();
    };
    UserSaveData save;
    save.DramaId = 3;
    save.EpisodeId = 12;
    save.SaveSlot = 2;
    UserStoryResetRequest reset;
    reset.SaveData = &save;
    StartOverRequest alone;
    alone.drama_id = 3;
    alone.episode_id = 12;
    // An engaged but empty partner list is sent as [], not left out. In the same map player_id
    // stays a number while the drama and episode ids are text.
    alone.group_scenario_identity = GroupScenarioIdentity{41, std::vector<std::string>{}};
    StartOverRequest paired = alone;
    paired.group_scenario_identity->PartnerMatchingIdentifiers = {"m-1", "m-2"};
    // Stops before the closing brace of its last map: the episode start closes it at once, while
    // the open and restart requests add an episode_id first.
    const std::string tail = R"({"id":"050001"},{"id":"050005","drama_id":"3")";
    const struct {
        std::string Packed, Expected;
    } cases[] = {
        {opening(EpisodeStartRequest{}),
         R"([{"id":"050008","drama_id":"3","episode_id":"12","chapter_id":"1",)"
         R"("save_slot":"1"},)" +
             tail + R"(},{"id":"050014","drama_id":"3"}])"},
        {opening(UserStoryOpenRequest{}),
         R"([{"id":"050008","drama_id":"3","episode_id":"12","chapter_id":"1",)"
         R"("save_slot":"1"},)" +
             tail + R"(,"episode_id":"12"},{"id":"050014","drama_id":"3"}])"},
        {opening(UserStoryRestartRequest{}),
         R"([{"id":"050009","drama_id":"3","episode_id":"12","chapter_id":"1",)"
         R"("save_slot":"1"},)" +
             tail + R"(,"episode_id":"12"},{"id":"050014","drama_id":"3"}])"},
        {Value(reset.packed().Maps()).ToString(),
         R"([{"id":"050006","drama_id":"3","episode_id":"12","save_slot":"2"}])"},
        {Value(alone.packed().Maps()).ToString(),
         R"([{"id":"050032","partner_matching_identifiers":[],"player_id":41,)"
         R"("drama_id":"3","episode_id":"12"}])"},
        {Value(paired.packed().Maps()).ToString(),
         R"([{"id":"050032","partner_matching_identifiers":["m-1","m-2"],"player_id":41,)"
         R"("drama_id":"3","episode_id":"12"}])"},
        {Value(UserStoryResetRequest{}.packed().Maps()).ToString(), "[]"},
        {Value(StoryEndRequest{}.packed().Maps()).ToString(), "[]"},
        {Value(UserChoiceRequest{}.packed().Maps()).ToString(), "[]"},
        {Value(SurveyRequest{}.packed().Maps()).ToString(), "[]"},
    };
    save.StoryId = 4;
    save.Point = 2;
    save.ChapterId = 3;
    save.CommandId = 57;
    StoryEndRequest end;
    // The request holds only a pointer, so the save must outlive it. The flag added to the save
    // below therefore shows when the same request is packed again.
    end.SaveData = &save;
    const std::string endTail =
        R"({"id":"050004","drama_id":"3","episode_id":"12","story_id":"4","point":"2","chapter_id":"3",)"
        R"("command_id":"57","save_slot":"2","data":)";
    EXPECT_EQ(Value(end.packed().Maps()).ToString(),
              R"([{"id":"050017","drama_id":"3","episode_id":"12","chapter_id":"3"},)" + endTail +
                  R"(""},{"id":"050001"}])")
        << "a save without numeric flags sends empty data";
    // The flags travel as JSON text inside a string, which explains the escaped quotes, and
    // numbers are written as floating point: 3 becomes 3.0. With no flags the text is empty, not
    // "{}".
    save.Data.NumericFlags["love"] = 3;
    EXPECT_EQ(Value(end.packed().Maps()).ToString(),
              R"([{"id":"050017","drama_id":"3","episode_id":"12","chapter_id":"3"},)" + endTail +
                  R"("{\"love\":3.0}"},{"id":"050001"}])");
    for (const auto& c : cases) EXPECT_EQ(c.Packed, c.Expected);
}

TEST_F(StoryProgressApiTest, OpeningsBringTheServersSaveIntoTheSlotWithItsHeaders) {
    ASSERT_TRUE(Authorize());
    DeviceInfoUtil::SetReferrer("utm_source=demo");
    // The cases run in order on one slot, each starting from the save the one before left, so they
    // cannot be reordered.
    const struct {
        const char* Name;
        Send Call;
        std::vector<std::string> Headers, Absent;
        int Chapter, Command;
    } cases[] = {
        {"first start",
         Start(1),
         {"X-appVersion", "X-osType", "X-referrer", "X-versionCheck", "X-packagename"},
         {},
         1,
         1},
        {"next chapter",
         Open(2),
         {"X-appVersion", "X-osType", "X-versionCheck"},
         {"X-referrer", "X-packagename"},
         2,
         1},
        {"restart after play",
         Restart(2),
         {},
         {"X-appVersion", "X-osType", "X-versionCheck", "X-packagename"},
         2,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // There is no save before the first start, so this step is skipped there. In the other
        // cases 40 is written first, and finding 1 afterwards proves that the local file was
        // replaced by the server's save.
        if (auto save = Local(); save) {
            save->CommandId = 40;  // the player went on before this call
            ASSERT_TRUE(Game->WriteData(*save));
        }
        ASSERT_EQ(Run(c.Call), "ok") << Log().Tail();
        auto save = Local();
        ASSERT_TRUE(save);
        EXPECT_EQ(save->ChapterId, c.Chapter);
        EXPECT_EQ(save->CommandId, c.Command);
        // The point follows the chapter in these saves: 0 for chapter 1 and 1 for chapter 2.
        EXPECT_EQ(save->Point, c.Chapter - 1);
        EXPECT_TRUE(Game->ExistsBackupData(Drama, 1, c.Chapter, 1));
        const auto request = Server.Requests("/api").back();
        for (const auto& h : c.Headers) EXPECT_TRUE(request.HasHeader(h)) << h;
        for (const auto& h : c.Absent) EXPECT_FALSE(request.HasHeader(h)) << h;
    }
    EXPECT_EQ(Server.Requests("/api").front().Header("X-packagename"), standin::DemoPackage);
    EXPECT_EQ(Server.Requests("/api").front().Header("X-versionCheck"), "1");
    EXPECT_EQ(Server.Requests("/api").front().Header("X-referrer"), "utm_source=demo");
    EXPECT_TRUE(Users->UserStoryStatus.Available) << "a start without a schedule reads as available";
    EXPECT_EQ(Users->UserStoryStatus.Day, 0);
    EXPECT_EQ(Users->UserStatus().Ticket, 5);

    // Reopening the saved chapter keeps the player's place; the restart is not handed out again.
    EXPECT_EQ(ServerCommand(), 1);
    // In the table above the same Open(2) turned 40 into 1, but the slot then held chapter 1. Here
    // it already holds chapter 2, so 40 must stay.
    auto save = Local();
    save->CommandId = 40;
    ASSERT_TRUE(Game->WriteData(*save));
    ASSERT_EQ(Run(Open(2)), "ok");
    EXPECT_EQ(Local()->CommandId, 40);
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(StoryProgressApiTest, AnswersWithoutTheirSavesFailAndTouchNoLocalFile) {
    ASSERT_TRUE(Authorize());
    ASSERT_EQ(Run(Start(1)), "ok");
    auto save = Local();
    // 33 marks the local file. The server's own save has command 1, so any overwriting would show.
    save->CommandId = 33;
    ASSERT_TRUE(Game->WriteData(*save));
    // 77 tickets is a marker too: the player has 5, so a status applied from a failed answer would
    // be seen at once. The first and third answers carry it next to their missing or broken save.
    ValueMap status;
    status.Set("ticket", Value(std::int32_t{77}));
    ValueMap badSave;
    badSave.Set("chapter_id", Value(ValueArray{}));
    const struct {
        const char* Name;
        Value Answer;
    } cases[] = {
        {"no saves",
         [&] {
             ValueMap m;
             m.Set("050001", Value(status));
             return Value(std::move(m));
         }()},
        {"saves not a list",
         [&] {
             ValueMap m;
             m.Set("050005", Value("none"));
             return Value(std::move(m));
         }()},
        {"a save of the wrong kind",
         [&] {
             ValueMap m;
             m.Set("050001", Value(status));
             m.Set("050005", Value(ValueArray{Value(badSave)}));
             return Value(std::move(m));
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        NextAnswer(c.Answer);
        EXPECT_EQ(Run(Open(2)), "failed");
        EXPECT_EQ(Local()->ChapterId, 1);
        EXPECT_EQ(Local()->CommandId, 33);
        // The chapter 2 backup would be made along with the new save, so its absence shows that
        // the failed opening stopped before writing any file.
        EXPECT_FALSE(Game->ExistsBackupData(Drama, 1, 2, 1));
        EXPECT_EQ(Users->UserStatus().Ticket, 5) << "nothing of a failed answer is applied";
    }
}

TEST_F(StoryProgressApiTest, ResetRemovesTheSlotOnlyOnceTheServerConfirms) {
    ASSERT_TRUE(Authorize());
    ASSERT_EQ(Run(Start(1, 1)), "ok");
    ASSERT_EQ(Run(Start(1, 2)), "ok");
    // Loaded once and used for both resets. The object stays valid after its file is removed.
    auto save = Local(1);

    standin::ScriptedReply refused;
    // This status makes the client treat the answer as refused. It is scripted for one post, so
    // the same reset repeated below reaches the real handler and succeeds.
    refused.XStatus = "2";
    Server.Script("/api", refused);
    EXPECT_EQ(Run([&](auto ok, auto fail) { Api->RequestUserStoryReset(*save, ok, fail); }), "failed");
    EXPECT_TRUE(Local(1));
    EXPECT_TRUE(Game->ExistsBackupData(Drama, 1, 1, 1));

    EXPECT_EQ(Run([&](auto ok, auto fail) { Api->RequestUserStoryReset(*save, ok, fail); }), "ok");
    EXPECT_FALSE(Local(1));
    EXPECT_FALSE(Game->ExistsBackupData(Drama, 1, 1, 1));
    EXPECT_TRUE(Local(2)) << "another slot's save stays";
    EXPECT_EQ(ServerCommand(1), -1);
    EXPECT_EQ(ServerCommand(2), 1);

    GroupScenarioIdentity identity;
    identity.PlayerId = 41;
    // Creates an empty list rather than leaving the member unset, so the request carries an empty
    // partner list.
    identity.PartnerMatchingIdentifiers.emplace();
    // The start over names a drama and an episode but no slot, yet the server's save in slot 2
    // goes with it.
    EXPECT_EQ(Run([&](auto ok, auto fail) { Api->RequestStartOver(identity, Drama, 1, ok, fail); }), "ok");
    EXPECT_EQ(ServerCommand(2), -1) << "the server forgets the story";
    EXPECT_TRUE(Local(2)) << "the start over leaves the local files to its caller";
}

// The presenter of the announcements holds its callback until the test confirms it.
std::vector<std::string> g_shown;
// These are globals because the presenters are installed as plain functions, which cannot capture
// a test's locals. Their contents survive from test to test, so a test must clear them before use.
std::function<void()> g_confirm;
void HoldMessage(const std::string& message, const std::string& title, std::function<void()> onOk) {
    g_shown.push_back(message + "|" + title);
    g_confirm = std::move(onOk);
}
// A presenter that records each message and confirms it at once.
void ConfirmMessage(const std::string& message, const std::string& title, std::function<void()> onOk) {
    g_shown.push_back(message + "|" + title);
    if (onOk) onOk();
}

TEST_F(StoryProgressApiTest, StoryEndStoresTheSaveAndAnnouncesTheChapterBonusBeforeItsCallback) {
    ASSERT_TRUE(Authorize());
    ASSERT_EQ(Run(Start(1)), "ok");
    // The announcement takes its wording from the master data, so the texts are loaded first, as
    // rows of key and text. A bonus of 1 ruby uses the RUBY message; 7 uses the RUBIES message,
    // with {0} replaced by 7.
    ValueArray texts;
    for (const auto& [key, text] : {std::pair{"CHAPTER_COMPLETE_BONUS_TITLE", "Chapter complete"},
                                    std::pair{"CHAPTER_COMPLETE_BONUS_RUBY_MESSAGE", "One ruby for you"},
                                    std::pair{"CHAPTER_COMPLETE_BONUS_RUBIES_MESSAGE", "{0} rubies for you"}})
        texts.push_back(Value(ValueArray{Value(key), Value(text)}));
    ValueMap table;
    table.Set("language_id", Value(std::int32_t{1}));
    table.Set("version", Value("1"));
    table.Set("i18n", Value(std::move(texts)));
    ASSERT_TRUE(Master->ResponseI18NList(Value(std::move(table))).Ok());
    // Install returns the presenter that was active, which is put back at the end of the test.
    const auto presenter = MessagePresenter::Install(&HoldMessage);
    g_shown.clear();
    g_confirm = nullptr;

    // The balances carry over from row to row. Tickets go 5, 6, 8, 8 and rubies 101, 108, 108,
    // 108. The last row ends chapter 1 again, so its 1 ticket and 9 rubies are offered but not
    // credited.
    const struct {
        const char* Name;
        int Chapter, Tickets, Rubies;
        const char* Shown;  // none: onSuccess runs at once
        int TicketsAfter, RubiesAfter;
    } cases[] = {
        {"one ruby", 1, 0, 1, "One ruby for you|Chapter complete", 5, 101},
        {"rubies and a ticket", 2, 1, 7, "7 rubies for you|Chapter complete", 6, 108},
        {"a ticket alone is not announced", 3, 2, 0, nullptr, 8, 108},
        {"a chapter ended before brings nothing", 1, 1, 9, nullptr, 8, 108},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            h.State().Catalogue.EndBonusTickets = c.Tickets;
            h.State().Catalogue.EndBonusRubies = c.Rubies;
        });
        g_shown.clear();
        auto save = Local();
        ASSERT_TRUE(save);
        save->ChapterId = c.Chapter;
        // 90 plus the chapter gives 91, 92, 93 and again 91, so the check on the server's save can
        // tell each end from the one before it.
        save->CommandId = 90 + c.Chapter;
        save->Data.NumericFlags = {{"love", 2}};
        std::string outcome = "none";
        const auto ok = [&] { outcome = "ok"; };
        const auto failed = [&] { outcome = "failed"; };
        // Called directly and not through Run, which would wait for an outcome that cannot come
        // until the announcement is confirmed further down.
        Api->RequestStoryEnd(*save, ok, failed);
        if (c.Shown) {
            ASSERT_TRUE(Pump([&] { return !g_shown.empty(); })) << Log().Tail();
            // Gives a callback that came too early the time to arrive, so that the "none" below
            // means something.
            Settle();
            EXPECT_EQ(g_shown, std::vector<std::string>{c.Shown});
            EXPECT_EQ(outcome, "none") << "the callback waits for the announcement";
            EXPECT_FALSE(Users->HasEpisodeBonus()) << "an announced bonus is no longer pending";
            // Moved out of the global before the call, so a message shown during the callback
            // could store a new one there. No pumping follows, so the success callback has to run
            // within confirm() itself.
            auto confirm = std::move(g_confirm);
            ASSERT_TRUE(confirm);
            confirm();
        } else {
            Pump([&] { return outcome != "none"; });
            Settle();
            EXPECT_TRUE(g_shown.empty());
        }
        EXPECT_EQ(outcome, "ok") << Log().Tail();
        EXPECT_EQ(Users->UserStatus().Ticket, c.TicketsAfter);
        EXPECT_EQ(Users->UserStatus().Ruby, c.RubiesAfter);
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            const Value& stored = h.State().Catalogue.Saves.at({Drama, 1, 1});
            EXPECT_EQ(stored["chapter_id"].AsInt(), c.Chapter);
            EXPECT_EQ(stored["command_id"].AsInt(), 90 + c.Chapter);
            EXPECT_EQ(stored["data"].AsString(), R"({"love":2.0})");
        });
    }
    // All four ends sent both calls, including the one for a chapter that had already been ended.
    EXPECT_EQ(Calls("050017").size(), 4u);
    EXPECT_EQ(Calls("050004").size(), 4u);

    // A bonus of the wrong kind fails the answer; neither the bonus nor the user status is taken.
    ValueMap bonus;
    // The ticket part is well formed and only the ruby part is wrong. Tickets must still stay at
    // 8, not 11 from the bonus or 77 from the status, so the answer is taken whole or not at all.
    bonus.Set("ticket", Value(std::int32_t{3}));
    bonus.Set("ruby", Value("many"));
    ValueMap end;
    end.Set("bonus", Value(std::move(bonus)));
    ValueMap status;
    status.Set("ticket", Value(std::int32_t{77}));
    ValueMap answer;
    answer.Set("050017", Value(std::move(end)));
    answer.Set("050001", Value(std::move(status)));
    NextAnswer(Value(std::move(answer)));
    g_shown.clear();
    // The failure opens a dialog, and nothing here would confirm one held by HoldMessage, so a
    // presenter that confirms at once takes over.
    MessagePresenter::Install(&ConfirmMessage);
    EXPECT_EQ(Run([&](auto ok, auto fail) { Api->RequestStoryEnd(*Local(), ok, fail); }), "failed");
    EXPECT_FALSE(Users->HasEpisodeBonus());
    EXPECT_EQ(Users->UserStatus().Ticket, 8);
    EXPECT_EQ(g_shown, std::vector<std::string>{MasterDataManager::Localised("NETWORK_DEFAULT_ERROR") + "|" +
                                                MasterDataManager::Localised("TITLE_ERROR")})
        << "the error dialog, and no bonus";
    MessagePresenter::Install(presenter);
}

TEST_F(StoryProgressApiTest, UserChoiceAndSurveyCarryOnlyThePendingAnalytics) {
    ASSERT_TRUE(Authorize());
    // Both requests are left at their defaults and live outside the table, whose closures refer to
    // them.
    UserChoiceRequest choice;
    SurveyRequest survey;
    const struct {
        const char* Name;
        Send Call;
        bool Silent;  // "X-ignoreError": a refused batch shows no dialog
    } cases[] = {
        {"user choice", [&](auto ok, auto fail) { Api->RequestUserChoice(choice, ok, fail); }, true},
        {"survey", [&](auto ok, auto fail) { Api->RequestSurvey(survey, ok, fail); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Log().Clear();
        const auto before = Batches().size();
        // Without a pending record these requests pack to an empty batch, as the packing test
        // shows. The one call found in the batch below is therefore this record.
        AnalyticsStore::AddRecord(std::make_unique<ReviewAnalyticsData>(), false);
        ASSERT_EQ(Run(c.Call), "ok") << Log().Tail();
        auto batches = Batches();
        ASSERT_EQ(batches.size(), before + 1);
        const ValueArray& calls = batches.back().AsArray();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0]["id"].AsString(), "011002");
        EXPECT_FALSE(AnalyticsStore::HasPendingToSend()) << "the server acknowledged the record";
        EXPECT_EQ(Server.Requests("/api").back().HasHeader("X-ignoreError"), c.Silent);

        // The record has been sent, so nothing is pending now. The call still goes to the server,
        // or this scripted refusal could not make it fail.
        standin::ScriptedReply refused;
        refused.XStatus = "2";
        Server.Script("/api", refused);
        EXPECT_EQ(Run(c.Call), "failed");
        // The silent case runs first and leaves no dialog, so the single one counted in the second
        // round comes from the survey.
        EXPECT_EQ(Dialogs().size(), c.Silent ? 0u : 1u);
    }
}

}  // namespace
