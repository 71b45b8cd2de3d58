// The two language dialogs through the language template against the stand-in server: the
// list dialog hands over the index its drop-down shows when the notice is confirmed; the
// dialog that sends the choice itself preselects the user's language, opens on the UI
// manager of the moment, sends a pick behind the loading modal and reloads the login scene,
// and stays open when the server refuses the pick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/ApiManager.h"
#include "api/testing/TestValues.h"
#include "app/GlobalSceneManager.h"
#include "app/ModalLanguageIndividual.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "gamescreen/GameUIManager.h"
#include "platform/net/ITransport.h"
#include "platform/storage/Resources.h"
#include "tools/standin/RecordedCalls.h"
#include "tools/standin/StandinServer.h"
#include "ui/ModalLanguage.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::GlobalSceneManager;
using game::ModalLanguageIndividual;
using platform::Value;

using game::testing::Json;

// Ids start at 1 while drop-down indexes start at 0, so index 2 shows "Français" and goes out as
// language_id "3". The tests rely on that offset to tell an id that was sent from a bare index.
const char* const kLanguages = R"([{"id": 1, "title": "English", "version": "1", "iso": "en"},
    {"id": 2, "title": "Deutsch", "version": "1", "iso": "de"},
    {"id": 3, "title": "Français", "version": "1", "iso": "fr"}])";

// The fixture is itself the scene responder, so a reload of the login scene is observed through
// OnSceneLoaded and counted. The remaining helpers read the server's record of calls or the open
// modals.
class LanguageModalsTest : public ui_test::OutGameUITest, public game::ISceneResponder {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        // The login scene stands for itself without its screens, so that a reload is seen.
        platform::storage::Resources::AddVirtual("Scenes/LoginScene.scene.json",
                                                 R"({"name": "LoginScene", "roots": []})");
        platform::net::ITransport::AllowInsecureLoopback = true;
        auto& network = ServeApiFrom(Server, *m_managers);
        m_managers->AddComponent<GlobalSceneManager>();
        // The same list goes to the client's master data here and to the server's state below, and
        // both hold language 2. Tests that need the two sides to disagree change one of them
        // afterwards.
        SetLanguages(kLanguages);
        game::UserDataManager::Instance()->UserStatus().Lang = 2;
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            h.State().Languages = Json(kLanguages);
            h.State().UserStatus.Set("lang", Value(std::int32_t{2}));
        });
        Step();
        bool authed = false;
        // The failure callback is left empty: a refused token shows up as the pump below running
        // out of time.
        network.OauthRequest([&] { authed = true; }, [] {});
        ASSERT_TRUE(Pump([&] { return authed; }));
        // The first load of the login scene has to be over before the responder is registered.
        // Registered earlier, the fixture would count that load too, and m_loginLoads would no
        // longer mean reloads alone.
        ASSERT_TRUE(Pump([&] { return GlobalSceneManager::Instance()->CurrentScene() == "LoginScene"; }));
        Frames(3);
        GlobalSceneManager::RegisterResponder(*this);
    }
    void TearDown() override {
        // Taken off the responder list before the base class tears the scene down, so that no load
        // reported during the teardown reaches the fixture.
        GlobalSceneManager::UnregisterResponder(*this);
        OutGameUITest::TearDown();
        platform::storage::Resources::ClearVirtual();
    }
    void OnSceneLoaded(const std::string& sceneName) override {
        if (sceneName == "LoginScene") ++m_loginLoads;
    }
    static void SetLanguages(const char* json) {
        // A failed ASSERT leaves just this helper, not the test that called it; the test goes on
        // with whatever list was there before.
        ASSERT_TRUE(game::MasterDataManager::Instance()->ResponseLanguageList(Json(json)).Ok());
    }
    // Frames until `done` holds and no request is under way.
    void Settle(const std::function<bool()>& done) {
        // Both conditions must hold in the same check, because `done` can turn true while a
        // request is still on its way. The extra frames afterwards let follow-up work run before
        // the test looks at the result.
        EXPECT_TRUE(Pump([&] { return done() && platform::net::ITransport::Current().InFlight() == 0; }))
            << Log().Tail();
        Frames(3);
    }
    // Notes, as the server takes each language selection, whether the loading modal is up.
    void WatchSelections() {
        Server.WithHandlers([this](standin::StandinHandlers& h) {
            // `inner` takes the present handler while the lambda is being built, before SetHandler
            // replaces it, so the wrapper passes the call on to the old handler and not to itself.
            // The vector thus gets one entry per call, and its length also tells how often the
            // choice was sent.
            h.SetHandler("050007", [this, inner = h.Handler("050007")](const Value& call,
                                                                       standin::StandinState& state) {
                m_loadingAtSelection.push_back(LoadingOpen());
                return inner(call, state);
            });
        });
    }
    // Reads the calls as they were received, so a selection the server refused is listed as well.
    // The order is the order of sending, and a repeated send shows up as a second entry.
    std::vector<std::string> Selections() const {
        std::vector<std::string> out;
        for (const Value& call : standin::RecordedCalls(Server, "050007"))
            out.push_back(call["language_id"].AsString());
        return out;
    }
    ModalLanguageIndividual* OpenIndividual(int* closed = nullptr) {
        // The callback keeps the pointer until the dialog closes, so the counter it points to has
        // to live at least that long. Without a counter the callback does nothing.
        ModalLanguageIndividual* modal = ModalLanguageIndividual::Show([closed] {
            if (closed) ++*closed;
        });
        Frames(2);
        return modal;
    }
    std::string Caption() { return Ui().TextOf("m_dropdown/Label").value_or("<none>"); }

    standin::StandinServer Server;
    int m_loginLoads = 0;
    std::vector<bool> m_loadingAtSelection;
};

