/*
 * Turns version 1 script text into a numbered command list, line by line. Parse removes the block
 * comments, gives the rest to a ParseCursor and calls ParseCommands until the lines run out or a
 * call returns false. ParseCommands picks the message, character or keyword reader from the line's
 * first character and its first "(". The readers share the cursor: they append commands to its
 * list, and the message reader moves its Index over the block it takes. A broken message line is
 * logged and skipped, while a failure in the cursor rejects the whole script.
 */
#include "engine/ScenarioScriptParserV1.h"

#include <limits>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "engine/CommandV1.h"
#include "engine/QteCommands.h"
#include "engine/ScriptArgs.h"
#include "engine/ScriptText.h"
#include "platform/log/Log.h"

namespace game {

using platform::log::Log;

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Removes block comments from `in` into `out`. When `removals` is given it receives, for every
// removed comment, the output offset where it stood and the line feeds it held.
void StripComments(std::string_view in, std::string& out,
                   std::vector<std::pair<std::size_t, std::size_t>>* removals) {
    out.clear();
    out.reserve(in.size());
    auto record = [&](std::size_t from, std::size_t to, std::size_t extra) {
        if (!removals) return;
        std::size_t feeds = extra;
        for (std::size_t k = from; k < to; ++k) feeds += in[k] == '\n';
        // The offset is the output size at this moment, so the text before the comment must
        // already be in `out`, and a joined "/" already taken off it.
        removals->emplace_back(out.size(), feeds);
    };
    std::size_t i = 0;
    while (i < in.size()) {
        // Removing a comment can join a "/" before it with a "*" after it into a new "/*".
        if (!out.empty() && out.back() == '/' && in[i] == '*') {
            out.pop_back();
            const std::size_t close = in.find("*/", i);
            const std::size_t next = close == npos ? in.size() : close + 2;
            record(i, next, 0);
            i = next;
            continue;
        }
        const std::size_t open = in.find("/*", i);
        if (open == npos) {
            out.append(in.substr(i));
            break;
        }
        out.append(in.substr(i, open - i));
        // The search starts inside the opening "/*", so "/*/" is already a whole comment.
        const std::size_t close = in.find("*/", open + 1);
        // A comment that is never closed swallows the rest of the text.
        const std::size_t next = close == npos ? in.size() : close + 2;
        record(open, next, 0);
        i = next;
    }
}

// Line number (from 1) in the original text of line `strippedIndex` of the comment-free text.
std::int32_t OriginalLineNumber(std::string_view text, std::int32_t strippedIndex) {
    // The comments are stripped a second time to collect the removals, so only a rejected script
    // pays for the bookkeeping.
    std::string stripped;
    std::vector<std::pair<std::size_t, std::size_t>> removals;
    StripComments(text, stripped, &removals);
    std::size_t lineStart = 0;
    for (std::int32_t line = 0; line < strippedIndex; ++line) {
        const std::size_t feed = stripped.find('\n', lineStart);
        if (feed == npos) break;
        lineStart = feed + 1;
    }
    std::size_t hidden = 0;
    for (const auto& [offset, feeds] : removals)
        if (offset < lineStart) hidden += feeds;
    const std::size_t number = static_cast<std::size_t>(strippedIndex) + hidden + 1;
    return number > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(number);
}

// "\n" written as a backslash and "n", then as "¥n", become line feeds. Text without either
// stays a view into the script.
std::string_view Unescape(ParseCursor& cursor, std::string_view text) {
    // The two bytes before the "n" are "¥" in UTF-8.
    if (text.find("\\n") == npos && text.find("\xC2\xA5n") == npos) return cursor.Keep(text);
    std::string out = ScriptText::ReplaceAll(std::string(text), "\\n", "\n");
    out = ScriptText::ReplaceAll(std::move(out), "\xC2\xA5n", "\n");
    return cursor.Keep(out);
}

// Only logs: the caller drops the line and parsing goes on, unlike a failure in the cursor.
void ReportInvalidLine(std::string_view line) { Log::Warning("Invalid line in script: {}", line); }

// Missing means that no ")" follows the "("; Invalid means that a quoted value lacks its closing
// quote or the ")" after it. ParseMessage rejects the line for either one in the speaker group,
// but a later group that is Missing just ends the reading of groups.
enum class GroupRead { Ok, Missing, Invalid };

// Reads the parenthesised group of a message line that opens at `open`: its value and the
// position of its closing ")". A group whose text begins with a double quote may hold ")".
GroupRead ReadGroup(std::string_view line, std::size_t open, std::string_view& value, std::size_t& close) {
    close = line.find(')', open + 1);
    if (close == npos) return GroupRead::Missing;
    const std::string_view text = ScriptText::TrimStart(line.substr(open + 1, close - open - 1));
    if (text.empty() || text[0] != '"') {
        // An unquoted value loses its leading blanks only; those before the ")" stay.
        value = text;
        return GroupRead::Ok;
    }
    const std::string_view trimmed = ScriptText::TrimEnd(text);
    if (trimmed.size() == 1 || trimmed.back() == '"') {
        // All quotes at both ends go, however many there are, and a group of nothing but quotes
        // gives an empty value.
        const std::size_t first = trimmed.find_first_not_of('"');
        value = first == npos ? std::string_view()
                              : trimmed.substr(first, trimmed.find_last_not_of('"') - first + 1);
        return GroupRead::Ok;
    }
    // The ")" found lies inside the quotes: the value runs to the next quote after it.
    const std::size_t quote = static_cast<std::size_t>(text.data() - line.data());
    const std::size_t closingQuote = line.find('"', close + 1);
    if (closingQuote == npos) return GroupRead::Invalid;
    close = line.find(')', closingQuote + 1);
    if (close == npos) return GroupRead::Invalid;
    value = line.substr(quote + 1, closingQuote - quote - 1);
    return GroupRead::Ok;
}

}  // namespace

