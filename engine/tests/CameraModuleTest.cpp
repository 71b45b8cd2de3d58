// The camera module: its keywords in the scene state, jumps, eased moves and followed canvas
// positions of the canvas camera, and the colour effects of the stage cameras.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/CameraModule.h"
#include "engine/tests/ModuleStage.h"
#include "platform/render/GreyScale.h"
#include "platform/render/Sepia.h"

using game::CameraModule;
using game::CameraMove;
using game::CameraState;
using game::ModulePlacement;
using game::SceneState;

namespace {

// %g drops trailing zeros, so the tables can say "100,50 x1". A placement without a position name
// prints "-" in front.
std::string Place(const ModulePlacement& p) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %g,%g x%g", p.posID ? p.posID->c_str() : "-", p.x, p.y, p.scale);
    return text;
}

// "placement | camera effect | from > to @ time ease".
std::string Describe(SceneState& state) {
    const CameraState& c = state.GetPermanent<CameraState>();
    std::string out = Place(c.placement) + " | " + c.camera.value_or("-") + " " + c.effect.value_or("-");
    // The move is looked up among the immediate parts and printed only if present, so a row
    // without ">" also checks that the command is a jump.
    if (const auto* m = state.immediate.Find<CameraMove>(); m && m->move) {
        char time[32];
        std::snprintf(time, sizeof time, "%g", m->move->time);
        out += " | " + Place(m->move->from) + " > " + Place(m->move->to) + " @ " + time + " " +
               m->move->ease.value_or("-");
    }
    return out;
}

// Provides the stage, one small picture that can serve as a named position, and the camera module.
// Some tests compare the state as text, the others compare the canvas camera or the effects on the
// stage cameras.
class CameraModuleTest : public engine_test::ModuleStage {
protected:
    void SetUp() override {
        ModuleStage::SetUp();
        ASSERT_TRUE(LoadCanvas(R"(<image name="mark" w="1" h="1"/>)"));
        module = &AddModule<CameraModule>();
    }

    // The canvas camera as "x,y x scale", to two decimals.
    static std::string Camera() {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f,%.2f x%.2f", Manager::CameraPos().x, Manager::CameraPos().y,
                      Manager::CameraScale());
        return text;
    }
    // The camera position is the placement multiplied by its scale, so 100,50 at scale 2 becomes
    // 200,100. Expectations for named positions go through this, as their placement is computed
    // and not written out.
    static std::string At(const ModulePlacement& p) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f,%.2f x%.2f", p.x * p.scale, p.y * p.scale, p.scale);
        return text;
    }
    // "grey"/"sepia" on the camera of that kind.
    std::string Effects(Kind kind) {
        // Joining the two names makes a camera with both effects enabled stand out as "greysepia".
        auto& o = Cam(kind).GetGameObject();
        return std::string(o.GetComponent<platform::render::GreyScale>()->Enabled() ? "grey" : "") +
               (o.GetComponent<platform::render::Sepia>()->Enabled() ? "sepia" : "");
    }

    CameraModule* module = nullptr;
};

}  // namespace