// The notice's OK hands over what the drop-down shows at that moment, not at the first press.
TEST_F(LanguageModalsTest, TheListHandsOverTheIndexShownWhenTheNoticeIsConfirmed) {
    int changed = 0;
    game::ModalList* list = GlobalSceneManager::ShowChangeLanguage([&changed] { ++changed; });
    ASSERT_NE(list, nullptr);
    Step();
    ASSERT_TRUE(TapObject("BtnSelect"));
    ASSERT_TRUE(RunUntil(
        [&] { return Ui().TextOf("message") == std::string(game::ModalLanguage::NOTICE_MESSAGE); }, 30));
    // Language 2 is the second entry, hence index 1. Checking it before the change proves that the
    // notice was opened with one index and confirmed with another.
    EXPECT_EQ(list->dropdownField->Value(), 1);
    list->dropdownField->SetValue(2);  // French, while the notice is up
    ASSERT_TRUE(TapObject("ok"));
    Settle([&] { return changed > 0; });
    // Index 2 at the time of OK becomes id 3. Had the index been taken at the press of BtnSelect,
    // this would read "2".
    EXPECT_EQ(Selections(), std::vector<std::string>{"3"});
    EXPECT_EQ(changed, 1);
}

TEST_F(LanguageModalsTest, TheUsersLanguageIsPreselectedAndTheFirstWhenItIsNotListed) {
    struct Case {
        std::int32_t lang;
        int index;
        const char* caption;
    };
    // Language 3 is found at index 2 and language 2 at index 1; 7 and 0 match no id in the list
    // and fall back to index 0, "English".
    for (const Case& c :
         {Case{3, 2, "Français"}, Case{2, 1, "Deutsch"}, Case{7, 0, "English"}, Case{0, 0, "English"}}) {
        SCOPED_TRACE(c.lang);
        game::UserDataManager::Instance()->UserStatus().Lang = c.lang;
        int closed = 0;
        ModalLanguageIndividual* modal = OpenIndividual(&closed);
        ASSERT_NE(modal, nullptr) << Log().Tail();
        ASSERT_NE(modal->DropDown(), nullptr);
        EXPECT_EQ(modal->DropDown()->Options(), (std::vector<std::string>{"English", "Deutsch", "Français"}));
        EXPECT_EQ(modal->DropDown()->Value(), c.index);
        EXPECT_EQ(Caption(), c.caption);
        // The hide button closes it; onClose runs once it has closed.
        const platform::Ref<ModalLanguageIndividual> alive(modal);
        ASSERT_TRUE(TapObject("BtnHide"));
        // The reference turns false once the dialog is destroyed, so it can be polled while the
        // closing runs; a raw pointer could not tell.
        ASSERT_TRUE(RunUntil([&] { return !alive; }, 30));
        Frames(2);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(ModalCount(), 0);
    }
    // Four dialogs were opened and hidden without a pick, and preselecting an entry must not count
    // as one.
    EXPECT_TRUE(Selections().empty());
}

TEST_F(LanguageModalsTest, ItOpensOnTheUIManagerOfTheMoment) {
    // The in-game manager exists in both rounds of the loop, so the flag alone decides where the
    // dialog opens, not the presence of the manager.
    auto& gameUi = CreateObject("GameUIManager").AddComponent<game::GameUIManager>();
    gameUi.BuildScreen();
    for (const bool inGame : {false, true}) {
        SCOPED_TRACE(inGame);
        Game().m_isInGame = inGame;
        ModalLanguageIndividual* modal = OpenIndividual();
        ASSERT_NE(modal, nullptr) << Log().Tail();
        const bool onGameScreen =
            modal->GetGameObject().GetComponentInParent<game::GameUIManager>() == &gameUi;
        const bool onMenu = modal->GetGameObject().GetComponentInParent<game::UIManager>() == m_manager;
        EXPECT_EQ(onGameScreen, inGame);
        EXPECT_EQ(onMenu, !inGame);
        // Both managers are counted in each round, so a dialog that landed on the wrong one, or on
        // both, fails here.
        EXPECT_EQ(gameUi.Modals().Entries().size(), inGame ? 1u : 0u);
        EXPECT_EQ(ModalCount(), inGame ? 0 : 1);
        EXPECT_TRUE((inGame ? gameUi.Modals() : m_manager->Modals()).Holds<ModalLanguageIndividual>(true));
        modal->Close();
        // The closed dialog needs a few frames to leave its manager; otherwise it would still be
        // counted in the next round.
        Frames(3);
    }
}

