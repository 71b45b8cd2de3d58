// The camera manager on the game scene's stage, seen through the null backend's draw list:
// which cameras draw and in what order, which colour effects run on which camera, the rule
// fade's "Rate" frame by frame and when it ends, the quake's shake, and the frame delay.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "canvas/CameraManager.h"
#include "canvas/RuleFader.h"
#include "canvas/testing/StageFixture.h"
#include "platform/loop/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/GreyScale.h"
#include "platform/render/Sepia.h"
#include "platform/render/Texture.h"
#include "platform/scene/World.h"
#include "platform/testing/HookHost.h"

using game::CameraManager;
using game::RuleFader;
using platform::loop::Time;
using platform::render::Camera;
using platform::render::GreyScale;
using platform::render::Sepia;
using platform::testing::HookHost;
using Effect = CameraManager::CameraEffect;
using Mode = CameraManager::CameraMode;
using Axis = CameraManager::QuakeAxis;

namespace {

using canvas_test::Present;

// In the order of the kinds array in the effect test, which pairs names and kinds by index.
const char* const kCameraNames[] = {"BackgroundCamera", "CharacterCamera", "ForegroundCamera"};

// Checks effects from two sides: Read and Write use the components' enabled flags, while Passes
// gives what the draw list should then show for the same flags.
class CameraManagerStage : public canvas_test::StageFixture {
protected:
    struct Effects {
        bool grey = false, sepia = false, fader = false;
        bool operator==(const Effects&) const = default;
    };
    Effects Read(Kind kind) {
        auto& o = Cam(kind).GetGameObject();
        return {Present(o.GetComponent<GreyScale>(), "grey scale").Enabled(),
                Present(o.GetComponent<Sepia>(), "sepia").Enabled(),
                Present(o.GetComponent<RuleFader>(), "rule fader").Enabled()};
    }
    // Sets the flags on the components directly, without the manager, so a case starts from a
    // known state whatever the previous case left behind.
    void Write(Kind kind, Effects e) {
        auto& o = Cam(kind).GetGameObject();
        Present(o.GetComponent<GreyScale>(), "grey scale").SetEnabled(e.grey);
        Present(o.GetComponent<Sepia>(), "sepia").SetEnabled(e.sepia);
        Present(o.GetComponent<RuleFader>(), "rule fader").SetEnabled(e.fader);
    }
    // The effect passes a camera with these effects on draws.
    static std::vector<std::string> Passes(Effects e) {
        // The order matters, because the result is compared with the draw list's order. RuleFader
        // appears once although it records a clear and a draw: EffectPasses folds neighbouring
        // passes of one effect together.
        std::vector<std::string> out;
        if (e.grey) out.push_back("GreyScale");
        if (e.sepia) out.push_back("Sepia");
        if (e.fader) out.push_back("RuleFader");
        return out;
    }
    // Runs `call` inside the Update of the next frame, as game code calls the manager.
    void InNextUpdate(std::function<void()> call) {
        // The caller object stays in the scene after its frame, so the flag keeps later updates
        // from repeating the call. That also matters for lifetime: the callbacks capture the
        // test's local variables by reference, and some of those end with a loop pass.
        auto& host = CreateObject("Caller").AddComponent<HookHost>();
        host.onUpdate = [call = std::move(call), done = false](HookHost&) mutable {
            if (!std::exchange(done, true)) call();
        };
        // The step runs the whole frame of the call, so on return the draw list already shows that
        // frame. Tests that count frames therefore look at frame 0 without stepping again.
        Step();
    }
};

}  // namespace

