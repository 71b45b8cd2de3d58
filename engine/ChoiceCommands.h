// The commands of a choice block: start, options, end and "choice_restart". The parser links
// them (start Items and End, every option's End) and the runner jumps between them by id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CommandV1.h"

namespace game {

class ChoiceItemCommand;
class ChoiceEndCommand;

class ChoiceStartCommand : public CommandV1 {
public:
    std::vector<ChoiceItemCommand*> Items;  // the options in script order
    bool IsObjectChoice = false;            // "type:objects": the player taps a canvas object
    ChoiceEndCommand* End = nullptr;
    std::optional<std::string> AnswerCharaId;  // in group play the player of this character answers
    bool UseBackground = false;
    std::int32_t TimeLimit = 0;  // seconds; active only above 0
    std::int32_t LifeNum = 0;    // active only above 0
    bool SaveSelection = false;  // the options already chosen stay marked when the choice comes back
    bool NoSync = false;

    std::string ToString() const override;
};

// One option; a non-empty ProductKey makes it a paid option. The texts point into the kept text
// of the command list (or at static text): copy them to keep them.
class ChoiceItemCommand : public CommandV1 {
public:
    std::string_view Text;
    std::string_view ProductKey;
    ChoiceEndCommand* End = nullptr;
    std::string_view FlagName;   // scenario flag the choice page tests for this option
    std::string_view AssetName;  // picture of the option on image choice buttons

    std::string ToString() const override;
    // A picked option: saves with the sync point (unless the block has NoSync), then the
    // runner goes on after the option.
    void ApplyToEngine(CommandEngine* engine) override;
};

class ChoiceEndCommand : public CommandV1 {
public:
    bool EndScreenClear = false;  // reaching this command empties the scene state
    bool NoSync = false;          // copied from the start

    std::string ToString() const override;
};

// Returns to the enclosing choice; Start is null when the script had none.
class ChoiceRestartCommand : public CommandV1 {
public:
    ChoiceStartCommand* Start = nullptr;
    bool NoSync = false;

    std::string ToString() const override;
};

}  // namespace game