TEST_F(CameraModuleTest, KeywordsWriteTheState) {
    // Each camera_move starts from the default placement: after camera_move(100), giving just
    // posID:left leaves x at 0. Unknown names such as zoom are ignored, and an unreadable scale
    // falls back to 1. A time of 0 or "soon" records no move, and a later jump drops a move
    // recorded earlier in the step. An effect needs both camera and effect; if either is missing,
    // both are cleared.
    const struct {
        const char* script;
        const char* state;
    } cases[] = {
        {"camera_move(100, 50)", "- 100,50 x1 | - -"},
        {"camera_move(100, 50, 2, 0)", "- 100,50 x2 | - -"},
        {"camera_move(x:10, posID:left, ease:outquad, zoom:3)", "left 10,0 x1 | - -"},
        {"camera_move(100, 50)\ncamera_move", "- 0,0 x1 | - -"},
        {"camera_move(y:-20, scale:abc)", "- 0,-20 x1 | - -"},
        {"camera_move(100, 0, 2, 1, ease:outquad)", "- 100,0 x2 | - - | - 0,0 x1 > - 100,0 x2 @ 1 outquad"},
        {"camera_move(100)\ncamera_move(time:0.5, posID:left)",
         "left 0,0 x1 | - - | - 100,0 x1 > left 0,0 x1 @ 0.5 -"},
        {"camera_move(1, 1, 1, 1)\ncamera_move(5)", "- 5,0 x1 | - -"},
        {"camera_move(1, 1, 1, soon)", "- 1,1 x1 | - -"},
        {"camera_effect(character, sepia)", "- 0,0 x1 | character sepia"},
        {"camera_effect(effect:gray, camera:background)", "- 0,0 x1 | background gray"},
        {"camera_effect(character, sepia)\ncamera_effect(character)", "- 0,0 x1 | - -"},
        {"camera_effect(effect:gray)", "- 0,0 x1 | - -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        game::SceneStateManager::ResetState();
        EXPECT_TRUE(Run(c.script).empty());
        EXPECT_EQ(Describe(State()), c.state);
    }
    // Names that merely begin like a keyword, or are the beginning of one, are left unhandled and
    // come back from Run.
    EXPECT_EQ(Run("camera(1)\ncamera_zoom(2)"), (std::vector<std::string>{"camera", "camera_zoom"}));
    EXPECT_EQ(module->GetOrder(), 1000);
}

TEST_F(CameraModuleTest, StateTextRoundTrip) {
    // The camera_move(3) in between gives the move a start other than the default, 3,0 at scale 1,
    // so losing the "from" part in the text would show.
    Run("camera_effect(foreground, sepia)\ncamera_move(3)\ncamera_move(x:100, y:-5, scale:2, time:1.5, "
        "ease:inquad)");
    const std::string before = Describe(State());
    SceneState copy;
    module->StateFromJSON(State().ToJson(), copy);
    EXPECT_EQ(Describe(copy), before);
}

TEST_F(CameraModuleTest, PlacementWithoutTimeJumps) {
    const struct {
        const char* script;
        const char* camera;
    } steps[] = {
        {"camera_move(100, 50)", "100.00,50.00 x1.00"},
        {"camera_move(100, 50, 2)", "200.00,100.00 x2.00"},
        {"camera_move(100, 50, 2, 0)", "200.00,100.00 x2.00"},
        {"camera_move", "0.00,0.00 x1.00"},
    };
    // The steps run on one stage, so each jump starts where the last one ended. The explicit time
    // of 0 must behave like a missing time and leave the module ready at once.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.script);
        Apply(s.script);
        EXPECT_EQ(Camera(), s.camera);
        EXPECT_TRUE(module->IsReady());
    }
    // The same state again leaves the camera where something else put it.
    Apply("camera_move(10, 10)");
    // The camera is moved without the module knowing. As the state has not changed, the wait point
    // must not pull the camera back to 10,10.
    Manager::SetCameraPos({7, 7});
    WaitPoint();
    EXPECT_EQ(Camera(), "7.00,7.00 x1.00");
}

TEST_F(CameraModuleTest, MoveEasesFromTheOldPlacement) {
    Apply("camera_move(0, 20)");
    // The start is the earlier placement 0,20, not the origin, and y is the same at both ends, so
    // in placement terms just x and scale change.
    Apply("camera_move(100, 20, 2, 1, ease:outquad)");
    EXPECT_EQ(Camera(), "0.00,20.00 x1.00");
    EXPECT_FALSE(module->IsReady());
    Frames(30);  // t = 0.5, eased 0.75: x 75, scale 2^0.75
    // Scale is eased by its exponent, not linearly: from 1 to 2 at 0.75 it is about 1.68, where a
    // linear ease would give 1.75. The tolerance of 0.02 tells the two apart.
    const float s = std::exp2(0.75f);
    EXPECT_NEAR(Manager::CameraScale(), s, 0.02f);
    // Position is eased in placement units and multiplied by the current scale afterwards: x is 75
    // * 1.68, about 126, and y is 20 * 1.68, about 33.6, although its placement stays at 20.
    EXPECT_NEAR(Manager::CameraPos().x, 75 * s, 1.5f);
    EXPECT_NEAR(Manager::CameraPos().y, 20 * s, 0.5f);
    EXPECT_FALSE(module->IsReady());
    // One frame more than the remaining 30, so that rounding of the frame times cannot leave the
    // move just short of its end.
    Frames(31);
    EXPECT_EQ(Camera(), "200.00,40.00 x2.00");
    EXPECT_TRUE(module->IsReady());
}