TEST_F(CameraManagerStage, SceneBuildsThreeStageCamerasOverAClearingCamera) {
    Step();
    // The manager's own camera clears to opaque black behind the stage cameras and draws nothing.
    EXPECT_EQ(CameraOrder(), (std::vector<std::string>{"CameraManager", "BackgroundCamera", "CharacterCamera",
                                                       "ForegroundCamera"}));
    const Camera* clear = manager->GetGameObject().GetComponent<Camera>();
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->Depth(), -100);
    EXPECT_EQ(clear->CullingMask(), 0);
    EXPECT_EQ(clear->ClearFlags(), platform::render::CameraClearFlags::SolidColor);
    EXPECT_EQ(clear->BackgroundColor(), platform::render::Color(0, 0, 0, 1));
    // Every effect starts off.
    for (const char* name : kCameraNames) EXPECT_TRUE(EffectPasses(name).empty()) << name;

    // The overall kind and a number outside the enum have no camera of their own, yet both still
    // answer with layer 1.
    const struct {
        Kind kind;
        const char* camera;
        int layer;
    } lookups[] = {{Kind::BACKGROUND, "BackgroundCamera", 8},
                   {Kind::CHARACTER, "CharacterCamera", 9},
                   {Kind::FOREGROUND, "ForegroundCamera", 10},
                   {Kind::OVERALL, nullptr, 1},
                   {static_cast<Kind>(7), nullptr, 1}};
    for (const auto& l : lookups) {
        SCOPED_TRACE(static_cast<int>(l.kind));
        Camera* c = manager->GetCamera(l.kind);
        if (!l.camera) {
            EXPECT_EQ(c, nullptr);
        } else {
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->GetGameObject().Name(), l.camera);
            EXPECT_TRUE(c->DrawsLayer(l.layer));
            // Each stage camera must also leave a neighbour's layer alone: the camera of layer 8
            // is checked against 9, the other two against 8.
            EXPECT_FALSE(c->DrawsLayer(l.layer == 8 ? 9 : 8));
        }
        EXPECT_EQ(manager->GetCameraLayer(l.kind), l.layer);
    }
}

TEST_F(CameraManagerStage, EffectOnSwitchesOnlyTheNamedCamerasEffects) {
    const Effects none{}, all{true, true, true};
    // The same starting flags go on all three cameras, so an effect that spills over to a camera
    // that was not named shows up as a difference. Exclusive clears the named camera's other
    // effects, the fader included; without it they stay as they were. NORMAL clears everything
    // either way.
    const struct Case {
        const char* name;
        Kind kind;
        Effect effect;
        bool exclusive;
        Effects before;  // on every camera
        Effects after;   // on the named camera; the others keep `before`
    } cases[] = {
        {"grey, exclusive", Kind::BACKGROUND, Effect::GRAY, true, {false, true, true}, {true, false, false}},
        {"grey, not exclusive",
         Kind::BACKGROUND,
         Effect::GRAY,
         false,
         {false, true, true},
         {true, true, true}},
        {"sepia, exclusive",
         Kind::CHARACTER,
         Effect::SEPIA,
         true,
         {true, false, false},
         {false, true, false}},
        {"sepia, not exclusive",
         Kind::FOREGROUND,
         Effect::SEPIA,
         false,
         {true, false, false},
         {true, true, false}},
        {"grey again, exclusive",
         Kind::FOREGROUND,
         Effect::GRAY,
         true,
         {true, false, false},
         {true, false, false}},
        {"normal, exclusive", Kind::CHARACTER, Effect::NORMAL, true, all, none},
        {"normal, not exclusive", Kind::FOREGROUND, Effect::NORMAL, false, all, none},
        {"overall camera", Kind::OVERALL, Effect::GRAY, true, {false, true, true}, {false, true, true}},
        {"unknown effect",
         Kind::BACKGROUND,
         static_cast<Effect>(9),
         true,
         {false, true, true},
         {false, true, true}},
    };
    const Kind kinds[] = {Kind::BACKGROUND, Kind::CHARACTER, Kind::FOREGROUND};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Kind k : kinds) Write(k, c.before);
        manager->EffectOn(c.kind, c.effect, c.exclusive);
        Step();
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(kCameraNames[i]);
            // The overall kind equals none of the three, so in that case all cameras are expected
            // to keep their starting flags.
            const Effects expected = kinds[i] == c.kind ? c.after : c.before;
            EXPECT_EQ(Read(kinds[i]), expected);
            EXPECT_EQ(EffectPasses(kCameraNames[i]), Passes(expected));
        }
    }
    // AllEffectOff is NORMAL's: every effect of that camera, the fader included.
    Write(Kind::BACKGROUND, all);
    manager->AllEffectOff(Kind::BACKGROUND);
    EXPECT_EQ(Read(Kind::BACKGROUND), none);
}

