// The debug manager: its switches (the override always off, the debug information only in a
// debug build), the positive-number check and the override path; then its actions against the
// stand-in server in process as a developer server: the grants through the amount input (out of
// a chapter and in one), the user reset wiping the local data while its request is out, the
// ending opens, the true-ending-only open with and without a true ending, the chapter-unlock
// purchase and restore on the test store, the local wipe, the debug menu's buttons, and every
// action refused in a release build.
#if SORVANE_DEVELOPER_BUILD

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "api/ShopRecords.h"
#include "app/GameDebugRoads.h"
#include "app/testing/StartTestModals.h"
#include "data/FileIOManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "devtools/DebugManager.h"
#include "devtools/DebugMenuModal.h"
#include "devtools/testing/FakeDebugRoads.h"
#include "gamescreen/GameUIManager.h"
#include "outgame/testing/FakeGroupRoads.h"
#include "platform/loop/Application.h"
#include "platform/services/FakeStore.h"
#include "platform/services/Services.h"
#include "tools/standin/RecordedCalls.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinStory.h"
#include "ui/IModalHost.h"
#include "ui/ModalInput.h"
#include "ui/PurchaseManager.h"
#include "ui/testing/UITestManager.h"

namespace {

namespace fs = std::filesystem;
using game::DebugManager;
using platform::Value;
using platform::services::FakeStore;

// The tests do not pass this id to the manager. They put it in the fake store's catalogue and then
// check that the manager asked the store for exactly this product.
constexpr const char* kChapterUnlock = "standin.chapter.unlock";

TEST(DebugManagerChecks, OnlyAPositive32BitNumberPasses) {
    // The whole text must be the number, so "10x" and " 5" fail although they hold digits.
    // 2147483647 is the largest signed 32-bit value and passes; 2147483648 is one more and must be
    // refused, not wrapped to a negative.
    const struct {
        const char* text;
        bool passes;
    } cases[] = {{"0", false},   {"-3", false},        {"x", false},          {"", false},  {"10", true},
                 {"10x", false}, {"2147483647", true}, {"2147483648", false}, {" 5", false}};
    for (const auto& c : cases) EXPECT_EQ(DebugManager::IsPositiveNumber(c.text), c.passes) << c.text;
}

TEST(DebugManagerChecks, TheOverridePathJoinsTheOverrideFolderTheFolderAndTheFile) {
    EXPECT_EQ(DebugManager::getOverridablePath(std::string("net.sorvane.demo"), "script.txt"),
              "LocalOverload/net.sorvane.demo/script.txt");
    // With no folder given its segment is left out altogether, so the path has no doubled slash.
    EXPECT_EQ(DebugManager::getOverridablePath(std::nullopt, "script.txt"), "LocalOverload/script.txt");
}

class DebugManagerTest : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        game::DramaMasterData drama;
        drama.DramaId = standin::DemoDramaId;
        drama.PackageName = "net.sorvane.demo";
        game::MasterDataManager::Instance()->SetDramaMasterData(drama);
        ServeApiFrom(Server, *m_managers);
        Server.WithHandlers([](standin::StandinHandlers& h) { h.SetDeveloper(true); });
        Debug = &m_managers->AddComponent<DebugManager>();
        Step();
        bool authorised = false;
        game::NetworkManager::Instance()->OauthRequest([&] { authorised = true; }, [] {});
        ASSERT_TRUE(RunUntil([&] { return authorised; }));
        Status([](const auto& api, auto ok, auto failed) { api->RequestUserStatus(ok, failed); });
        // 101 is the player the requests must carry: the ending tests look for "101" in player_id.
        // The empty list is the identity's second member, and the save is shared so that a test
        // can change it later.
        Roads.identity = game::GroupScenarioIdentity{101, std::vector<std::string>{}};
        Roads.scenarioSave = std::make_shared<game::UserScenarioSaveData>();
        Roads.Install();
        // Constructing the fake installs it as the manager's way to the game shell. It is an
        // optional so that a test can destroy it early and install the real one.
        ShellRoads.emplace();
    }
    void TearDown() override {
        // IsRestore is static and outlives a test, so it goes back to true, the value the purchase
        // tests expect while no purchase runs.
        game::PurchaseContext::IsRestore = true;
        // The store may be a member of the derived fixture. The pointer to it is dropped here,
        // while that member still exists.
        platform::services::Services::SetStore(nullptr);
        OutGameUITest::TearDown();
    }

    // Runs a server call to its end.
    void Status(
        const std::function<void(game::ApiManager*, std::function<void()>, std::function<void()>)>& call) {
        // Success and failure both set the flag, so this shows only that the call ended. A caller
        // that needs success checks for it, as LoadShop does with IsInitialized.
        bool done = false;
        call(
            game::ApiManager::Instance(), [&] { done = true; }, [&] { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }, 120));
    }
    // A fixed number of frames and not a condition, so it also serves the tests that expect
    // nothing to happen.
    void Settle() { Frames(10); }
    // The server's record grows through the whole test. Tests with several rounds therefore note
    // the size first and compare with that size plus one.
    std::vector<Value> Calls(const std::string& id) const { return standin::RecordedCalls(Server, id); }
    // Reads the client's copy of the user status, so a changed balance shows that the server's
    // answer came back and was stored. A key other than "ruby" or "ticket" gives the points.
    std::int32_t Balance(const char* key) {
        const auto& status = game::UserDataManager::Instance()->UserStatus();
        if (std::string(key) == "ruby") return status.Ruby;
        if (std::string(key) == "ticket") return status.Ticket;
        return status.Point;
    }
    static std::string DataText(const game::TRUIBase& modal, const char* key) {
        const std::optional<std::any> value = modal.Data().GetItem(key);
        // A missing item reads "<absent>", which keeps it apart from one that is there but empty.
        return value ? game::ui_data::AsText(*value) : "<absent>";
    }
    template <class T>
    static T DataValue(const game::TRUIBase& modal, const char* key) {
        const std::optional<std::any> value = modal.Data().GetItem(key);
        // The pointer form of any_cast gives null for another type where the reference form would
        // throw. A missing or differently typed item thus ends as T{}; for a std::function that is
        // an empty one, so callers assert on it before calling it.
        const T* typed = value ? std::any_cast<T>(&*value) : nullptr;
        return typed ? *typed : T{};
    }
    // Types into the open input, emptied first, and taps its OK.
    void Submit(const std::string& text) {
        game::ModalInput* input = game::ModalFacade::FindOpenModal<game::ModalInput>();
        ASSERT_NE(input, nullptr);
        ASSERT_TRUE(input->m_inputField);
        // The field may hold text already: the ending input opens with "1", and after a refused
        // "0" the same input is used again. Emptying it makes the submitted text exactly what the
        // caller passed.
        input->m_inputField->SetText("");
        ASSERT_TRUE(TypeText("m_inputField", text));
        ASSERT_TRUE(TapObject("m_okButton"));
    }
    // Taps OK on the message on screen; false when none shows.
    bool AnswerMessage() {
        auto* modal = game::ModalFacade::FindOpenModal<game::ModalMessage>();
        if (!modal) return false;
        modal->OnClickOk();
        // Waits until the message has gone, so what its OK sets off can be checked next. The
        // result is also false when a message is still open after 120 frames.
        return RunUntil([] { return !game::ModalFacade::FindOpenModal<game::ModalMessage>(); }, 120);
    }
    static fs::path WriteFile(const fs::path& path) {
        fs::create_directories(path.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before its path is returned.
        std::ofstream(path) << "x";
        return path;
    }

    standin::StandinServer Server;
    game::testing::FakeGroupRoads Roads;
    std::optional<game::FakeDebugRoads> ShellRoads;
    // Owned by the managers' object it was added to; the fixture only points at it.
    DebugManager* Debug = nullptr;
};

