// The chapter end against the stand-in server, answering in process on the next frame: the
// runner's end of script saves the chapter ("050020", ScenarioEnd), clears it ("050030"), keeps
// the bonus and opens the chapter-clear screen with the chapter played and the next one; the
// next-chapter start asks for chapter 2 ("050031") and plays it. The last chapter of an episode
// leads to the ending rank and the title scene instead. A chapter end without what it reports
// only logs.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "app/testing/DramaServerTest.h"
#include "data/FileIOManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThreadV1.h"
#include "pages/GameQuestionnairePageWindow.h"
#include "platform/drive/UiQuery.h"
#include "platform/routine/Invoker.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/IGameClearUI.h"
#include "outgame/EndingRankPageWindow.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "ui/PrefabTables.h"
#include "ui/ModalReview.h"
#include "ui/TitleBgmPlayer.h"

namespace {

constexpr std::int32_t kDrama = 7;
constexpr std::int32_t kEpisode = 1;
constexpr const char* kPackage = "net.sorvane.end";
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kManifestHash = "manifesthash1";

// Two chapters in one episode: chapter 1 leads to chapter 2, whose end ends the episode.
std::string Manifest() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<manifest name="End" package="net.sorvane.end" version="1">
  <engine version="1"/>
  <episodes><episode id="1" name="First Days"><chapters>
    <chapter id="1" name="Arrival" path="scripts/c1.txt" canvas="canvas/c.xml">
      <assets>
        <asset hash="scripthash1" path="scripts/c1.txt"/>
        <asset hash="canvashash" path="canvas/c.xml"/>
      </assets>
    </chapter>
    <chapter id="2" name="Departure" path="scripts/c2.txt" canvas="canvas/c.xml">
      <assets>
        <asset hash="scripthash2" path="scripts/c2.txt"/>
        <asset hash="canvashash" path="canvas/c.xml"/>
      </assets>
    </chapter>
  </chapters></episode></episodes>
</manifest>)";
}

constexpr game::testing::PublishedDrama kPublished{kDrama, kEpisode, kPackage, "end", kManifestHash, kKey};

class ChapterEndTest : public game::testing::DramaServerTest<game::GameManager> {
protected:
    void SetUp() override {
        DramaServerTest::SetUp();
        SetUpGameScene(kPackage);
        const game::testing::DramaFile files[] = {
            {"scripthash1", "()One\n()Two\n"},
            {"scripthash2", "()Later\n"},
            {"canvashash", R"(<canvas w="1080" h="1920"><layer name="bg" camera="background"/></canvas>)"},
        };
        PublishDrama(kPublished, Manifest(), files);
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            auto& catalogue = h.State().Catalogue;
            bool ok = false;
            catalogue.Drama.Set("drama_id", platform::Value(kDrama));
            catalogue.Drama.Set("package_name", platform::Value(kPackage));
            catalogue.Drama.Set("episode_list", standin::StandinHandlers::FromJson(
                R"([{"episode_id": 1, "key": "ep1", "title": "First Days", "desc": "", "story_id": 1,
                    "episode_type": 1, "chapter_num": 2, "drama_id": 7}])", ok));
            ASSERT_TRUE(ok);
            catalogue.Manifests.push_back(standin::StandinHandlers::FromJson(
                std::string(R"({"url": "/store/end/manifest.xml", "hash": "manifesthash1", "version": "1",
                    "key": ")") + kKey + R"(", "serial": 1, "drama_id": 7})",
                ok));
            ASSERT_TRUE(ok);
            h.State().UserStatus.Set("matching_identifier", platform::Value("me-1"));
        });
        // The server's copy of the slot stands at the chapter's last line.
        PutServerSave(kPublished, 2);
        ASSERT_TRUE(Authorize());
        game::GlobalSceneManager::RegisterModalInterface(Modals);
        game::GroupScenarioIdentity identity;
        identity.PlayerId = 101;
        identity.PartnerMatchingIdentifiers = std::vector<std::string>{};
        Game->GroupScenarioIdentity = identity;
    }

    // Starts chapter 1 at its last line and runs frames until it waits there.
    void StartAtLastLine() {
        const int before = Game->StartAttempts();
        Game->RequestGameStart(kDrama, kEpisode, 1);
        ASSERT_TRUE(Pump([&] { return Game->StartAttempts() > before; }));
        ASSERT_TRUE(Runner()) << Log().Tail();
        ASSERT_TRUE(Pump([&] { return Runner()->STATUS() == game::COMMAND_STATUS::WAITING; })) << Log().Tail();
        ASSERT_EQ(Runner()->CommandId(), 2);
    }
    // Taps on (the first tap completes the line's typing) until the script has ended.
    bool PlayToEnd(const std::function<bool()>& done) {
        return Pump(done, 10, [&] {
            if (game::CommandThreadV1* runner = Runner(); runner && runner->STATUS() == game::COMMAND_STATUS::WAITING)
                runner->Next();
        });
    }
    // The ids of the chapter-end calls in the order they were posted.
    std::vector<std::string> EndCalls() {
        std::vector<std::string> out;
        for (const auto& batch : Batches())
            for (const auto& call : batch.AsArray()) {
                const std::string id = call["id"].AsString();
                if (id == "050020" || id == "050030" || id == "050031" || id == "010009") out.push_back(id);
            }
        return out;
    }
    game::CommandThreadV1* Runner() { return dynamic_cast<game::CommandThreadV1*>(Game->activeThread.Get()); }

};

