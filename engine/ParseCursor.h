// ParseCursor: the state of one parse of a version-1 script (its lines, the line being read,
// the commands built so far and the open blocks). ScenarioScriptParserV1 creates one per parse;
// the block parsers share it while they recurse.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ScenarioCommand.h"

namespace game {

class ChoiceStartCommand;
class CryptographStartCommand;

// Why a parse failed: the line (counted from 1) and its text.
struct ScriptParseFailure {
    std::int32_t LineNumber = 0;
    std::string LineText;  // trimmed
    std::string Reason;
};

class ParseCursor {
public:
    // `text` is the script with its block comments already removed; it is split at line feeds.
    // The lines are views into it, so it must outlive the cursor.
    explicit ParseCursor(std::string_view text);
    ParseCursor(const ParseCursor&) = delete;
    ParseCursor& operator=(const ParseCursor&) = delete;

    std::vector<std::string_view> TextArray;  // the lines, untrimmed
    std::int32_t Index = 0;                   // the line being parsed
    ScenarioCommandList Commands;

    std::int32_t LineCount() const { return static_cast<std::int32_t>(TextArray.size()); }
    bool HasLine(std::int32_t index) const { return index >= 0 && index < LineCount(); }
    // Line `index`, trimmed; empty when there is none.
    std::string_view LineAt(std::int32_t index) const;
    std::string_view CurrentLine() const { return LineAt(Index); }

    // The open blocks, innermost on top; a null entry stands for a block without a command.
    void PushBlock(const ScenarioCommand* command) { m_blocks.push_back(command); }
    void PopBlock() {
        if (!m_blocks.empty()) m_blocks.pop_back();
    }
    // Null when the stack is empty or its top is an entry without a command.
    const ScenarioCommand* PeekBlock() const { return m_blocks.empty() ? nullptr : m_blocks.back(); }

    // The choice and cipher-puzzle blocks whose closing command is not yet in Commands,
    // innermost last: what "choice_restart", "cryptograph_hint" and "cryptograph_back" refer to.
    std::vector<ChoiceStartCommand*> OpenChoices;
    std::vector<CryptographStartCommand*> OpenCryptographs;
    // Block bodies being parsed inside each other (option blocks, branches, cipher puzzles).
    std::int32_t BodyDepth = 0;
    // Set once the parse has failed; nothing is added after that.
    std::optional<ScriptParseFailure> Failure;

    // Builds a command of type T and appends it to Commands.
    template <class T, class... A>
    T& Append(A&&... args) {
        auto command = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *command;
        Commands.push_back(std::move(command));
        return ref;
    }

    // Records the failure of line `index` and reports false, for `return cursor.Fail(...)`.
    bool Fail(std::int32_t index, std::string reason);

private:
    std::vector<const ScenarioCommand*> m_blocks;
};

}  // namespace game
