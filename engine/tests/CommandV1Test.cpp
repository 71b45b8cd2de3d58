// Text forms of the version-1 commands and the flag tables the runner resets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ChoiceCommands.h"
#include "engine/CommandV1.h"
#include "engine/ConditionCommands.h"
#include "engine/CryptographCommands.h"
#include "engine/QteCommands.h"
#include "engine/ScriptText.h"

namespace game {
namespace {

// Commands are built by hand, with no parser or runner, and their ToString output is compared with
// literal strings, so even a lost trailing space fails. Make constructs a command without
// arguments, sets its Id and lets an optional callback fill the fields; CheckPointCommand and
// GameOverCommand take values in their constructors and are built separately. Further tests pin
// how floats print and read back, how MagicQteObject::Make sorts its arguments into fields, and
// which flags a reset yields in which order.
template <class T>
std::unique_ptr<ScenarioCommand> Make(std::int32_t id, std::function<void(T&)> set = {}) {
    auto c = std::make_unique<T>();
    c->Id = id;
    // Calling an empty std::function throws std::bad_function_call, so this check is what lets
    // callers leave out the callback.
    if (set) set(*c);
    return c;
}

// Some forms carry no ID even when one is set, such as Game Over with Id 4 and the cryptograph
// commands. An unset speaker and an empty one both print as NARRATOR.
TEST(CommandV1, TextForms) {
    auto checkPoint = std::make_unique<CheckPointCommand>("k1");
    checkPoint->Id = 3;
    // An unset key still prints its label, with nothing after the colon.
    auto unsetCheckPoint = std::make_unique<CheckPointCommand>(std::nullopt);
    auto gameOver = std::make_unique<GameOverCommand>("12", "40");
    gameOver->Id = 4;
    // The unique_ptr member makes a row move-only. Rows are therefore built in place from
    // temporaries or std::move, and the three named pointers above are null once the table exists.
    const struct {
        std::unique_ptr<ScenarioCommand> command;
        const char* text;
    } cases[] = {
        {Make<MessageCommand>(3, [](auto& c) { c.Speaker = "", c.Text = "Hi"; }), "ID : 3 NARRATOR:Hi"},
        {Make<MessageCommand>(3, [](auto& c) { c.Text = "Hi"; }), "ID : 3 NARRATOR:Hi"},
        {Make<MessageCommand>(3, [](auto& c) { c.Speaker = "Bob", c.Text = " Hi"; }), "ID : 3 Bob: Hi"},
        {Make<CharacterCommand>(1,
                                [](auto& c) {
                                    // The array is static so that it outlives the lambda: ToString
                                    // reads the arguments later, in the loop below, and a view of
                                    // a local array would dangle by then.
                                    static constexpr std::string_view args[] = {"left", "x:1"};
                                    c.Name = "alice", c.Action = "enter", c.Args = args;
                                }),
         "ID : 1 @alice enter(left,x:1)"},
        {Make<ModuleCommand>(2,
                             [](auto& c) {
                                 static constexpr std::string_view args[] = {"a", "b"};
                                 c.Name = "bgm", c.Args = args;
                             }),
         "ID : 2 bgm(a,b)"},
        {Make<ModuleCommand>(2, [](auto& c) { c.Name = "clear_bg"; }), "ID : 2 clear_bg()"},
        {Make<WaitCommand>(4, [](auto& c) { c.Seconds = 1.5f, c.WaitForInput = true; }),
         "ID : 4 WAIT 1.5 (WAIT FOR INPUT)"},
        {Make<WaitCommand>(4, [](auto& c) { c.Seconds = 2; }), "ID : 4 WAIT 2"},
        {Make<WaitSyncCommand>(5), "ID : 5 WAIT SYNC "},
        {std::move(checkPoint), "CheckPoint key:k1"},
        {std::move(unsetCheckPoint), "CheckPoint key:"},
        {std::move(gameOver), "Game Over revert:12, skip:40"},
        {Make<TimerShowCommand>(6, [](auto& c) { c.Show = false; }), "ID : 6 TIMER SHOW : False "},
        {Make<TimerShowCommand>(6), "ID : 6 TIMER SHOW : True "},
        {Make<PurchaseCommand>(7, [](auto& c) { c.Key = "gem"; }), "ID : 7 PURCHASE gem"},
        {Make<ClearCommand>(8), "ID : 8 CLEAR"},
        {Make<SetExpressionCommand>(9, [](auto& c) { c.Expression = "A=1"; }),
         "ID : 9 SET EXPRESSION : A=1 "},
        {Make<ResetExpressionCommand>(10, [](auto& c) { c.ResetChoice = c.ResetCharacterBranch = true; }),
         "ID : 10 RESET EXPRESSION : Choice CharacterBranch "},
        {Make<ResetExpressionCommand>(10), "ID : 10 RESET EXPRESSION : "},
        {Make<ChoiceStartCommand>(11), "ID : 11 CHOICE START"},
        {Make<ChoiceItemCommand>(12, [](auto& c) { c.Text = "Yes", c.ProductKey = "gem"; }),
         "ID : 12 CHOICE : Yes KEY : gem"},
        {Make<ChoiceItemCommand>(12, [](auto& c) { c.Text = "No"; }), "ID : 12 CHOICE : No KEY : "},
        {Make<ChoiceEndCommand>(13, [](auto& c) { c.EndScreenClear = true; }), "ID : 13 CHOICE END(CLEAR)"},
        {Make<ChoiceEndCommand>(13), "ID : 13 CHOICE END"},
        {Make<ChoiceRestartCommand>(14), "ID : 14 CHOICE RESTART"},
        {Make<ConditionStartCommand>(15), "ID : 15 CONDITION START"},
        {Make<ConditionCommand>(16, [](auto& c) { c.Exp = "A>1", c.Character = "c1"; }),
         "ID : 16 CONDITION : exp:A>1, chara:c1 "},
        {Make<ConditionEndCommand>(17, [](auto& c) { c.EndScreenClear = true; }),
         "ID : 17 CONDITION END(CLEAR)"},
        {Make<ConditionEndCommand>(17), "ID : 17 CONDITION END"},
        {Make<CryptographStartCommand>(18), "CryptographStartCommand"},
        {Make<CryptographHintCommand>(0), "CryptographHintCommand"},
        {Make<CryptographRestartCommand>(19), "CryptographRestartCommand"},
        {Make<CryptographEndCommand>(20), "CryptographEndCommand"},
        {Make<TimingQteCommand>(21), "ID : 21 TIMING QTE"},
        {Make<BarrageQteCommand>(22), "ID : 22 BARRAGE QTE"},
        {Make<MagicQteCommand>(23), "ID : 23 MAGIC QTE"},
        {Make<MagicQteShowObjectCommand>(24), "MagicQteShowObjectCommand"},
        {Make<MagicQteTargetPointCommand>(25), "MagicQteTargetPointCommand"},
    };
    // EXPECT_EQ does not stop the test, so one run reports all the rows that differ.
    for (const auto& c : cases) EXPECT_EQ(c.command->ToString(), c.text);
}

TEST(CommandV1, MagicQteRecordTextForms) {
    // After name and type come key:value pairs. Of the two "a" entries the first wins, so a:1
    // stays and a:9 is dropped, and "b:2:3" keeps only the part up to its second colon. Position
    // and scale that are not given print as 0, 0 and 1, while Flip is stored but not printed.
    MagicQteObject object =
        MagicQteObject::Make({"orb", "sprite", "posID:mid", "flip:true", "a:1", "b:2:3", "a:9"});
    EXPECT_TRUE(object.Flip);
    EXPECT_EQ(object.ToString(), "Name:orb,Type:sprite,PosID:mid,X:0,Y:0,Scale:1,a:1,b:2");

    MagicQteData data;
    // With neither an object nor targets set, both sections are left out, labels included.
    EXPECT_EQ(data.ToString(), "");
    data.Targets = {{1.5f, -2}, {0, 3}};
    EXPECT_EQ(data.ToString(), "targets: ((1.5, -2),(0, 3))");
    // Without attributes the comma after Scale remains, as in "Scale:0.5,)". Nothing separates the
    // closing bracket from "targets" either.
    data.Object = MagicQteObject::Make({"ring", "img", "x:2", "scale:0.5"});
    EXPECT_EQ(data.ToString(),
              "obj: (Name:ring,Type:img,PosID:,X:2,Y:0,Scale:0.5,)targets: ((1.5, -2),(0, 3))");
}

// Numbers in text forms are plain decimals that the script reader reads back as the same
// float; the shortest form of some would otherwise carry an exponent ("1e+05").
TEST(CommandV1, NumbersPrintInPlainDecimal) {
    // The rows reach both ends of the float range: 3.4028235e38 is the largest finite value, and
    // 1e-45 rounds to the smallest subnormal. 123456.7 is really stored as 123456.703125, yet it
    // must print with only the digits needed to identify it.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {100000.0f, "100000"},
        {0.0001f, "0.0001"},
        {-0.0001f, "-0.0001"},
        {1e20f, "100000000000000000000"},
        {1.5e-7f, "0.00000015"},
        {123456.7f, "123456.7"},
        {3.4028235e38f, "340282350000000000000000000000000000000"},
        {1e-45f, "0.000000000000000000000000000000000000000000001"},
        {0.0f, "0"},
        {2.0f, "2"},
        {1.5f, "1.5"},
    };
    for (const auto& c : cases) {
        // Puts the row's text into any failure message, so both checks below name the value they
        // were testing.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScriptText::FormatFloat(c.value), c.text);
        // The comparison is exact on purpose: a reader that lands on a neighbouring float breaks
        // the round trip, which a tolerance would hide.
        EXPECT_EQ(ScriptText::ReadFloat(c.text), c.value);
    }
    // The same plain form has to come out of whole commands and records, not just out of
    // FormatFloat.
    EXPECT_EQ(Make<WaitCommand>(4, [](auto& c) { c.Seconds = 100000; })->ToString(), "ID : 4 WAIT 100000");
    EXPECT_EQ(Make<WaitCommand>(4, [](auto& c) { c.Seconds = 0.0001f; })->ToString(), "ID : 4 WAIT 0.0001");
    MagicQteData data;
    data.Targets = {{1e6f, 1e-5f}};
    data.Object = MagicQteObject::Make({"ring", "img", "x:2000000", "scale:0.00002"});
    EXPECT_EQ(data.ToString(),
              "obj: (Name:ring,Type:img,PosID:,X:2000000,Y:0,Scale:0.00002,)targets: ((1000000, 0.00001))");
}

TEST(CommandV1, MagicQteObjectArgumentsTheFirstTwoIncluded) {
    // The name itself is offered as key:value too, and the placement takes its keys first.
    MagicQteObject object = MagicQteObject::Make({"x:4", "flip:maybe", "y:oops", "scale:2"});
    // The first argument serves twice: "x:4" is kept whole as the name and also sets x to 4.
    // Values that cannot be read leave the defaults, so "y:oops" gives 0 and "flip:maybe" gives
    // false.
    EXPECT_EQ(object.Name, "x:4");
    EXPECT_EQ(object.Placement.x, 4);
    EXPECT_EQ(object.Placement.y, 0);
    EXPECT_EQ(object.Placement.scale, 2);
    EXPECT_FALSE(object.Flip);
    // Known keys are used up even when their value is unreadable, so flip and y do not turn up
    // here as attributes.
    EXPECT_EQ(object.Attributes.Size(), 0u);
}

// Keeps order and duplicates, so comparing the result with a list checks the sequence of the flags
// as well as their presence.
std::vector<std::string> Names(const std::vector<FlagReset>& flags) {
    std::vector<std::string> out;
    for (const auto& f : flags) out.emplace_back(f.Name);
    return out;
}

TEST(CommandV1, ResetExpressionFlagsInOrder) {
    // This one option also clears the two QTE results, not just the cryptograph flags.
    ResetExpressionCommand cryptograph;
    cryptograph.ResetCryptograph = true;
    EXPECT_EQ(Names(cryptograph.FlagsToReset()),
              (std::vector<std::string>{"SYS_CRYPTOGRAPH_CORRECT", "SYS_CRYPTOGRAPH_TIME_IS_UP",
                                        "SYS_QTE_RESULT", "SYS_QTE_MAGIC_RESULT"}));

    // With all options on, the four names from above stay together in the middle, between the two
    // leading flags and the two closing ones.
    ResetExpressionCommand all;
    all.ResetChoice = all.ResetCryptograph = all.ResetCharacterBranch = true;
    EXPECT_EQ(
        Names(all.FlagsToReset()),
        (std::vector<std::string>{"SYS_GAME_OVER", "SYS_CHOICE_MATCH", "SYS_CRYPTOGRAPH_CORRECT",
                                  "SYS_CRYPTOGRAPH_TIME_IS_UP", "SYS_QTE_RESULT", "SYS_QTE_MAGIC_RESULT",
                                  "SYS_CHARACTER_BRANCH_FAILED", "SYS_PARTNER_FAILURE_DISPLAYED"}));
    EXPECT_TRUE(ResetExpressionCommand().FlagsToReset().empty());

    // Each name becomes "name=value": a name holding "=" would make a statement like "A=1=0".
    std::vector<FlagReset> every(GameOverCommand::ResetFlags.begin(), GameOverCommand::ResetFlags.end());
    // Held in a variable so that begin and end below belong to the same vector; two separate calls
    // could hand back iterators of two different ones.
    auto more = all.FlagsToReset();
    every.insert(every.end(), more.begin(), more.end());
    for (const auto& f : every) {
        EXPECT_EQ(f.Name.find('='), std::string_view::npos) << f.Name;
        // Both sources only ever reset a flag to false.
        EXPECT_FALSE(f.Value) << f.Name;
    }
}

}  // namespace
}  // namespace game