TEST_F(ChapterEndTest, TheRunnersEndSavesThenClearsAndKeepsTheBonus) {
    ASSERT_NO_FATAL_FAILURE(StartAtLastLine());
    const platform::Ref<game::CommandThreadV1> runner(Runner());
    ASSERT_TRUE(PlayToEnd([&] { return Calls("050030").size() == 1; })) << Log().Tail();
    Settle();
    EXPECT_EQ(EndCalls(), (std::vector<std::string>{"050020", "050030"}));
    EXPECT_FALSE(runner) << "the runner of the chapter played goes";
    EXPECT_FALSE(Game->activeThread);
    EXPECT_EQ(Game->ChapterEnds(), 1);
    const auto clear = Calls("050030").front();
    EXPECT_EQ(clear["drama_id"].AsString(), "7");
    EXPECT_EQ(clear["chapter_id"].AsString(), "1");
    EXPECT_TRUE(Users->EpisodeClearBonusData().Granted()) << "the stand-in grants the clear bonus";
    EXPECT_EQ(Modals->Dialogs, std::vector<std::string>{}) << Log().Tail();
}

TEST_F(ChapterEndTest, TheReferencesNameTheChapterPlayedAndTheNextAtOneTicket) {
    ASSERT_NO_FATAL_FAILURE(StartAtLastLine());
    EXPECT_FALSE(Game->IsEndEpisode());
    const game::ScenarioRef current = Game->CurrentScenarioRef();
    EXPECT_EQ(current, (game::ScenarioRef{1, "First Days", 1, "Arrival", 3, 1}));
    EXPECT_EQ(Game->NextScenarioRefs(),
              (std::vector<game::ScenarioRef>{{1, "First Days", 2, "Departure", 3, game::CHAPTER_TICKET_COST}}));
}

TEST_F(ChapterEndTest, TheNextChapterStartsChapterTwoWithoutTheChapterMarks) {
    ASSERT_NO_FATAL_FAILURE(StartAtLastLine());
    const std::shared_ptr<game::UserSaveData> played = Game->LoadedSaveData;
    ASSERT_TRUE(played);
    for (const char* flag : {"SYS_CHOICE_SELECTED_ID_4 = 1", "SYS_CONDITION_SUCCESS_ID_9 = 1", "kept = 1"})
        ASSERT_TRUE(played->ChapterFlags.Execute(flag));
    played->HistoryTextIDs = std::vector<std::int32_t>{1, 2};
    const std::vector<game::ScenarioRef> next = Game->NextScenarioRefs();
    ASSERT_EQ(next.size(), 1u);
    Game->StartNextChapter(next.front());
    ASSERT_TRUE(Pump([&] { return Runner() && Runner()->Commands().size() == 1; })) << Log().Tail();
    const auto starts = Calls("050031");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["drama_id"].AsString(), "7");
    EXPECT_EQ(starts[0]["chapter_id"].AsString(), "2");
    EXPECT_EQ(played->Point, 1) << "the chapter played is recorded as ended";
    EXPECT_EQ(played->ChapterFlags.GetValue("SYS_CHOICE_SELECTED_ID_4"), 0.0f);
    EXPECT_EQ(played->ChapterFlags.GetValue("SYS_CONDITION_SUCCESS_ID_9"), 0.0f);
    EXPECT_EQ(played->ChapterFlags.GetValue("kept"), 1.0f);
    EXPECT_TRUE(!played->HistoryTextIDs || played->HistoryTextIDs->empty());
    ASSERT_TRUE(Game->LoadedSaveData);
    EXPECT_EQ(Game->LoadedSaveData->ChapterId, 2);
    EXPECT_FALSE(Users->EpisodeClearBonusData().Granted()) << "the clear info is emptied";
    ASSERT_TRUE(Pump([&] { return Runner()->STATUS() == game::COMMAND_STATUS::WAITING; })) << Log().Tail();
    EXPECT_EQ(Runner()->CommandId(), 1);
}

