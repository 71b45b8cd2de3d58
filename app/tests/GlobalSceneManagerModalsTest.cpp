// The modal façade: every request reaches whichever UI manager lives (the in-game one during
// a chapter, the out-game one otherwise, else the registered screen), and the shop, waiting
// and sync-failure operations build their data as the dialogs read it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ServerLogContext.h"
#include "data/MasterDataManager.h"
#include "app/GlobalSceneManager.h"
#include "gamescreen/GameUIManager.h"
#include "ui/ModalAssetShop.h"
#include "ui/ModalMessage.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIAnnounce.h"
#include "ui/testing/UITestManager.h"

namespace facade_test {

// A screen that manages its own modals, recording what the façade asks of it.
class RecordingScreen : public platform::scene::Behaviour, public game::IModalInterface {
    PF_COMPONENT(RecordingScreen, platform::scene::Behaviour)
public:
    std::vector<std::string> calls;
    // Keeps the shared pointer itself, so a test can check that the caller's own map arrived and
    // not a copy.
    game::UIData shopData;

    bool ShowMessageModal(const std::string& message, const std::string&, std::function<void()>,
                          std::function<void()>, bool) override {
        calls.push_back("message:" + message);
        return true;
    }
    void ShowShop(game::UIData data) override {
        calls.push_back("shop");
        shopData = data;
    }
    // Null, as from the other calls here that return a UI object: a request that lands on this
    // screen gives its caller nothing, which is how the routing test tells it from a real manager.
    game::TRUIBase* ShowLoading(bool, game::LoadingStyle) override {
        calls.push_back("loading");
        return nullptr;
    }
    // The type's name is recorded too, because the template argument of the façade's ShowModal
    // reaches a screen only as this type info.
    game::TRUIBase* ShowModal(const std::string& path, game::UIData, game::UICompleteCallback, bool,
                              const platform::scene::TypeInfo& kind) override {
        calls.push_back("modal:" + path + ":" + kind.Name);
        return nullptr;
    }
    game::TRUIBase* ShowAnnounce(const std::string& path, game::UIData, game::UICompleteCallback,
                                 const platform::scene::TypeInfo&) override {
        calls.push_back("announce:" + path);
        return nullptr;
    }
};

}  // namespace facade_test

