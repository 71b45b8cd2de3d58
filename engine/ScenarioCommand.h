// ScenarioCommand: the root of every parsed script command, a numbered record with one
// overridable action. The parser numbers commands 1, 2, 3 ... in script order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class CommandEngine;

class ScenarioCommand {
public:
    virtual ~ScenarioCommand() = default;

    std::int32_t Id = 0;

    // Text form for logs and developer views.
    virtual std::string ToString() const;
    // The command's own action; the runner calls it only for kinds it does not handle.
    // Null engine: nothing to act on.
    virtual void ApplyToEngine(CommandEngine* engine);
};

// A parsed script: the command with Id n sits at index n - 1. Links between the commands of one
// list are plain pointers into it, so the list owns every command and must outlive the links.
using ScenarioCommandList = std::vector<std::unique_ptr<ScenarioCommand>>;

}  // namespace game
