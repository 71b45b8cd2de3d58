// AppManager: the application's own reactions to its life and to scene changes. It hears of
// every loaded scene as a scene responder of GlobalSceneManager and runs the pending launch
// commands on the main scenes; a pause inside a story uploads the save, a resume an hour after
// the last login logs in again (or goes back to the login scene from a main scene), quitting in
// a group room reports the break and drops the realtime connection, and from its first frame
// the engine's error and exception log entries go to the server log forwarder of ApiManager.
// The solo start uses it to open the first story and to remove a finished solo save; the menus
// restart or resume the drama's group episode through it.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "app/GlobalSceneManager.h"
#include "base/ManagerSingleton.h"
#include "platform/core/Signal.h"
#include "platform/log/Log.h"

namespace game {

class AppManager : public ManagerSingleton<AppManager>, public ISceneResponder {
    PF_COMPONENT(AppManager, ManagerSingleton<AppManager>)
public:
    // A launch command's query pairs; a key given without "=" has no value.
    using CommandArguments = std::map<std::string, std::optional<std::string>>;

    // A resume asks for a new login when more than this many seconds passed since the last.
    static constexpr double LoginInterval = 3600;


    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The main scenes run the pending launch commands "drama" and "episode".
    void OnSceneLoaded(const std::string& sceneName) override;

    // The engine's pause (true) and resume (false). Nothing in the authoring tool's editor
    // mode. A pause during a game with a loaded save marks the save dirty and uploads it. A
    // resume that follows a pause heard here, when IsNeedLoginRequest: during a game one login
    // is sent (none while the previous resume's login is unanswered); on a main scene the
    // login scene is loaded again; elsewhere nothing.
    void OnApplicationPause(bool paused) override;
    // In a group room: the "matching_break" server log (reason 2), then the realtime client,
    // when connected, disconnects.
    void OnApplicationQuit() override;

    // More than LoginInterval seconds have passed since the user's last login.
    bool IsNeedLoginRequest() const;

    // A launch command (a deep link's host and query): run at once, unless the name is empty or
    // a command of that name is pending. Commands are not kept, so none is ever pending.
    void AddCommand(const std::string& name, CommandArguments arguments);
    int PendingCommandCount() const { return static_cast<int>(m_commands.size()); }

    // Loads the main scene and clears the in-game flags.
    void GoToMainScene();
    // Starts the last episode of the current drama (its first episode, resumed).
    void OpenFirstScene();
    // Removes the solo save of the current drama's first episode, then starts that episode
    // afresh in group play (not resumed).
    void RestartEpisodeGroupScenario();
    // Starts the current drama's first episode in group play, resumed.
    void StartLastEpisodeGroupScenario();
    // Deletes the slot-1 save of the current drama's first episode and that episode's backups,
    // when the save reads.
    void RemoveSoloSaveData();

private:
    // True when the command was handled (and leaves the pending list).
    bool ExecuteCommand(const std::string& name, const CommandArguments& arguments);
    void RequestGroupGameStart(bool resume, const char* caller);
    void OnResume();

    std::map<std::string, CommandArguments> m_commands;
    bool m_registered = false;
    bool m_wasPaused = false;
    bool m_resumedFromPause = false;
    // The login of a resume is on its way; a resume meanwhile sends no second one.
    bool m_resumeLoginPending = false;
    std::optional<platform::Signal<const std::string&, const std::string&, platform::log::LogType>::Id>
        m_logListener;
};

}  // namespace game