TEST_F(DebugManagerTest, TheOverrideStaysOffAndTheDebugInformationShowsOnlyInADebugBuild) {
    // Both setters are given true, yet the getters must still answer false, and no path counts as
    // overridable.
    Debug->SetExportCurrentDrama(true);
    Debug->SetResourcesOverride(true);
    EXPECT_FALSE(Debug->ExportCurrentDrama());
    EXPECT_FALSE(Debug->ResourcesOverride());
    EXPECT_FALSE(Debug->IsOverridable("net.sorvane.demo", "script.txt"));

    EXPECT_FALSE(Debug->ShowDebugInfo());
    Debug->SetShowDebugInfo(true);
    EXPECT_TRUE(Debug->ShowDebugInfo());
    // The switch itself stays on here. The answer needs the switch and a debug build together, so
    // leaving the debug build alone turns it off.
    platform::loop::Application::SetDebugBuild(false);
    EXPECT_FALSE(DebugManager::IsDebugBuild());
    EXPECT_FALSE(Debug->ShowDebugInfo()) << "switched on, but a release build";
}

// Outside a chapter the input carries the action's message; the amount typed goes to the
// server for the action's asset behind the loading modal, and the balance follows.
TEST_F(DebugManagerTest, EachGrantAsksTheAmountAndGrantsItsAsset) {
    // Each row ties an action to its prompt, the asset id sent to the server and the balance that
    // must grow. The amounts differ, so a grant to the wrong asset cannot pass by chance.
    const struct {
        void (DebugManager::*action)();
        const char* message;
        const char* asset;
        const char* balance;
        std::int32_t amount;
    } cases[] = {
        {&DebugManager::AddRubies, "付与するRuby数", "5", "ruby", 12},
        {&DebugManager::AddTickets, "付与するTicket数", "7", "ticket", 3},
        {&DebugManager::AddPoint, "付与するPoint数", "9", "point", 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        // The rows share one server and one user, so balance and call count are read anew for each
        // row.
        const std::int32_t before = Balance(c.balance);
        const std::size_t grants = Calls("012003").size();
        std::invoke(c.action, *Debug);
        Step();
        game::ModalInput* input = game::ModalFacade::FindOpenModal<game::ModalInput>();
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(DataText(*input, "message"), c.message);
        // The refused 0 leaves the input open: the next Submit needs it and would fail without it.
        // The frames in between give a wrongly sent request time to be recorded.
        Submit("0");
        Frames(3);
        EXPECT_EQ(Calls("012003").size(), grants) << "0 is refused";
        Submit(std::to_string(c.amount));
        // The loading modal must come up within three frames of the OK. Settle then runs the grant
        // to its end, after which the modal must be gone.
        EXPECT_TRUE(RunUntil([&] { return LoadingOpen(); }, 3)) << "while the grant is out";
        Settle();
        EXPECT_FALSE(LoadingOpen());
        const auto sent = Calls("012003");
        ASSERT_EQ(sent.size(), grants + 1);
        EXPECT_EQ(sent.back()["asset_id"].AsString(), c.asset);
        EXPECT_EQ(sent.back()["asset_num"].AsString(), std::to_string(c.amount));
        EXPECT_EQ(Balance(c.balance), before + c.amount);
        EXPECT_EQ(ModalCount(), 0);
    }
}

// In a chapter the input opens on the in-game UI without a message, with the same check.
TEST_F(DebugManagerTest, AGrantDuringAChapterAsksOnTheInGameUi) {
    // The in-game UI is built and has run a frame before the game is marked as in a chapter, so
    // the input has a place to open when the action runs.
    auto& root = CreateObject("GameUIManager", true);
    auto& camera = CreateObject("UICamera", true, &root.GetTransform());
    auto* gameUi = &root.AddComponent<game::GameUIManager>();
    gameUi->UICamera = camera.AddComponent<platform::render::Camera>();
    gameUi->BuildScreen();
    Step();
    Game().m_isInGame = true;
    const std::int32_t before = Balance("ruby");
    Debug->AddRubies();
    Step();
    EXPECT_EQ(ModalCount(), 0) << "not on the out-game UI";
    game::ModalInput* input = game::IModalHost::InGame()->Modals().Find<game::ModalInput>(false);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(DataText(*input, "message"), "<absent>");
    // The input's own callbacks are taken from its data and called directly, without typing or
    // tapping. Calling cbOk does not go through the check, so validateFunc is tried on its own
    // first.
    const auto validate = DataValue<game::UITextValidator>(*input, "validateFunc");
    ASSERT_TRUE(validate);
    EXPECT_FALSE(validate("-3"));
    EXPECT_TRUE(validate("10"));
    const auto ok = DataValue<game::UITextAction>(*input, "cbOk");
    ASSERT_TRUE(ok);
    ok("25");
    Settle();
    EXPECT_EQ(Balance("ruby"), before + 25);
}

// The local data goes at once, before the server answers; the login scene reloads only once
// the server has reset the user.
TEST_F(DebugManagerTest, TheUserResetWipesLocalDataAtOnceAndReloadsTheLoginOnlyOnSuccess) {
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "a developer server" : "a server that refuses");
        // The same user goes through both rounds; only the server's answer to the reset differs.
        Server.WithHandlers([developer](standin::StandinHandlers& h) { h.SetDeveloper(developer); });
        ShellRoads->calls.clear();
        const fs::path userFile = WriteFile(fs::path(game::UserDataManager::UserDataRootPath()) / "probe");
        Debug->InitUser();
        // No frame has run since InitUser, so the wipe has to happen inside the call itself and
        // cannot depend on the answer.
        EXPECT_FALSE(fs::exists(userFile)) << "wiped while the reset is out";
        EXPECT_EQ(ShellRoads->calls, std::vector<std::string>{"DeleteAllSaveData"});
        Settle();
        // Taps away whatever messages the outcome shows, three at most, since one left open could
        // hold back the reload.
        for (int i = 0; i < 3 && AnswerMessage(); ++i) Settle();
        // Leaves time for a late reload. Without it the refused round's count of one call could
        // merely mean that the check came too early.
        Frames(40);
        EXPECT_EQ(ShellRoads->calls.size(), developer ? 2u : 1u);
        if (developer) {
            EXPECT_EQ(ShellRoads->calls.back(), "ReloadLoginScene");
        }
        EXPECT_FALSE(LoadingOpen());
    }
    // Both rounds sent the reset. The refused one is recorded too, so its missing reload comes
    // from the answer and not from a request that was not sent.
    EXPECT_EQ(Calls("012001").size(), 2u);
}

