// ParseCursor: the state of one parse of a version-1 script (its lines, the line being read,
// the commands built so far and the open blocks). ScenarioScriptParserV1 creates one per parse;
// the block parsers share it while they recurse.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ScenarioCommandList.h"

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
    // `text` is the script with its block comments already removed. Commands keeps a copy of it
    // and the lines are views into that copy, so command texts may point into the lines.
    explicit ParseCursor(std::string_view text);
    ParseCursor(const ParseCursor&) = delete;
    ParseCursor& operator=(const ParseCursor&) = delete;

    ScenarioCommandList Commands;
    std::vector<std::string_view> TextArray;  // the lines, untrimmed
    std::int32_t Index = 0;                   // the line being parsed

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
        return Commands.Append<T>(std::forward<A>(args)...);
    }
    // `text` itself when it lies in the kept script text, else a copy kept by Commands.
    std::string_view Keep(std::string_view text);
    // An argument array kept by Commands, each argument kept as by Keep.
    std::span<const std::string_view> KeepArgs(std::span<const std::string_view> args);

    // A cleared argument list for one line, reused across lines: a line's parser holds one while
    // the block it opens is parsed, and the lines inside take their own.
    class ArgList {
    public:
        explicit ArgList(ParseCursor& cursor);
        ~ArgList() { --m_cursor.m_argDepth; }
        ArgList(const ArgList&) = delete;
        ArgList& operator=(const ArgList&) = delete;
        std::vector<std::string_view>& operator*() const { return m_args; }

    private:
        ParseCursor& m_cursor;
        std::vector<std::string_view>& m_args;
    };
    // A buffer for building one text before it is kept; free again once the text is kept.
    std::string Scratch;

    // Records the failure of line `index` and reports false, for `return cursor.Fail(...)`.
    bool Fail(std::int32_t index, std::string reason);

private:
    std::vector<const ScenarioCommand*> m_blocks;
    std::string_view m_text;  // the kept script text
    // One argument list per nesting level; a deque keeps a list in place while deeper ones are added.
    std::deque<std::vector<std::string_view>> m_argLists;
    std::size_t m_argDepth = 0;
};

}  // namespace game