namespace {

using game::GlobalSceneManager;
using game::MasterDataManager;
using game::ModalMessage;
using game::UIData;
using game::UIDataMap;
using game::UIManager;

class ModalFacadeTest : public ui_test::OutGameUITest {
protected:
    // The screen is created after the base set-up and is not registered here; each test decides
    // whether the façade knows it.
    void SetUp() override {
        OutGameUITest::SetUp();
        m_screen = &CreateObject("Screen").AddComponent<facade_test::RecordingScreen>();
    }
    game::GameUIManager& AddGameUI() {
        return CreateObject("GameUI", true).AddComponent<game::GameUIManager>();
    }
    // Zero also when no in-game manager lives, so the routing test can ask in every case.
    int GameModalCount() {
        auto* game = game::GameUIManager::Instance();
        return game ? static_cast<int>(game->Modals().Entries().size()) : 0;
    }
    facade_test::RecordingScreen* m_screen = nullptr;
};

// The three flags are set independently, so a case can hold a combination such as being in a
// chapter with no in-game manager.
struct RouteCase {
    const char* name;
    bool gameUI, inGame, outGameUI;
    const char* expect;  // "game", "outgame", "screen" or "none"
};

class ModalRouting : public ModalFacadeTest, public ::testing::WithParamInterface<RouteCase> {};

// A modal and an announce go to the same place; IsShowModal asks the in-game manager whenever
// it lives, in a chapter or not.
TEST_P(ModalRouting, RequestsReachWhicheverManagerLives) {
    const RouteCase& c = GetParam();
    if (c.gameUI) AddGameUI();
    Game().m_isInGame = c.inGame;
    // Destroyed at once, not at the next step, so the requests below already find it gone. From
    // here m_manager must not be used, which is why ModalCount() is asked only when outGameUI is
    // set.
    if (!c.outGameUI) platform::scene::World::Current().DestroyImmediate(m_manager->GetGameObject());
    // Registered even where a manager should win, so an empty call list in those cases shows that
    // the manager was preferred and not that the screen was unknown.
    if (std::string(c.expect) != "none") GlobalSceneManager::RegisterModalInterface(m_screen);

    auto* modal = GlobalSceneManager::ShowModal<ModalMessage>(game::ModalPrefabTable::MODAL_MESSAGE(),
                                                              std::make_shared<UIDataMap>(), nullptr, true);
    auto* announce = GlobalSceneManager::ShowAnnounce<game::TRUIAnnounce>(
        game::AnnouncePrefabTable::ANNOUNCE_PRESENT(), std::make_shared<UIDataMap>(), nullptr);
    const std::string expect = c.expect;
    const bool managed = expect == "game" || expect == "outgame";
    EXPECT_EQ(modal != nullptr, managed);
    EXPECT_EQ(announce != nullptr, managed);
    // One and not two, although an announce was opened as well: announces are not counted among
    // the modals.
    EXPECT_EQ(GameModalCount(), expect == "game" ? 1 : 0);
    if (c.outGameUI) {
        EXPECT_EQ(ModalCount(), expect == "outgame" ? 1 : 0);
    }
    const std::vector<std::string> screenCalls = {"modal:Prefabs/Modals/ModalMessage:ModalMessage",
                                                  "announce:Prefabs/Announcements/AnnouncePresent"};
    EXPECT_EQ(m_screen->calls, expect == "screen" ? screenCalls : std::vector<std::string>{});
    // With an in-game manager alive but no chapter running, the modal opens in the out-game
    // manager, yet the answer is false because the in-game one is asked. Without an in-game
    // manager the out-game one answers, true only if it took the modal.
    EXPECT_EQ(GlobalSceneManager::IsShowModal<ModalMessage>(),
              c.gameUI ? expect == "game" : expect == "outgame");
    EXPECT_EQ(GlobalSceneManager::IsActiveModal<ModalMessage>(),
              c.gameUI ? expect == "game" : expect == "outgame");
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Facade, ModalRouting,
    ::testing::Values(RouteCase{"InAChapterTheInGameManager", true, true, true, "game"},
                      RouteCase{"OutsideAChapterTheOutGameManager", true, false, true, "outgame"},
                      RouteCase{"TheFlagWithoutAnInGameManager", false, true, true, "outgame"},
                      RouteCase{"NoManagerTheRegisteredScreen", false, false, false, "screen"},
                      RouteCase{"NothingAtAll", false, false, false, "none"}),
    [](const ::testing::TestParamInfo<RouteCase>& param) { return std::string(param.param.name); });

// The caller's "showHeader" is set or replaced, never refused; the purchase situation says
// why the shop opened; without a registered screen the data stays untouched.
TEST_F(ModalFacadeTest, ShowShopSetsShowHeaderAndTheSituation) {
    auto data = std::make_shared<UIDataMap>();
    (*data)["showHeader"] = false;
    // Clears that registration so the first ShowShop has no receiver; the map still holding false
    // although true was passed shows it was left alone.
    GlobalSceneManager::RegisterModalInterface(nullptr);  // the manager registered at its start
    GlobalSceneManager::ShowShop(data, true);
    EXPECT_FALSE(std::any_cast<bool>((*data)["showHeader"])) << "no screen registered: nothing changes";

    GlobalSceneManager::RegisterModalInterface(m_screen);
    GlobalSceneManager::ShowShop(data, true);
    EXPECT_TRUE(std::any_cast<bool>((*data)["showHeader"]));
    EXPECT_EQ(m_screen->shopData, data);
    EXPECT_EQ(game::ServerLogContext::IsSituation, 12);
    (*data)["not_enough"] = 300;
    // The same map goes round again with showHeader already true from the call before, so reading
    // false proves that an existing entry is replaced.
    GlobalSceneManager::ShowShop(data, false);
    EXPECT_FALSE(std::any_cast<bool>((*data)["showHeader"]));
    EXPECT_EQ(game::ServerLogContext::IsSituation, 11);
    EXPECT_EQ(m_screen->calls, (std::vector<std::string>{"shop", "shop"}));
}

// While the shop is open a dialog opened over it leaves it showing, and closing all modals
// leaves both; once the shop closes, the switch is off again.
TEST_F(ModalFacadeTest, TheOpenShopStaysUnderDialogsAndCloseAll) {
    // Without this step no modal interface would be registered yet and ShowShop would open
    // nothing.
    Step();  // the manager registers itself when it starts
    GlobalSceneManager::ShowShop(std::make_shared<UIDataMap>(), true);
    // The shop is the only modal open at this point, so the first entry must be it; the cast below
    // confirms the type.
    auto* shop = m_manager->Modals().Entries().begin()->second.ui.Get();
    ASSERT_NE(dynamic_cast<game::ModalAssetShop*>(shop), nullptr);
    // FALSE is an active override that keeps modals behind from being hidden, while DISABLED,
    // expected at the end, means no override is in force.
    EXPECT_EQ(GlobalSceneManager::overrideBackHidingModals, game::BackHidingOverride::FALSE);
    GlobalSceneManager::ShowMessageModal("Not enough rubies", "", nullptr);
    Step();
    EXPECT_TRUE(shop->GetGameObject().ActiveSelf());
    UIManager::CloseAllModals();
    Step();
    // Still two: the shop and the message over it both survived the close-all.
    EXPECT_EQ(ModalCount(), 2);
    // Closed from the top down, the message first and then the shop. Closing takes some steps, so
    // each count is waited for, up to a limit of 60, before the next tap.
    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(RunUntil([&] { return ModalCount() == 1; }, 60));
    ASSERT_TRUE(TapObject("BtnHide"));
    ASSERT_TRUE(RunUntil([&] { return ModalCount() == 0; }, 60));
    EXPECT_EQ(GlobalSceneManager::overrideBackHidingModals, game::BackHidingOverride::DISABLED);
}

TEST_F(ModalFacadeTest, SyncFailureAndWaitingModalsBuildTheirData) {
    int calls = 0;
    UIData seen;
    auto record = [&](const UIData& d) {
        ++calls;
        seen = d;
    };
    // A cancelled choice opens no dialog: the result is null and the callback runs before the call
    // returns, with an empty map and not a null one, so callers may read it without a check.
    EXPECT_EQ(GlobalSceneManager::ShowSyncFailureModal(game::ChoiceFailureReason::Cancel, record), nullptr);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->empty());
    EXPECT_EQ(ModalCount(), 0);

