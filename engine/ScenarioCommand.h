// ScenarioCommand: the root of every parsed script command, a numbered record with one
// overridable action. The parser numbers commands 1, 2, 3 ... in script order and builds them
// in a ScenarioCommandList, which owns them.
#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>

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

// The command is exactly of kind T (a kind derived from T does not count).
template <class T>
bool IsCommand(const ScenarioCommand& c) {
    return typeid(c) == typeid(T);
}
// The command as kind T when it is exactly of that kind; null otherwise or for null.
template <class T>
const T* CommandAs(const ScenarioCommand* c) {
    return c && IsCommand<T>(*c) ? static_cast<const T*>(c) : nullptr;
}

}  // namespace game