TEST_F(CameraManagerStage, RuleFadeWritesRateFrameByFrameThenTurnsTheFaderOff) {
    auto rule =
        *platform::render::Texture::Create(4, 4, platform::render::TextureFormat::RGBA32, false, "rule");
    int called = 0;
    // Starting the fade from inside an Update gives the call a frame of its own, so that "Rate" 0
    // can be seen drawn.
    InNextUpdate([&] {
        called = Time::FrameCount();
        manager->RuleFade(Kind::BACKGROUND, rule, 1.0f);
    });
    // Frame k after the call (k = 0 the frame of the call) draws with "Rate" k / 60 until the
    // clock reaches the duration at k = 60, which draws with 1; on-done runs at 61 and turns the
    // fader off one frame later, so 61 still draws it and 62 no longer does.
    for (int k = 0; k <= 62; ++k) {
        if (k > 0) Step();
        SCOPED_TRACE(k);
        // Everything below depends on one step being one frame, so a mismatch ends the test here
        // instead of failing at each later value.
        ASSERT_EQ(Time::FrameCount(), called + k);
        const auto* pass = LastDrawList().FindCamera("BackgroundCamera");
        ASSERT_NE(pass, nullptr);
        if (k == 62) {
            EXPECT_TRUE(pass->Blits.empty());
            EXPECT_FALSE(
                Present(Cam(Kind::BACKGROUND).GetGameObject().GetComponent<RuleFader>(), "rule fader")
                    .Enabled());
            break;
        }
        // The two passes are the clear and the blit of RuleFader::OnRenderImage, in that order;
        // the material hangs on the second.
        ASSERT_EQ(pass->Blits.size(), 2u);
        EXPECT_EQ(pass->Blits[0].Op, platform::render::PassOp::Clear);
        EXPECT_EQ(pass->Blits[0].ClearTo, platform::render::Color::Clear());
        const auto& draw = pass->Blits[1];
        ASSERT_TRUE(draw.Material);
        EXPECT_EQ(draw.Material->Shader(), "Hidden/RuleFade");
        EXPECT_EQ(draw.Material->GetTexture("_RuleTex"), rule);
        const float expected = k >= 60 ? 1.0f : static_cast<float>(k) / 60.0f;
        EXPECT_NEAR(draw.Material->GetFloat("Rate"), expected, 1e-5f);
        if (k < 60) {
            EXPECT_LT(draw.Material->GetFloat("Rate"), 1.0f);
        }
    }
    // Only the background camera faded.
    EXPECT_TRUE(EffectPasses("CharacterCamera").empty());
}