    // Here the callback waits for the dialog to close, so the count stays at 1 until "ok" is
    // tapped and then reaches 2.
    auto* failure = GlobalSceneManager::ShowSyncFailureModal(game::ChoiceFailureReason::TimeIsUp, record);
    ASSERT_NE(failure, nullptr);
    Step();
    ASSERT_NE(MasterDataManager::Instance(), nullptr);
    EXPECT_EQ(Ui().TextOf("DialogTitleText"), MasterDataManager::Instance()->I18N("GSD17_DLG_TIME_IS_UP_TITLE"));
    EXPECT_EQ(Ui().TextOf("message"), MasterDataManager::Instance()->I18N("GSD17_DLG_TIME_IS_UP_DETAIL"));
    // The two comparisons above would also hold if the lookup merely gave the key back, so this
    // one makes sure a real text was found.
    EXPECT_NE(Ui().TextOf("DialogTitleText"), "GSD17_DLG_TIME_IS_UP_TITLE") << "the built-in texts have it";
    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(RunUntil([&] { return calls == 2; }, 60));
    EXPECT_EQ(seen->count("title"), 1u) << "the close reports the dialog's data";

    // With no timer and visibility None there is nothing to pass on, so the modal's data stays
    // empty and its menu button is not shown.
    auto* waiting = GlobalSceneManager::ShowWaitingScenario(false, game::WaitingVisibility::None);
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->Data().Count() == 0);
    EXPECT_TRUE(Ui().IsActive("ImageIconWaitingSync"));
    EXPECT_FALSE(Ui().IsActive("BtnMenu"));
    // Opened while the first waiting modal is still up, which lets the last check see whether the
    // newer one hides it.
    auto* timed = GlobalSceneManager::ShowWaitingScenario(true, game::WaitingVisibility::Invisible);
    ASSERT_NE(timed, nullptr);
    EXPECT_TRUE(timed->IsTimerEnabled());
    EXPECT_EQ(timed->MenuVisibility(), game::WaitingVisibility::Invisible);
    EXPECT_TRUE(waiting->GetGameObject().ActiveSelf()) << "the waiting modal hides no other";
}

}  // namespace