// A chapter without an in-game UI manager (a story played over the menus) still gets the dialog,
// on the out-game manager.
TEST_F(LanguageModalsTest, InAChapterWithoutAGameScreenItOpensOnTheMenus) {
    // This test creates no GameUIManager, so the flag says "in game" while there is no in-game
    // manager to open on.
    Game().m_isInGame = true;
    ModalLanguageIndividual* modal = OpenIndividual();
    ASSERT_NE(modal, nullptr) << Log().Tail();
    EXPECT_EQ(modal->GetGameObject().GetComponentInParent<game::UIManager>(), m_manager);
    EXPECT_TRUE(m_manager->Modals().Holds<ModalLanguageIndividual>(true));
    EXPECT_EQ(ModalCount(), 1);
}

TEST_F(LanguageModalsTest, APickIsSentOnceBehindTheLoadingModalAndTheLoginSceneReloads) {
    // The watcher has to be in place before the tap, since it notes the loading modal at the
    // moment the server handles the call.
    WatchSelections();
    ModalLanguageIndividual* modal = OpenIndividual();
    ASSERT_NE(modal, nullptr);
    ASSERT_TRUE(TapObject("m_dropdown"));  // Deutsch -> Français
    EXPECT_EQ(Caption(), "Français");
    auto* select = modal->GetElement<platform::ui::Button>("BtnSelect");
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(TapObject("BtnSelect"));
    Step();
    EXPECT_NE(select->GetTransform().LocalScale(), glm::vec3(1.0f)) << "the button punches";
    Settle([&] { return m_loginLoads > 0; });
    EXPECT_EQ(Selections(), std::vector<std::string>{"3"});
    EXPECT_EQ(m_loadingAtSelection, std::vector<bool>{true}) << "sent once, behind the loading modal";
    EXPECT_FALSE(LoadingOpen());
    EXPECT_EQ(m_loginLoads, 1);
    EXPECT_EQ(game::UserDataManager::Instance()->UserStatus().Lang, 3);
    // The button is read again after the login scene has reloaded, so the dialog has to outlive
    // the reload. Waiting the full punch time lets the scale come back to exactly 1.
    Seconds(ModalLanguageIndividual::PunchSeconds);
    EXPECT_EQ(select->GetTransform().LocalScale(), glm::vec3(1.0f)) << "the punch ends where it began";
}

TEST_F(LanguageModalsTest, ARefusedPickHidesTheLoadingModalAndTheDialogStays) {
    // Only the server's list shrinks. The client still offers "Français" from its own master data,
    // so the pick of id 3 is sent and the server, which no longer knows it, refuses.
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.State().Languages = Json(R"([{"id": 1, "title": "English", "version": "1", "iso": "en"},
            {"id": 2, "title": "Deutsch", "version": "1", "iso": "de"}])");
    });
    WatchSelections();
    // Held through a reference because the test asks at the end whether the dialog still exists.
    const platform::Ref<ModalLanguageIndividual> modal(OpenIndividual());
    ASSERT_TRUE(modal);
    ASSERT_TRUE(TapObject("m_dropdown"));
    ASSERT_TRUE(TapObject("BtnSelect"));
    ASSERT_TRUE(Pump([&] { return m_manager->IsActiveModal<game::ModalMessage>(); }))
        << "the transport's error dialog";
    ASSERT_TRUE(TapObject("ok"));
    // The error dialog and the loading modal must both be gone before the counts are read, and
    // nothing may still be in flight, so a silent second attempt would show up in them.
    Settle([&] { return !LoadingOpen() && !m_manager->IsActiveModal<game::ModalMessage>(); });
    EXPECT_EQ(Selections(), std::vector<std::string>{"3"});
    EXPECT_EQ(m_loadingAtSelection, std::vector<bool>{true});
    EXPECT_EQ(m_loginLoads, 0);
    ASSERT_TRUE(modal) << "the dialog stays open";
    EXPECT_TRUE(modal->GetGameObject().ActiveInHierarchy());
    // The user's language stays at 2: the client takes over a new one after the server has
    // accepted it, not at the press.
    EXPECT_EQ(game::UserDataManager::Instance()->UserStatus().Lang, 2);
}

// A pick outside the offered list (here: no languages at all) sends nothing and says so.
TEST_F(LanguageModalsTest, APickOutsideTheListSendsNothing) {
    // The client's list is emptied while the server keeps its three languages, so the pick has to
    // be stopped on the client's side.
    SetLanguages("[]");
    ModalLanguageIndividual* modal = OpenIndividual();
    ASSERT_NE(modal, nullptr);
    ASSERT_TRUE(TapObject("BtnSelect"));
    // Nothing can be awaited when nothing should happen; ten frames give a wrongly sent request
    // the time to appear.
    Frames(10);
    EXPECT_TRUE(Selections().empty());
    EXPECT_FALSE(LoadingOpen());
    EXPECT_TRUE(Log().Contains("is not in the list of 0 languages")) << Log().Tail();
    EXPECT_EQ(m_loginLoads, 0);
}

}  // namespace
