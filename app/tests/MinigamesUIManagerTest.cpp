// The minigames scene's UI shell on its real template: the fade-in before the back button, the
// way back into the episode of save slot 1, and the modals the scene manager forwards to it.
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "app/MinigamesUIManager.h"
#include "app/testing/GameTestEngine.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "platform/drive/UiQuery.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/templates/Instantiate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabManager.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIAnnounce.h"
#include "ui/TRUIManager.h"
#include "ui/TRUIModal.h"
#include "ui/testing/UITestTexts.h"

namespace minigames_test {

// Records the episode starts asked of it in place of starting them.
class StartRecorder : public game::GameManager {
    PF_COMPONENT(StartRecorder, game::GameManager)
public:
    std::vector<std::string> starts;
    void RequestGameStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot) override {
        starts.push_back(std::to_string(dramaId) + "/" + std::to_string(episodeId) + "/" +
                         std::to_string(slot));
    }
};

}  // namespace minigames_test

namespace {

using game::GlobalSceneManager;
using game::minigames::MinigamesUIManager;
using platform::drive::UiQuery;

constexpr const char* kTemplate = "Prefabs/Screens/MiniGamesSceneUI";

class MinigamesUI : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        platform::scene::TypeRegistry::Register<minigames_test::StartRecorder>();
        Recorder = &AddGameManager<minigames_test::StartRecorder>();
        Recorder->PackageName = "net.sorvane.demo";
        auto& managers = CreateObject("Managers");
        managers.AddComponent<game::TRUIManager>();
        managers.AddComponent<game::PrefabManager>();
        ASSERT_TRUE(ui_test::InstallDemoTexts(managers));
        game::UserDataManager::Instance()->UserStatus().Point = 345;
    }
    void TearDown() override {
        GlobalSceneManager::RegisterModalInterface(nullptr);
        GameTestEngine::TearDown();
    }
    MinigamesUIManager& Open() {
        auto made = platform::templates::Instantiate(kTemplate);
        EXPECT_TRUE(made) << (made ? "" : made.Message());
        if (!made) std::abort();
        (*made)->SetActive(true);
        auto* manager = MinigamesUIManager::Instance();
        if (!manager) std::abort();
        return *manager;
    }
    float FadeAlpha(MinigamesUIManager& m) { return m.m_fadeImage ? m.m_fadeImage->GetColor().a : -1.0f; }
    bool ButtonShown(MinigamesUIManager& m) {
        return m.btnBack && m.btnBack->GetGameObject().ActiveInHierarchy();
    }
    // The UIs opened under the modal layer, by object name.
    std::vector<std::string> Opened(MinigamesUIManager& m) {
        std::vector<std::string> names;
        for (int i = 0; i < m.m_modalObj->ChildCount(); ++i)
            names.push_back(m.m_modalObj->GetChild(i).GetGameObject().Name());
        return names;
    }
    void LoadEpisode(std::int32_t drama, std::int32_t episode) {
        auto save = std::make_shared<game::UserSaveData>();
        save->DramaId = drama;
        save->EpisodeId = episode;
        save->SaveSlot = 3;  // the way back always takes slot 1
        Recorder->LoadedSaveData = save;
    }

    minigames_test::StartRecorder* Recorder = nullptr;
};

// The scene opens covered; the back button shows only once the 0.8-second fade-in has left the
// fade image clear, and a tap where it sits does nothing before. Its tap fades the scene out and
// then plays the loaded episode again from slot 1.
TEST_F(MinigamesUI, TheBackButtonComesAfterTheFadeInAndLeadsBackIntoTheEpisode) {
    LoadEpisode(7, 2);
    MinigamesUIManager& m = Open();
    ASSERT_TRUE(m.m_fadeImage && m.btnBack && m.mainBackground && m.minigamesCanvasGroup);
    EXPECT_EQ(FadeAlpha(m), 1.0f);
    EXPECT_FALSE(ButtonShown(m));
    EXPECT_EQ(GlobalSceneManager::modalInterface(), &m);

    Step();  // the start: the points, and the fade-in's first step
    const double fadeStart = platform::loop::Time::TimeSinceStart() - 1.0 / 60.0;
    EXPECT_EQ(m.curPoints(), 345);
    EXPECT_EQ(m.lblPoints->Content(), "345");
    const auto buttonRect = UiQuery::ScreenRect(m.btnBack->GetGameObject());
    ASSERT_TRUE(buttonRect);
    TapScreen(buttonRect->center());  // nothing there to press yet
    int frames = 0;
    while (FadeAlpha(m) > 0 && frames < 200) {
        EXPECT_FALSE(ButtonShown(m)) << "fade alpha " << FadeAlpha(m);
        Step();
        ++frames;
    }
    const double elapsed = platform::loop::Time::TimeSinceStart() - fadeStart;
    EXPECT_NEAR(elapsed, MinigamesUIManager::FadeSeconds, 0.05);
    Frames(2);
    EXPECT_TRUE(ButtonShown(m));
    EXPECT_EQ(FadeAlpha(m), 0.0f);
    EXPECT_TRUE(Recorder->starts.empty()) << "a tap during the fade-in went through";

    ASSERT_TRUE(TapObject("btnBack"));
    EXPECT_FALSE(ButtonShown(m));
    EXPECT_TRUE(Recorder->starts.empty()) << "the episode starts only after the fade-out";
    ASSERT_TRUE(RunUntil([&] { return !Recorder->starts.empty(); }, 120));
    EXPECT_EQ(FadeAlpha(m), 1.0f);
    EXPECT_EQ(Recorder->starts, std::vector<std::string>{"7/2/1"});
}

