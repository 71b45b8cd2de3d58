// The end of chapter 1 against the stand-in server, answering in process on the next frame: the
// runner asks for questionnaire 2 ("010011") behind the gauge loading modal before the chapter
// ends. In group play a questionnaire not answered yet opens the first-run questionnaire page
// with it as "QuestionnaireResponse", and the chapter ends only when the page closes; in solo
// play, for an answered questionnaire or when the fetch fails, the chapter ends at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/QuestionnaireRecords.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "app/testing/DramaServerTest.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThreadV1.h"
#include "gamescreen/GameUIManager.h"
#include "outgame/EndingRankPageWindow.h"
#include "outgame/FirstQuestionnairePageWindow.h"
#include "ui/TRUIBase.h"

namespace {

constexpr std::int32_t kDrama = 7;
constexpr const char* kPackage = "net.sorvane.quest";
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

constexpr game::testing::PublishedDrama kPublished{kDrama, 1, kPackage, "quest", "manifesthash1", kKey};

class TestLoadingModal : public game::TRUIBase {
    PF_COMPONENT(TestLoadingModal, game::TRUIBase)
};

// The modals of the start, and the loading modals shown: their styles, and live objects so
// that the test sees them hidden.
class LoadingModals : public game::testing::RecordingStartModals {
    PF_COMPONENT(LoadingModals, game::testing::RecordingStartModals)
public:
    std::vector<game::LoadingStyle> Styles;
    std::vector<platform::Ref<game::TRUIBase>> Shown;
    game::TRUIBase* ShowLoading(bool, game::LoadingStyle style) override {
        Styles.push_back(style);
        auto& object = platform::scene::GameObject::Create("Loading", true, &GetGameObject().GetTransform());
        game::TRUIBase* loading = &object.AddComponent<TestLoadingModal>();
        Shown.emplace_back(loading);
        return loading;
    }
};

class ChapterOneQuestionnaireTest : public game::testing::DramaServerTest<game::GameManager> {
protected:
    void SetUp() override {
        DramaServerTest::SetUp();
        SetUpGameScene(kPackage);
        const game::testing::DramaFile files[] = {
            {"scripthash1", "()One\n()Two\n"},
            {"canvashash", R"(<canvas w="1080" h="1920"><layer name="bg" camera="background"/></canvas>)"},
        };
        PublishDrama(kPublished, R"(<?xml version="1.0" encoding="utf-8"?>
<manifest name="Quest" package="net.sorvane.quest" version="1">
  <engine version="1"/>
  <episodes><episode id="1" name="First Days"><chapters>
    <chapter id="1" name="Arrival" path="scripts/c1.txt" canvas="canvas/c.xml">
      <assets>
        <asset hash="scripthash1" path="scripts/c1.txt"/>
        <asset hash="canvashash" path="canvas/c.xml"/>
      </assets>
    </chapter>
  </chapters></episode></episodes>
</manifest>)",
                     files);
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            auto& catalogue = h.State().Catalogue;
            bool ok = false;
            h.State().Endings.Lists[kDrama] = {{1, 1, 1, 0, "ENDING_TITLE_1", "ENDING_DETAIL_1"}};
            catalogue.Drama.Set("drama_id", platform::Value(kDrama));
            catalogue.Drama.Set("package_name", platform::Value(kPackage));
            catalogue.Drama.Set("episode_list", standin::StandinHandlers::FromJson(
                R"([{"episode_id": 1, "key": "ep1", "title": "First Days", "desc": "", "story_id": 1,
                    "episode_type": 1, "chapter_num": 1, "drama_id": 7}])", ok));
            ASSERT_TRUE(ok);
            catalogue.Manifests.push_back(standin::StandinHandlers::FromJson(
                std::string(R"({"url": "/store/quest/manifest.xml", "hash": "manifesthash1", "version": "1",
                    "key": ")") + kKey + R"(", "serial": 1, "drama_id": 7})",
                ok));
            ASSERT_TRUE(ok);
        });
        PutServerSave(kPublished, 2);
        ASSERT_TRUE(Authorize());
        Loading = &CreateObject("LoadingModals").AddComponent<LoadingModals>();
        game::GlobalSceneManager::RegisterModalInterface(Loading);
        game::GroupScenarioIdentity identity;
        identity.PlayerId = 101;
        identity.PartnerMatchingIdentifiers = std::vector<std::string>{};
        Game->GroupScenarioIdentity = identity;
    }

    game::CommandThreadV1* Runner() { return dynamic_cast<game::CommandThreadV1*>(Game->activeThread.Get()); }

    // Starts chapter 1 at its last line, then plays on (solo or as a group) until the script has
    // run out and the questionnaire was asked for.
    void PlayChapterOne(bool solo) {
        const int before = Game->StartAttempts();
        Game->RequestGameStart(kDrama, 1, 1);
        ASSERT_TRUE(Pump([&] { return Game->StartAttempts() > before; }));
        ASSERT_TRUE(Runner()) << Log().Tail();
        ASSERT_TRUE(Pump([&] { return Runner()->STATUS() == game::COMMAND_STATUS::WAITING; })) << Log().Tail();
        // The runner reads the play mode only at its end.
        Game->IsSolo = solo;
        Loading->Styles.clear();  // the start's own
        Loading->Shown.clear();
        runner = platform::Ref<game::CommandThreadV1>(Runner());
        ASSERT_TRUE(Pump(
            [&] { return !runner || (!runner->IsRunning() && runner->STATUS() != game::COMMAND_STATUS::WAITING); }, 10,
            [&] {
                if (runner && runner->STATUS() == game::COMMAND_STATUS::WAITING) runner->Next();
                Loading->PressOk();  // the transport's error dialog
            }))
            << Log().Tail();
        Settle();
    }

    // The ids of the batches' calls in the order they were posted.
    std::vector<std::string> CallIds() {
        std::vector<std::string> out;
        for (const auto& batch : Batches())
            for (const auto& call : batch.AsArray()) out.push_back(call["id"].AsString());
        return out;
    }

    game::FirstQuestionnairePageWindow* OpenPage() {
        game::FirstQuestionnairePageWindow* page = game::GameUIManager::Instance()->FirstQuestionnairePageUI();
        return page && page->GetGameObject().ActiveSelf() ? page : nullptr;
    }

    LoadingModals* Loading = nullptr;
    platform::Ref<game::CommandThreadV1> runner;
};

