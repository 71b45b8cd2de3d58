// The canvas module: its keywords in the scene state, and the named objects it creates, updates,
// reorders, fades and removes on the live canvas.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/CanvasModule.h"
#include "engine/tests/ModuleStage.h"
#include "platform/skeleton/Skeleton.h"

using game::CanvasItem;
using game::CanvasModule;
using game::CanvasState;
using game::SceneState;

namespace {

// The items back to front: "key=node @place anim:name(* looping) fade removed var=value".
std::string Describe(SceneState& state) {
    // A field at its default prints nothing, so a plain box named a is just `a=box` and the tests
    // can compare the whole text.
    std::string out;
    for (const auto& [key, item] : state.GetPermanent<CanvasState>().items.entries) {
        if (!out.empty()) out += " | ";
        out += key + "=" + item.node.value_or("-");
        const auto& p = item.placement;
        char place[64];
        // %g drops trailing zeros: 10, 20 and scale 2 print as ` @10,20 x2`.
        std::snprintf(place, sizeof place, " @%g,%g x%g", p.x, p.y, p.scale);
        // A named position wins, and the numbers then stay out of the text. Without a name they
        // show once one of them differs from 0, 0 and scale 1.
        if (p.posID)
            out += " @" + *p.posID;
        else if (p.x != 0 || p.y != 0 || p.scale != 1)
            out += place;
        if (item.anim) out += " anim:" + *item.anim + (item.loop ? "*" : "");
        if (item.effect) out += " effect:" + *item.effect;
        if (item.fade) out += " fade";
        if (item.removed) out += " removed";
        for (const auto& [k, v] : item.vars) out += " " + k + "=" + v;
    }
    return out;
}

// The stage with one canvas module on it. `Run` only writes commands into the working state;
// `Apply` and `WaitPoint` also bring it to the canvas, after which the tests compare `State()`,
// `Applied()` and the live objects.
class CanvasModuleTest : public engine_test::ModuleStage {
protected:
    void SetUp() override {
        ModuleStage::SetUp();
        module = &AddModule<CanvasModule>();
    }
    // Tests that look at the state alone do without these nodes, since a keyword is stored even
    // when no canvas is loaded. A failed ASSERT here leaves this helper and not the test that
    // called it.
    void LoadProps() {
        ASSERT_TRUE(LoadCanvas(R"(<image name="box" w="2" h="2"/><image name="ball" w="1" h="1"/>)"));
    }
    // -1 lies outside the range of an alpha, so a missing object can't pass for a fully
    // transparent one.
    static float Alpha(const std::string& id) {
        Entity* e = Manager::FindObject(id);
        return e ? e->Color.a : -1;
    }

    CanvasModule* module = nullptr;
};

}  // namespace

