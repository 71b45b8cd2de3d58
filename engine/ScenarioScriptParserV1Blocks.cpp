// The block keywords of ScenarioScriptParserV1: choices, condition chains, cipher puzzles and
// magic QTEs, and the keywords that refer back to an enclosing block.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/ChoiceCommands.h"
#include "engine/ConditionCommands.h"
#include "engine/CryptographCommands.h"
#include "engine/QteCommands.h"
#include "engine/ScenarioScriptParserV1.h"
#include "engine/ScriptArgs.h"
#include "engine/ScriptText.h"
#include "platform/log/Log.h"

namespace game {

using platform::log::Log;

namespace {

// Shared by the searches below for the value a string search returns when it finds nothing.
constexpr std::size_t npos = std::string_view::npos;

// Cuts "marker(value)" out of an option line and returns the trimmed value, kept by the cursor;
// leaves the line alone and returns empty when the marker has no "(" and ")" after it.
std::string_view ExtractOption(ParseCursor& cursor, std::string& line, std::string_view marker) {
    // The first "(" after the marker and the first ")" after that bound the value, so a value
    // cannot itself hold a ")". With the marker "@cnd", the line "Go @cnd(seen) now" gives "seen"
    // and leaves "Go  now".
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) return {};
    const std::size_t open = line.find('(', at);
    if (open == std::string::npos) return {};
    const std::size_t close = line.find(')', open);
    if (close == std::string::npos) return {};
    // The value has to be kept before the erase, because until then it is only a view into the
    // line that the erase shifts.
    const std::string_view value =
        cursor.Keep(ScriptText::Trim(std::string_view(line).substr(open + 1, close - open - 1)));
    line.erase(at, close - at + 1);
    return value;
}

// One line of a "magic_qte_data" section.
void ParseMagicQteDataLine(std::string_view line, MagicQteData& data) {
    // Reads one line into the section's data and adds no command. A line with any other keyword is
    // ignored, and a later show_object line replaces an earlier one.
    auto split = ScenarioScriptParserV1::SplitKeywordAndArgs(line);
    const auto& args = split.Args;
    if (split.Keyword == "magic_qte_show_object") {
        if (args.size() >= 2 && !args[0].empty()) data.Object = MagicQteObject::Make(args);
    } else if (split.Keyword == "magic_qte_target_point") {
        // "x, y, true" places a point and "x, y, false" leaves it out; any other form is
        // dropped too, but said, since a stage left without points counts as cleared at once.
        const std::optional<bool> used = args.size() == 3 ? ScriptText::ReadBool(args[2]) : std::nullopt;
        if (!used)
            Log::Warning("magic_qte_target_point takes x, y and true or false; the point is dropped: {}", line);
        else if (*used)
            data.Targets.emplace_back(ScriptText::ReadFloatOr(args[0], 0),
                                      ScriptText::ReadFloatOr(args[1], 0));
    }
}

}  // namespace

// Expects Index on the "{" and looks one line ahead, so it returns with Index on the closing "}"
// or on the last line of the script. Running out of lines is not a failure.
bool ScenarioScriptParserV1::ParseBody(ParseCursor& cursor, const ScenarioCommand* owner,
                                       std::int32_t header) {
    // Tested before the depth is raised, so 64 nested bodies pass and the 65th fails, reported at
    // the line that opened it.
    if (cursor.BodyDepth >= MaxBlockDepth)
        return cursor.Fail(header, fmt::format("blocks nested deeper than {} levels", MaxBlockDepth));
    ++cursor.BodyDepth;
    cursor.PushBlock(owner);
    bool ok = true;
    while (cursor.HasLine(cursor.Index + 1)) {
        ++cursor.Index;
        // Nested blocks push their own owner and consume their own "}", so a "}" seen here with
        // this owner on top closes this body.
        if (cursor.CurrentLine() == "}" && cursor.PeekBlock() == owner) break;
        if (!ParseCommands(cursor)) {
            ok = false;
            break;
        }
    }
    // Reached after a failure as well, so the block stack and the depth stay in step.
    cursor.PopBlock();
    --cursor.BodyDepth;
    return ok;
}

