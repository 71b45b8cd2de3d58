// GameTestEngine: the GoogleTest fixture base of game-level tests. It is TestEngine with every
// game component type registered, plus the objects the game shell builds for a drama: the game
// manager, the drama's command engine with its manifest, and a chapter runner under it. On
// request the stand-in server answers in process through a FakeTransport.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/GameManager.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThread.h"
#include "engine/DramaManifest.h"
#include "platform/net/FakeTransport.h"
#include "platform/testing/TestEngine.h"

namespace standin {
class StandinServer;
}  // namespace standin

namespace game {
class NetworkManager;
}

namespace game::testing {

class GameTestEngine : public platform::testing::TestEngine {
protected:
    explicit GameTestEngine(platform::testing::TestOptions options = {}) : TestEngine(options) {}
    // TestEngine's set-up, then the game booted on its engine (BootGame): the types and what the
    // lower folders ask of the running game; the objects below are made as a test asks for them.
    void SetUp() override;
    // Puts the transport back to libcurl after TestEngine's tear-down.
    void TearDown() override;

    // The game manager on an object "GameManager", created on first use. A test that needs a
    // subclass adds it with AddGameManager before anything asks for Game().
    GameManager& Game();
    template <class T>
    T& AddGameManager() {
        if (m_game) ADD_FAILURE() << "the fixture has a game manager already";
        T& manager = CreateObject("GameManager").AddComponent<T>();
        Link(manager);
        return manager;
    }
    // The drama's command engine on an object "Engine", created on first use. Whichever of the
    // two is made second, the game manager's engine is this one.
    CommandEngine& DramaEngine();

    // Reads the manifest document into the command engine (and creates the game manager, whose
    // engine the resource providers read it through). On a malformed document the test fails
    // and the manifest loaded before stays.
    bool LoadManifest(std::string_view xml);
    bool LoadManifestFile(const std::filesystem::path& path);
    // The chapter of the loaded manifest with this id, or null.
    const ManifestScene* FindScene(int chapterId);

    // A runner of class T on a new object under the command engine, not yet initialised.
    template <class T>
    T& AddRunner(const std::string& name = "Runner") {
        return CreateObject(name, false, &DramaEngine().GetTransform()).AddComponent<T>();
    }
    // Starts a chapter as the game shell does (StartChapterRunner): a new runner of class T under
    // the command engine, initialised with the script at commandId, becomes the game manager's
    // active thread; the test loads it. A script that does not parse fails the test.
    template <class T>
    T& StartChapter(const std::string& script, int commandId = 1) {
        T& runner = AddRunner<T>();
        Activate(runner, script, commandId);
        return runner;
    }
    // The same with the scene's script read by its path through the current resource provider;
    // null (and a failed test) when the scene names no script or it does not load.
    template <class T>
    T* StartChapter(const ManifestScene& scene, int commandId = 1) {
        const std::optional<std::string> script = LoadScript(scene);
        return script ? &StartChapter<T>(*script, commandId) : nullptr;
    }

    // Runs frames a little apart in real time until `done` holds or `seconds` of wall time have
    // passed, for work on other threads (transfers to a loopback server); `onFrame`, when given,
    // runs after each frame. True when `done` holds. With the fake transport installed nothing
    // runs on another thread: frames follow each other at once, for `seconds` of game time.
    bool Pump(const std::function<bool()>& done, double seconds = 10,
              const std::function<void()>& onFrame = {});

    // Makes a FakeTransport the current transport until the test ends; it answers every request
    // from the stand-in server in process (tools/standin/StandinInProcess.h), so the server's
    // flows run on frames. The server, which must not be listening, serves in process from then
    // on: its BaseUrl names the in-process host.
    platform::net::FakeTransport& UseFakeTransport(standin::StandinServer& server);
    // The game's API client on the server in process: UseFakeTransport, the client's base
    // address at the server, and the network and API managers added to `managers`. The network
    // manager.
    NetworkManager& ServeApiFrom(standin::StandinServer& server, platform::scene::GameObject& managers);

private:
    void Link(GameManager& manager);
    void Activate(CommandThread& runner, const std::string& script, int commandId);
    std::optional<std::string> LoadScript(const ManifestScene& scene);

    platform::Ref<GameManager> m_game;
    platform::Ref<CommandEngine> m_engine;
    std::unique_ptr<platform::net::FakeTransport> m_transport;
};

}  // namespace game::testing
