// CommandV1 and the plain version-1 commands: messages, character and module commands, waits,
// check points, game over, timer, purchase, clear and the flag-expression commands. Built once by
// ScenarioScriptParserV1, read by the runner, the pages, the text display and developer views.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/OptionalTextView.h"
#include "engine/ScenarioCommand.h"

namespace game {

class CommandV1 : public ScenarioCommand {
protected:
    // "ID : <id> ", the opening of most text forms.
    std::string Prefix() const;
};

// One dialogue or narration line. The runner hands Speaker, Text, CharacterId and Position to the
// responders as "content". A single-line message leaves CharacterId and Position unset. The texts
// point into the kept text of the command list (or at static text): copy them to keep them.
class MessageCommand : public CommandV1 {
public:
    OptionalTextView Speaker;
    OptionalTextView Text;
    OptionalTextView CharacterId;
    OptionalTextView Position;

    std::string ToString() const override;
};

// "@name action(args)": handed to the responders as "character" with Name, Action, then Args.
// Texts and the argument array live in the command list, like a message's texts.
class CharacterCommand : public CommandV1 {
public:
    std::string_view Name;
    std::string_view Action;
    std::span<const std::string_view> Args;

    std::string ToString() const override;
};

// Any keyword the parser does not know; offered to the responders under Name. Texts and the
// argument array live in the command list, like a message's texts.
class ModuleCommand : public CommandV1 {
public:
    std::string_view Name;
    std::span<const std::string_view> Args;

    std::string ToString() const override;
};

class WaitCommand : public CommandV1 {
public:
    float Seconds = 0;
    bool WaitForInput = false;  // wait for the player's tap instead of a time

    std::string ToString() const override;
};

// Both players of a group play meet here before going on.
class WaitSyncCommand : public CommandV1 {
public:
    std::string ToString() const override;
};

// A named place in the script that "game_over" refers to. Key is unset for "check_point" written
// without parentheses.
class CheckPointCommand : public CommandV1 {
public:
    explicit CheckPointCommand(std::optional<std::string> key) : Key(std::move(key)) {}

    std::optional<std::string> Key;

    std::string ToString() const override;
};

// A flag and the value a reset gives it.
struct FlagReset {
    std::string_view Name;
    bool Value = false;
};

// A game-over point; Revert and Skip are check-point keys the player may go back or ahead to.
class GameOverCommand : public CommandV1 {
public:
    GameOverCommand(std::string revert, std::string skip)
        : Revert(std::move(revert)), Skip(std::move(skip)) {}

    std::string Revert;
    std::string Skip;

    // Set when a game-over point is reached.
    static constexpr std::array<FlagReset, 6> ResetFlags{{
        {"SYS_GAME_OVER", false},
        {"SYS_CHOICE_MATCH", false},
        {"SYS_CRYPTOGRAPH_CORRECT", false},
        {"SYS_CRYPTOGRAPH_TIME_IS_UP", false},
        {"SYS_CHARACTER_BRANCH_FAILED", false},
        {"SYS_PARTNER_FAILURE_DISPLAYED", false},
    }};

    std::string ToString() const override;
};

// Shows or hides the in-game event timer; "hide_timer" is the only keyword and sets Show false.
class TimerShowCommand : public CommandV1 {
public:
    bool Show = true;

    std::string ToString() const override;
};

// A product key named in the script; the runner takes no action on it.
class PurchaseCommand : public CommandV1 {
public:
    std::string Key;

    std::string ToString() const override;
};

// Empties the scene state.
class ClearCommand : public CommandV1 {
public:
    std::string ToString() const override;
};

// A scenario-flag expression the runner sets as a system flag when it is not empty.
class SetExpressionCommand : public CommandV1 {
public:
    std::string Expression;

    std::string ToString() const override;
};

// Resets groups of system flags to the values of the tables below.
class ResetExpressionCommand : public CommandV1 {
public:
    bool ResetChoice = false;
    bool ResetCryptograph = false;
    bool ResetCharacterBranch = false;

    static constexpr std::array<FlagReset, 2> ChoiceFlags{{
        {"SYS_GAME_OVER", false},
        {"SYS_CHOICE_MATCH", false},
    }};
    static constexpr std::array<FlagReset, 2> CryptographFlags{{
        {"SYS_CRYPTOGRAPH_CORRECT", false},
        {"SYS_CRYPTOGRAPH_TIME_IS_UP", false},
    }};
    static constexpr std::array<FlagReset, 2> CharacterBranchFlags{{
        {"SYS_CHARACTER_BRANCH_FAILED", false},
        {"SYS_PARTNER_FAILURE_DISPLAYED", false},
    }};
    // Flag names only: an assignment is built from name and value, so a name must not carry
    // its own "=value".
    static constexpr std::array<FlagReset, 2> QteFlags{{
        {"SYS_QTE_RESULT", false},
        {"SYS_QTE_MAGIC_RESULT", false},
    }};

    // The resets this command asks for, in the order they are applied: the choice flags, then
    // the cipher-puzzle and QTE flags, then the character-branch flags.
    std::vector<FlagReset> FlagsToReset() const;

    std::string ToString() const override;
};

}  // namespace game
