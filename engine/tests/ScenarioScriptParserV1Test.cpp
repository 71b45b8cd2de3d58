// Script text -> command list: every line kind, argument quoting, named values, strict and
// lenient values, every block kind with nesting, and the parse failures.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ChoiceCommands.h"
#include "engine/CommandV1.h"
#include "engine/ConditionCommands.h"
#include "engine/CryptographCommands.h"
#include "engine/QteCommands.h"
#include "engine/ScenarioScriptParserV1.h"
#include "engine/ScriptText.h"
#include "platform/testing/LogCapture.h"

namespace game {
namespace {

// A lone "~" stands for a value that was never set, so an expected line can tell it from an empty
// one: check_point() prints "check_point " and check_point without parentheses prints "check_point
// ~". These small formatters feed Describe, which turns a command into one line of text to
// compare.
std::string Opt(const std::optional<std::string>& v) { return v ? *v : "~"; }
std::string Opt(const OptionalTextView& v) { return v ? std::string(*v) : "~"; }
// Prints a link as the id of the command it points to, or "~" for null. The table test checks that
// ids are positions counted from 1, so "end=5" means the fifth line of the expected list.
std::string Id(const ScenarioCommand* c) { return c ? std::to_string(c->Id) : "~"; }
std::string F(float v) { return ScriptText::FormatFloat(v); }

// The separator is "|" because an argument may itself hold commas: bgm("a, b", c) prints as [a,
// b|c]. An empty item prints as '' so that one empty argument, [''], differs from no arguments,
// [].
std::string List(std::span<const std::string_view> items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out.append(i ? "|" : "").append(items[i].empty() ? "''" : items[i]);
    return out + "]";
}
// The views refer to the caller's strings, which outlive the call, and the result is a string of
// its own.
std::string List(const std::vector<std::string>& items) {
    const std::vector<std::string_view> views(items.begin(), items.end());
    return List(views);
}
// Works for vectors of pointers to commands of different types, as long as each type converts to
// const ScenarioCommand* for Id.
template <class T>
std::string Ids(const std::vector<T*>& items) {
    std::vector<std::string> ids;
    for (const auto* item : items) ids.push_back(Id(item));
    return List(ids);
}
// False prints nothing, and Num and Text do the same for zero and empty text. Expected lines stay
// short, but a limit set to 0 and one never set look alike. The leading space belongs to the
// field, so fields can be chained without separators.
std::string Flag(const char* name, bool v) { return v ? std::string(" ") + name + "=1" : ""; }
std::string Num(const char* name, std::int32_t v) {
    return v ? std::string(" ") + name + "=" + std::to_string(v) : "";
}
std::string Text(const char* name, std::string_view v) {
    return v.empty() ? "" : std::string(" ") + name + "=" + std::string(v);
}

// One line per command: its kind, its links by id and the fields that differ from the defaults.
std::string Describe(const ScenarioCommand& c) {
    // The casts are tried in turn and the first match wins, so a command type derived from another
    // one listed here has to be tested before its base. Speaker, text, character and position all
    // go through Opt, because a one-line message leaves the last two unset ("chara=~") while a
    // message block without groups sets them empty ("chara=").
    if (auto* m = dynamic_cast<const MessageCommand*>(&c))
        return "msg " + Opt(m->Speaker) + ":" + Opt(m->Text) + " chara=" + Opt(m->CharacterId) +
               " pos=" + Opt(m->Position);
    // The quotes around the action make blanks visible: "@bob  jump (x)" has two blanks after the
    // name, and the second stays in the action as ' jump'.
    if (auto* m = dynamic_cast<const CharacterCommand*>(&c))
        return "@" + std::string(m->Name) + " '" + std::string(m->Action) + "' " + List(m->Args);
    if (auto* m = dynamic_cast<const ModuleCommand*>(&c))
        return "module " + std::string(m->Name) + " " + List(m->Args);
    if (auto* m = dynamic_cast<const WaitCommand*>(&c))
        return "wait " + F(m->Seconds) + Flag("input", m->WaitForInput);
    if (dynamic_cast<const WaitSyncCommand*>(&c)) return "wait_sync";
    if (auto* m = dynamic_cast<const CheckPointCommand*>(&c)) return "check_point " + Opt(m->Key);
    if (auto* m = dynamic_cast<const GameOverCommand*>(&c))
        return "game_over revert=" + m->Revert + " skip=" + m->Skip;
    if (auto* m = dynamic_cast<const TimerShowCommand*>(&c))
        return std::string("timer show=") + (m->Show ? "1" : "0");
    if (auto* m = dynamic_cast<const PurchaseCommand*>(&c)) return "purchase " + m->Key;
    if (dynamic_cast<const ClearCommand*>(&c)) return "clear";
    // The quotes show an empty expression as '', which is what set_expression() is expected to
    // give.
    if (auto* m = dynamic_cast<const SetExpressionCommand*>(&c))
        return "set_expression '" + m->Expression + "'";
    if (auto* m = dynamic_cast<const ResetExpressionCommand*>(&c))
        return "reset" + Flag("choice", m->ResetChoice) + Flag("cryptograph", m->ResetCryptograph) +
               Flag("branch", m->ResetCharacterBranch);
    // Items and End are links, so they print as ids; the remaining fields appear only when set.
    // The answering character is optional and is left out when absent instead of being printed as
    // "~".
    if (auto* m = dynamic_cast<const ChoiceStartCommand*>(&c))
        return "choice items=" + Ids(m->Items) + " end=" + Id(m->End) + Flag("objects", m->IsObjectChoice) +
               (m->AnswerCharaId ? " ans=" + *m->AnswerCharaId : "") + Flag("bg", m->UseBackground) +
               Num("time", m->TimeLimit) + Num("life", m->LifeNum) + Flag("save", m->SaveSelection) +
               Flag("nosync", m->NoSync);
    if (auto* m = dynamic_cast<const ChoiceItemCommand*>(&c))
        return "option '" + std::string(m->Text) + "' end=" + Id(m->End) + Text("key", m->ProductKey) +
               Text("flag", m->FlagName) + Text("asset", m->AssetName);
    if (auto* m = dynamic_cast<const ChoiceEndCommand*>(&c))
        return "choice_end" + Flag("clear", m->EndScreenClear) + Flag("nosync", m->NoSync);
    if (auto* m = dynamic_cast<const ChoiceRestartCommand*>(&c))
        return "choice_restart start=" + Id(m->Start) + Flag("nosync", m->NoSync);
    if (auto* m = dynamic_cast<const ConditionStartCommand*>(&c))
        return "if conds=" + Ids(m->Conditions) + " end=" + Id(m->End);
    // The condition and character are always printed, even when empty, so that an else without
    // arguments can be seen to receive the expression '1'.
    if (auto* m = dynamic_cast<const ConditionCommand*>(&c))
        return "branch exp='" + m->Exp + "' chara='" + m->Character + "' end=" + Id(m->End) +
               Flag("self", m->CheckSelf);
    if (auto* m = dynamic_cast<const ConditionEndCommand*>(&c))
        return "if_end" + Flag("clear", m->EndScreenClear);
    if (auto* m = dynamic_cast<const CryptographStartCommand*>(&c)) {
        std::vector<std::string> hints;
        // A hint is not a command in the list, so its fields are spelled out here as
        // type:text:image:key:id. A hint with only a text therefore ends in empty fields, as in
        // "answer:it is:::0".
        for (const auto& h : m->Hints)
            hints.push_back((h->Type == CryptographHintType::Answer ? "answer:" : "hint:") + h->Text + ":" +
                            h->ImagePath + ":" + h->Key + ":" + std::to_string(h->Id));
        // Keeps an absent list ("~") apart from a present one, whose empty items still show: the
        // dial data "A,B, ,C" becomes [A|B|''|C].
        auto list = [](const std::optional<std::vector<std::string>>& v) { return v ? List(*v) : "~"; };
        return "crypt end=" + Id(m->End) + " hints=" + List(hints) +
               " chara=" + Opt(m->CryptanalysisCharacter) + " path=" + list(m->CryptographImagePath) +
               " partner=" + list(m->PartnerCryptographImagePath) + " dial=" + list(m->DialLockData) +
               " code=" + list(m->DialLockCode) + Num("time", m->TimeLimit) + Num("life", m->LifeNum) +
               Flag("solo", m->SoloPlay);
    }
    if (auto* m = dynamic_cast<const CryptographRestartCommand*>(&c))
        return "crypt_back start=" + Id(m->Start);
    if (auto* m = dynamic_cast<const CryptographEndCommand*>(&c))
        return "crypt_end" + Flag("clear", m->Clear);
    if (auto* m = dynamic_cast<const TimingQteCommand*>(&c))
        return "timing " + F(m->PointInterval) + " " + F(m->SuccessRange) + " " + F(m->SuccessAngle) +
               Flag("solo", m->SoloPlay);
    if (auto* m = dynamic_cast<const BarrageQteCommand*>(&c))
        return "barrage " + std::to_string(m->TargetCount) + " " + std::to_string(m->TimeLimit);
    // Uses the ToString of each data group, so the expected lines also fix that text form. The
    // linked show and target commands print as ids, and they print their own link back as qte=.
    if (auto* m = dynamic_cast<const MagicQteCommand*>(&c)) {
        std::vector<std::string> datas;
        for (const auto& d : m->Datas) datas.push_back(d.ToString());
        return "magic datas=" + List(datas) + " shows=" + Ids(m->ShowObjectCommands) +
               " target=" + Id(m->TargetPointCommand) + Num("time", m->TimeLimit) + Flag("solo", m->SoloPlay);
    }
    if (auto* m = dynamic_cast<const MagicQteShowObjectCommand*>(&c)) return "magic_show qte=" + Id(m->Qte);
    if (auto* m = dynamic_cast<const MagicQteTargetPointCommand*>(&c))
        return "magic_target qte=" + Id(m->Qte);
    // A command type without a branch above gives "unknown" and so fails its row with a visible
    // mismatch. A new command type needs a branch here before a row can expect it.
    return "unknown";
}

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only characters that gtest accepts there. The expected list has one Describe line for each
// command, in list order.
struct ParseCase {
    const char* name;
    const char* script;
    std::vector<std::string> expected;
};

// To work out the links of a row, number the commands in the order they are emitted. In
// ChoiceOptionWithBlock the choice is 1, A is 2, the wait and clear inside A's block are 3 and 4,
// B is 5 and choice_end is 6, hence items=[2|5] end=6. In BlockCommentSpansLines the line feed
// goes with the comment, so both waits join into the one line wait(1)wait(2), which yields a
// single wait of 0.
const ParseCase kCases[] = {
    {"EmptyText", "", {}},
    {"TextWithoutLineFeedIsOneLine", "wait(1.5)", {"wait 1.5"}},
    {"WaitVariants",
     "wait(abc)\nwait\nwait_input\nwait_sync",
     {"wait 0", "wait 0", "wait 0 input=1", "wait_sync"}},
    {"CommentAndBlankLinesYieldNothing", "// only a comment\n   \t\nclear // trailing", {"clear"}},
    {"UnclosedBlockCommentRemovesTheRest", "wait(1) /* note\nwait(2)\nwait(3)", {"wait 1"}},
    {"BlockCommentSpansLines", "wait(1)/* a\nb */wait(2)\nclear", {"wait 0", "clear"}},
    {"SlashStarSlashIsAWholeComment", "/*/wait(3)", {"wait 3"}},
    {"CarriageReturnsAreTrimmed", "wait(2)\r\nclear\r", {"wait 2", "clear"}},

    {"SingleLineMessage", "(Bob) hi there", {"msg Bob: hi there chara=~ pos=~"}},
    {"MessageOfOnlyASpeaker", "(Bob)", {"msg Bob: chara=~ pos=~"}},
    {"NarratorMessage", "()Once upon a time", {"msg :Once upon a time chara=~ pos=~"}},
    {"SingleLineKeepsLaterGroupsInText", "(Bob)(@c1)(left)hey", {"msg Bob:(@c1)(left)hey chara=~ pos=~"}},
    {"QuotedSpeakerKeepsParenthesis", "(\"A)B\")text", {"msg A)B:text chara=~ pos=~"}},
    {"QuotedSpeakerTrimsQuotes", "( \"Bob\" )x", {"msg Bob:x chara=~ pos=~"}},
    {"MessageEscapes", "(A)one\\ntwo\xC2\xA5nthree", {"msg A:one\ntwo\nthree chara=~ pos=~"}},
    {"MessageTextLosesLineComment", "(A)see http://x", {"msg A:see http: chara=~ pos=~"}},
    {"MessageBlock",
     "(Bob)(@c1)(left)\n{\nline one\n  line two // kept\n\n}\nclear",
     {"msg Bob:line one chara=c1 pos=left", "msg Bob:line two // kept chara=c1 pos=left",
      "msg Bob: chara=c1 pos=left", "clear"}},
    {"MessageBlockWithoutGroups", "(Bob)\n{\nhi\n}", {"msg Bob:hi chara= pos="}},
    {"MessageBlockRunsToEndOfScript", "(A)(x)\n{\nhi", {"msg A:hi chara=x pos="}},

    {"CharacterLine", "@alice enter(left, style:happy)", {"@alice 'enter' [left|style:happy]"}},
    {"CharacterLineWithoutArguments", "@alice wave", {"@alice 'wave' []"}},
    {"CharacterActionKeepsLeadingBlanks", "@bob  jump (x)", {"@bob ' jump' [x]"}},
    {"CharacterLineWithoutBlankYieldsNothing", "@alice\nclear", {"clear"}},

    {"QuotedArgumentKeepsCommas", "bgm(\"a, b\", c)", {"module bgm [a, b|c]"}},
    {"UnquotedCommaSplits", "bgm(a, b)", {"module bgm [a|b]"}},
    {"ArgumentsLoseLeadingBlanksOnly", "bgm(a , b )", {"module bgm [a |b ]"}},
    {"UnclosedQuoteTakesTheRest", "bgm(\"x, y, z)", {"module bgm [x, y, z]"}},
    {"EmptyParenthesesGiveOneEmptyArgument", "bgm()", {"module bgm ['']"}},
    {"CommentInsideParenthesesIsArgument", "bgm(http://x/y) // c", {"module bgm [http://x/y]"}},
    {"OpenParenthesisWithoutCloseIsAllKeyword", "bgm(a", {"module bgm(a []"}},
    {"StrayBracesAreModuleCommands", "{\n}", {"module { []", "module } []"}},

    {"Purchase",
     "purchase(gem_1)\npurchase()\npurchase",
     {"purchase gem_1", "module purchase ['']", "module purchase []"}},
    {"SetExpression",
     "set_expression\nset_expression()\nset_expression(A=1)",
     {"set_expression ''", "set_expression 'A=1'"}},
    {"CheckPoint",
     "check_point(k1)\ncheck_point()\ncheck_point",
     {"check_point k1", "check_point ", "check_point ~"}},
    {"GameOver",
     "game_over(revert:12, skip:40)\ngame_over(revert:, skip: 40 )",
     {"game_over revert=12 skip=40", "game_over revert= skip=40"}},
    {"LastNonEmptyNamedValueWins", "game_over(revert:a, revert:b, revert:)", {"game_over revert=b skip="}},
    {"HideTimerAndClear", "hide_timer\nclear", {"timer show=0", "clear"}},
    {"TimingQte",
     "timing_QTE(pointInterval:1.5, successRange: 0.25 , successAngle:-30, solo_play:TRUE)",
     {"timing 1.5 0.25 -30 solo=1"}},
    {"BarrageQteIsLenient", "barrage_QTE(targetCount:x, timeLimit:5)", {"barrage 0 5"}},
    {"ResetExpression",
     "reset_expression(choice:true, characterBranch: False, characterBranch:True)",
     {"reset choice=1 branch=1"}},

    {"IdsOfAChoice",
     "(A)hi\nchoice\n{\nyes\nno\n}\nwait(1)",
     {"msg A:hi chara=~ pos=~", "choice items=[3|4] end=5", "option 'yes' end=5", "option 'no' end=5",
      "choice_end", "wait 1"}},
    {"ChoiceOptionWithBlock",
     "choice\n{\nA\n{\nwait(1)\nclear\n}\nB\n}",
     {"choice items=[2|5] end=6", "option 'A' end=6", "wait 1", "clear", "option 'B' end=6", "choice_end"}},
    {"OptionMarkers",
     "choice\n{\n@cnd(F1) Take @if( gem_1 ) it @asset(pic)\n@if no parens // kept\n}",
     {"choice items=[2|3] end=4", "option 'Take  it' end=4 key=gem_1 flag=F1 asset=pic",
      "option '@if no parens // kept' end=4", "choice_end"}},
    {"BlankLineIsAnOption",
     "choice\n{\nA\n\nB\n}",
     {"choice items=[2|3|4] end=5", "option 'A' end=5", "option '' end=5", "option 'B' end=5", "choice_end"}},
    {"NestedChoiceClosesOnlyItself",
     "choice\n{\nA\n{\nchoice\n{\nX\n}\n}\nB\n}",
     {"choice items=[2|6] end=7", "option 'A' end=7", "choice items=[4] end=5", "option 'X' end=5",
      "choice_end", "option 'B' end=7", "choice_end"}},
    {"ChoiceArguments",
     "choice(type:objects, ans:p2, useBG:true, timeLimit:10, lifeNum:3, saveSelection:true, noSync:true, "
     "endScreenClear:true)\n{\nA\n}",
     {"choice items=[2] end=3 objects=1 ans=p2 bg=1 time=10 life=3 save=1 nosync=1", "option 'A' end=3",
      "choice_end clear=1 nosync=1"}},
    {"ChoiceTypeOtherThanObjects", "choice(type:object)\n{\n}", {"choice items=[] end=2", "choice_end"}},
    {"ChoiceWithoutBraceYieldsNothing", "choice\nwait(1)", {"wait 1"}},
    {"ChoiceRunsToEndOfScript", "choice\n{\nA", {"choice items=[2] end=3", "option 'A' end=3", "choice_end"}},
    {"ChoiceRestartFindsEnclosingChoice",
     "choice\n{\nA\n{\nchoice_restart(noSync:true)\n}\n}",
     {"choice items=[2] end=4", "option 'A' end=4", "choice_restart start=1 nosync=1", "choice_end"}},
    {"ChoiceRestartAfterClosedChoice",
     "choice\n{\nA\n}\nchoice_restart",
     {"choice items=[2] end=3", "option 'A' end=3", "choice_end", "choice_restart start=~"}},
    {"ChoiceRestartAfterInnerChoiceFindsOuter",
     "choice\n{\nA\n{\nchoice\n{\nX\n}\nchoice_restart\n}\n}",
     {"choice items=[2] end=7", "option 'A' end=7", "choice items=[4] end=5", "option 'X' end=5",
      "choice_end", "choice_restart start=1", "choice_end"}},

    {"ConditionChain",
     "if(exp:A==1, checkSelf:true)\n{\nwait(1)\n}\n\n  "
     "\nelse(exp:B>0)\n{\nclear\n}\nelse\n{\nwait(2)\n}\nclear",
     {"if conds=[2|4|6] end=8", "branch exp='A==1' chara='' end=8 self=1", "wait 1",
      "branch exp='B>0' chara='' end=8 self=1", "clear", "branch exp='1' chara='' end=8 self=1", "wait 2",
      "if_end", "clear"}},
    {"IfWithoutBraceEndsAtOnce",
     "if(exp:X)\nwait(1)",
     {"if conds=[2] end=3", "branch exp='X' chara='' end=3", "if_end", "wait 1"}},
    {"CommentLineEndsTheChain",
     "if(exp:X)\n{\n}\n// note\nelse\n{\n}",
     {"if conds=[2] end=3", "branch exp='X' chara='' end=3", "if_end", "module else []", "module { []",
      "module } []"}},
    {"ConditionCharacters",
     "if(character:c1, endScreenClear:true)\n{\n}\nelse(character:c2)\n{\n}",
     {"if conds=[2|3] end=4", "branch exp='' chara='c1' end=4", "branch exp='' chara='c2' end=4",
      "if_end clear=1"}},
    {"ChainEndsAtEndOfScriptAfterBlankLines",
     "if()\n{\n}\n\n",
     {"if conds=[2] end=3", "branch exp='' chara='' end=3", "if_end"}},

    {"Cryptograph",
     "cryptograph(chara:c1, \"path:a.png, b.png\", time_limit:60, life_num:3, solo_play:true, "
     "endScreenClear:true, "
     "\"dial_lock_data:A,B, ,C\", dial_lock_code:1)\n{\ncryptograph_hint(type:hint, text:look, path:h.png, "
     "key:k1)\n"
     "wait(1)\n\ncryptograph_hint(type:answer, text:it is)\ncryptograph_back\n}\ncryptograph_back\n"
     "cryptograph_hint(text:lost)\nclear",
     {"crypt end=4 hints=[hint:look:h.png:k1:0|answer:it is:::0] chara=c1 path=[a.png|b.png] partner=~ "
      "dial=[A|B|''|C] code=[1] time=60 life=3 solo=1",
      "wait 1", "crypt_back start=1", "crypt_end clear=1", "crypt_back start=~", "clear"}},
    {"HintTypeOtherThanAnswerIsHint",
     "cryptograph\n{\ncryptograph_hint(type:Answer)\n}",
     {"crypt end=2 hints=[hint::::0] chara=~ path=~ partner=~ dial=~ code=~", "crypt_end"}},

    {"MagicQte",
     "magic_qte(solo_play:true, timeLimit:x)\n{\nmagic_qte_data\n{\n"
     "magic_qte_show_object(orb, sprite, x:5, flip:true, color:red, color:blue)\n"
     "magic_qte_target_point(1, 2, true)\nmagic_qte_target_point(3, 4, false)\nmagic_qte_target_point(5.5, "
     "y, true)\n"
     "}\nmagic_qte_data\n{\nmagic_qte_show_object(ring, sprite, posID:center)\nmagic_qte_target_point(0, 0, "
     "TRUE)\n"
     "magic_qte_target_point(1, 1)\n}\nignored line\n}\nwait(1)",
     {"magic datas=[obj: (Name:orb,Type:sprite,PosID:,X:5,Y:0,Scale:1,color:red)targets: ((1, 2),(5.5, 0))|"
      "obj: (Name:ring,Type:sprite,PosID:center,X:0,Y:0,Scale:1,)targets: ((0, 0))] shows=[2|3] target=4 "
      "solo=1",
      "magic_show qte=1", "magic_show qte=1", "magic_target qte=1", "wait 1"}},
    {"MagicQteShowObjectNeedsTwoArguments",
     "magic_qte\n{\nmagic_qte_data\n{\nmagic_qte_show_object(orb)\nmagic_qte_show_object(, sprite)\n}\n}",
     {"magic datas=[''] shows=[2] target=3", "magic_show qte=1", "magic_target qte=1"}},
    {"MagicQteWithoutBraceYieldsNothing", "magic_qte\nclear", {"clear"}},
};

// Holds nothing itself and only carries the parameter type. Each row runs as a test of its own, so
// one failing script does not hide the others.
class ParseTable : public ::testing::TestWithParam<ParseCase> {};

// Parses the row's script, renders each command with Describe and compares the whole list at once,
// so a missing, extra or misplaced command fails just as a wrong field does.
TEST_P(ParseTable, BuildsTheCommandList) {
    const ParseCase& c = GetParam();
    // The commands' texts must outlive the text parsed and a move of the list: the text is freed
    // and the list moved before it is read, so a text left pointing at either is reported.
    auto script = std::make_unique<std::string>(c.script);
    ScriptParseResult parsed = ScenarioScriptParserV1::Parse(*script);
    script.reset();
    ScriptParseResult result;
    result = std::move(parsed);
    // gtest evaluates the streamed message only when the assertion fails, so Failure is read only
    // for a parse that was not Ok.
    ASSERT_TRUE(result.Ok()) << result.Failure->Reason;
    std::vector<std::string> got;
    for (std::size_t i = 0; i < result.Commands.size(); ++i) {
        // Ids must run 1, 2, 3 without gaps, in list order. The expected lines name link targets
        // by id, so without this check "end=5" would not prove which command is meant. The cast
        // matches the signed type of Id.
        EXPECT_EQ(result.Commands[i]->Id, static_cast<std::int32_t>(i + 1));
        got.push_back(Describe(*result.Commands[i]));
    }
    EXPECT_EQ(got, c.expected);
}

// The lambda names each test after its row, in place of the running index gtest would use, so a
// single script can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Script, ParseTable, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ScriptParser, BlockCommentsAreRemovedEverywhere) {
    const struct {
        const char* text;
        const char* stripped;
    } cases[] = {
        {"a/* x\ny */b", "ab"},
        {"a/*never closed", "a"},
        {"/*/z", "z"},
        {"\"q/*in quotes*/\"", "\"q\""},
        // Removing the first comment joins "/" and "*" into a second one.
        {"a//*c*/*b*/z", "az"},
        {"no comment", "no comment"},
    };
    // These rows have no names, so the input text is streamed to show which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(ScenarioScriptParserV1::StripBlockComments(c.text), c.stripped) << c.text;
}

// A malformed message line is a mild error: it is logged and skipped and the parse still succeeds,
// unlike the strict values further down, which fail the whole script.
TEST(ScriptParser, MalformedMessageLineIsReportedAndSkipped) {
    // In the first line the closing parenthesis lies inside an open quote, in the second there is
    // none at all, and in the third the open quote is in the second group of a line that would
    // otherwise head a message block.
    const char* lines[] = {"(\"A)B", "(Bob", "(A)(\"x)y\n{\nhi\n}"};
    for (const char* line : lines) {
        // A new capture for each line, so that a message logged for an earlier one cannot satisfy
        // the check.
        platform::testing::LogCapture log;
        // The wait added at the end shows that parsing goes on after the bad line.
        ScriptParseResult result = ScenarioScriptParserV1::Parse(std::string(line) + "\nwait(1)");
        ASSERT_TRUE(result.Ok());
        // The log names only the offending line, so a script of several lines is cut at its first
        // line feed. Where there is none, find returns npos and substr keeps the whole string.
        EXPECT_TRUE(log.Contains("Invalid line in script: " +
                                 std::string(line).substr(0, std::string(line).find('\n'))))
            << line;
        // Must stop the test here when the list is empty, because back() and front() below need at
        // least one command.
        ASSERT_FALSE(result.Commands.empty());
        EXPECT_EQ(Describe(*result.Commands.back()), "wait 1") << line;
        // The header of a rejected block yields nothing: its lines are read as ordinary lines.
        EXPECT_EQ(dynamic_cast<MessageCommand*>(result.Commands.front()), nullptr) << line;
    }
}

// Tells three outcomes apart: a point ending in true is kept, a well-formed point ending in false
// is left out silently, and a line with too few or too many arguments, or with a last argument
// that is neither true nor false, is left out with a warning.
TEST(ScriptParser, AMagicTargetPointLineNotOfTheFormXYBoolIsDroppedWithAWarning) {
    const struct {
        const char* line;
        bool warned;
        // The number of targets expected in the data group, which is 1 or 0 because each script
        // holds a single point line.
        std::size_t kept;
    } cases[] = {
        {"magic_qte_target_point(4, 5, true)", false, 1},
        {"magic_qte_target_point(4, 5, false)", false, 0},
        {"magic_qte_target_point(4, 5)", true, 0},
        {"magic_qte_target_point(4, 5, true, 6)", true, 0},
        {"magic_qte_target_point(4, 5, yes please)", true, 0},
    };
    for (const auto& c : cases) {
        platform::testing::LogCapture log;
        // The point line is only meaningful inside a data block, so it is wrapped in magic_qte and
        // magic_qte_data, and both blocks are closed after it.
        ScriptParseResult result =
            ScenarioScriptParserV1::Parse(std::string("magic_qte\n{\nmagic_qte_data\n{\n") + c.line + "\n}\n}");
        ASSERT_TRUE(result.Ok()) << c.line;
        ASSERT_FALSE(result.Commands.empty()) << c.line;
        auto* qte = dynamic_cast<MagicQteCommand*>(result.Commands.front());
        ASSERT_NE(qte, nullptr) << c.line;
        // The data group must exist even when its only point was dropped, so a bad point costs the
        // point and not the group. The check also guards the index 0 below.
        ASSERT_EQ(qte->Datas.size(), 1u) << c.line;
        EXPECT_EQ(qte->Datas[0].Targets.size(), c.kept) << c.line;
        // Compared with the expected flag in both directions, so the rows without a warning also
        // prove that none was logged.
        EXPECT_EQ(log.Contains(std::string("the point is dropped: ") + c.line, platform::log::LogType::Warning),
                  c.warned)
            << c.line;
    }
}

// The table compares links by id, which a copy of a command would carry too. Here the pointers
// themselves are compared, so a link has to lead to the very object in the returned list. The
// commands are choice, option A, choice_restart, option B and choice_end, at indexes 0 to 4.
TEST(ScriptParser, LinksPointIntoTheReturnedList) {
    ScriptParseResult result = ScenarioScriptParserV1::Parse("choice\n{\nA\n{\nchoice_restart\n}\nB\n}");
    ASSERT_TRUE(result.Ok());
    auto* start = dynamic_cast<ChoiceStartCommand*>(result.Commands[0]);
    auto* restart = dynamic_cast<ChoiceRestartCommand*>(result.Commands[2]);
    // Both casts give null if the command at that index is of another type, so these checks have
    // to come before the links are followed.
    ASSERT_NE(start, nullptr);
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ(restart->Start, start);
    EXPECT_EQ(start->End, result.Commands.back());
    // Items counts only the options, so its index 1 is option B, while the full list also holds
    // the restart between the options and has B at index 3.
    EXPECT_EQ(start->Items[1], result.Commands[3]);
}

// The script is a std::string here because some rows are built at run time by Nested.
struct FailureCase {
    const char* name;
    std::string script;
    std::int32_t line;
    // Only a part of the message: the early rows give the full wording and the later ones just the
    // key at fault.
    const char* reason;
};

// Writes all the openings first and then all the closings, so the blocks lie inside one another
// and not side by side: depth 2 of if gives if, if, close, close. An empty closing text leaves
// every block open.
std::string Nested(const char* open, const char* close, int depth) {
    std::string out;
    for (int i = 0; i < depth; ++i) out += open;
    for (int i = 0; i < depth; ++i) out += close;
    return out;
}

TEST(ScriptParser, StrictValueErrorsFailTheWholeParse) {
    const FailureCase cases[] = {
        {"TimingInterval", "wait(1)\ntiming_QTE(pointInterval:abc)", 2,
         "\"abc\" is not a number for \"pointInterval:\""},
        {"TimingSolo", "timing_QTE(solo_play:1)", 1, "\"1\" is not true or false for \"solo_play:\""},
        {"Reset", "reset_expression(choice:yes)", 1, "\"yes\" is not true or false for \"choice:\""},
        {"ChoiceTimeLimit", "choice(timeLimit:1.5)\n{\nA\n}", 1,
         "\"1.5\" is not an integer for \"timeLimit:\""},
        {"ChoiceRestart", "/* a\nb */\nchoice\n{\nA\n{\nchoice_restart(noSync:maybe)\n}\n}", 7, "noSync:"},
        {"If", "clear\nif(checkSelf:on)\n{\n}", 2, "checkSelf:"},
        {"InsideBranch", "if()\n{\nwait(1)\nreset_expression(cryptograph:x)\n}", 4, "cryptograph:"},
        {"Cryptograph", "cryptograph(time_limit:ten)\n{\n}", 1, "time_limit:"},
        {"CryptographEndClear", "cryptograph(endScreenClear:2)\n{\n}", 1, "endScreenClear:"},
        {"MagicQte", "magic_qte(solo_play:nope)\n{\n}", 1, "solo_play:"},
        {"ChoicesTooDeep", Nested("choice\n{\nopt\n{\n", "}\n}\n", 65), 64 * 4 + 3, "nested deeper than 64"},
        {"ConditionsTooDeep", Nested("if()\n{\n", "}\n", 65), 64 * 2 + 1, "nested deeper than 64"},
        {"CryptographsTooDeep", Nested("cryptograph\n{\n", "}\n", 65), 64 * 2 + 1, "nested deeper than 64"},
    };
    for (const auto& c : cases) {
        platform::testing::LogCapture log;
        ScriptParseResult result = ScenarioScriptParserV1::Parse(c.script);
        // Failure is dereferenced below, so the test has to stop here if the parse succeeded.
        ASSERT_FALSE(result.Ok()) << c.name;
        // Nothing of a failed script is handed out, not even commands read before the bad line,
        // such as the wait(1) in the first row.
        EXPECT_TRUE(result.Commands.empty()) << c.name;
        EXPECT_EQ(result.Failure->LineNumber, c.line) << c.name;
        // Searches for the expected text anywhere in the reason, since most rows give only a
        // fragment.
        EXPECT_NE(result.Failure->Reason.find(c.reason), std::string::npos)
            << c.name << ": " << result.Failure->Reason;
        // The failure must also reach the log as an error that gives the line number and, in the
        // next check, the text of the line, so a script can be corrected from the log alone.
        EXPECT_TRUE(log.Contains("line " + std::to_string(c.line), platform::log::LogType::Error)) << c.name;
        EXPECT_TRUE(log.Contains(result.Failure->LineText)) << c.name;
    }
}

// The other side of the limit: 64 levels are accepted and 65 are not. Each choice level yields
// three commands, the choice, its option and the choice_end, hence 64 * 3 = 192.
TEST(ScriptParser, SixtyFourNestedBlocksStillParse) {
    ScriptParseResult choices = ScenarioScriptParserV1::Parse(Nested("choice\n{\nopt\n{\n", "}\n}\n", 64));
    ASSERT_TRUE(choices.Ok());
    EXPECT_EQ(choices.Commands.size(), 64u * 3);
    ASSERT_TRUE(ScenarioScriptParserV1::Parse(Nested("if()\n{\n", "}\n", 64)).Ok());
}

TEST(ScriptParser, HostileNestingFailsWithoutExhaustingTheStack) {
    ScriptParseResult result = ScenarioScriptParserV1::Parse(Nested("if()\n{\n", "", 200000));
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Failure->LineNumber, 64 * 2 + 1);
}

}  // namespace
}  // namespace game