ScriptParseResult ScenarioScriptParserV1::Parse(std::string_view text) {
    // Most scripts have no block comment: then the lines are read from the text itself.
    std::string stripped;
    std::string_view body = text;
    if (text.find("/*") != npos) {
        stripped = StripBlockComments(text);
        body = stripped;
    }
    ParseCursor cursor(body);  // keeps its own copy of the text for the commands to point into
    ScriptParseResult result;
    // Index and the command ids are 32-bit, so the line count is checked before the loop starts
    // counting.
    if (cursor.TextArray.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        result.Failure =
            ScriptParseFailure{0, "", "the script has more lines than a command list can number"};
        Log::Error("Scenario script rejected: {}", result.Failure->Reason);
        return result;
    }
    cursor.Commands.reserve(cursor.TextArray.size());
    // Index belongs to the cursor, not to this loop alone: a message block leaves it on its "}",
    // and the increment here steps to the line behind.
    for (cursor.Index = 0; cursor.Index < cursor.LineCount(); ++cursor.Index)
        if (!ParseCommands(cursor)) break;

    if (cursor.Failure) {
        ScriptParseFailure failure = std::move(*cursor.Failure);
        // The failure counts lines from 1 in the comment-free text. It is turned into an index and
        // mapped back to the text the caller passed in.
        failure.LineNumber = OriginalLineNumber(text, failure.LineNumber - 1);
        Log::Error("Scenario script rejected at line {}: {}: {}", failure.LineNumber, failure.Reason,
                   failure.LineText);
        result.Failure = std::move(failure);
        // The commands built so far are not handed over; the result carries just the failure.
        return result;
    }
    // Numbering waits until the whole script is read, so that the command at index 0 gets Id 1 and
    // an Id always leads back to index Id - 1.
    for (std::size_t i = 0; i < cursor.Commands.size(); ++i)
        cursor.Commands[i]->Id = static_cast<std::int32_t>(i + 1);
    result.Commands = std::move(cursor.Commands);
    return result;
}

std::string ScenarioScriptParserV1::StripBlockComments(std::string_view text) {
    std::string out;
    StripComments(text, out, nullptr);
    return out;
}

std::string_view ScenarioScriptParserV1::StripLineComment(std::string_view line) {
    // Without "//" the find gives npos and the whole line is kept. Quotes are not looked at, so a
    // "//" inside a quoted text cuts there as well.
    return ScriptText::Trim(line.substr(0, line.find("//")));
}

ScenarioScriptParserV1::KeywordAndArgs ScenarioScriptParserV1::SplitKeywordAndArgs(std::string_view line) {
    KeywordAndArgs split;
    split.Keyword = SplitKeywordAndArgs(line, split.Args);
    return split;
}