// What a chapter end needs missing: it only logs, sends nothing and leaves the runner.
TEST_F(ChapterEndTest, WithoutDramaSaveOrIdentityTheEndOnlyLogs) {
    struct Case {
        const char* name;
        void (*spoil)(game::GameManager&);
        const char* logged;
    };
    const Case cases[] = {
        {"no drama", [](game::GameManager& g) { g.LoadedDramaData.reset(); }, "no drama is loaded"},
        {"no save", [](game::GameManager& g) { g.LoadedSaveData.reset(); }, "no save is loaded"},
        {"no identity", [](game::GameManager& g) { g.GroupScenarioIdentity.reset(); },
         "no player identity is loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(StartAtLastLine());
        c.spoil(*Game);
        ASSERT_TRUE(PlayToEnd([&] { return !Runner() || Runner()->STATUS() == game::COMMAND_STATUS::END; }))
            << Log().Tail();
        Settle();
        EXPECT_TRUE(EndCalls().empty());
        EXPECT_TRUE(Runner()) << "the runner stays";
        EXPECT_EQ(Game->ChapterEnds(), 0);
        EXPECT_TRUE(Log().Contains(c.logged)) << Log().Tail();
    }
}

// A clear the server refuses shows the server's error; once the player has confirmed it the clear
// is sent again, not at once but after 1 s, then 2 s, until it is taken.
TEST_F(ChapterEndTest, ARefusedClearIsSentAgainLaterAndLaterUntilTaken) {
    Server.WithHandlers([](standin::StandinHandlers& h) { h.State().ChapterEnd.RefuseClears = 2; });
    ASSERT_NO_FATAL_FAILURE(StartAtLastLine());
    const std::size_t before = Calls("050030").size();
    ASSERT_TRUE(PlayToEnd([&] { return Modals->Dialogs.size() == 1; })) << Log().Tail();
    EXPECT_EQ(Calls("050030").size() - before, 1u);
    for (const double wait : {1.0, 2.0}) {
        SCOPED_TRACE(wait);
        const std::size_t sent = Calls("050030").size();
        const std::size_t shown = Modals->Dialogs.size();
        Modals->PressOk();
        Pump([] { return false; }, wait - 0.3);
        EXPECT_EQ(Calls("050030").size(), sent) << "not sent again at once";
        ASSERT_TRUE(Pump([&] { return Calls("050030").size() == sent + 1; }, 1.0)) << Log().Tail();
        if (wait == 1.0) {
            ASSERT_TRUE(Pump([&] { return Modals->Dialogs.size() == shown + 1; })) << "the second refusal";
        }
    }
    ASSERT_TRUE(Pump([&] { return Users->EpisodeClearBonusData().Granted(); })) << Log().Tail();
    EXPECT_EQ(Calls("050030").size() - before, 3u);
    EXPECT_EQ(Modals->Dialogs.size(), 2u);
}

// The last chapter of the episode: the player data ("010009") is asked for, the ending rank opens
// with the server's ending id and the title theme plays, the clear info is emptied; the rank's
// Continue, once it has the drama's ending list, opens the story review, whose close fades the
// screen and loads the title scene. No chapter-clear screen and no next chapter.
TEST_F(ChapterEndTest, TheEpisodesLastChapterLeadsToTheEndingRankTheReviewAndTheTitle) {
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.State().ChapterEnd.Endings[{kDrama, kEpisode}] = 3;
        h.State().Endings.Lists[kDrama] = {{3, 2, 1, 0, "ENDING_TITLE_3", "ENDING_DETAIL_3"}};
        auto& save = h.State().Catalogue.Saves[{kDrama, kEpisode, 1}];
        save.Set("chapter_id", platform::Value(std::int32_t{2}));
        save.Set("command_id", platform::Value(std::int32_t{1}));
    });
    // The slot's own file stands at chapter 2 too.
    game::UserSaveData local(Game->ToSaveDataPath(kDrama, kEpisode, 1));
    local.DramaId = kDrama;
    local.EpisodeId = kEpisode;
    local.StoryId = 1;
    local.ChapterId = 2;
    local.CommandId = 1;
    local.SaveSlot = 1;
    local.Serial = 1;
    ASSERT_TRUE(Game->WriteData(local));
    const int before = Game->StartAttempts();
    Game->RequestGameStart(kDrama, kEpisode, 1);
    ASSERT_TRUE(Pump([&] { return Game->StartAttempts() > before && Runner(); })) << Log().Tail();
    ASSERT_EQ(Game->LoadedSaveData->ChapterId, 2);
    EXPECT_TRUE(Game->IsEndEpisode());
    EXPECT_TRUE(Game->NextScenarioRefs().empty());
    game::EndingRankPageWindow* rank = nullptr;
    ASSERT_TRUE(PlayToEnd([&] {
        auto* page = platform::scene::World::Current().FindObjectOfType<game::EndingRankPageWindow>();
        rank = page && page->GetGameObject().ActiveInHierarchy() ? page : nullptr;
        return rank != nullptr;
    })) << Log().Tail();
    EXPECT_EQ(EndCalls(), (std::vector<std::string>{"050020", "050030", "010009"}));
    std::any ending;
    ASSERT_TRUE(rank->Data().TryGetValue("ending_id", ending));
    EXPECT_EQ(std::any_cast<std::int32_t>(ending), 3) << "the server's ending";
    EXPECT_TRUE(game::TitleBgmPlayer::IsPlaying());
    EXPECT_EQ(Users->EpisodeClearEndingInfo().EndingId, 0) << "the clear info is emptied";
    const auto openReview = [] {
        auto* review = platform::scene::World::Current().FindObjectOfType<game::ModalReview>();
        return review && review->GetGameObject().ActiveInHierarchy() ? review : nullptr;
    };
    EXPECT_FALSE(openReview()) << "the review waits for the rank";

    // Continue takes taps once the rank has the ending list.
    ASSERT_TRUE(Pump([&] { return rank->State() == game::EndingRankState::Wait; })) << Log().Tail();
    EXPECT_TRUE(rank->m_AlternateEnd->GetGameObject().ActiveSelf()) << "ending 3 is no true end";
    EXPECT_FALSE(openReview()) << "the review waits for the rank";
    rank->OnClickContinue();
    game::ModalReview* review = nullptr;
    ASSERT_TRUE(Pump([&] { return (review = openReview()) != nullptr; })) << Log().Tail();
    auto* scenes = game::GlobalSceneManager::Instance();
    EXPECT_NE(scenes->CurrentScene(), "TitleScene");
    review->OnCancel();
    ASSERT_TRUE(Pump([&] { return scenes->CurrentScene() == "TitleScene"; })) << Log().Tail();
    ASSERT_TRUE(Game->LoadedSaveData);
    EXPECT_TRUE(!Game->LoadedSaveData->HistoryTextIDs || Game->LoadedSaveData->HistoryTextIDs->empty());
}

