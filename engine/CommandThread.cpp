/*
 * Keeps the shared run state of a chapter and advances waiting text by itself. A start call
 * selects the auto mode, and Update gathers time each frame while the status is WAITING. Once
 * enough time has passed it calls Next, which the subclass supplies; any change away from WAITING
 * ends the loop in WaitInput.
 */
#include "engine/CommandThread.h"

#include <algorithm>

#include "base/ServerLogContext.h"
#include "engine/CommandEngine.h"
#include "engine/CommandV1.h"
#include "engine/GroupPlay.h"
#include "engine/RunningStory.h"
#include "platform/core/Text.h"
#include "platform/loop/Time.h"

namespace game {

using platform::routine::Routine;
using platform::routine::Wait;

const char* ToString(COMMAND_STATUS status) {
    switch (status) {
        case COMMAND_STATUS::INITIALIZING: return "INITIALIZING";
        case COMMAND_STATUS::READY_TO_PLAY: return "READY_TO_PLAY";
        case COMMAND_STATUS::PLAYING: return "PLAYING";
        case COMMAND_STATUS::WAITING: return "WAITING";
        case COMMAND_STATUS::END: return "END";
        case COMMAND_STATUS::TERMINATING: return "TERMINATING";
        case COMMAND_STATUS::TERMINATED: return "TERMINATED";
    }
    return "?";
}

void CommandThread::Init(CommandEngine& e, const std::string&, int commandId) {
    engine = platform::Ref<CommandEngine>(e);
    m_commandId = commandId;
    m_autoMode = AutoMode::AUTO_DISABLED;
    status = COMMAND_STATUS::INITIALIZING;
    m_isPaused = false;
    // Auto mode starts out paused when the story is not on auto play. ServerLogContext mirrors
    // this flag, so both are written together wherever the flag changes.
    m_isPausedAutoMode = !RunningStory::IsAutoPlay();
    ServerLogContext::PausedAutoMode = m_isPausedAutoMode;
}

ScenarioCommand* CommandThread::GetCommand(int id, const ScenarioCommandList& commands) {
    for (const auto& c : commands)
        if (c && c->Id == id) return c;
    return nullptr;
}

void CommandThread::StartAutoDebug() { m_autoMode = AutoMode::AUTO_DEBUG; }

void CommandThread::StartAuto(float autoTextPerCharInterval, float autoMinTextInterval) {
    m_autoMode = AutoMode::AUTO_NORMAL;
    m_autoTextPerCharInterval = autoTextPerCharInterval;
    m_autoMinTextInterval = autoMinTextInterval;
}

void CommandThread::StopAuto() {
    const GroupRoomState* room = GroupRoomState::Current();
    // In a room that keeps auto mode only the timer restarts; the mode itself stays on.
    if (room && room->KeepsAutoMode()) {
        m_autoInterval = 0;
        return;
    }
    m_autoMode = AutoMode::AUTO_DISABLED;
}

void CommandThread::PauseAuto() {
    m_isPausedAutoMode = true;
    ServerLogContext::PausedAutoMode = true;
}

void CommandThread::ResumeAuto() {
    m_isPausedAutoMode = false;
    ServerLogContext::PausedAutoMode = false;
}

void CommandThread::Update() { UpdateAuto(); }

void CommandThread::UpdateAuto() {
    if (m_isPausedAutoMode) return;
    if (m_autoMode == AutoMode::AUTO_DISABLED || status != COMMAND_STATUS::WAITING) return;
    if (m_autoMode == AutoMode::AUTO_NORMAL) {
        float threshold = m_autoMinTextInterval;
        if (auto* message = dynamic_cast<MessageCommand*>(GetCommand(m_commandId, m_commands))) {
            float chars =
                message->Text ? static_cast<float>(platform::Text::Utf16Length(*message->Text)) : 0.0f;
            // The longer of reading time and minimum wins: at 0.1 per character and a minimum of
            // 1.5, 30 characters wait 3.0 and 5 characters wait 1.5. Length counts UTF-16 units,
            // and a missing text counts as 0.
            threshold = std::max(m_autoTextPerCharInterval * chars, m_autoMinTextInterval);
        }
        if (m_autoInterval >= threshold) {
            m_autoInterval = 0;
            Next();
        }
    } else if (m_autoMode == AutoMode::AUTO_DEBUG) {
        if (m_autoInterval >= AUTO_DEBUG_INTERVAL) {
            m_autoInterval = 0;
            Next();
        }
    }
    // Time is added after the check, so Next fires on the first update after the threshold has
    // been reached.
    m_autoInterval += platform::loop::Time::DeltaTime();
}

Routine CommandThread::WaitInput() {
    status = COMMAND_STATUS::WAITING;
    if (RunningStory* story = RunningStory::Current()) story->SaveGame(false);
    while (status == COMMAND_STATUS::WAITING) co_yield Wait::NextFrame();
}

}  // namespace game