// The commands come out flat, in script order. Two options, of which the first holds one command,
// give start, item, that command, item, end. A choice with no block after it adds nothing.
bool ScenarioScriptParserV1::ParseChoice(ParseCursor& cursor, std::span<const std::string_view> args) {
    if (!NextLineOpensBlock(cursor)) return true;
    const std::int32_t header = cursor.Index;
    ++cursor.Index;  // onto the "{"

    ScriptArgs named(cursor, header, args);
    // This reference and the item pointers below outlive many further appends, so the command list
    // must keep its elements at fixed addresses.
    auto& start = cursor.Append<ChoiceStartCommand>();
    bool endScreenClear = false;
    start.IsObjectChoice = named.Text("type:") == "objects";
    start.AnswerCharaId = named.OptionalText("ans:");
    if (!named.StrictBool("useBG:", start.UseBackground) || !named.StrictInt("timeLimit:", start.TimeLimit) ||
        !named.StrictInt("lifeNum:", start.LifeNum) ||
        !named.StrictBool("saveSelection:", start.SaveSelection) ||
        !named.StrictBool("noSync:", start.NoSync) || !named.StrictBool("endScreenClear:", endScreenClear))
        return false;

    start.Items.reserve(4);  // most choices have two to four options
    cursor.PushBlock(&start);
    // Kept apart from the block stack so that a restart deep inside conditions or other blocks
    // still finds the innermost choice.
    cursor.OpenChoices.push_back(&start);
    while (cursor.HasLine(cursor.Index + 1)) {
        ++cursor.Index;
        const std::string_view line = cursor.CurrentLine();
        if (line == "}" && cursor.PeekBlock() == &start) break;

        // Every other line is an option, a blank one included; "//" is part of its text.
        const std::int32_t optionLine = cursor.Index;
        auto& item = cursor.Append<ChoiceItemCommand>();
        if (line.find('@') == npos) {
            item.Text = cursor.Keep(line);
        } else {
            std::string& text = cursor.Scratch;
            text.assign(line);
            // Each call cuts its marker out of the text for the next one. "Open it @if(p1)
            // @cnd(seen)" gives ProductKey "p1" and FlagName "seen", and what is left trims to
            // "Open it".
            item.ProductKey = ExtractOption(cursor, text, "@if");
            item.FlagName = ExtractOption(cursor, text, "@cnd");
            item.AssetName = ExtractOption(cursor, text, "@asset");
            // The scratch text is shared through the cursor, and the next option or a choice
            // nested in this one overwrites it, so the text is kept before the body is parsed.
            item.Text = cursor.Keep(ScriptText::Trim(text));
        }
        start.Items.push_back(&item);
        // An option may stand without a block; it then has its text and no commands of its own.
        if (NextLineOpensBlock(cursor)) {
            ++cursor.Index;
            if (!ParseBody(cursor, &item, optionLine)) return false;
        }
    }
    cursor.PopBlock();
    cursor.OpenChoices.pop_back();

    auto& end = cursor.Append<ChoiceEndCommand>();
    end.EndScreenClear = endScreenClear;
    end.NoSync = start.NoSync;
    // The end command exists only once every option body has been parsed, so the links forward to
    // it are filled in last.
    start.End = &end;
    for (ChoiceItemCommand* item : start.Items) item->End = &end;
    return true;
}

// Outside any choice the command is still added, with a null Start, so whoever runs it has to
// allow for that.
bool ScenarioScriptParserV1::ParseChoiceRestart(ParseCursor& cursor, std::span<const std::string_view> args) {
    auto& restart = cursor.Append<ChoiceRestartCommand>();
    restart.Start = cursor.OpenChoices.empty() ? nullptr : cursor.OpenChoices.back();
    return ScriptArgs(cursor, cursor.Index, args).StrictBool("noSync:", restart.NoSync);
}