// Through the chapter-clear screen: each panel's button is pressed once it takes taps; the
// next-chapter panel's ticket starts chapter 2, which the server charges one ticket for.
TEST_F(ChapterEndTest, TheClearScreensPanelsLeadIntoChapterTwoForOneTicket) {
    ASSERT_NO_FATAL_FAILURE(StartAtLastLine());
    const std::int32_t tickets = Users->UserStatus().Ticket;
    ASSERT_TRUE(PlayToEnd([&] { return Game->ChapterEnds() == 1; })) << Log().Tail();
    ASSERT_TRUE(game::GameUIManager::Instance()->ClearScreen());
    std::vector<std::string> pressed;
    const bool started = Pump(
        [&] { return Runner() && Runner()->Commands().size() == 1; }, 30,
        [&] {
            // Looked up each frame: the next chapter's start builds the game screen anew.
            game::GameUIManager* ui = game::GameUIManager::Instance();
            auto* screen = ui ? dynamic_cast<platform::scene::Component*>(ui->ClearScreen()) : nullptr;
            if (!screen || !screen->GetGameObject().ActiveInHierarchy()) return;
            for (platform::ui::Button* button : screen->GetGameObject().GetComponentsInChildren<platform::ui::Button>()) {
                const std::string& name = button->GetGameObject().Name();
                if (!button->GetGameObject().ActiveInHierarchy() || !button->Interactable() ||
                    name.find("Menu") != std::string::npos || name.find("Asset") != std::string::npos)
                    continue;
                const platform::scene::Transform* panel = button->GetTransform().Parent();
                const std::string shown = panel ? panel->GetGameObject().Name() : name;
                if (pressed.empty() || pressed.back() != shown) pressed.push_back(shown);
                button->Press();
                return;  // one press a frame
            }
        });
    ASSERT_TRUE(started) << Log().Tail();
    EXPECT_EQ(pressed, (std::vector<std::string>{"RubyBonus", "NextChapter"}));
    EXPECT_EQ(Calls("050031").size(), 1u);
    EXPECT_EQ(Game->LoadedSaveData->ChapterId, 2);
    EXPECT_EQ(Users->UserStatus().Ticket, tickets - 1);
}

