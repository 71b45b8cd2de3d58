// BootGame: the one start of the game on the platform's boot. It registers the game's types
// (once a process), lets the lower folders reach the running game (the drama asset provider's
// manifest), and builds the long-lived managers a start names. The desktop program and its
// starts, the benchmarks and the game test fixture start the game through it.
#pragma once

#include <memory>

#include "platform/boot/Boot.h"
#include "platform/boot/Engine.h"
#include "platform/core/Result.h"

namespace platform::scene {
class GameObject;
}

namespace game {

class DownloadManager;
class GameManager;
class GameUIManager;

// The long-lived managers a start keeps for the run. Each is made when missing; one that is
// there already is kept.
struct GameManagers {
    // What a device's start keeps in its global scene, on one new root "GlobalScene": the master
    // data, user data, network, server client, game, download and global scene managers.
    bool globalScene = false;
    // With the global scene, on its root: the platform sign-in and the push-token managers,
    // which the server login reads the account id and the push token from.
    bool login = false;
    // The game manager on "GameManager".
    bool gameManager = false;
    // The game manager's command engine on "Engine" (with the game manager).
    bool commandEngine = false;
    // The scene state manager on "SceneStateManager".
    bool sceneState = false;
    // The download manager on "DownloadManager".
    bool downloads = false;
    // The in-game UI manager, its screen built (also when it was there): on "GameUI" beside the
    // global scene, on "GameUIManager" otherwise.
    bool inGameUi = false;

    // A device's start: the global scene with the login's managers and the in-game UI (the
    // server start).
    static GameManagers Device();
    // A chapter played on its own stage: the game manager with its command engine, the scene
    // state manager and the in-game UI (the play mode).
    static GameManagers ChapterStage();
};

// What the boot made or found of the managers it was asked for; null for the others.
struct GameObjects {
    platform::scene::GameObject* globalScene = nullptr;
    GameManager* game = nullptr;
    DownloadManager* downloads = nullptr;
    GameUIManager* inGameUi = nullptr;
};

struct GameBootOptions {
    // The platform's backends: a window ("gl") or headless ("null"), the sound, the clock. The
    // data, cache and resource folders are the platform's paths as the caller set them.
    platform::boot::BootOptions platform;
    // Built right after the boot, before the first frame.
    GameManagers managers;
};

// Boots the platform with the options' backends, then the game on its engine. Fails, with
// nothing made and the reason logged, where platform::boot::Boot does.
platform::Result<std::unique_ptr<platform::boot::Engine>> BootGame(GameBootOptions options);
// The game on an engine the platform booted (the test fixture's), or once more on the program's
// engine where a start builds its managers (a chapter stage after its scene loaded): the types,
// what the lower folders ask of the running game, and the managers named.
GameObjects BootGame(platform::boot::Engine& engine, const GameManagers& managers = {});
// A device's start: the game on the engine, the scene "GlobalScene" loaded beside the boot's
// scene, then the managers of GameManagers::Device(), which stay for the run (the scene manager
// among them loads the login scene when it starts). Runs the engine's frames until the scene
// has loaded; an error, logged, when it does not.
platform::Result<GameObjects> BootGlobalScene(platform::boot::Engine& engine);

}  // namespace game