std::string_view ScenarioScriptParserV1::SplitKeywordAndArgs(std::string_view line,
                                                             std::vector<std::string_view>& args) {
    // The list is reused from call to call, so it is emptied even for a line that turns out to
    // have no arguments.
    args.clear();
    const std::size_t open = line.find('(');
    if (open == npos) return line;
    // The last ")" counts, so inner parentheses stay in the arguments: "if(f(1) > 2)" gives the
    // keyword "if" and the argument "f(1) > 2".
    const std::size_t close = line.rfind(')');
    // No ")" after the "(": the line is all keyword, as when there is no ")" at all.
    if (close == npos || close < open) return line;
    SplitArguments(line.substr(open + 1, close - open - 1), args);
    return ScriptText::TrimEnd(line.substr(0, open));
}

std::vector<std::string_view> ScenarioScriptParserV1::SplitArguments(std::string_view text) {
    std::vector<std::string_view> out;
    SplitArguments(text, out);
    return out;
}

void ScenarioScriptParserV1::SplitArguments(std::string_view text, std::vector<std::string_view>& out) {
    // Appends to `out` without clearing it. Empty text still gives one empty argument, so "wait()"
    // has one argument and "wait" has none; a comma at the end adds an empty last one.
    std::size_t pos = 0;
    bool done = false;
    auto nextPiece = [&](std::string_view& piece) {
        if (done) return false;
        const std::size_t comma = text.find(',', pos);
        if (comma == npos) {
            piece = text.substr(pos);
            done = true;
        } else {
            piece = text.substr(pos, comma - pos);
            pos = comma + 1;
        }
        return true;
    };
    auto endsWithQuote = [](std::string_view s) { return !s.empty() && s.back() == '"'; };

    std::string_view piece;
    while (nextPiece(piece)) {
        const std::string_view p = ScriptText::TrimStart(piece);
        if (p.empty() || p[0] != '"') {
            out.emplace_back(p);
            continue;
        }
        // The opening quote is cut off before looking for a closing one. Otherwise a piece that is
        // a single quote, as in "\", x\"", would count as opened and closed at once.
        const std::string_view rest = p.substr(1);
        const std::string_view restTrimmed = ScriptText::TrimEnd(rest);
        if (endsWithQuote(restTrimmed)) {
            out.emplace_back(restTrimmed.substr(0, restTrimmed.size() - 1));
            continue;
        }
        // A quoted argument that holds commas runs on to the piece that closes the quote, or to
        // the end; the pieces and their commas lie side by side in `text`.
        const char* end = text.data() + text.size();
        // For "a, b" in quotes followed by a comma and c, the first piece opens the quote and the
        // second closes it. `end` then points at the closing quote, the argument is a, b with its
        // comma, and c is read by the outer loop.
        while (nextPiece(piece)) {
            const std::string_view trimmed = ScriptText::TrimEnd(piece);
            if (endsWithQuote(trimmed)) {
                end = trimmed.data() + trimmed.size() - 1;
                break;
            }
        }
        // Built from two positions in the source text, so nothing is copied; the result lives only
        // as long as the text that was split.
        out.emplace_back(rest.data(), static_cast<std::size_t>(end - rest.data()));
    }
}

std::string_view ScenarioScriptParserV1::GetNamedValue(std::string_view argument, std::string_view name) {
    // The name carries its own colon: "skip:12" with the name "skip:" gives "12". Another name and
    // an empty value both give an empty result, so callers cannot tell them apart.
    if (argument.substr(0, name.size()) != name) return {};
    return ScriptText::Trim(argument.substr(name.size()));
}

std::string_view ScenarioScriptParserV1::LastNamedValue(std::span<const std::string_view> args,
                                                        std::string_view name) {
    std::string_view found;
    for (const std::string_view arg : args) {
        const std::string_view value = GetNamedValue(arg, name);
        // A later empty value does not undo an earlier one: "skip:3" followed by "skip:" still
        // gives "3".
        if (!value.empty()) found = value;
    }
    return found;
}

bool ScenarioScriptParserV1::NextLineOpensBlock(const ParseCursor& cursor) {
    // Looks ahead without moving the cursor. The "{" must be alone on the next line.
    return cursor.LineAt(cursor.Index + 1) == "{";
}

