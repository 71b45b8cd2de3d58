// AppManager: the application's own reactions to scene changes and launch commands. It hears
// of every loaded scene as a scene responder of GlobalSceneManager and runs the pending launch
// commands on the main scenes; the solo start uses it to open the first story and to remove a
// finished solo save.
#pragma once

#include <map>
#include <string>

#include "app/GlobalSceneManager.h"
#include "base/ManagerSingleton.h"

namespace game {

class AppManager : public ManagerSingleton<AppManager>, public ISceneResponder {
    PF_COMPONENT(AppManager, ManagerSingleton<AppManager>)
public:
    using CommandArguments = std::map<std::string, std::string>;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The main scenes run the pending launch commands "drama" and "episode".
    void OnSceneLoaded(const std::string& sceneName) override;

    // A launch command (a deep link's host and query): kept unless one of that name is pending
    // or the name is empty, and run at once.
    void AddCommand(const std::string& name, CommandArguments arguments);
    int PendingCommandCount() const { return static_cast<int>(m_commands.size()); }

    // Starts the last episode of the current drama (its first episode, resumed).
    void OpenFirstScene();
    // Deletes the slot-1 save of the current drama's first episode and that episode's backups,
    // when the save reads.
    void RemoveSoloSaveData();

private:
    // True when the command was handled (and leaves the pending list).
    bool ExecuteCommand(const std::string& name, const CommandArguments& arguments);

    std::map<std::string, CommandArguments> m_commands;
    bool m_registered = false;
};

}  // namespace game