TEST_F(CameraModuleTest, ForceEndsOrDropsTheMove) {
    for (bool finish : {true, false}) {
        SCOPED_TRACE(finish);
        // The second round would otherwise start at 100,0, where the first one ended, and have no
        // distance to cover.
        Apply("camera_move");
        Apply("camera_move(100, 0, 1, 1)");
        Frames(30);
        const std::string halfway = Camera();
        module->Force(finish);
        EXPECT_TRUE(module->IsReady());
        // The move had 30 frames left, so if dropping it failed, 40 frames would carry the camera
        // to 100,0 and away from the halfway place.
        Frames(40);
        EXPECT_EQ(Camera(), finish ? "100.00,0.00 x1.00" : halfway);
    }
}

TEST_F(CameraModuleTest, NamedPositionIsFollowedWhileNoMoveRuns) {
    Manager::AddObject("spot", "mark");
    Manager::ApplyLoad();
    Manager::SetPos("spot", glm::vec2(400, 700));
    Apply("camera_move(posID:spot)");
    // The expected place is worked out from the position of "spot" at the time of the call, so the
    // same expression gives a new place once the spot has moved.
    EXPECT_EQ(Camera(), At(ModulePlacement::FromPosID("spot")));
    EXPECT_EQ(module->FollowedPosID(), "spot");

    Manager::SetPos("spot", glm::vec2(100, 300));
    // No command is applied here: the camera must catch up with the moved spot by itself as the
    // stage steps on.
    Step();
    EXPECT_EQ(Camera(), At(ModulePlacement::FromPosID("spot")));

    // A move away ends the following; a move onto the name ends following it again.
    Apply("camera_move(0, 0, 1, 0.5)");
    Frames(31);
    EXPECT_EQ(Camera(), "0.00,0.00 x1.00");
    // The spot moves again after the camera has left it. A camera still following would leave 0,0
    // on the next step.
    Manager::SetPos("spot", glm::vec2(500, 900));
    Step();
    EXPECT_EQ(Camera(), "0.00,0.00 x1.00");
    Apply("camera_move(posID:spot, time:0.5)");
    Frames(31);
    // The move lasts 0.5 seconds, 30 frames, and is over by now, so following has resumed. The
    // spot is then moved once more to show that the camera really goes along.
    EXPECT_EQ(module->FollowedPosID(), "spot");
    Manager::SetPos("spot", glm::vec2(200, 600));
    Step();
    EXPECT_EQ(Camera(), At(ModulePlacement::FromPosID("spot")));
}

TEST_F(CameraModuleTest, EffectMovesBetweenCameras) {
    const struct {
        const char* script;
        const char* background;
        const char* character;
        const char* foreground;
    } steps[] = {
        {"camera_effect(character, sepia)", "", "sepia", ""},
        {"camera_effect(CHARACTER, Gray)", "", "grey", ""},
        {"camera_effect(background, gray)", "grey", "", ""},
        {"camera_effect(foreground, blur)", "", "", ""},  // an unknown effect is the normal look
        {"camera_effect(foreground, sepia)", "", "", "sepia"},
        {"camera_effect(foreground)", "", "", ""},
        {"camera_effect(background, sepia)", "sepia", "", ""},
        // No such camera: the old camera is set back, the new one cannot be switched.
        {"camera_effect(sky, gray)", "", "", ""},
        {"camera_effect(character, gray)", "", "grey", ""},
    };
    // The rows run in order on the same cameras, and all three are checked after each, so an
    // effect left behind on the previous camera would show. After the unknown "sky" the next row
    // must still switch the character camera, though there is no old camera to set back. Camera
    // and effect names match in either case.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.script);
        Apply(s.script);
        EXPECT_EQ(Effects(Kind::BACKGROUND), s.background);
        EXPECT_EQ(Effects(Kind::CHARACTER), s.character);
        EXPECT_EQ(Effects(Kind::FOREGROUND), s.foreground);
    }
}