TEST_F(ChapterOneQuestionnaireTest, TheFetchComesBeforeTheEndAndOpensNothingWhenNothingIsToAsk) {
    const struct {
        const char* name;
        bool solo;
        bool answered;  // on the server already
        bool refused;   // the server has no questionnaire 2
    } cases[] = {
        {"solo play", true, false, false},
        {"group play, answered", false, true, false},
        {"group play, the fetch fails", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            if (c.answered) h.State().Questionnaires.Answered.insert(2);
            if (c.refused) h.State().Questionnaires.Questions.erase(2);
        });
        // The server is the fixture's for the whole test: what came before this case is skipped.
        const std::size_t fetchedBefore = Calls("010011").size();
        const std::size_t callsBefore = CallIds().size();
        ASSERT_NO_FATAL_FAILURE(PlayChapterOne(c.solo));
        const auto fetches = Calls("010011");
        ASSERT_EQ(fetches.size(), fetchedBefore + 1) << Log().Tail();
        EXPECT_EQ(fetches.back().ToString(), R"({"id":"010011","question_id":"2"})");
        const std::vector<std::string> all = CallIds();
        const std::vector<std::string> ids(all.begin() + static_cast<std::ptrdiff_t>(callsBefore), all.end());
        const auto fetch = std::find(ids.begin(), ids.end(), "010011");
        const auto save = std::find(ids.begin(), ids.end(), "050020");
        if (c.solo) {
            EXPECT_NE(save, ids.end()) << "the solo chapter end saves";
            EXPECT_LT(fetch, save) << "the fetch comes before the chapter end";
        }
        EXPECT_EQ(OpenPage(), nullptr);
        // The chapter is the episode's last: the ending rank follows and asks for the ending list
        // behind a gauge loading modal of its own.
        ASSERT_TRUE(Pump([] {
            const game::EndingRankPageWindow* rank = game::GameUIManager::Instance()->EndingRankUI();
            return rank && rank->State() == game::EndingRankState::Wait;
        })) << Log().Tail();
        EXPECT_EQ(Loading->Dialogs.size(), c.refused ? 1u : 0u) << "a failed fetch shows the transport's error";
        Loading->Dialogs.clear();
        EXPECT_TRUE(!runner || runner->STATUS() == game::COMMAND_STATUS::END) << "the chapter ended";
        EXPECT_EQ(Loading->Styles, std::vector<game::LoadingStyle>(2, game::LoadingStyle::Gauge));
        ASSERT_EQ(Loading->Shown.size(), 2u);
        for (const auto& shown : Loading->Shown)
            EXPECT_TRUE(!shown || !shown->GetGameObject().ActiveSelf()) << "the modal is hidden";
    }
}

