// The program's start through the API server, against the stand-in on loopback serving the
// build's packed demo drama: the global scene boots, the login scene's chain logs in (the
// package group, the start-up login, then the full login once the push token request has
// answered: a desktop has none, the token goes as nil), the solo road asks for the player's
// name on the first start, and the chapter of slot 1 comes through the episode start with the
// manifest under its key; it is played to a message line after the choice and quit there;
// started again in a fresh engine it goes from the login straight to that line with the same
// scene state, flags and log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "api/ApiManager.h"
#include "app/GameManager.h"
#include "app/testing/GameTestEngine.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "apps/desktop/PlayChapter.h"
#include "apps/desktop/ServerStart.h"
#include "data/UserSaveData.h"
#include "engine/ChoiceCommands.h"
#include "engine/CommandV1.h"
#include "engine/SceneStateManager.h"
#include "engine/StoryPageHost.h"
#include "outgame/InputNamePageWindow.h"
#include "gamescreen/GameTextScrollerUI.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/GameUIPageHost.h"
#include "pages/ChoiceSelectPageWindow.h"
#include "platform/net/ITransport.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/storage/Preferences.h"
#include "tools/standin/ObjectStore.h"
#include "tools/standin/StandinServer.h"
#include "ui/UIManager.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPacks = SORVANE_CONTENT_PACKS_DIR;
constexpr const char* kKey = "the-demo-manifest-key-32-bytes!!";
constexpr const char* kQuitLine = "The room is quiet. Somewhere a chime rings.";

// What a run leaves at its quit, or finds when it resumes.
struct Position {
    int command = 0;
    std::string state;    // the scene state, permanent and immediate
    std::string applied;  // the state the scene modules present
    std::string chapterFlags;
    std::string endFlags;
    std::size_t logLines = 0;  // bubbles in the dialogue log
};

class ServerStartTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        ASSERT_TRUE(fs::is_regular_file(kPacks / standin::DemoPackage / "manifest.xml"))
            << "content_packs has not run";
        ASSERT_TRUE(Server.Start().Ok());
        standin::StandinCatalogue catalogue;
        Server.WithHandlers([&](standin::StandinHandlers& h) { catalogue = h.State().Catalogue; });
        platform::Status added;
        Server.WithStore([&](standin::ObjectStore& store) {
            added = store.AddFolder(kPacks);
            if (added)
                added = standin::AddPackedDrama(catalogue, kPacks, standin::DemoPackage, standin::DemoDramaId,
                                                &store, kKey);
        });
        ASSERT_TRUE(added.Ok()) << added.Message();
        Server.WithHandlers([&](standin::StandinHandlers& h) { h.State().Catalogue = std::move(catalogue); });
        PointAtServer();
    }
    void TearDown() override {
        Server.Stop();
        GameTestEngine::TearDown();
    }
    void PointAtServer() {
        game::ApiManager::BaseAddress = Server.BaseUrl();
        platform::net::ITransport::AllowInsecureLoopback = true;
    }
    // The program quits and is started again: a new engine with nothing of the last one in
    // memory, on the same data folder and server.
    void Restart() {
        const fs::path kept = fs::temp_directory_path() / ("sorvane-kept-" + std::to_string(::getpid()));
        fs::remove_all(kept);
        fs::copy(Dirs().Data(), kept, fs::copy_options::recursive);
        GameTestEngine::TearDown();
        GameTestEngine::SetUp();
        fs::create_directories(Dirs().Data());
        fs::copy(kept, Dirs().Data(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::remove_all(kept);
        platform::storage::Preferences::Reload();
        PointAtServer();
    }

    // A start through the server runs a whole chapter preparation: it may take longer.
    bool Pump(const std::function<bool()>& done, double seconds = 60) {
        return GameTestEngine::Pump(done, seconds);
    }
    static game::CommandThreadV1* Runner() {
        game::GameManager* game = game::GameManager::Instance();
        return game ? dynamic_cast<game::CommandThreadV1*>(game->activeThread.Get()) : nullptr;
    }
    static Position Now() {
        game::GameManager* game = game::GameManager::Instance();
        game::GameUIManager* ui = game::GameUIManager::Instance();
        auto* log = ui ? dynamic_cast<game::GameTextScrollerUI*>(ui->GameText()) : nullptr;
        return {Runner()->CommandId(),
                game::SceneStateManager::GetState().ToJson(),
                game::SceneStateManager::GetAppliedState().ToJson(),
                game->LoadedSaveData->ChapterFlags.ToJson(),
                game->LoadedSaveData->EndFlags.ToJson(),
                log ? log->Items().size() : 0};
    }
    // The name page of a first start gets a name and its OK, as a player gives them; true
    // while the page is up.
    bool AnswerNamePage() {
        auto* page = game::UIManager::IsInstantiated()
                         ? dynamic_cast<game::InputNamePageWindow*>(game::UIManager::GetActiveWindow())
                         : nullptr;
        if (!page || !page->m_inputField || !page->m_okButton) {
            m_namePressed = false;
            return false;
        }
        if (page->m_inputField->Text() != "Rin") {
            page->m_inputField->SetText("Rin");
        } else if (!m_namePressed) {
            m_namePressed = true;
            page->m_okButton->Press();
        }
        return true;
    }
    bool m_namePressed = false;
    static int LineId(const std::string& text) {
        for (const auto& c : Runner()->Commands())
            if (auto* m = dynamic_cast<const game::MessageCommand*>(c); m && m->Text == text) return m->Id;
        return 0;
    }
    // Plays as a player would: each line advanced, the choice's first option taken, until the
    // runner waits at the line with this text.
    bool PlayTo(const std::string& text) {
        int target = 0;
        return Pump([&] {
            if (AnswerNamePage()) return false;
            game::CommandThreadV1* runner = Runner();
            if (!runner || runner->STATUS() != game::COMMAND_STATUS::WAITING) {
                auto* pages = dynamic_cast<game::GameUIPageHost*>(game::StoryPageHost::Current());
                game::ChoiceSelectPageWindow* choice = pages ? pages->ChoicePage() : nullptr;
                if (choice && choice->Command() && !choice->Command()->Items.empty())
                    choice->SelectOption(choice->Command()->Items.front()->Id);
                return false;
            }
            if (!target) target = LineId(text);
            if (runner->CommandId() == target) return true;
            runner->Next();
            return false;
        });
    }
    // Plays on past the last line until the chapter has ended and its player noticed.
    bool PlayToTheEnd() {
        const game::GameManager* game = game::GameManager::Instance();
        const int endsBefore = game ? game->ChapterEnds() : 0;
        const bool ended = Pump([&] {
            if (AnswerNamePage()) return false;
            // The chapter end takes the runner away as it reports the end.
            if (game && game->ChapterEnds() > endsBefore) return true;
            game::CommandThreadV1* runner = Runner();
            if (!runner) return false;
            if (runner->IsEnd()) return true;
            if (runner->STATUS() == game::COMMAND_STATUS::WAITING) {
                runner->Next();
            } else if (auto* pages = dynamic_cast<game::GameUIPageHost*>(game::StoryPageHost::Current())) {
                game::ChoiceSelectPageWindow* choice = pages->ChoicePage();
                if (choice && choice->Command() && !choice->Command()->Items.empty())
                    choice->SelectOption(choice->Command()->Items.front()->Id);
            }
            return false;
        });
        Frames(3);
        return ended;
    }
    bool WaitForResume() {
        return Pump([this] {
            return !AnswerNamePage() && Runner() && Runner()->STATUS() == game::COMMAND_STATUS::WAITING;
        });
    }

    standin::StandinServer Server;
};

TEST_F(ServerStartTest, QuitAtALineAndStartAgainResumesThereWithTheSameStateAndFlags) {
    ASSERT_TRUE(desktop::ServerStart::Launch(Engine(), false));
    ASSERT_TRUE(PlayTo(kQuitLine)) << Log().Tail();
    // The drama came the way a device gets it: the manifest under the key the server gave.
    EXPECT_EQ(Server.Requests("/store/net.sorvane.demo/manifest.xml").size(), 0u);
    std::vector<standin::RecordedRequest> manifests;
    for (const auto& r : Server.Requests())
        if (r.Path.rfind("/store/net.sorvane.demo/manifests/", 0) == 0) manifests.push_back(r);
    ASSERT_EQ(manifests.size(), 1u);
    EXPECT_FALSE(manifests[0].Header("x-amz-server-side-encryption-customer-key").empty());

    const Position quit = Now();
    EXPECT_FALSE(quit.chapterFlags.empty()) << "the choice left its flag";
    EXPECT_NE(quit.state.find("formal"), std::string::npos) << quit.state;
    EXPECT_TRUE(desktop::ServerStart::KeepPosition());

    Restart();
    ASSERT_TRUE(desktop::ServerStart::Launch(Engine(), false));
    ASSERT_TRUE(WaitForResume()) << Log().Tail();
    const Position resumed = Now();
    EXPECT_EQ(resumed.command, quit.command);
    EXPECT_EQ(resumed.state, quit.state);
    EXPECT_EQ(resumed.applied, quit.applied);
    EXPECT_EQ(resumed.chapterFlags, quit.chapterFlags);
    EXPECT_EQ(resumed.endFlags, quit.endFlags);
    // The lines read before are back in the log, the resumed one shown once.
    EXPECT_GT(quit.logLines, 2u);
    EXPECT_EQ(resumed.logLines, quit.logLines);
    EXPECT_EQ(dynamic_cast<const game::MessageCommand*>(Runner()->FindCommand(resumed.command))->Text,
              kQuitLine);
}

TEST_F(ServerStartTest, TheLoginChainRunsBeforeTheDrama) {
    ASSERT_TRUE(desktop::ServerStart::Launch(Engine(), false));
    ASSERT_TRUE(WaitForResume()) << Log().Tail();
    std::vector<std::string> batches;
    for (const auto& request : Server.Requests("/api")) {
        std::string ids;
        for (const std::string& id : request.OperationIds)
            if (id != "011002") ids += (ids.empty() ? "" : " ") + id;
        batches.push_back(ids);
    }
    // The package group, each login followed by the texts of the player's language (this
    // server lists no languages, so no stored table counts), the solo room, and the avatar
    // with the name typed on the first start.
    ASSERT_GE(batches.size(), 7u);
    const std::vector<std::string> first(batches.begin(), batches.begin() + 7);
    const std::vector<std::string> expected = {
        "020008", "010001 050001 070001", "070002",
        "010001 050036 010012 020001 020009 010004 010006 050001 013003 070001 060001 060002 010005 010007",
        "070002", "010008", "010010"};
    EXPECT_EQ(first, expected);
    Server.WithHandlers([](standin::StandinHandlers& h) {
        ASSERT_EQ(h.State().Login.PushTokens.size(), 1u);
        EXPECT_TRUE(h.State().Login.PushTokens[0]["token"].IsNil());
    });
    const game::MasterDataManager* master = game::MasterDataManager::Instance();
    game::UserDataManager* users = game::UserDataManager::Instance();
    ASSERT_TRUE(master && users);
    EXPECT_EQ(master->GetStringConstant("max_name_size", ""), "12");
    ASSERT_TRUE(master->ShopProductResponseData && master->ShopProductResponseData->ProductList);
    EXPECT_FALSE(master->ShopProductResponseData->ProductList->empty());
    EXPECT_TRUE(users->IsVideoBonusAvailable());
    EXPECT_GT(users->UserLocal().LastLoginAt(), 0);
    EXPECT_EQ(Log().Count(platform::log::LogType::Error), 0) << Log().Tail();
    EXPECT_TRUE(Log().Contains("Could not resolve all push messaging dependencies", platform::log::LogType::Warning));
}

}  // namespace