// A next chapter in an episode without a slot save of its own asks for the running drama.
TEST_F(ChapterEndTest, ANextEpisodeWithoutASaveIsAskedForUnderTheRunningDrama) {
    ASSERT_NO_FATAL_FAILURE(StartAtLastLine());
    Game->StartNextChapter(game::ScenarioRef{2, "Later Days", 1, "Return", 3, game::CHAPTER_TICKET_COST});
    ASSERT_TRUE(Pump([&] { return !Calls("050031").empty(); })) << Log().Tail();
    const auto start = Calls("050031").front();
    EXPECT_EQ(start["drama_id"].AsString(), "7");
    EXPECT_EQ(start["episode_id"].AsString(), "2");
    EXPECT_EQ(start["chapter_id"].AsString(), "1");
    EXPECT_TRUE(Log().Contains("the next chapter is asked for drama 7")) << Log().Tail();
}

// The developer's chapter end, reached by name: the runner goes and the chapter is marked
// played to its end; the first question's OK counts it as a middle chapter, whose page resets
// the story's slot ("050006") and opens its first episode again from its first line; a reset
// the server refuses brings the page back.
class DeveloperChapterEnd : public ChapterEndTest {
protected:
    // Waits until the named button shows and its opening has settled, then taps it and lets
    // the by-name call of the next frame run.
    bool Press(const std::string& name) {
        if (!Pump([&] { return platform::drive::UiQuery::IsActive(name); })) return false;
        Seconds(0.5);
        const bool tapped = TapObject(name);
        Frames(2);
        return tapped;
    }
    bool Asked(const std::string& text) {
        return Pump([&] { return platform::drive::UiQuery::TextOf("message") == text; });
    }
    game::GameQuestionnairePageWindow* OpenPage() {
        game::GameQuestionnairePageWindow* page = game::GameUIManager::Instance()->GameQuestionnaireUI();
        return page && page->GetGameObject().ActiveInHierarchy() ? page : nullptr;
    }
};