TEST_F(ChapterOneQuestionnaireTest, InGroupPlayAnOpenQuestionnaireIsShownAndTheChapterEndsWhenItsPageCloses) {
    ASSERT_NO_FATAL_FAILURE(PlayChapterOne(false));
    EXPECT_EQ(Calls("010011").size(), 1u);
    game::FirstQuestionnairePageWindow* page = OpenPage();
    ASSERT_NE(page, nullptr) << Log().Tail();
    const std::optional<std::any> item = page->Data().GetItem("QuestionnaireResponse");
    ASSERT_TRUE(item);
    const auto* shown = std::any_cast<std::shared_ptr<game::QuestionnaireData>>(&*item);
    ASSERT_TRUE(shown && *shown);
    EXPECT_EQ((*shown)->QuestionId, 2);
    EXPECT_FALSE((*shown)->IsAnswered);
    EXPECT_EQ((*shown)->Pages.size(), 3u);
    ASSERT_TRUE(runner);
    EXPECT_NE(runner->STATUS(), game::COMMAND_STATUS::END) << "the chapter waits for the page";
    EXPECT_FALSE(runner->IsRunning());
    EXPECT_FALSE(Log().Contains("Chapter script")) << "the chapter's end waits";

    page->Hide();
    Settle();
    EXPECT_TRUE(!runner || runner->STATUS() == game::COMMAND_STATUS::END) << Log().Tail();
    EXPECT_TRUE(Log().Contains("Chapter script")) << "the chapter's end ran";
}

TEST_F(ChapterOneQuestionnaireTest, ARunnerTerminatedWhileThePageIsShownDoesNotEndTheChapter) {
    ASSERT_NO_FATAL_FAILURE(PlayChapterOne(false));
    game::FirstQuestionnairePageWindow* page = OpenPage();
    ASSERT_NE(page, nullptr) << Log().Tail();
    ASSERT_TRUE(runner);
    runner->Terminate();
    page->Hide();
    Settle();
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->STATUS(), game::COMMAND_STATUS::TERMINATED);
    EXPECT_FALSE(Log().Contains("Chapter script"));
    EXPECT_TRUE(Calls("050020").empty()) << "no chapter end is reported";
}

// The callers keep what the callback fills in their own frames: a fetch stopped before its
// answer must not call back later.
TEST_F(ChapterOneQuestionnaireTest, AFetchStoppedBeforeItsAnswerHidesItsModalAndNeverCallsBack) {
    int calls = 0;
    const auto handle = Loading->StartRoutine(
        game::FirstQuestionnairePageWindow::SendGetQuestionnaire(1, [&](std::optional<game::QuestionnaireData>) { ++calls; }));
    ASSERT_EQ(Loading->Shown.size(), 1u);
    ASSERT_TRUE(Loading->Shown[0]);
    EXPECT_TRUE(Loading->Shown[0]->GetGameObject().ActiveSelf());
    Loading->StopRoutine(handle);
    Settle();
    EXPECT_EQ(Calls("010011").size(), 1u) << "the request was answered";
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(!Loading->Shown[0] || !Loading->Shown[0]->GetGameObject().ActiveSelf()) << "the modal is hidden";
}

}  // namespace