// The start, one branch and the end are added even when no block follows, unlike a choice, which
// then adds nothing. Each pass of the loop parses one branch body and then looks for the "else"
// that continues the chain.
bool ScenarioScriptParserV1::ParseCondition(ParseCursor& cursor, std::span<const std::string_view> args) {
    const std::int32_t header = cursor.Index;
    auto& start = cursor.Append<ConditionStartCommand>();

    ScriptArgs named(cursor, header, args);
    bool endScreenClear = false;
    bool checkSelf = false;
    if (!named.StrictBool("endScreenClear:", endScreenClear) || !named.StrictBool("checkSelf:", checkSelf))
        return false;

    auto* branch = &cursor.Append<ConditionCommand>();
    branch->Exp = std::string(named.Text("exp:"));
    branch->Character = std::string(named.Text("character:"));
    // Only the header's checkSelf is read; the same value goes to each later branch.
    branch->CheckSelf = checkSelf;
    start.Conditions.push_back(branch);
    std::int32_t branchLine = header;

    while (NextLineOpensBlock(cursor)) {
        ++cursor.Index;
        if (!ParseBody(cursor, branch, branchLine)) return false;

        // Only blank lines may stand between a branch's "}" and the next "else".
        std::int32_t next = cursor.Index + 1;
        while (cursor.HasLine(next) && cursor.LineAt(next).empty()) ++next;
        const std::string_view line = cursor.LineAt(next);
        if (!cursor.HasLine(next) || line.substr(0, 4) != "else") {
            cursor.Index = next - 1;  // any other line is the caller's to parse
            break;
        }
        // Index must stand on the "else" line, since the loop condition looks at the line after
        // it. An "else" without a block is added with no body and ends the chain.
        cursor.Index = next;
        branchLine = next;
        const ParseCursor::ArgList split(cursor);
        SplitKeywordAndArgs(line, *split);
        const ScriptArgs elseArgs(cursor, next, *split);
        branch = &cursor.Append<ConditionCommand>();
        // With only "character:" given, the expression stays empty; the "1" is used just when both
        // values are empty.
        const std::string_view exp = elseArgs.Text("exp:");
        branch->Character = std::string(elseArgs.Text("character:"));
        // A bare "else" always holds.
        branch->Exp = exp.empty() && branch->Character.empty() ? std::string_view("1") : exp;
        branch->CheckSelf = checkSelf;
        start.Conditions.push_back(branch);
    }

    auto& end = cursor.Append<ConditionEndCommand>();
    end.EndScreenClear = endScreenClear;
    start.End = &end;
    // Every branch points at the one shared end, which is added after the last body.
    for (ConditionCommand* condition : start.Conditions) condition->End = &end;
    return true;
}

// The body holds ordinary script commands, so ParseBody reads it, while hints inside it are
// attached to the puzzle instead of joining the command list.
bool ScenarioScriptParserV1::ParseCryptograph(ParseCursor& cursor, std::span<const std::string_view> args) {
    if (!NextLineOpensBlock(cursor)) return true;
    const std::int32_t header = cursor.Index;
    ++cursor.Index;  // onto the "{"

    ScriptArgs named(cursor, header, args);
    auto& start = cursor.Append<CryptographStartCommand>();
    bool clear = false;
    start.CryptanalysisCharacter = named.OptionalText("chara:");
    start.CryptographImagePath = named.List("path:");
    start.PartnerCryptographImagePath = named.List("partner_path:");
    start.DialLockData = named.List("dial_lock_data:");
    start.DialLockCode = named.List("dial_lock_code:");
    if (!named.StrictInt("time_limit:", start.TimeLimit) || !named.StrictInt("life_num:", start.LifeNum) ||
        !named.StrictBool("solo_play:", start.SoloPlay) || !named.StrictBool("endScreenClear:", clear))
        return false;

    // Must come before the body is parsed: hint and back lines in it find their puzzle as the last
    // entry here, which is the innermost one.
    cursor.OpenCryptographs.push_back(&start);
    if (!ParseBody(cursor, &start, header)) return false;
    cursor.OpenCryptographs.pop_back();

    auto& end = cursor.Append<CryptographEndCommand>();
    end.Clear = clear;
    start.End = &end;
    return true;
}

