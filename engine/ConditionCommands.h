// The commands of an if/else chain: start, one branch per "if"/"else", end. The parser links
// them (start Conditions and End, every branch's End); the runner plays the first branch that holds.
#pragma once

#include <string>
#include <vector>

#include "engine/CommandV1.h"

namespace game {

class ConditionCommand;
class ConditionEndCommand;

class ConditionStartCommand : public CommandV1 {
public:
    std::vector<ConditionCommand*> Conditions;  // the branches in script order
    ConditionEndCommand* End = nullptr;

    std::string ToString() const override;
};

// A branch holds when Exp is empty or the flag expression is true (evaluated with CheckSelf),
// and Character is empty or names the player's character.
class ConditionCommand : public CommandV1 {
public:
    std::string Exp;
    std::string Character;
    ConditionEndCommand* End = nullptr;
    bool CheckSelf = false;

    std::string ToString() const override;
    // The taken branch: the runner goes on after it.
    void ApplyToEngine(CommandEngine* engine) override;
};

class ConditionEndCommand : public CommandV1 {
public:
    bool EndScreenClear = false;  // reaching this command empties the scene state

    std::string ToString() const override;
};

}  // namespace game