TEST_F(CanvasModuleTest, KeywordsWriteTheState) {
    // Some rows need a second look. Without a name the node serves as the key. Adding a again
    // keeps its place in the list, while adding it with no node drops it. `canvas_reorder(c, a)`
    // moves a to just in front of c, so a, b, c becomes b, c, a. An animation loops unless a third
    // argument is given that isn't true: both `false` and `xyz` play it once. A removal marks the
    // item and leaves it in the list until it is presented, and a fade once asked for survives a
    // second removal without one.
    const struct {
        const char* script;
        const char* items;
    } cases[] = {
        {"canvas_add(type:box)", "box=box"},
        {"canvas_add(a, box, 10, 20, 2, true)", "a=box @10,20 x2 fade"},
        {"canvas_add(a, box, posID:left, anim:spin, color:red, fade: FALSE )",
         "a=box @left anim:spin* color=red"},
        {"canvas_add(a, box)\ncanvas_add(b, box)\ncanvas_add(a, ball)", "a=ball | b=box"},
        {"canvas_add(a, box)\ncanvas_add(name:a)", ""},
        {"canvas_add(a, box)\ncanvas_add(a, box, fade:maybe)", "a=box"},  // the bad line is not stored
        {"canvas_add(a, box)\ncanvas_add(b, box)\ncanvas_clear", ""},
        {"canvas_add(a, box)\ncanvas_set_var(a, color:red, big, size: 3)\ncanvas_set_var(zz, color:blue)\n"
         "canvas_set_var(a)",
         "a=box color=red size=3"},
        {"canvas_add(a, box)\ncanvas_add(b, box)\ncanvas_add(c, box)\ncanvas_reorder(c, a)",
         "b=box | c=box | a=box"},
        {"canvas_add(a, box)\ncanvas_add(b, box)\ncanvas_add(c, box)\ncanvas_reorder(a, b)",
         "a=box | b=box | c=box"},
        {"canvas_add(a, box)\ncanvas_add(b, box)\ncanvas_add(c, box)\ncanvas_reorder(back:c)",
         "c=box | a=box | b=box"},
        {"canvas_add(a, box)\ncanvas_add(b, box)\ncanvas_add(c, box)\ncanvas_reorder(front:a)",
         "b=box | c=box | a=box"},
        {"canvas_add(a, box)\ncanvas_animation(a, walk)", "a=box anim:walk*"},
        {"canvas_add(a, box)\ncanvas_animation(a, walk, false)", "a=box anim:walk"},
        {"canvas_add(a, box)\ncanvas_animation(a, walk, xyz)", "a=box anim:walk"},
        {"canvas_add(a, box)\ncanvas_animation(a)\ncanvas_animation(zz, walk)", "a=box"},
        {"canvas_add(a, box)\ncanvas_remove(a)", "a=box removed"},
        {"canvas_add(a, box)\ncanvas_remove(a, true)", "a=box fade removed"},
        {"canvas_add(a, box)\ncanvas_remove(a, fade:TRUE)", "a=box fade removed"},
        {"canvas_add(a, box)\ncanvas_remove(a, fade:yes)", "a=box removed"},
        {"canvas_add(a, box)\ncanvas_remove(a, true)\ncanvas_remove(a)", "a=box fade removed"},
        {"canvas_add(a, box)\ncanvas_remove(zz, true)\ncanvas_remove()", "a=box"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // The rows share one stage, so without the reset the item `box=box` of the first row would
        // still stand before `a=box` in the second.
        game::SceneStateManager::ResetState();
        // `Run` returns the keywords that were not taken. An empty list means the keyword was
        // recognised, not that its arguments were good: the row with `fade:maybe` passes here too
        // and is caught by the log check after the loop.
        EXPECT_TRUE(Run(c.script).empty());
        EXPECT_EQ(Describe(State()), c.items);
    }
    EXPECT_TRUE(Log().Contains("fade must be true or false, not \"maybe\"", platform::log::LogType::Error));
    EXPECT_TRUE(Log().Contains("fade must be true or false, not \"yes\"", platform::log::LogType::Error));
    // Keywords must match in full; sharing the start `canvas` is not enough.
    EXPECT_EQ(Run("canvas(a)\ncanvas_move(a)"), (std::vector<std::string>{"canvas", "canvas_move"}));
}

TEST_F(CanvasModuleTest, StateTextRoundTrip) {
    Run("canvas_add(a, box, 10, 20, 2, true, color:red)\ncanvas_add(b, ball, posID:left, anim:spin)\n"
        "canvas_remove(b, true)");
    // None of the scripts here writes an effect, so it is set by hand. With it, a and b together
    // fill each field that `Describe` prints, and a field lost in the text form would show up in
    // the comparison.
    State().GetPermanent<CanvasState>().items.Get("a")->effect = "sepia";
    const std::string before = Describe(State());
    SceneState copy;
    module->StateFromJSON(State().ToJson(), copy);
    EXPECT_EQ(Describe(copy), before);
}

TEST_F(CanvasModuleTest, ItemsBecomeObjectsAndTheSameStateChangesNothing) {
    LoadProps();
    Apply("canvas_add(a, box, 10, 20, 2, color:red)\ncanvas_add(type:ball)");
    EXPECT_EQ(ObjectIds(), (std::vector<std::string>{"a", "ball"}));
    // The reference is kept through the steps below, so comparing addresses later tells an updated
    // object from one that was made anew.
    Entity& a = *Manager::FindObject("a");
    EXPECT_EQ(a.Type, "box");
    EXPECT_EQ(a.GetPos(), glm::vec2(10, 20));
    EXPECT_EQ(a.GetScale(), 2);
    EXPECT_EQ(a.GetVar("color"), "red");

    // The object is changed behind the module's back. The wait point that follows brings an
    // unchanged state, so the module has no difference to carry out and both foreign values stay.
    Manager::SetPos("a", glm::vec2(0, 0));
    Manager::SetObjectVar("a", "color", "green");
    WaitPoint();
    EXPECT_EQ(Manager::FindObject("a"), &a);
    EXPECT_EQ(a.GetPos(), glm::vec2(0, 0));
    EXPECT_EQ(a.GetVar("color"), "green");

    // Now the state itself differs from the applied one, and the new values replace those set by
    // hand: 0, 0 becomes 30, 40 and green becomes blue, still on the same object.
    Apply("canvas_add(a, box, 30, 40, color:blue)\ncanvas_set_var(ball, size:big)");
    EXPECT_EQ(Manager::FindObject("a"), &a);
    EXPECT_EQ(a.GetPos(), glm::vec2(30, 40));
    EXPECT_EQ(a.GetVar("color"), "blue");
    EXPECT_EQ(Manager::FindObject("ball")->GetVar("size"), "big");

    Apply("canvas_clear");
    EXPECT_TRUE(ObjectIds().empty());
    EXPECT_TRUE(Applied().GetPermanent<CanvasState>().items.entries.empty());
}

TEST_F(CanvasModuleTest, FadesInAndOutOverAFifthOfASecond) {
    LoadProps();
    Apply("canvas_add(a, box, fade:true)");
    // The object starts out transparent before a frame has run; otherwise it would flash at full
    // strength first.
    EXPECT_EQ(Alpha("a"), 0);
    EXPECT_FALSE(module->IsReady());
    EXPECT_FALSE(State().GetPermanent<CanvasState>().items.Get("a")->fade);  // fades once
    // At 60 frames a second the fade takes 12 frames, so 6 of them lead to an alpha of 0.5.
    Frames(6);
    EXPECT_NEAR(Alpha("a"), 0.5f, 0.01f);
    // 13 frames in all, one more than the fade needs, so rounding in the summed frame times can't
    // leave it unfinished.
    Frames(7);
    EXPECT_EQ(Alpha("a"), 1);
    EXPECT_TRUE(module->IsReady());
    EXPECT_TRUE(module->Fades().empty());

    Apply("canvas_remove(a, true)");
    // The item leaves the state at the wait point, but its object lives on until the fade ends.
    // From here on the module's own list of fades keeps track of it.
    EXPECT_EQ(Describe(State()), "");
    EXPECT_EQ(Alpha("a"), 1);
    EXPECT_FALSE(module->IsReady());
    Frames(6);
    EXPECT_NEAR(Alpha("a"), 0.5f, 0.01f);
    Frames(7);
    EXPECT_TRUE(ObjectIds().empty());
    EXPECT_TRUE(module->IsReady());
}

TEST_F(CanvasModuleTest, RemovalWithFadeTurnsAFadeInAround) {
    LoadProps();
    Apply("canvas_add(a, box, fade:true)");
    // 3 of 12 frames, so the fade-in is about a quarter done when the removal arrives.
    Frames(3);
    Apply("canvas_remove(a, fade:true)");
    // The fade-out replaces the fade-in and begins at full alpha, not at the value reached so far.
    // Were both to run, they would write the same alpha against each other.
    EXPECT_EQ(Alpha("a"), 1);
    Frames(13);
    EXPECT_TRUE(ObjectIds().empty());
    EXPECT_TRUE(module->Fades().empty());
}

TEST_F(CanvasModuleTest, ObjectAddedBackWhileFadingOutStays) {
    LoadProps();
    Apply("canvas_add(a, box)");
    Apply("canvas_remove(a, true)");
    Frames(3);
    Apply("canvas_add(a, box)");
    EXPECT_TRUE(module->IsReady());
    // Longer than the 12 frames of a fade. A fade-out left running would have taken the object
    // away by now.
    Frames(20);
    EXPECT_EQ(ObjectIds(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Alpha("a"), 1);
}

TEST_F(CanvasModuleTest, ForceEndsEveryFade) {
    LoadProps();
    Apply("canvas_add(a, box)");
    Apply("canvas_remove(a, true)\ncanvas_add(b, box, fade:true)");
    Frames(3);
    // After 3 frames both fades are under way. Forcing takes each to its own end: a is removed and
    // b stands at full alpha.
    module->Force(false);
    EXPECT_TRUE(module->IsReady());
    EXPECT_EQ(ObjectIds(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(Alpha("b"), 1);
}

TEST_F(CanvasModuleTest, RemovalsAndAdditionsOfOneStepShowTogether) {
    LoadProps();
    Apply("canvas_add(a, box)\ncanvas_add(b, ball)");
    // Added and removed before the wait point: made and taken away at once, and gone from the
    // state as a removal of a shown item is.
    Apply("canvas_remove(a)\ncanvas_add(c, box)\ncanvas_add(d, ball)\ncanvas_remove(d)");
    EXPECT_EQ(ObjectIds(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Describe(State()), "b=ball | c=box");
    EXPECT_EQ(Describe(Applied()), "b=ball | c=box");
    // One more wait point without commands shows that nothing comes back, neither the removed a
    // nor the short-lived d.
    WaitPoint();
    EXPECT_EQ(Describe(State()), "b=ball | c=box");
    EXPECT_EQ(Describe(Applied()), "b=ball | c=box");
    EXPECT_EQ(ObjectIds(), (std::vector<std::string>{"b", "c"}));
}

TEST_F(CanvasModuleTest, DrawingOrderFollowsTheList) {
    LoadProps();
    Apply("canvas_add(a, box)\ncanvas_add(b, box)\ncanvas_add(c, box)");
    // The steps build on one another: a b c, then b c a, a b c, b c a and c a b. In the last one
    // the pair moves b in front of a, which gives c a b, and c is then at the back already.
    const struct {
        const char* script;
        std::vector<std::string> order;
    } steps[] = {
        {"canvas_reorder(c, a)", {"b", "c", "a"}},
        {"canvas_reorder(back:a)", {"a", "b", "c"}},
        {"canvas_reorder(front:a)", {"b", "c", "a"}},
        {"canvas_reorder(before:a, after:b, back:c)", {"c", "a", "b"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.script);
        Apply(s.script);
        EXPECT_EQ(ObjectIds(), s.order);
    }
    // A new node for a re-creates its object, which the canvas puts in front: the whole order
    // is restored.
    Apply("canvas_add(a, ball)");
    ASSERT_NE(Manager::FindObject("a"), nullptr);
    EXPECT_EQ(Manager::FindObject("a")->Type, "ball");
    EXPECT_EQ(ObjectIds(), (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(CanvasModuleTest, AnimationPlaysWithoutEndOrOnce) {
    const std::string dir = std::string(SORVANE_SOURCE_DIR) + "/content/demo/chara/";
    for (const char* f : {"mia_ske.json", "mia_tex.json", "mia_tex.png"}) {
        std::ifstream in(dir + f, std::ios::binary);
        // The demo files are copied in under the `chara/` path that the node definition below
        // refers to.
        Put(std::string("chara/") + f,
            std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    ASSERT_TRUE(
        LoadCanvas(R"(<dragonbones name="mia" path="chara/mia_ske.json" armature="mia" animation="idle"/>)"));
    // Name and play count of the one playing animation.
    auto playing = [] {
        // The armature may sit on a child, so the whole object tree is walked. `wavex0 ` is the
        // name, an x, the play count and a space; count 0 plays without end, and a second
        // animation playing at the same time would add a second word and fail the comparison.
        std::string out;
        Manager::FindObject("m")->ForEach([&out](Object& o) {
            if (!o.Armature) return;
            for (platform::skeleton::AnimationState* s : o.Armature->States())
                if (s->IsPlaying()) out += s->Name() + "x" + std::to_string(s->PlayTimes()) + " ";
        });
        return out;
    };
    const struct {
        const char* script;
        const char* playing;
    } steps[] = {
        {"canvas_add(m, mia, anim:wave)", "wavex0 "},
        {"canvas_animation(m, wave, false)", "wavex1 "},
        {"canvas_animation(m, idle)", "idlex0 "},
        {"canvas_animation(m, speak_min, xyz)", "speak_minx1 "},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.script);
        Apply(s.script);
        EXPECT_EQ(playing(), s.playing);
    }
}
