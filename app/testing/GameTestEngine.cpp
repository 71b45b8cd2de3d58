/*
 * Builds the game's objects for a test on first use and runs frames until a condition holds. Game
 * and DramaEngine each make their object once, and whichever is made second joins the two.
 * LoadManifest fills that engine, and Activate starts a runner with the manager. Installing the
 * fake transport also changes how Pump measures its limit: in frames of game time instead of real
 * time.
 */
#include "app/testing/GameTestEngine.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "app/ChapterRunnerStart.h"
#include "app/GameBoot.h"
#include "data/ResourceProvider.h"
#include "platform/loop/Time.h"
#include "platform/net/ITransport.h"
#include "tools/standin/StandinInProcess.h"
#include "tools/standin/StandinServer.h"

namespace game::testing {

void GameTestEngine::SetUp() {
    TestEngine::SetUp();
    BootGame(Engine());
}

void GameTestEngine::TearDown() {
    // The base goes first, so the transport is still installed while the engine comes down. The
    // current pointer is then cleared before the transport is freed, so that it never points at a
    // dead object.
    TestEngine::TearDown();
    if (m_transport) {
        platform::net::ITransport::SetCurrent(nullptr);
        m_transport.reset();
    }
}

platform::net::FakeTransport& GameTestEngine::UseFakeTransport(standin::StandinServer& server) {
    server.ServeInProcess();
    m_transport = std::make_unique<platform::net::FakeTransport>(standin::InProcessHandler(server));
    m_transport->SetFrameClock([] { return platform::loop::Time::FrameCount(); });
    platform::net::ITransport::SetCurrent(m_transport.get());
    return *m_transport;
}

NetworkManager& GameTestEngine::ServeApiFrom(standin::StandinServer& server,
                                             platform::scene::GameObject& managers) {
    // Must come before BaseUrl is read, because the server names its in-process host only once it
    // serves in process.
    UseFakeTransport(server);
    ApiManager::BaseAddress = server.BaseUrl();
    auto& network = managers.AddComponent<NetworkManager>();
    managers.AddComponent<ApiManager>();
    return network;
}

GameManager& GameTestEngine::Game() {
    if (!m_game) Link(CreateObject("GameManager").AddComponent<GameManager>());
    return *m_game;
}

bool GameTestEngine::Pump(const std::function<bool()>& done, double seconds,
                          const std::function<void()>& onFrame) {
    if (m_transport) {
        // The cast drops the fraction and the + 1 makes up for it: 1 second at a step of 0.25
        // allows 5 frames, and 0 seconds still allows one. A condition that holds at the start
        // runs none.
        const int frames = static_cast<int>(seconds / Clock().Step()) + 1;
        for (int frame = 0; frame < frames && !done(); ++frame) {
            Step();
            if (onFrame) onFrame();
        }
        // Asked again because the last frame allowed may have met the condition; `done` must
        // therefore bear repeated calls.
        return done();
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The cap bounds the loop besides the deadline. At 300 microseconds of sleep or more a frame
    // it takes at least 30 seconds to reach, so the default 10 seconds run out first.
    for (int frame = 0; frame < 100000; ++frame) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() > until) break;
        Step();
        if (onFrame) onFrame();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
}

void GameTestEngine::Link(GameManager& manager) {
    m_game = &manager;
    // Without an engine yet, the link is left to DramaEngine, which sets it when it creates one.
    if (m_engine) m_game->engine = m_engine.Get();
}

CommandEngine& GameTestEngine::DramaEngine() {
    if (!m_engine) {
        m_engine = &CreateObject("Engine").AddComponent<CommandEngine>();
        if (m_game) m_game->engine = m_engine.Get();
    }
    return *m_engine;
}

bool GameTestEngine::LoadManifest(std::string_view xml) {
    auto manifest = DramaManifest::FromXml(xml);
    if (!manifest) {
        ADD_FAILURE() << "the manifest does not read; last log lines:\n" << Log().Tail();
        return false;
    }
    // Called for its effect: the manager exists from here on, and DramaEngine below links the
    // engine to it.
    Game();
    DramaEngine().Manifest = std::move(*manifest);
    return true;
}

bool GameTestEngine::LoadManifestFile(const std::filesystem::path& path) {
    // Binary mode keeps line endings as they are in the file, so the parser gets its exact bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read the manifest " << path;
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Held in a named string because LoadManifest takes only a view, which needs the text alive
    // for the whole call.
    const std::string text = std::move(bytes).str();
    return LoadManifest(text);
}

// The first match in document order wins. The pointer leads into the engine's manifest, so loading
// another manifest makes it invalid.
const ManifestScene* GameTestEngine::FindScene(int chapterId) {
    for (const ManifestChapter& episode : DramaEngine().Manifest.Episodes)
        for (const ManifestScene& scene : episode.Chapters)
            if (scene.Id == chapterId) return &scene;
    return nullptr;
}

void GameTestEngine::Activate(CommandThread& runner, const std::string& script, int commandId) {
    // Called for its effect: the engine exists before Game() hands the manager over below.
    DramaEngine();
    // The test loads the runner itself: it stays as Init left it.
    ChapterRunnerStart start;
    start.commandId = commandId;
    start.fastForward = false;
    // ADD_FAILURE records the failure without ending the test, so StartChapter still returns the
    // runner.
    if (!StartChapterRunner(Game(), runner, script, start))
        ADD_FAILURE() << "the chapter's script does not parse; last log lines:\n" << Log().Tail();
}

std::optional<std::string> GameTestEngine::LoadScript(const ManifestScene& scene) {
    if (!scene.Path) {
        ADD_FAILURE() << "chapter " << scene.Id << " names no script";
        return std::nullopt;
    }
    auto script = ResourceProvider::LoadText(*scene.Path);
    if (!script)
        ADD_FAILURE() << "the script " << *scene.Path << " does not load; last log lines:\n" << Log().Tail();
    // An empty result is passed on after the failure is recorded, and StartChapter turns it into a
    // null runner.
    return script;
}

}  // namespace game::testing