bool ScenarioScriptParserV1::ParseCommands(ParseCursor& cursor) {
    if (cursor.Failure) return false;
    const std::string_view line = cursor.CurrentLine();
    const std::string_view w = StripLineComment(line);
    // True means go on with the next line, so blank lines and lines holding just a comment are
    // passed over.
    if (w.empty()) return true;

    const bool character = w[0] == '@';
    std::size_t blank = 0;
    if (character) {
        blank = w.find(' ');
        // A character line needs a blank after the name; one without it is skipped silently.
        if (blank == npos) return true;
    }
    // For a character line the search begins behind the name, so a "(" in the name is not taken
    // for the arguments, and position 0 can only mean a message.
    const std::size_t paren = w.find('(', blank);
    if (paren == 0) return ParseMessage(cursor, w);
    if (character) {
        ParseCharacter(cursor, line, blank, paren);
        return true;
    }
    if (paren == npos) return ParseKeyword(cursor, w, {});
    // Held while the keyword's block is parsed; the lines inside take their own lists.
    const ParseCursor::ArgList args(cursor);
    // The split works on the line with its comment still on it, so a "//" inside an argument
    // survives: "play(a//b)" passes "a//b".
    const std::string_view keyword = SplitKeywordAndArgs(line, *args);
    return ParseKeyword(cursor, keyword, *args);
}

bool ScenarioScriptParserV1::ParseMessage(ParseCursor& cursor, std::string_view w) {
    std::string_view speaker;
    std::size_t close = 0;
    // A message line without any ")" has no speaker group to read: reject it like a broken one.
    if (ReadGroup(w, 0, speaker, close) != GroupRead::Ok) {
        ReportInvalidLine(w);
        return true;
    }
    if (!NextLineOpensBlock(cursor)) {
        auto& message = cursor.Append<MessageCommand>();
        message.Speaker = cursor.Keep(speaker);
        // The text starts right behind the ")", with any blanks that stand there.
        message.Text = Unescape(cursor, w.substr(close + 1));
        return true;
    }

    // Block form: the character id and bubble position come from the second and third groups.
    std::string_view groups[2];
    for (std::string_view& group : groups) {
        const std::size_t open = w.find('(', close + 1);
        if (open == npos) break;
        std::size_t groupClose = 0;
        const GroupRead read = ReadGroup(w, open, group, groupClose);
        if (read == GroupRead::Invalid) {
            ReportInvalidLine(w);
            return true;
        }
        // A group left open is not an error here; it and the ones after it stay empty.
        if (read == GroupRead::Missing) break;
        close = groupClose;
    }
    std::string_view characterId = cursor.Keep(groups[0]);
    if (const std::size_t at = characterId.find('@'); at != npos) {
        // A view cannot leave out a character in its middle, so the id is rebuilt in the scratch
        // buffer and kept again. Only the first "@" goes: "ann@01" becomes "ann01".
        cursor.Scratch.assign(characterId).erase(at, 1);
        characterId = cursor.Keep(cursor.Scratch);
    }
    // Speaker, id and position are kept once, before the loop, and all messages of the block share
    // them.
    const std::string_view speakerText = cursor.Keep(speaker);
    const std::string_view position = cursor.Keep(groups[1]);

    ++cursor.Index;  // onto the "{"
    cursor.PushBlock(nullptr);
    // Lines in here are not parsed as commands: each one before the "}" becomes a message of its
    // own, even if it is empty or looks like a keyword. Without a "}" the block runs to the end of
    // the script.
    while (cursor.HasLine(cursor.Index + 1)) {
        ++cursor.Index;
        const std::string_view text = cursor.CurrentLine();
        if (text == "}") break;
        auto& message = cursor.Append<MessageCommand>();
        message.Speaker = speakerText;
        message.Text = Unescape(cursor, text);
        message.CharacterId = characterId;
        message.Position = position;
    }
    cursor.PopBlock();
    return true;
}

void ScenarioScriptParserV1::ParseCharacter(ParseCursor& cursor, std::string_view line, std::size_t blank,
                                            std::size_t paren) {
    // `blank` and `paren` were measured in the line without its comment, so the same text is made
    // again for them to fit.
    const std::string_view w = StripLineComment(line);
    auto& command = cursor.Append<CharacterCommand>();
    command.Name = cursor.Keep(w.substr(1, blank - 1));
    if (paren == npos) {
        command.Action = cursor.Keep(w.substr(blank + 1));
        return;
    }
    // In "@Ann show(left)" the blank is at 4 and the "(" at 9: the name is the 3 characters from
    // 1, the action the 9 - 4 - 1 = 4 characters "show".
    command.Action = cursor.Keep(ScriptText::TrimEnd(w.substr(blank + 1, paren - blank - 1)));
    const ParseCursor::ArgList args(cursor);
    SplitKeywordAndArgs(line, *args);
    command.Args = cursor.KeepArgs(*args);
}

