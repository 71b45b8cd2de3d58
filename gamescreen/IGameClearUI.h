// IGameClearUI: the chapter-clear screen as GameUIManager drives it (GameClearUI).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gamescreen/ScenarioRef.h"

namespace game {

class IGameClearUI {
public:
    virtual ~IGameClearUI() = default;

    virtual void Open() = 0;
    virtual void Hide() = 0;
    // Starts the chapter-end sequence; onFinish receives the chosen next chapter.
    virtual void ClearEventStart(std::function<void(const ScenarioRef&)> onFinish) = 0;
    // Plays the ticket panel for `count` tickets, then runs onFinished.
    virtual void GetTicketEventStart(std::int32_t count, std::function<void()> onFinished) = 0;
    // The chapter just played.
    virtual void SetCurrentScenario(const ScenarioRef& current) = 0;
    // The chapters that may follow; the first is offered.
    virtual void SetNextScenarios(std::vector<ScenarioRef> next) = 0;
};

}  // namespace game