TEST_F(CameraManagerStage, FadeEndsOnTheFramesThePartsSay) {
    RuleFader& fader = *Cam(Kind::CHARACTER).GetGameObject().GetComponent<RuleFader>();
    // A fader that is off draws no passes, and the loop below reads "Rate" from them. Calling Fade
    // directly does not switch it on, unlike the manager's RuleFade.
    fader.SetEnabled(true);
    // At 60 frames a second 0.05 s is 3 steps and 0.5 s is 30. Zero and negative durations skip
    // the fade's loop, so "Rate" is 1 in the frame of the call itself.
    const struct {
        float duration;
        int rateOneAt;  // frames after the call
    } cases[] = {{0.0f, 0}, {-1.0f, 0}, {0.05f, 3}, {0.5f, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        int start = 0;
        std::optional<int> doneAt;
        InNextUpdate([&] {
            start = Time::FrameCount();
            fader.Fade(nullptr, c.duration, [&] { doneAt = Time::FrameCount() - start; });
        });
        std::optional<int> firstOne;
        // Runs to two frames past the expected callback, so one that comes late is recorded with
        // its real frame and not just as missing.
        for (int k = 0; k < c.rateOneAt + 4; ++k) {
            if (k > 0) Step();
            const auto* pass = LastDrawList().FindCamera("CharacterCamera");
            ASSERT_NE(pass, nullptr);
            ASSERT_EQ(pass->Blits.size(), 2u);
            // The cases share one material, which the previous fade left at 1. The longer cases
            // hold only because a new fade writes 0 in its first frame, before anything is drawn.
            if (!firstOne && pass->Blits[1].Material->GetFloat("Rate") == 1.0f) firstOne = k;
        }
        EXPECT_EQ(firstOne, c.rateOneAt);
        EXPECT_EQ(doneAt, c.rateOneAt + 1);
        // A direct Fade leaves the fader on.
        EXPECT_TRUE(fader.Enabled());
    }
}

TEST_F(CameraManagerStage, ANewFadeReplacesTheRunningOne) {
    RuleFader& fader = *Cam(Kind::CHARACTER).GetGameObject().GetComponent<RuleFader>();
    int firstDone = 0, secondDone = 0;
    // The fader stays disabled here: its routine advances "Rate" all the same, and the value is
    // read from the material instead of the draw list.
    fader.Fade(nullptr, 1.0f, [&] { ++firstDone; });
    Frames(30);
    fader.Fade(nullptr, 0.25f, [&] { ++secondDone; });
    Frames(5);
    // A quarter of a second is 15 frames, so 5 frames in "Rate" is 5/15. Had the first fade still
    // been the one writing, it would stand at 35/60.
    EXPECT_NEAR(fader.EffectMaterial()->GetFloat("Rate"), 5.0f / 15.0f, 1e-5f);
    // By now 95 frames have passed since the first fade began. It needed only 60, so its callback
    // would have run by this point if it had not been stopped.
    Frames(60);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
    EXPECT_FLOAT_EQ(fader.EffectMaterial()->GetFloat("Rate"), 1.0f);
}

TEST_F(CameraManagerStage, RuleFadeWithoutAFaderOrCameraDoesNothing) {
    platform::scene::World::Current().Destroy(
        *Cam(Kind::FOREGROUND).GetGameObject().GetComponent<RuleFader>());
    Step();
    manager->RuleFade(Kind::FOREGROUND, nullptr, 1.0f);
    // The overall kind has no camera, which covers the other way a fade can find nothing to run
    // on.
    manager->RuleFade(Kind::OVERALL, nullptr, 1.0f);
    Frames(3);
    EXPECT_TRUE(Log().Contains("has no RuleFader"));
    EXPECT_TRUE(EffectPasses("ForegroundCamera").empty());
}

TEST_F(CameraManagerStage, QuakeShakesOnlyTheBackgroundCameraOnItsAxisAndSettles) {
    const struct {
        const char* name;
        Axis axis;
        float power;
        // Which of x, y and z may move. An axis value outside the two named ones must leave the
        // camera still, however large the power.
        glm::bvec3 moves;
    } cases[] = {{"portrait", Axis::PORTRAIT, 10.0f, {false, true, false}},
                 {"horizontal", Axis::HORIZONTAL, 0.3f, {true, false, false}},
                 {"axis value 2", static_cast<Axis>(2), 10.0f, {false, false, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, glm::vec3> start;
        for (const char* n : kCameraNames)
            start[n] = platform::scene::GameObject::Find(n)->GetTransform().Position();
        manager->Quake(0.5f, c.axis, c.power);
        glm::vec3 reach(0.0f);
        // Half a second is 30 frames, so 29 steps stay inside the quake; the two frames after the
        // loop carry it past its end.
        for (int frame = 0; frame < 29; ++frame) {
            Step();
            for (const char* n : kCameraNames) {
                const glm::vec3 d =
                    platform::scene::GameObject::Find(n)->GetTransform().Position() - start[n];
                if (std::string(n) != "BackgroundCamera") {
                    // Compared exactly, without a tolerance: the other cameras must not be touched
                    // at all.
                    EXPECT_EQ(d, glm::vec3(0.0f)) << n;
                    continue;
                }
                for (int a = 0; a < 3; ++a) {
                    // The power bounds the shift on each axis; the small margin absorbs float
                    // rounding.
                    EXPECT_LE(std::abs(d[a]), c.power + 1e-4f) << "axis " << a;
                    reach[a] = std::max(reach[a], std::abs(d[a]));
                }
            }
        }
        for (int a = 0; a < 3; ++a) {
            if (c.moves[a]) {
                // Staying within the bound would also hold for a camera that never moved, so the
                // peak must pass a quarter of the power: 2.5 for a power of 10.
                EXPECT_GT(reach[a], c.power / 4) << "axis " << a;
            } else {
                EXPECT_EQ(reach[a], 0.0f) << "axis " << a;
            }
        }
        // The camera's view follows the shake, and lies where it began once the time is up.
        Frames(2);
        EXPECT_EQ(platform::scene::GameObject::Find("BackgroundCamera")->GetTransform().Position(),
                  start["BackgroundCamera"]);
        Step();
        const auto* pass = LastDrawList().FindCamera("BackgroundCamera");
        ASSERT_NE(pass, nullptr);
        EXPECT_EQ(pass->View, Cam(Kind::BACKGROUND).WorldToCameraMatrix());
    }
}

TEST_F(CameraManagerStage, AQuakeDuringAQuakeStillSettlesOnTheCamerasPlace) {
    auto& t = Cam(Kind::BACKGROUND).GetTransform();
    const glm::vec3 home = t.Position();
    manager->Quake(0.5f, Axis::HORIZONTAL, 2.0f);
    Frames(7);
    // The second quake has to begin while the camera is displaced; if it stood at home here, the
    // check at the end would prove nothing.
    ASSERT_NE(t.Position(), home);
    // Uses the other axis on purpose. The shift the first quake left in x must be undone even
    // though the second one shakes only y, so the place to return to is the one from before the
    // first quake.
    manager->Quake(0.5f, Axis::PORTRAIT, 2.0f);
    Seconds(0.6);
    EXPECT_EQ(t.Position(), home);
}

TEST_F(CameraManagerStage, SwitchCameraModeBothWays) {
    manager->SwitchCameraMode(Mode::OVERALL);
    Step();
    // The manager's own camera is not one of the three the mode switches, so it goes on clearing
    // the screen.
    EXPECT_EQ(CameraOrder(), std::vector<std::string>{"CameraManager"});
    for (Kind k : {Kind::BACKGROUND, Kind::CHARACTER, Kind::FOREGROUND}) EXPECT_FALSE(Cam(k).Enabled());
    manager->SwitchCameraMode(Mode::INDIVIDUAL);
    Step();
    EXPECT_EQ(CameraOrder(), (std::vector<std::string>{"CameraManager", "BackgroundCamera", "CharacterCamera",
                                                       "ForegroundCamera"}));
    // One camera at a time; the overall kind reaches none.
    manager->CameraOff(Kind::CHARACTER);
    manager->CameraOff(Kind::OVERALL);
    Step();
    EXPECT_EQ(CameraOrder(),
              (std::vector<std::string>{"CameraManager", "BackgroundCamera", "ForegroundCamera"}));
    manager->CameraOn(Kind::CHARACTER);
    // A mode outside the enum must change nothing, so all four cameras still draw after the next
    // step.
    manager->SwitchCameraMode(static_cast<Mode>(5));
    Step();
    EXPECT_EQ(CameraOrder().size(), 4u);
}

TEST_F(CameraManagerStage, DelayMethodRunsTheActionAfterThatManyFrames) {
    // A count of 0 or less does not wait: the action runs before StartRoutine returns, in the same
    // frame.
    const struct {
        int frames;
        int runsAt;  // frames after the start; 0: inside the start
    } cases[] = {{-2, 0}, {0, 0}, {1, 1}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        const int start = Time::FrameCount();
        std::optional<int> ranAt;
        manager->StartRoutine(
            CameraManager::DelayMethod(c.frames, [&] { ranAt = Time::FrameCount() - start; }));
        // Five steps outlast the longest delay, and the optional stays empty if the action does
        // not run, which differs from running at frame 0.
        for (int i = 0; i < 5; ++i) Step();
        EXPECT_EQ(ranAt, c.runsAt);
    }
}

// The first test shows the manager's object carrying a clearing camera. A duplicate must leave
// neither itself nor such a camera behind, and the instance must remain the first one.
TEST_F(CameraManagerStage, ASecondManagerDestroysItselfWithoutACamera) {
    auto& second = CreateObject("SecondManager");
    second.AddComponent<CameraManager>();
    Step();
    EXPECT_EQ(CameraManager::Instance(), manager);
    EXPECT_EQ(second.GetComponent<CameraManager>(), nullptr);
    EXPECT_EQ(second.GetComponent<Camera>(), nullptr);
}
