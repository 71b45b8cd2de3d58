// CommandThread: the abstract runner of one parsed chapter. It owns the command list, knows
// which command runs next, keeps the run status the game shell watches, and drives the
// automatic advance of text. CommandThreadV1 is its concrete runner.
#pragma once

#include <string>

#include "engine/ScenarioCommandList.h"
#include "platform/core/Object.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace game {

class CommandEngine;

enum class AutoMode { AUTO_DISABLED = 0, AUTO_DEBUG = 1, AUTO_NORMAL = 2 };

enum class COMMAND_STATUS {
    INITIALIZING = 0,
    READY_TO_PLAY = 1,
    PLAYING = 2,
    WAITING = 3,
    END = 4,
    TERMINATING = 5,
    TERMINATED = 6,
};

const char* ToString(COMMAND_STATUS status);

class CommandThread : public platform::scene::Behaviour {
    PF_COMPONENT(CommandThread, platform::scene::Behaviour)
public:
    static constexpr float AUTO_DEBUG_INTERVAL = 0.02f;

    const ScenarioCommandList& Commands() const { return m_commands; }
    int CommandId() const { return m_commandId; }
    void SetCommandId(int id) { m_commandId = id; }
    // The engine this runner was started with; null once that engine is destroyed.
    CommandEngine* Engine() const { return engine.Get(); }
    AutoMode AutoPlayMode() const { return m_autoMode; }
    bool IsPaused() const { return m_isPaused; }
    void SetIsPaused(bool paused) { m_isPaused = paused; }
    bool IsEnd() const { return status == COMMAND_STATUS::END; }
    bool IsTerminated() const { return status == COMMAND_STATUS::TERMINATED; }
    bool IsReadyToPlay() const { return status == COMMAND_STATUS::READY_TO_PLAY; }
    COMMAND_STATUS STATUS() const { return status; }
    void SetSTATUS(COMMAND_STATUS s) { status = s; }
    bool PausedAutoMode() const { return m_isPausedAutoMode; }
    float AutoInterval() const { return m_autoInterval; }

    // Base part: the subclass calls it first, then parses the text.
    virtual void Init(CommandEngine& engine, const std::string& text, int commandId);
    virtual void Jump(int commandId) = 0;
    virtual void Next() = 0;
    virtual void Load(int commandId) = 0;
    virtual void Run() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Terminate() = 0;

    // The first command of the list with this id (linear walk), or null.
    static ScenarioCommand* GetCommand(int id, const ScenarioCommandList& commands);

    void StartAutoDebug();
    void StartAuto(float autoTextPerCharInterval, float autoMinTextInterval);
    void StopAuto();
    void PauseAuto();
    void ResumeAuto();

    // Sets WAITING, saves the current command id, and waits until the status changes.
    platform::routine::Routine WaitInput();

    void Update() override;

protected:
    // Owns every command; the links between its commands are plain pointers into it.
    ScenarioCommandList m_commands;
    int m_commandId = 1;
    platform::Ref<CommandEngine> engine;
    AutoMode m_autoMode = AutoMode::AUTO_DISABLED;
    bool m_isPaused = false;
    COMMAND_STATUS status = COMMAND_STATUS::INITIALIZING;
    float m_autoInterval = 0;
    float m_autoMinTextInterval = 0;
    float m_autoTextPerCharInterval = 0;
    bool m_isPausedAutoMode = false;

private:
    // The per-frame automatic advance.
    void UpdateAuto();
};

}  // namespace game