bool ScenarioScriptParserV1::ParseKeyword(ParseCursor& cursor, std::string_view keyword,
                                          std::span<const std::string_view> args) {
    const std::int32_t line = cursor.Index;
    ScriptArgs named(cursor, line, args);

    if (keyword == "wait_sync") {
        cursor.Append<WaitSyncCommand>();
    } else if (keyword == "wait_input") {
        cursor.Append<WaitCommand>().WaitForInput = true;
    } else if (keyword == "wait") {
        // No argument, or one that is not a number, waits 0 seconds.
        cursor.Append<WaitCommand>().Seconds = args.empty() ? 0 : ScriptText::ReadFloatOr(args[0], 0);
    } else if (keyword == "check_point") {
        // "check_point" alone passes no name, while "check_point()" passes an empty one.
        cursor.Append<CheckPointCommand>(args.empty() ? std::optional<std::string>()
                                                      : std::optional<std::string>(args[0]));
    } else if (keyword == "game_over") {
        cursor.Append<GameOverCommand>(std::string(named.Text("revert:")), std::string(named.Text("skip:")));
    } else if (keyword == "hide_timer") {
        cursor.Append<TimerShowCommand>().Show = false;
    } else if (keyword == "purchase" && !args.empty() && !args[0].empty()) {
        cursor.Append<PurchaseCommand>().Key = std::string(args[0]);
    } else if (keyword == "choice_restart") {
        return ParseChoiceRestart(cursor, args);
    } else if (keyword == "cryptograph_hint") {
        ParseCryptographHint(cursor, args);
    } else if (keyword == "cryptograph_back") {
        ParseCryptographBack(cursor);
    } else if (keyword == "timing_QTE") {
        auto& qte = cursor.Append<TimingQteCommand>();
        // The reads stop at the first one that fails, and the false returned ends the loop in
        // Parse.
        return named.StrictFloat("pointInterval:", qte.PointInterval) &&
               named.StrictFloat("successRange:", qte.SuccessRange) &&
               named.StrictFloat("successAngle:", qte.SuccessAngle) &&
               named.StrictBool("solo_play:", qte.SoloPlay);
    } else if (keyword == "barrage_QTE") {
        auto& qte = cursor.Append<BarrageQteCommand>();
        // Read leniently, unlike the timing QTE: a missing or unreadable number becomes 0 and
        // parsing goes on.
        qte.TargetCount = ScriptText::ReadIntOr(named.Text("targetCount:"), 0);
        qte.TimeLimit = ScriptText::ReadIntOr(named.Text("timeLimit:"), 0);
    } else if (keyword == "magic_qte") {
        return ParseMagicQte(cursor, args);
    } else if (keyword == "clear") {
        cursor.Append<ClearCommand>();
    } else if (keyword == "set_expression") {
        // Without an argument no command is added, so the line takes up no Id.
        if (!args.empty()) cursor.Append<SetExpressionCommand>().Expression = std::string(args[0]);
    } else if (keyword == "reset_expression") {
        auto& reset = cursor.Append<ResetExpressionCommand>();
        return named.StrictBool("choice:", reset.ResetChoice) &&
               named.StrictBool("cryptograph:", reset.ResetCryptograph) &&
               named.StrictBool("characterBranch:", reset.ResetCharacterBranch);
    } else if (keyword == "if") {
        return ParseCondition(cursor, args);
    } else if (keyword == "choice") {
        return ParseChoice(cursor, args);
    } else if (keyword == "cryptograph") {
        return ParseCryptograph(cursor, args);
    } else {
        // A keyword not known above is not an error: its name and arguments are kept as written,
        // so a misspelt keyword also arrives here.
        auto& command = cursor.Append<ModuleCommand>();
        command.Name = cursor.Keep(keyword);
        command.Args = cursor.KeepArgs(args);
    }
    return true;
}

}  // namespace game