TEST_F(DebugManagerTest, TheEndingOpenAsksTheIdAndOpensItForTheCurrentDrama) {
    Debug->OpenEnding();
    Step();
    game::ModalInput* input = game::ModalFacade::FindOpenModal<game::ModalInput>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(DataText(*input, "title"), "Open Ending");
    EXPECT_EQ(DataText(*input, "message"), "Input Ending ID\nex) 1");
    EXPECT_EQ(DataText(*input, "placeholder"), "input ending ID");
    EXPECT_EQ(DataText(*input, "defaultValue"), "1");
    // Another id than the default "1", so the request shows that the typed text was used.
    Submit("2");
    Settle();
    const auto sent = Calls("012007");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["drama_id"].AsString(), "1");
    EXPECT_EQ(sent[0]["player_id"].AsString(), "101");
    EXPECT_EQ(Value(sent[0]["ending_ids"]).ToString(), "[2]");
    ASSERT_TRUE(game::UserDataManager::Instance()->PlayerData);
    // The client's own player data must list the ending as well, not just the server's record.
    EXPECT_EQ(game::UserDataManager::Instance()->PlayerData->OpenEndingIds, std::vector<std::int32_t>{2});
    EXPECT_FALSE(LoadingOpen());
}

// With a true ending in the list only it is opened and the matching ends from the message's
// OK; without one the "Error" message shows and nothing more is sent.
TEST_F(DebugManagerTest, TheTrueEndingOnlyOpenSendsTheListsTrueEndingsOrShowsAnError) {
    const struct {
        const char* what;
        bool trueEnding;
        const char* message;
    } cases[] = {
        {"the demo's list", true,
         "Jump to matting scene. When you match same partner again, you can jump to title scene.|"
         "Open Only True End"},
        {"no true ending", false, "True ending do not exist. Check ending data.|Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Changes the type of each ending in the demo drama's list to 2, which leaves no true
        // ending. The change stays on the server, so this case has to come last.
        if (!c.trueEnding)
            Server.WithHandlers([](standin::StandinHandlers& h) {
                for (auto& ending : h.State().Endings.Lists[standin::DemoDramaId]) ending.EndingType = 2;
            });
        const std::size_t lists = Calls("050023").size();
        const std::size_t opens = Calls("012006").size();
        // Zeroed in each round, as the action may have filled it in the round before. The list
        // request must still name drama 1, which shows that the id was taken from the current
        // drama.
        Roads.scenarioSave->DramaID = 0;
        Debug->OpenOnlyTrueEndingAndPrepareToJumpTitle();
        Settle();
        ASSERT_EQ(Calls("050023").size(), lists + 1);
        EXPECT_EQ(Calls("050023").back()["drama_id"].AsString(), "1")
            << "the save's drama 0 became the drama's";
        EXPECT_EQ(Calls("050023").back()["player_id"].AsString(), "101");
        // With a true ending exactly one more of these requests goes out; without one the count
        // stays as it was.
        EXPECT_EQ(Calls("012006").size(), opens + (c.trueEnding ? 1 : 0));
        if (c.trueEnding) {
            EXPECT_EQ(Value(Calls("012007").back()["ending_ids"]).ToString(), "[1]");
        }
        // The expected text is the message and the title joined by "|".
        EXPECT_EQ(OpenMessage(), c.message);
        EXPECT_FALSE(LoadingOpen());
        EXPECT_TRUE(ShellRoads->calls.empty()) << "not before the OK";
        ASSERT_TRUE(AnswerMessage());
        // The 0 is the recorded goTitle, here false: the matching ends without going to the title
        // scene.
        EXPECT_EQ(ShellRoads->calls,
                  c.trueEnding ? std::vector<std::string>{"MatchingEnd:0"} : std::vector<std::string>{});
        ShellRoads->calls.clear();
    }
}

// Adds a fake store with two products, the purchase manager and a recorder in place of the dialogs
// on screen. The shop list is not loaded here, so a test can also look at the state before it; the
// others call LoadShop first.
class DebugPurchaseTest : public DebugManagerTest {
protected:
    void SetUp() override {
        DebugManagerTest::SetUp();
        // The store is in place and its catalogue filled before the purchase manager is made, so
        // the manager does not meet a missing or empty store.
        platform::services::Services::SetStore(&Store);
        StoreProductFor(kChapterUnlock);
        StoreProductFor("standin.ruby.100");
        Purchases = game::PurchaseManager::Instantiate();
        ASSERT_NE(Purchases, nullptr);
        Modals = &CreateObject("Modals").AddComponent<game::testing::RecordingStartModals>();
        // From here on dialogs are recorded in Modals->Dialogs, and tests answer them with PressOk
        // instead of a tap.
        game::ModalFacade::RegisterModalInterface(Modals);
        Step();
    }
    void StoreProductFor(const std::string& sku) {
        platform::services::StoreProduct product;
        product.AvailableToPurchase = true;
        product.LocalizedTitle = sku;
        product.LocalizedPrice = 120;
        product.LocalizedPriceString = "120";
        product.IsoCurrencyCode = "JPY";
        Store.Catalogue[sku] = product;
    }
    // The batches asking for the user status alone.
    std::size_t StatusAlone() const {
        std::size_t n = 0;
        for (const auto& request : Server.Requests("/api"))
            if (request.OperationIds == std::vector<std::string>{"050001"}) ++n;
        return n;
    }
    void LoadShop() {
        Status([](auto api, auto ok, auto failed) { api->RequestShopProduct(ok, failed); });
        // The purchase manager becomes ready through the shop list, so a list that failed to load
        // stops here and not later in a puzzling purchase check.
        ASSERT_TRUE(Purchases->IsInitialized());
    }

    FakeStore Store;
    game::PurchaseManager* Purchases = nullptr;
    game::testing::RecordingStartModals* Modals = nullptr;
};

TEST_F(DebugPurchaseTest, WithoutAShopListNeitherThePurchaseNorTheRestoreStarts) {
    Debug->PurchaseChapterUnlock();
    Debug->RestoreChapterUnlock();
    Settle();
    EXPECT_TRUE(Store.Purchases.empty());
    EXPECT_TRUE(Modals->Dialogs.empty()) << "no restore question";
    // A purchase would have turned this to false; still true, it shows that the purchase stopped
    // before touching the restore state.
    EXPECT_TRUE(game::PurchaseContext::IsRestore);
}

// The chapter unlock is bought outside a restore: "is_restore" false while the purchase runs,
// true again once it has ended either way.
TEST_F(DebugPurchaseTest, TheChapterUnlockIsBoughtAsAPurchaseNotARestore) {
    LoadShop();
    // The store keeps the purchase open until the test reports its end, which leaves a moment to
    // look at IsRestore while it runs.
    Store.PurchaseAnswer = FakeStore::Answer::Later;
    for (const bool succeeds : {false, true}) {
        SCOPED_TRACE(succeeds ? "bought" : "refused by the store");
        const std::size_t purchases = Store.Purchases.size();
        Debug->PurchaseChapterUnlock();
        ASSERT_EQ(Store.Purchases.size(), purchases + 1);
        EXPECT_EQ(Store.Purchases.back(), kChapterUnlock);
        EXPECT_FALSE(game::PurchaseContext::IsRestore);
        if (succeeds)
            Store.ReportPurchase(kChapterUnlock, "C-1", FakeStore::DesktopReceiptFor("C-1", kChapterUnlock));
        else
            Store.ReportPurchaseFailed(kChapterUnlock,
                                       platform::services::StorePurchaseFailure::UserCancelled);
        Settle();
        EXPECT_TRUE(game::PurchaseContext::IsRestore);
    }
    const auto completions = Calls("060008");
    // Two purchases were started but only the bought one is completed with the server; the
    // cancelled one sends nothing.
    ASSERT_EQ(completions.size(), 1u);
    // The fallback is true, so a completion without the field fails here too.
    EXPECT_FALSE(completions[0]["is_restore"].AsBool(true));
    EXPECT_TRUE(game::UserDataManager::Instance()->UserStatus().AllChapterUnlocked);
}

// The restore forgets the restore callbacks set before it and asks for the user status only
// when the store restored.
TEST_F(DebugPurchaseTest, TheRestoreAsksForTheUserStatusOnlyWhenTheStoreRestored) {
    LoadShop();
    int earlierCallback = 0;
    // Success and failure raise the same counter, so a call to either of the old callbacks would
    // show at the end.
    Purchases->SetRestoreCallback([&] { ++earlierCallback; }, [&] { ++earlierCallback; });
    Store.Restorable = {{kChapterUnlock, {"R-1", FakeStore::DesktopReceiptFor("R-1", kChapterUnlock)}}};
    for (const bool restores : {false, true}) {
        SCOPED_TRACE(restores ? "restored" : "the store cannot restore");
        Store.HasRestore = restores;
        // Set to the opposite first, so the check after the action proves that the action itself
        // turned it to true.
        game::PurchaseContext::IsRestore = false;
        const std::size_t statuses = StatusAlone();
        Debug->RestoreChapterUnlock();
        EXPECT_TRUE(game::PurchaseContext::IsRestore);
        // Two dialogs come one after the other. The frames between them let the store answer, as
        // the outcome cannot be shown before that.
        Modals->PressOk();  // the question
        Settle();
        Modals->PressOk();  // the outcome
        Settle();
        EXPECT_EQ(StatusAlone(), statuses + (restores ? 1 : 0));
    }
    // Only the second round, where the store can restore, counts as a restore.
    EXPECT_EQ(Store.Restores, 1);
    EXPECT_EQ(earlierCallback, 0);
}

TEST_F(DebugPurchaseTest, ThePurchaseResetStartsTheStoreAgain) {
    LoadShop();
    const int starts = Store.Initializations;
    Debug->ResetPurchase();
    EXPECT_EQ(Store.Initializations, starts + 1);
    EXPECT_TRUE(Purchases->ChapterProductConsumable());
}

// The user folder, the saves (through the game shell) and the temporary cache go behind the
// loading modal, which stays half a second.
TEST_F(DebugManagerTest, TheLocalWipeDeletesTheUserFolderTheSavesAndTheCache) {
    // The fake has to go before the real roads are installed. Its destructor clears the finder
    // while it is still the current one, so in the other order it would remove the real roads just
    // put in place.
    ShellRoads.reset();
    game::InstallDebugRoads();
    Game().IsSolo = true;
    const fs::path files[] = {
        WriteFile(fs::path(game::UserDataManager::UserDataRootPath()) / "probe"),
        WriteFile(game::GameManager::ToSaveDataPath(standin::DemoDramaId, 1, 1)),
        WriteFile(fs::path(game::FileIOManager::TemporaryCachePath()) / "pack" / "file"),
    };
    // Lies in the persistent data folder but outside what is wiped, so deleting that whole folder
    // would fail the test.
    const fs::path kept = WriteFile(fs::path(game::FileIOManager::PersistentDataPath()) / "other");
    Debug->DeleteCache();
    // No frame has run since DeleteCache: the files go inside the call, and the loading modal seen
    // later does not stand for work still being done.
    for (const fs::path& file : files) EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_FALSE(fs::exists(game::FileIOManager::TemporaryCachePath()));
    EXPECT_TRUE(fs::exists(kept)) << "only what the wipe names";
    Step();
    EXPECT_TRUE(LoadingOpen());
    // At 60 frames a second the half second is 30 frames. After the one step and these 20 the
    // modal must still be up; 30 more make 51, well past the end.
    Frames(20);
    EXPECT_TRUE(LoadingOpen()) << "a third of a second on";
    Frames(30);
    EXPECT_FALSE(LoadingOpen());
}

TEST_F(DebugManagerTest, TheMenuRunsTheTappedActionAndCloses) {
    ASSERT_NE(game::DebugMenuModal::Show(), nullptr);
    Step();
    ASSERT_TRUE(TapObject("BtnAddTickets"));
    Frames(3);
    // The menu must be gone while the input opened by its button stays, so closing the menu must
    // not take the new modal with it.
    EXPECT_EQ(game::ModalFacade::FindOpenModal<game::DebugMenuModal>(), nullptr);
    game::ModalInput* input = game::ModalFacade::FindOpenModal<game::ModalInput>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(DataText(*input, "message"), "付与するTicket数");
}

// A release build runs none of the actions and opens no menu: nothing on screen, nothing sent,
// nothing deleted, nothing asked of the game shell or the store.
TEST_F(DebugPurchaseTest, InAReleaseBuildNoActionDoesAnything) {
    // The shop list is loaded while this is still a debug build. The store would then be ready for
    // a purchase, and only the release build is left as the reason that none starts.
    LoadShop();
    FakeStore& store = Store;
    const fs::path userFile = WriteFile(fs::path(game::UserDataManager::UserDataRootPath()) / "probe");
    platform::loop::Application::SetDebugBuild(false);
    // Without an id this counts the calls of all operations, so a request of whatever kind from an
    // action would show. It is taken after the set-up's own calls.
    const std::size_t calls = standin::RecordedCalls(Server).size();
    const int starts = store.Initializations;
    EXPECT_EQ(game::DebugMenuModal::Show(), nullptr);
    // The list is kept by hand: an action added to the manager is covered here only once it is
    // added to this list as well.
    void (DebugManager::*const actions[])() = {
        &DebugManager::AddRubies,
        &DebugManager::AddTickets,
        &DebugManager::AddPoint,
        &DebugManager::InitUser,
        &DebugManager::InitAsset,
        &DebugManager::OpenEnding,
        &DebugManager::OpenOnlyTrueEndingAndPrepareToJumpTitle,
        &DebugManager::PurchaseChapterUnlock,
        &DebugManager::RestoreChapterUnlock,
        &DebugManager::ResetPurchase,
        &DebugManager::DeleteCache,
    };
    for (auto action : actions) std::invoke(action, *Debug);
    Settle();
    // Both places are checked, as a modal may open on screen or go to the recorder registered in
    // the set-up.
    EXPECT_EQ(ModalCount(), 0);
    EXPECT_TRUE(Modals->Dialogs.empty());
    EXPECT_EQ(standin::RecordedCalls(Server).size(), calls);
    EXPECT_TRUE(fs::exists(userFile));
    EXPECT_TRUE(ShellRoads->calls.empty());
    EXPECT_TRUE(store.Purchases.empty());
    EXPECT_EQ(store.Initializations, starts);
    EXPECT_EQ(store.Restores, 0);
}

}  // namespace

#endif  // SORVANE_DEVELOPER_BUILD