// The scene file brings the shell: loading the scene makes its manager the modal interface,
// with every child of the template found.
TEST_F(MinigamesUI, TheSceneBringsItsShell) {
    auto load = platform::scene::SceneManager::LoadSceneAsync("MiniGamesScene", true);
    ASSERT_TRUE(RunUntil([&] { return load->IsDone(); }, 10));
    MinigamesUIManager* m = MinigamesUIManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GlobalSceneManager::modalInterface(), m);
    EXPECT_TRUE(m->minigamesCanvas && m->mainCamera && m->m_modalObj && m->lblPoints);
    EXPECT_TRUE(m->mainBackground && m->minigamesCanvasGroup && m->m_fadeImage && m->btnBack);
    ASSERT_TRUE(RunUntil([&] { return ButtonShown(*m); }, 120));
    EXPECT_EQ(m->lblPoints->Content(), "345");
}

// With no episode loaded there is nowhere to go back to: the scene fades in again and the
// button returns, instead of a covered scene with no way out.
TEST_F(MinigamesUI, WithoutALoadedEpisodeTheSceneStaysUsable) {
    MinigamesUIManager& m = Open();
    ASSERT_TRUE(RunUntil([&] { return ButtonShown(m); }, 120));
    ASSERT_TRUE(TapObject("btnBack"));
    ASSERT_TRUE(RunUntil([&] { return ButtonShown(m); }, 240));
    EXPECT_EQ(FadeAlpha(m), 0.0f);
    EXPECT_TRUE(Recorder->starts.empty());
}

// A message forwarded by the scene manager opens under the modal layer with the message and
// both callbacks, but not the title.
TEST_F(MinigamesUI, AMessageOpensWithItsCallbacksAndWithoutItsTitle) {
    MinigamesUIManager& m = Open();
    int oks = 0, cancels = 0;
    GlobalSceneManager::ShowMessageModal(
        "Out of points", "A title", [&] { ++oks; }, [&] { ++cancels; });
    ASSERT_EQ(Opened(m), std::vector<std::string>{"ModalMessage"});
    auto* modal = m.m_modalObj->GetChild(0).GetGameObject().GetComponent<game::ModalMessage>();
    ASSERT_NE(modal, nullptr);
    const auto data = modal->Data();
    EXPECT_FALSE(data.ContainsKey(game::ModalMessage::PARAM_TITLE_TEXT));
    const auto message = data.GetItem(game::ModalMessage::PARAM_MESSAGE_TEXT);
    const auto ok = data.GetItem(game::ModalMessage::PARAM_CALLBACK_OK);
    const auto cancel = data.GetItem(game::ModalMessage::PARAM_CALLBACK_CANCEL);
    ASSERT_TRUE(message && ok && cancel);
    EXPECT_EQ(std::any_cast<std::string>(*message), "Out of points");
    std::any_cast<std::function<void()>> (*ok)();
    std::any_cast<std::function<void()>> (*cancel)();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(cancels, 1);
}

TEST_F(MinigamesUI, TheShopDoesNotOpenHere) {
    MinigamesUIManager& m = Open();
    Step();
    GlobalSceneManager::ShowShop(std::make_shared<game::UIDataMap>(), true);
    Frames(2);
    EXPECT_TRUE(Opened(m).empty());
    EXPECT_FALSE(UiQuery::Find("ModalAssetShop"));
}

TEST_F(MinigamesUI, EachLoadingStyleOpensItsTemplate) {
    const struct {
        game::LoadingStyle style;
        const char* opened;
    } cases[] = {{game::LoadingStyle::Normal, "ModalWaitingCommon"},
                 {game::LoadingStyle::Gauge, "ModalLoadingType2"},
                 {game::LoadingStyle::Title, "ModalLoadingType2"}};
    MinigamesUIManager& m = Open();
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        game::TRUIBase* loading = GlobalSceneManager::ShowLoading(true, c.style);
        ASSERT_NE(loading, nullptr) << c.opened;
        EXPECT_EQ(&loading->GetTransform().Parent()->GetGameObject(), &m.m_modalObj->GetGameObject());
        expected.push_back(c.opened);
    }
    EXPECT_EQ(Opened(m), expected);
}

// Modals and announces open under the modal layer in call order; a modal takes the caller's
// flag for hiding the others.
TEST_F(MinigamesUI, ModalsAndAnnouncesOpenInCallOrder) {
    MinigamesUIManager& m = Open();
    int closed = 0;
    auto* kept = GlobalSceneManager::ShowModal<game::TRUIModal>(
        game::ModalPrefabTable::MODAL_MESSAGE(), std::make_shared<game::UIDataMap>(), nullptr, false);
    auto* announce = GlobalSceneManager::ShowAnnounce<game::TRUIAnnounce>(
        game::AnnouncePrefabTable::ANNOUNCE_PRESENT(), std::make_shared<game::UIDataMap>(),
        [&](const game::UIData&) { ++closed; });
    auto* hiding = GlobalSceneManager::ShowModal<game::TRUIModal>(
        game::ModalPrefabTable::MODAL_MESSAGE(), std::make_shared<game::UIDataMap>(), nullptr, true);
    ASSERT_TRUE(kept && announce && hiding);
    EXPECT_FALSE(kept->HideOtherModals);
    EXPECT_TRUE(hiding->HideOtherModals);
    EXPECT_EQ(Opened(m), (std::vector<std::string>{"ModalMessage", "AnnouncePresent", "ModalMessage"}));
    announce->HideImmediately();
    EXPECT_EQ(closed, 1);
}

}  // namespace
