// IdleRunner: a chapter runner for tests whose step operations do nothing. A test derives from
// it and overrides only what it watches (Init to keep or parse the script, Jump to record
// jumps); CommandThread's base part still runs in Init, status and auto mode included.
#pragma once

#include "engine/CommandThread.h"

namespace game::testing {

class IdleRunner : public CommandThread {
    PF_COMPONENT(IdleRunner, CommandThread)
public:
    void Jump(int) override {}
    void Next() override {}
    void Load(int) override {}
    void Run() override {}
    void Pause() override {}
    void Resume() override {}
    void Terminate() override {}
};

}  // namespace game::testing
