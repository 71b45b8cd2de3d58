// ScenarioScriptParserV1: turns a version-1 scenario script into its numbered command list.
// Used by the version-1 command thread when a chapter starts and by the authoring-tool bridge.
// Static functions only; every parse has its own ParseCursor.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ParseCursor.h"
#include "engine/ScenarioCommand.h"

namespace game {

// The outcome of a parse: the commands, or the line that made the script unusable (a strict
// value that does not read, or blocks nested too deep). A failed parse has no commands, so a
// caller must check Ok() instead of taking an empty list for a finished chapter.
struct ScriptParseResult {
    ScenarioCommandList Commands;
    std::optional<ScriptParseFailure> Failure;  // LineNumber counts the lines of the text given

    bool Ok() const { return !Failure.has_value(); }
    explicit operator bool() const { return Ok(); }
};

class ScenarioScriptParserV1 {
public:
    // Block bodies (option blocks, condition branches, cipher puzzles) nest at most this deep.
    static constexpr std::int32_t MaxBlockDepth = 64;

    // Numbers the commands 1, 2, 3 ... in script order. Malformed lines are logged and skipped;
    // a failure is logged as an error with its line number and text.
    static ScriptParseResult Parse(std::string_view text);

    // Parses the line at cursor.Index and every further line of a block it opens, appending to
    // cursor.Commands; leaves Index on the last line it consumed. False once the parse failed.
    static bool ParseCommands(ParseCursor& cursor);

    // Removes every "/*" ... "*/" (or through the end of the text), inside quotes and across
    // lines. Comments do not nest.
    static std::string StripBlockComments(std::string_view text);
    // Cuts the line at its first "//" and trims it.
    static std::string_view StripLineComment(std::string_view line);

    // The arguments are views into the line given.
    struct KeywordAndArgs {
        std::string_view Keyword;
        std::vector<std::string_view> Args;  // empty when the line has no argument list
    };
    // Keyword before the first "(", arguments between it and the last ")". A line without a
    // closing ")" after its "(" is all keyword.
    static KeywordAndArgs SplitKeywordAndArgs(std::string_view line);
    // The same into `args` (cleared first); returns the keyword.
    static std::string_view SplitKeywordAndArgs(std::string_view line, std::vector<std::string_view>& args);
    // Splits at ","; an argument that begins with a double quote runs to the piece that ends
    // with one, commas included. "()" gives one empty argument. The pieces are views into `text`.
    static std::vector<std::string_view> SplitArguments(std::string_view text);
    // The same, appended to `out`.
    static void SplitArguments(std::string_view text, std::vector<std::string_view>& out);
    // The trimmed text after `name` when the argument begins with it, else empty.
    static std::string_view GetNamedValue(std::string_view argument, std::string_view name);
    // The last non-empty value of `name` among the arguments, else empty.
    static std::string_view LastNamedValue(std::span<const std::string_view> args, std::string_view name);

private:
    static bool ParseMessage(ParseCursor& cursor, std::string_view line);
    static void ParseCharacter(ParseCursor& cursor, std::string_view line, std::size_t blank,
                               std::size_t paren);
    static bool ParseKeyword(ParseCursor& cursor, std::string_view keyword,
                             std::span<const std::string_view> args);

    // Block keywords and the keywords that refer back to an enclosing block.
    static bool ParseChoice(ParseCursor& cursor, std::span<const std::string_view> args);
    static bool ParseChoiceRestart(ParseCursor& cursor, std::span<const std::string_view> args);
    static bool ParseCondition(ParseCursor& cursor, std::span<const std::string_view> args);
    static bool ParseCryptograph(ParseCursor& cursor, std::span<const std::string_view> args);
    static void ParseCryptographHint(ParseCursor& cursor, std::span<const std::string_view> args);
    static void ParseCryptographBack(ParseCursor& cursor);
    static bool ParseMagicQte(ParseCursor& cursor, std::span<const std::string_view> args);
    // Parses lines after the block's "{" until a "}" line while `owner` is on top of the block
    // stack (or the end of the script). `header` is the line that opened the block.
    static bool ParseBody(ParseCursor& cursor, const ScenarioCommand* owner, std::int32_t header);
    static bool NextLineOpensBlock(const ParseCursor& cursor);
};

}  // namespace game
