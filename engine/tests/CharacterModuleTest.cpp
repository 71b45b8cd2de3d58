// The character module's keywords: script fragments parsed by the real parser and applied to a
// working state, the state that results, and the state's text form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "canvas/CanvasManager.h"
#include "data/UserSaveData.h"
#include "engine/CharacterModule.h"
#include "engine/tests/CharacterScript.h"

namespace {

using character_test::CharacterScript;
using character_test::Events;
using character_test::Items;
using character_test::Speaks;
using game::CharacterModule;
using game::SceneState;

// Adds nothing of its own; the parser, the module and the engine come from the base.
class CharacterModuleTest : public CharacterScript {};

// The permanent state holds what stands on the stage after the script, the immediate state the
// queue of events that lead there. An item reads as name, parts in braces, then `x,y,scale` or
// `@position`, then animation, effect and flip. `move a 0,30,2 t=0.5 walk` is a move of half a
// second with an animation on the way, and `anim a bow*2` plays bow twice, where `*0` means
// without end.
TEST_F(CharacterModuleTest, KeywordsWriteTheState) {
    // The two lists can differ a good deal. With a disappear animation, an exit takes the endless
    // walk off the queue and puts `fadeout*1` and `exit a` there; without one, the character
    // leaves the items and no exit event is queued. A move after an endless animation is dropped
    // from both lists. A partial move keeps the rest: from `@stage_left` with scale 2, `y:30`
    // gives 0,30,2, and the named position is lost. Of `bow` with `after:idle`, the item remembers
    // just idle.
    const struct Case {
        const char* name;
        const char* script;
        std::vector<std::string> items;
        std::vector<std::string> events;
    } cases[] = {
        {"BareEntryArguments",
         "@a enter(casual, smile, 100, 0)",
         {"a {expression=smile,style=casual} 100,0,1"},
         {"move a 100,0,1 t=0"}},
        {"EntryWithAppearAnimation",
         "characters_animations(fadein)\n@a enter(casual, smile, 100, 0)",
         {"a {expression=smile,style=casual} 100,0,1"},
         {"move a 100,0,1 t=0", "anim a fadein*1"}},
        {"ReEntryKeepsItsPlaceAndPlaysNoAppear",
         "characters_animations(appear:fadein)\n@a enter()\n@b enter()\n@a enter(formal, y:5)",
         {"a {style=formal} 0,5,1", "b {style=} 0,0,1"},
         {"move a 0,0,1 t=0", "anim a fadein*1", "move b 0,0,1 t=0", "anim b fadein*1", "move a 0,5,1 t=0"}},
        {"EntryAnimAndFlipAreAlsoParts",
         "@a enter(anim:wave, flip:yes, posID:stage_left, tag:x)",
         {"a {anim=wave,flip=yes,style=,tag=x} @stage_left anim=wave~ flip"},
         {"move a @stage_left t=0"}},
        {"ExitWithDisappearAnimation",
         "characters_animations(disappear:fadeout)\n@a enter()\n@a animation(walk)\n@a exit()",
         {},
         {"move a 0,0,1 t=0", "anim a fadeout*1", "exit a"}},
        {"ExitWithoutDisappearAnimation", "@a enter()\n@a exit()", {}, {"move a 0,0,1 t=0"}},
        {"ExitOfAbsentCharacterQueuesNothing", "characters_animations(disappear:fadeout)\n@a exit()", {}, {}},
        {"LoopingAnimationBlocksALaterMove",
         "@a enter()\n@a animation(walk)\n@a change_position(200, 0, time:1)",
         {"a {style=} 0,0,1 anim=walk~"},
         {"move a 0,0,1 t=0", "anim a walk*0"}},
        {"CountedAnimationThenIdle",
         "@a enter()\n@a animation(bow, count:2, after:idle)",
         {"a {style=} 0,0,1 anim=idle"},
         {"move a 0,0,1 t=0", "anim a bow*2", "anim a idle*0"}},
        {"UnreadableCountLoops",
         "@a enter()\n@a animation(jump, count:many)",
         {"a {style=} 0,0,1 anim=jump~"},
         {"move a 0,0,1 t=0", "anim a jump*0"}},
        {"MoveKeepsWhatIsNotGivenAndDropsThePosition",
         "@a enter(posID:stage_left, scale:2)\n@a change_position(y:30, time:0.5, animation:walk)",
         {"a {style=} 0,30,2"},
         {"move a @stage_left t=0", "move a 0,30,2 t=0.5 walk"}},
        {"MoveToANamedPosition",
         "@a enter(casual, smile, 10, 20, 2)\n@a change_position(posID:stage_right, time:abc)",
         {"a {expression=smile,style=casual} @stage_right"},
         {"move a 10,20,2 t=0", "move a @stage_right t=0"}},
        {"PartsActions",
         "@a enter(casual)\n@a change_expression(angry)\n@a change_outfit(formal)\n"
         "@a change_parts(hat:red, bare, mood : calm)\n@a effect(sepia)\n@a flip(true)",
         {"a {expression=angry,hat=red,mood=calm,style=formal} 0,0,1 effect=sepia flip"},
         {"move a 0,0,1 t=0"}},
        {"ActionsWithoutArgumentsChangeNothing",
         "@a enter(casual, smile)\n@a change_expression\n@a change_outfit\n@a effect\n@a flip\n@a animation",
         {"a {expression=smile,style=casual} 0,0,1"},
         {"move a 0,0,1 t=0"}},
        {"UnreadableFlipIsTrue",
         "@a enter()\n@a flip(maybe)",
         {"a {style=} 0,0,1 flip"},
         {"move a 0,0,1 t=0"}},
        {"ActionsOnAbsentCharacterChangeNothing",
         "@a change_expression(x)\n@a animation(walk)\n@a change_position(1, 2, time:1)\n@a to_front()",
         {},
         {}},
        {"ToFrontDrawsInFront",
         "@a enter()\n@b enter()\n@c enter()\n@a to_front()",
         {"b {style=} 0,0,1", "c {style=} 0,0,1", "a {style=} 0,0,1"},
         {"move a 0,0,1 t=0", "move b 0,0,1 t=0", "move c 0,0,1 t=0"}},
        {"ExitCharactersEmptiesTheStage",
         "@a enter()\n@b enter()\nexit_characters()",
         {},
         {"move a 0,0,1 t=0", "move b 0,0,1 t=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneState state;
        // One answer for each command. An action on an absent character is accepted as well; it
        // merely changes nothing.
        for (bool accepted : Apply(c.script, state)) EXPECT_TRUE(accepted);
        auto& s = state.GetPermanent<CharacterModule::CharacterState>();
        EXPECT_EQ(Items(s), c.items);
        EXPECT_EQ(Events(state.GetImmediate<CharacterModule::ImmediateState>()), c.events);
    }
}

TEST_F(CharacterModuleTest, UnknownActionsAndKeywordsAreNotTaken) {
    SceneState state;
    // Refused are an unknown action with and without arguments, and a keyword that belongs to
    // another module.
    EXPECT_EQ(Apply("@a enter()\n@a dance(1)\n@a wave\nbgm(x)", state),
              (std::vector<bool>{true, false, false, false}));
    CharacterModule& m = Module();
    // Handed over directly, without the parser: a name with no action after it is refused too.
    EXPECT_FALSE(m.ApplyCommandToState("character", {"a"}, state, Engine()));
    EXPECT_EQ(Items(state.GetPermanent<CharacterModule::CharacterState>()),
              (std::vector<std::string>{"a {style=} 0,0,1"}));
}

TEST_F(CharacterModuleTest, SpeakRequests) {
    SceneState state;
    // Entering queues a request of its own, `a - 0`, which stops the lip-sync. A bare `speak`
    // gives `a - 1`. The number is 1 when it is missing or can't be read, as with `loud`, and b
    // gets its requests without ever having entered.
    Apply("@a enter()\n@b speak(voice/b1.lvl, 0.5)\n@a speak(voice/a1.lvl)\n@a speak\n@b speak(x, loud)",
          state);
    EXPECT_EQ(
        Speaks(state.GetImmediate<CharacterModule::ImmediateState>()),
        (std::vector<std::string>{"a - 0", "b voice/b1.lvl 0.5", "a voice/a1.lvl 1", "a - 1", "b x 1"}));
}

TEST_F(CharacterModuleTest, StoredVariablesWinOverEntryArgumentsUnlessIgnored) {
    // Stored variables live in the save data under the character's name, a dot and the part, so
    // there must be save data before a flag can be set.
    Game().LoadedSaveData = std::make_shared<game::UserSaveData>();
    auto& flags = Game().LoadedSaveData->Data.StringFlags;
    flags["a.style"] = "formal";

    // `a.style` is stored as formal and therefore beats the casual of the entry, until
    // `ignore_permanent(true)` lets the script's value through. `ignore_permanent` without an
    // argument leaves the setting as it was. In the last row `permanent_var` stores red first, and
    // the entry's `hat:blue` loses to it.
    const struct {
        const char* script;
        std::string item;
    } cases[] = {
        {"@a enter(casual, smile, 100, 0)", "a {expression=smile,style=formal} 100,0,1"},
        {"@a ignore_permanent(true)\n@a enter(casual, smile, 100, 0)",
         "a {expression=smile,style=casual} 100,0,1"},
        {"@a ignore_permanent(ignore:junk)\n@a ignore_permanent(false)\n@a enter(casual)",
         "a {style=formal} 0,0,1"},
        {"@a ignore_permanent(true)\n@a ignore_permanent\n@a enter(casual)", "a {style=casual} 0,0,1"},
        {"@a permanent_var(hat, red)\n@a enter(casual, hat:blue)", "a {hat=red,style=formal} 0,0,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        SceneState state;
        for (bool accepted : Apply(c.script, state)) EXPECT_TRUE(accepted);
        EXPECT_EQ(Items(state.GetPermanent<CharacterModule::CharacterState>()),
                  std::vector<std::string>{c.item});
        // The save data outlives the row, unlike the scene state, which is made anew each time.
        // Without this the stored hat would also still be there for the check further down that
        // `a.hat` is absent.
        flags.erase("a.hat");
    }

    SceneState state;
    Apply("@a ignore_permanent(true)\n@a ignore_permanent(ignore:TRUE)", state);
    // Asked for twice, yet listed once.
    EXPECT_EQ(state.GetPermanent<CharacterModule::CharacterState>().ignorePermanent,
              std::vector<std::string>{"a"});
    // A variable without a value is not stored. For b it is stored although b is not on the stage,
    // and neither command creates an item.
    Apply("@a permanent_var(hat)\n@b permanent_var(mood, calm)", state);
    EXPECT_EQ(flags.count("a.hat"), 0u);
    EXPECT_EQ(flags["b.mood"], "calm");
    EXPECT_TRUE(state.GetPermanent<CharacterModule::CharacterState>().characters.entries.empty());
}

TEST_F(CharacterModuleTest, SwappedSideFlipsOnEntryAndOnFlip) {
    game::CanvasManager::SwapLocationObjectIdList() = {"a"};
    // On the swapped side the stored flip is the opposite of the one asked for: a plain entry
    // gives true, and `flip:true` gives false. The last row shows that another action leaves the
    // flip alone and does not turn it a second time.
    const struct {
        const char* script;
        bool flip;
    } cases[] = {
        {"@a enter()", true},
        {"@a enter(flip:true)", false},
        {"@a enter()\n@a flip", false},
        {"@a enter()\n@a flip(false)", true},
        {"@a enter()\n@a change_expression(x)", true},
    };
    for (const auto& c : cases) {
        SceneState state;
        Apply(c.script, state);
        // `Get` hands back a pointer, so the check for null must come before the flip is read.
        const auto* item = state.GetPermanent<CharacterModule::CharacterState>().characters.Get("a");
        ASSERT_NE(item, nullptr) << c.script;
        EXPECT_EQ(item->flip, c.flip) << c.script;
    }
    SceneState state;
    // For b, who is not swapped, a bare `flip` ends at false just as it does for a. `flip(false)`
    // is different: for a it is stored as true.
    Apply("@b enter()\n@b flip", state);
    EXPECT_FALSE(state.GetPermanent<CharacterModule::CharacterState>().characters.Get("b")->flip);
}

TEST_F(CharacterModuleTest, AvatarStyleWinsOverTheScript) {
    // The hook is asked by character name and has a style for hero alone. That style replaces both
    // the casual of the entry and the later formal, while `hat:red` passes through, since just the
    // style is overridden. For mia the script's own style stands.
    CharacterModule::OverridePlayerStyle() = [](std::string_view name) {
        return name == "hero" ? std::string("avatar_3") : std::string();
    };
    SceneState state;
    Apply("@hero enter(casual)\n@hero change_outfit(formal)\n@hero change_parts(hat:red)\n@mia enter(casual)",
          state);
    EXPECT_EQ(Items(state.GetPermanent<CharacterModule::CharacterState>()),
              (std::vector<std::string>{"hero {hat=red,style=avatar_3} 0,0,1", "mia {style=casual} 0,0,1"}));
}

TEST_F(CharacterModuleTest, StateTextRoundTrips) {
    SceneState state;
    // b enters, moves and exits, so it is missing from the items while its events stay in the
    // queue. The text must carry both halves, along with the two stage animations and the list of
    // ignored names.
    Apply(
        "characters_animations(appear:fadein, disappear:fadeout)\n@a enter(casual, smile, 100, 0, "
        "anim:idle)\n"
        "@a ignore_permanent(true)\n@b enter(posID:stage_left)\n@b effect(sepia)\n@b flip(true)\n"
        "@a animation(bow, count:2)\n@b change_position(5, 6, 0.5, time:1.5, animation:walk)\n@a "
        "speak(v.lvl, 2)\n"
        "@b exit()",
        state);
    const std::string text = state.ToJson();

    SceneState read;
    Module().StateFromJSON(text, read);
    auto& s = read.GetPermanent<CharacterModule::CharacterState>();
    EXPECT_EQ(Items(s), Items(state.GetPermanent<CharacterModule::CharacterState>()));
    EXPECT_EQ(s.appearAnim, "fadein");
    EXPECT_EQ(s.disappearAnim, "fadeout");
    EXPECT_EQ(s.ignorePermanent, std::vector<std::string>{"a"});
    const auto& i = read.GetImmediate<CharacterModule::ImmediateState>();
    // The order across characters is kept as well, not just the order within one: the events of a
    // and b stand interleaved as the script gave them.
    EXPECT_EQ(Events(i),
              (std::vector<std::string>{"move a 100,0,1 t=0", "anim a fadein*1", "move b @stage_left t=0",
                                        "anim b fadein*1", "anim a bow*2", "move b 5,6,0.5 t=1.5 walk",
                                        "anim b fadeout*1", "exit b"}));
    // The literal list above pins the content, and this ties it to the state the text was written
    // from.
    EXPECT_EQ(Events(i), Events(state.GetImmediate<CharacterModule::ImmediateState>()));
    EXPECT_EQ(Speaks(i), (std::vector<std::string>{"a - 0", "b - 0", "a v.lvl 2"}));
    // Writing the state that was read gives the same text to the last character, so saving and
    // loading again and again can't drift.
    EXPECT_EQ(read.ToJson(), text);

    // A broken text leaves the state as it was.
    SceneState kept;
    Apply("@c enter()", kept);
    // The number 7 stands where the characters belong. The queue survives too, although its own
    // part of the text holds an empty list, so a broken text is not taken over in part.
    Module().StateFromJSON(R"({"permanent":{"characters":{"characters":7}},"immediate":{"characters":[]}})",
                           kept);
    EXPECT_EQ(Items(kept.GetPermanent<CharacterModule::CharacterState>()),
              (std::vector<std::string>{"c {style=} 0,0,1"}));
    EXPECT_EQ(Events(kept.GetImmediate<CharacterModule::ImmediateState>()),
              (std::vector<std::string>{"move c 0,0,1 t=0"}));
}

TEST_F(CharacterModuleTest, EventQueries) {
    SceneState state;
    Apply(
        "characters_animations(disappear:out)\n@a enter()\n@b enter()\n@a animation(bow, count:1)\n@b "
        "exit()\n"
        "@a change_position(1, 1, time:1)",
        state);
    const auto& i = state.GetImmediate<CharacterModule::ImmediateState>();
    // Each character is named once, in the order of first events, however many events it has. b is
    // still listed although it has left.
    EXPECT_EQ(i.GetEventTargets(), (std::vector<std::string>{"a", "b"}));
    std::vector<std::string> reversed;
    // Newest first, and without the events of b that lie between. The move was queued here because
    // bow has a count; after an endless animation it would have been dropped.
    for (const auto& e : i.GetEventsR("a")) reversed.push_back(character_test::Describe(*e));
    EXPECT_EQ(reversed, (std::vector<std::string>{"move a 1,1,1 t=1", "anim a bow*1", "move a 0,0,1 t=0"}));
    EXPECT_TRUE(i.HasEventOfType<CharacterModule::ExitEvent>("b"));
    EXPECT_FALSE(i.HasEventOfType<CharacterModule::ExitEvent>("a"));
    EXPECT_FALSE(i.HasEventOfType<CharacterModule::Event>("a"));  // exactly that kind
    // A counted animation is not a looping one: bow and the disappear animation play once each.
    EXPECT_FALSE(i.HasLoopingEvent("a"));
    EXPECT_FALSE(i.HasLoopingEvent("b"));
}

}  // namespace