namespace {

TEST_F(ServerStartTest, AChapterPlayedToItsEndIsPlayedAgainFromItsFirstLine) {
    ASSERT_TRUE(desktop::ServerStart::Launch(Engine(), false));
    ASSERT_TRUE(PlayTo("Welcome to Sorvane.")) << Log().Tail();
    const int firstLine = Runner()->CommandId();
    ASSERT_TRUE(PlayToTheEnd()) << Log().Tail();
    game::GameManager* game = game::GameManager::Instance();
    ASSERT_TRUE(game->LoadedSaveData);
    EXPECT_EQ(game->LoadedSaveData->Point, game->LoadedSaveData->ChapterId) << "the save records the end";

    Restart();
    ASSERT_TRUE(desktop::ServerStart::Launch(Engine(), false));
    ASSERT_TRUE(WaitForResume()) << Log().Tail();
    EXPECT_EQ(Runner()->CommandId(), firstLine);
    EXPECT_TRUE(Log().Contains("was played to its end; it begins again from its first command"))
        << Log().Tail();
}

// An error answer ends an auto start at once with what the server said, not after the wait for
// a chapter that cannot come.
TEST_F(ServerStartTest, AnErrorAnswerEndsAnAutoStartAtOnceWithItsReason) {
    standin::ScriptedReply maintenance;
    maintenance.XStatus = "100";
    Server.Script("/api", maintenance);
    ::testing::internal::CaptureStderr();
    auto started = desktop::ServerStart::Launch(Engine(), true);
    ASSERT_TRUE(started);
    platform::Ref<desktop::ServerStart> start(*started);
    // Far inside the wait for a chapter that does not come.
    const bool ended = Pump([&] { return !start || Engine().HasQuit(); }, 5);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended) << Log().Tail();
    EXPECT_NE(printed.find("the chapter did not start: the server answered with an error: \""),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("in time"), std::string::npos) << printed;
    EXPECT_EQ(desktop::PlayChapter::ExitCode(), 1);
    desktop::PlayChapter::SetExitCode(0);
}

}  // namespace
