// The background module: its keywords in the scene state, and the picture, its fades and the
// background camera's effect on the live stage.
#include <gtest/gtest.h>

#include <string>

#include "engine/BackgroundModule.h"
#include "engine/tests/ModuleStage.h"
#include "platform/render/GreyScale.h"
#include "platform/render/Sepia.h"

using game::BackgroundImage;
using game::BackgroundModule;
using game::BackgroundState;
using game::BackgroundTransition;
using game::SceneState;

namespace {

// An image without a node prints as "-" and an empty node prints as nothing, so the tables can
// tell "background" from "background()". A variable without a value also prints as "-". Variables
// come out in the order of the container, not of the script: setting lamp and then door gives
// "door=- lamp=on".
std::string Image(const BackgroundImage& image) {
    std::string out = image.node ? *image.node : "-";
    for (const auto& [key, value] : image.vars) out += " " + key + "=" + value.value_or("-");
    return out;
}

// The module's parts of a state in one line: "image | effect | fade time | from > to @ time".
std::string Describe(SceneState& state) {
    const BackgroundState& bg = state.GetPermanent<BackgroundState>();
    std::string out = Image(bg.image) + " | " + bg.effect.value_or("-") + " | " + std::to_string(bg.fadeTime);
    // The fade part is added only when the step recorded one, so an expected text without ">" also
    // checks that no fade was written.
    if (const auto* t = state.immediate.Find<BackgroundTransition>(); t && t->fade)
        out +=
            " | " + Image(t->fade->from) + " > " + Image(t->fade->to) + " @ " + std::to_string(t->fade->time);
    return out;
}

// Builds on the module stage with three pictures to show and one background module. Tests either
// run a script into the state and compare its text, or apply it and look at the object
// "background".
class BackgroundModuleTest : public engine_test::ModuleStage {
protected:
    void SetUp() override {
        ModuleStage::SetUp();
        ASSERT_TRUE(LoadCanvas(R"(<image name="room" w="4" h="4"/><image name="street" w="4" h="4"/>
                                  <image name="chair" w="1" h="1"/>)"));
        module = &AddModule<BackgroundModule>();
    }

    // The background object's node and its brightness (red of its colour), or "none".
    static std::string Shown() {
        // Red stands for the whole brightness, since the fade dims the picture through its colour.
        // Rounding to one decimal absorbs a frame more or less: 1/30 still prints as 0.0.
        Entity* e = Manager::FindObject("background");
        if (!e) return "none";
        char brightness[16];
        std::snprintf(brightness, sizeof brightness, "%.1f", e->Color.r);
        return e->Type.value_or("?") + " " + brightness;
    }

    BackgroundModule* module = nullptr;
};

}  // namespace

TEST_F(BackgroundModuleTest, KeywordsWriteTheState) {
    // These rows stop at the scene state. A fade is recorded only if the fade time is set before
    // the picture changes, and a time that is not a number, such as "soon", falls back to 0.
    const struct {
        const char* script;
        const char* state;
    } cases[] = {
        {"background(room)", "room | - | 0.000000"},
        {"background()", " | - | 0.000000"},
        {"background", "- | - | 0.000000"},
        {"background_effect(sepia)\nbackground_effect", "- | - | 0.000000"},
        {"background_effect(Sepia)", "- | Sepia | 0.000000"},
        {"background_fade_time(1.5)", "- | - | 1.500000"},
        {"background_fade_time(1.5)\nbackground_fade_time(soon)", "- | - | 0.000000"},
        {"background(room)\nbackground_set_var(lamp, on)\nbackground_set_var(door)\nbackground_set_var(, x)",
         "room door=- lamp=on | - | 0.000000"},
        // Variables belong to the picture: a new picture starts without them.
        {"background(room)\nbackground_set_var(lamp, on)\nbackground(street)", "street | - | 0.000000"},
        {"background_fade_time(1)\nbackground(room)", "room | - | 1.000000 | - > room @ 1.000000"},
        {"background(room)\nbackground_set_var(lamp, on)\nbackground_fade_time(2)\nbackground(street)",
         "street | - | 2.000000 | room lamp=on > street @ 2.000000"},
        // The same picture again does not fade, but drops its variables.
        {"background(room)\nbackground_set_var(lamp, on)\nbackground_fade_time(2)\nbackground(room)",
         "room | - | 2.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Without the reset a fade time or picture from one row would leak into the next and add a
        // fade there.
        game::SceneStateManager::ResetState();
        EXPECT_TRUE(Run(c.script).empty());
        EXPECT_EQ(Describe(State()), c.state);
    }
    // Run hands back the names of the commands that no module took. "backgrounds" among them shows
    // that a keyword must match whole, not just by its beginning.
    EXPECT_EQ(Run("bgm(x)\nbackgrounds(room)"), (std::vector<std::string>{"bgm", "backgrounds"}));
}

TEST_F(BackgroundModuleTest, StateTextRoundTrip) {
    // The script fills what Describe prints: an effect, a fade time, a fade, and a picture faded
    // from that has one variable with a value and one without. The missing value must come back as
    // missing, not as an empty text.
    Run("background(room)\nbackground_set_var(lamp, on)\nbackground_set_var(door)\nbackground_effect(gray)\n"
        "background_fade_time(2)\nbackground(street)\nbackground_set_var(sign, lit)");
    const std::string before = Describe(State());
    SceneState copy;
    // The text is read into a fresh state, so nothing can match merely because it was there
    // before.
    module->StateFromJSON(State().ToJson(), copy);
    EXPECT_EQ(Describe(copy), before);
}

TEST_F(BackgroundModuleTest, ChangeWithoutFadeTimeSwitchesAtOnceBehindEverything) {
    // The prop is added before the background, so finding "background" first in the ids below
    // shows that it is put behind existing objects and not appended.
    Manager::AddObject("prop", "chair");
    Apply("background(room)\nbackground_set_var(lamp, on)");
    EXPECT_EQ(Shown(), "room 1.0");
    EXPECT_EQ(ObjectIds(), (std::vector<std::string>{"background", "prop"}));
    EXPECT_EQ(Manager::FindObject("background")->GetVar("lamp"), "on");
    EXPECT_TRUE(module->IsReady());

    // Only variables change here, so they must reach the picture already shown. A variable without
    // a value arrives on the object as an empty text.
    Apply("background_set_var(lamp, off)\nbackground_set_var(door)");
    EXPECT_EQ(Manager::FindObject("background")->GetVar("lamp"), "off");
    EXPECT_EQ(Manager::FindObject("background")->GetVar("door"), "");

    // The new picture must not inherit the lamp of the old one: the variable is absent, which
    // differs from being empty.
    Apply("background(street)");
    EXPECT_EQ(Shown(), "street 1.0");
    EXPECT_EQ(Manager::FindObject("background")->GetVar("lamp"), std::nullopt);
    Apply("background");
    EXPECT_EQ(Shown(), "none");
}

TEST_F(BackgroundModuleTest, PresentingTheSameStateAgainChangesNothing) {
    Apply("background(room)\nbackground_set_var(lamp, on)\nbackground_effect(sepia)");
    // The pointer is kept to catch a module that removes the object and builds an equal one.
    Entity* shown = Manager::FindObject("background");
    // The stage is changed behind the module's back, while the scene state stays as it was.
    // Presenting that state again at the wait point must not write it over these changes;
    // otherwise the white colour, "on" and the sepia effect would return.
    Manager::SetColor("background", {1, 0, 0, 1});
    Manager::SetObjectVar("background", "lamp", "broken");
    manager->EffectOn(Kind::BACKGROUND, game::CameraManager::CameraEffect::NORMAL, true);
    WaitPoint();
    EXPECT_EQ(Manager::FindObject("background"), shown);
    EXPECT_EQ(shown->Color, (platform::render::Color{1, 0, 0, 1}));
    EXPECT_EQ(shown->GetVar("lamp"), "broken");
    EXPECT_FALSE(Cam(Kind::BACKGROUND).GetGameObject().GetComponent<platform::render::Sepia>()->Enabled());
}

TEST_F(BackgroundModuleTest, FadeDimsTheOldPictureThenBringsUpTheNewOne) {
    Apply("background(street)");
    Apply("background_fade_time(1)\nbackground(room)\nbackground_set_var(lamp, on)");
    EXPECT_EQ(Shown(), "street 1.0");
    EXPECT_FALSE(module->IsReady());
    const struct {
        int frames;
        const char* shown;
        bool ready;
    } timeline[] = {{15, "street 0.5", false},
                    {14, "street 0.0", false},
                    {2, "room 0.0", false},
                    {15, "room 0.5", false},
                    {16, "room 1.0", true}};
    // The counts add up to frames 15, 29, 31, 46 and 62. At 60 frames a second, a fade time of 1
    // gives each half 30 frames: at frame 15 the old picture is at 0.5, at 29 it is at about 0.03,
    // and by 31 the new one has taken its place.
    for (const auto& t : timeline) {
        Frames(t.frames);
        EXPECT_EQ(Shown(), t.shown);
        EXPECT_EQ(module->IsReady(), t.ready);
    }
    EXPECT_EQ(Manager::FindObject("background")->GetVar("lamp"), "on");
}

TEST_F(BackgroundModuleTest, FirstPictureWithFadeOnlyLightsUp) {
    Apply("background_fade_time(1)\nbackground(room)\nbackground_set_var(lamp, on)");
    // With no old picture there is nothing to dim, so the new one stands there dark at once and
    // needs just the second half of the fade time: 0.5 after 15 frames, full after 31.
    EXPECT_EQ(Shown(), "room 0.0");
    EXPECT_EQ(Manager::FindObject("background")->GetVar("lamp"), "on");
    Frames(15);
    EXPECT_EQ(Shown(), "room 0.5");
    Frames(16);
    EXPECT_EQ(Shown(), "room 1.0");
    EXPECT_TRUE(module->IsReady());
}

TEST_F(BackgroundModuleTest, FadeEndsOnThePictureTheStepEndedWith) {
    Apply("background(street)");
    // The fade to room is recorded with time 1, then chair replaces room with no fade time. The
    // recorded fade still plays, starting from street, but must bring up chair, the picture in the
    // final state.
    Apply("background_fade_time(1)\nbackground(room)\nbackground_fade_time(0)\nbackground(chair)");
    EXPECT_EQ(Shown(), "street 1.0");
    Frames(62);
    EXPECT_EQ(Shown(), "chair 1.0");
    EXPECT_TRUE(module->IsReady());
}

TEST_F(BackgroundModuleTest, ForceEndsOrStopsTheFade) {
    for (bool finish : {true, false}) {
        SCOPED_TRACE(finish);
        game::SceneStateManager::ReapplyState(engine);
        // Room is set without a fade and street with one, so the fade starts from room although
        // both come in the same step.
        Apply("background_fade_time(0)\nbackground(room)\nbackground_fade_time(1)\nbackground(street)");
        Frames(15);
        ASSERT_EQ(Shown(), "room 0.5");
        module->Force(finish);
        Manager::ApplyLoad();
        EXPECT_TRUE(module->IsReady());
        // After 15 of 60 frames, 40 more would leave a running fade at frame 55, with street at
        // about 0.8. Neither expected text allows that, so both outcomes prove that the fade has
        // stopped.
        Frames(40);
        EXPECT_EQ(Shown(), finish ? "street 1.0" : "room 0.5");
        Apply("background()");
    }
}

TEST_F(BackgroundModuleTest, EffectGoesToTheBackgroundCamera) {
    using platform::render::GreyScale;
    using platform::render::Sepia;
    // Both names are joined, so two effects enabled together would show as "greysepia" and fail
    // the comparison.
    auto effects = [this] {
        auto& o = Cam(Kind::BACKGROUND).GetGameObject();
        return std::string(o.GetComponent<GreyScale>()->Enabled() ? "grey" : "") +
               (o.GetComponent<Sepia>()->Enabled() ? "sepia" : "");
    };
    const struct {
        const char* script;
        const char* effects;
    } steps[] = {
        {"background_effect(SePiA)", "sepia"},
        {"background_effect(gray)", "grey"},
        {"background_effect(blur)", "grey"},  // no such effect: the camera keeps its own
        {"background_effect()", ""},
        {"background_effect(sepia)", "sepia"},
        {"background_effect", ""},
    };
    // The rows build on each other without a reset: "blur" expects grey because the row before it
    // switched grey on. Case does not matter in effect names, and both the empty and the missing
    // argument clear the effect.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.script);
        Apply(s.script);
        EXPECT_EQ(effects(), s.effects);
    }
}