void ScenarioScriptParserV1::ParseCryptographHint(ParseCursor& cursor,
                                                  std::span<const std::string_view> args) {
    // A hint outside any cipher puzzle has nothing to belong to.
    if (cursor.OpenCryptographs.empty()) return;
    const ScriptArgs named(cursor, cursor.Index, args);
    auto hint = std::make_unique<CryptographHintCommand>();
    // Any value other than "answer", a missing one included, makes a plain hint.
    hint->Type = named.Text("type:") == "answer" ? CryptographHintType::Answer : CryptographHintType::Hint;
    hint->Text = std::string(named.Text("text:"));
    hint->ImagePath = std::string(named.Text("path:"));
    hint->Key = std::string(named.Text("key:"));
    cursor.OpenCryptographs.back()->Hints.push_back(std::move(hint));
}

// Like a choice restart, this adds its command outside a puzzle too, with a null Start.
void ScenarioScriptParserV1::ParseCryptographBack(ParseCursor& cursor) {
    cursor.Append<CryptographRestartCommand>().Start =
        cursor.OpenCryptographs.empty() ? nullptr : cursor.OpenCryptographs.back();
}

// Reads its block itself instead of through ParseBody, so lines in it are never run as script
// commands. Two data sections give the QTE command, two show commands and one target command, in
// that order.
bool ScenarioScriptParserV1::ParseMagicQte(ParseCursor& cursor, std::span<const std::string_view> args) {
    if (!NextLineOpensBlock(cursor)) return true;
    const std::int32_t header = cursor.Index;
    ++cursor.Index;  // onto the "{"

    const ScriptArgs named(cursor, header, args);
    bool soloPlay = false;
    if (!named.StrictBool("solo_play:", soloPlay)) return false;
    // The data lines add no commands, so the QTE command is already in its place.
    auto* qte = &cursor.Append<MagicQteCommand>();
    qte->SoloPlay = soloPlay;
    // Unlike the strict time limits of choices and puzzles, a value that does not read falls back
    // to 0 and does not fail the parse.
    qte->TimeLimit = ScriptText::ReadIntOr(named.Text("timeLimit:"), 0);

    while (cursor.HasLine(cursor.Index + 1)) {
        ++cursor.Index;
        const std::string_view line = cursor.CurrentLine();
        if (line == "}") break;
        if (line.find("magic_qte_data") == npos) continue;
        // The reference holds only until the next section is added, which may move the elements;
        // the inner loop is done with it by then.
        MagicQteData& data = qte->Datas.emplace_back();
        while (cursor.HasLine(cursor.Index + 1)) {
            ++cursor.Index;
            const std::string_view dataLine = cursor.CurrentLine();
            // The section's own "}" is consumed here, so the one the outer loop sees closes the
            // whole QTE block.
            if (dataLine == "}") break;
            if (dataLine == "{") continue;
            ParseMagicQteDataLine(dataLine, data);
        }
    }

    MagicQteCommand* command = qte;
    for (std::size_t i = 0; i < command->Datas.size(); ++i) {
        auto& show = cursor.Append<MagicQteShowObjectCommand>();
        show.Qte = command;
        command->ShowObjectCommands.push_back(&show);
    }
    // Added once however many sections there are, even none.
    auto& target = cursor.Append<MagicQteTargetPointCommand>();
    target.Qte = command;
    command->TargetPointCommand = &target;
    return true;
}

}  // namespace game