TEST_F(DeveloperChapterEnd, AMiddleChapterResetsTheStoryAndStartsItAgainAfterARefusal) {
    ASSERT_NO_FATAL_FAILURE(StartAtLastLine());
    const platform::Ref<game::CommandThreadV1> runner(Runner());
    platform::routine::Invoker::Invoke(*Game, "EndChapter", 0);
    ASSERT_TRUE(Asked("Count this chapter as finished?")) << Log().Tail();
    EXPECT_FALSE(runner) << "the runner goes";
    EXPECT_EQ(Game->LoadedSaveData->Point, Game->LoadedSaveData->ChapterId) << "the chapter counts as played";
    ASSERT_TRUE(Press("ok"));
    ASSERT_TRUE(Pump([&] { return OpenPage() != nullptr; })) << Log().Tail();
    Frames(2);
    EXPECT_FALSE(OpenPage()->IsOverStory());

    standin::ScriptedReply refused;
    refused.XStatus = "2";
    Server.Script("/api", refused);
    const int starts = Game->StartAttempts();
    ASSERT_TRUE(Press("BtnOnClickNext"));
    EXPECT_FALSE(OpenPage()) << "the page hides at once";
    ASSERT_TRUE(Pump([&] { return Modals->Dialogs.size() == 1; })) << "the transport's error";
    Modals->PressOk();
    ASSERT_TRUE(Pump([&] { return OpenPage() != nullptr; })) << "a failed reset shows the page again";
    EXPECT_EQ(Calls("050006").size(), 1u);
    EXPECT_EQ(Game->StartAttempts(), starts);

    // The recording modals show no loading modal: the story starts all the same.

    ASSERT_TRUE(Press("BtnOnClickNext"));
    ASSERT_TRUE(Pump([&] { return Game->StartAttempts() > starts && Runner(); })) << Log().Tail();
    const auto reset = Calls("050006");
    ASSERT_EQ(reset.size(), 2u);
    EXPECT_EQ(reset.back()["drama_id"].AsString(), "7");
    EXPECT_EQ(reset.back()["episode_id"].AsString(), "1");
    EXPECT_EQ(reset.back()["save_slot"].AsString(), "1");
    EXPECT_EQ(Game->LoadedSaveData->EpisodeId, kEpisode);
    EXPECT_EQ(Game->LoadedSaveData->ChapterId, 1);
    EXPECT_EQ(Runner()->CommandId(), 1) << "the story starts from its beginning";
    EXPECT_FALSE(OpenPage());
}

TEST_F(DeveloperChapterEnd, TheLastChapterLeadsToTheReviewTheMessageAndTheTitle) {
    ASSERT_NO_FATAL_FAILURE(StartAtLastLine());
    Game->EndChapter();
    ASSERT_TRUE(Asked("Count this chapter as finished?")) << Log().Tail();
    ASSERT_TRUE(Press("cancel"));
    ASSERT_TRUE(Asked("Count the last chapter as finished?")) << Log().Tail();
    ASSERT_TRUE(Press("ok"));
    ASSERT_TRUE(Pump([&] { return OpenPage() != nullptr; })) << Log().Tail();
    Frames(2);
    EXPECT_TRUE(OpenPage()->IsOverStory());
    ASSERT_TRUE(Press("BtnOnClickNext"));
    game::ModalReview* review = nullptr;
    ASSERT_TRUE(Pump([&] {
        review = platform::scene::World::Current().FindObjectOfType<game::ModalReview>();
        return review && review->GetGameObject().ActiveInHierarchy();
    })) << Log().Tail();
    EXPECT_FALSE(OpenPage());
    review->OnCancel();
    const std::vector<std::string> message = {
        "Thank you for playing to the end! More stories are waiting for you.|"};
    ASSERT_TRUE(Pump([&] { return Modals->Dialogs == message; })) << Log().Tail();
    auto* scenes = game::GlobalSceneManager::Instance();
    Seconds(1);
    EXPECT_NE(scenes->CurrentScene(), "TitleScene") << "the title waits for the message's OK";
    Modals->PressOk();
    ASSERT_TRUE(Pump([&] { return scenes->CurrentScene() == "TitleScene"; })) << Log().Tail();
    EXPECT_TRUE(Calls("050006").empty()) << "nothing is reset after the last chapter";
}

TEST_F(DeveloperChapterEnd, TwoNosResetTheStoryAndStartItAgain) {
    ASSERT_NO_FATAL_FAILURE(StartAtLastLine());
    const int starts = Game->StartAttempts();
    Game->EndChapter();
    ASSERT_TRUE(Asked("Count this chapter as finished?")) << Log().Tail();
    ASSERT_TRUE(Press("cancel"));
    ASSERT_TRUE(Asked("Count the last chapter as finished?")) << Log().Tail();
    ASSERT_TRUE(Press("cancel"));
    ASSERT_TRUE(Pump([&] { return Game->StartAttempts() > starts && Runner(); })) << Log().Tail();
    EXPECT_EQ(Calls("050006").size(), 1u);
    EXPECT_EQ(Runner()->CommandId(), 1);
    EXPECT_FALSE(OpenPage()) << "no page in between";
}

}  // namespace
