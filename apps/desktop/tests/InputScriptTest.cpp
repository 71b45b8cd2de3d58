// The command-line input: what --click, --drag, --type, --qte-click and --qte-drag accept,
// and which SDL events each frame gets.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "apps/desktop/InputScript.h"

namespace {

using desktop::InputScript;
using Kind = InputScript::Action::Kind;

TEST(InputScript, ParsesClicksAndDragsAndRejectsAnythingElse) {
    struct Case {
        const char* text;
        bool drag;
        bool ok;
        glm::ivec2 from, to;
        int frame;
    };
    const Case cases[] = {
        {"270,220@5", false, true, {270, 220}, {270, 220}, 5},
        {"0,0@1", false, true, {0, 0}, {0, 0}, 1},
        {"270,800:270,500@10", true, true, {270, 800}, {270, 500}, 10},
        {"270x220@5", false, false, {}, {}, 0},
        {"270,220", false, false, {}, {}, 0},
        {"270,220@0", false, false, {}, {}, 0},
        {"270,220@-3", false, false, {}, {}, 0},
        {"-1,220@3", false, false, {}, {}, 0},
        {"270,220@3@4", false, false, {}, {}, 0},
        {"270,220@3x", false, false, {}, {}, 0},
        {"270,,220@3", false, false, {}, {}, 0},
        {"99999,1@3", false, false, {}, {}, 0},
        {"", false, false, {}, {}, 0},
        {"270,800@10", true, false, {}, {}, 0},
        {"270,800:270@10", true, false, {}, {}, 0},
        {"270,800:270,500:1,1@10", true, false, {}, {}, 0},
    };
    for (const Case& c : cases) {
        auto a = c.drag ? InputScript::ParseDrag(c.text) : InputScript::ParseClick(c.text);
        ASSERT_EQ(a.Ok(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_NE(a.Message().find(c.text), std::string::npos) << a.Message();
            continue;
        }
        EXPECT_EQ(a->Type, c.drag ? Kind::Drag : Kind::Click) << c.text;
        EXPECT_EQ(a->From, c.from) << c.text;
        EXPECT_EQ(a->To, c.to) << c.text;
        EXPECT_EQ(a->Frame, c.frame) << c.text;
    }
}

// Input for a QTE names its kind before the click or drag, whose own rules still hold.
TEST(InputScript, ParsesInputForAKindOfQte) {
    struct Case {
        const char* text;
        bool drag;
        const char* kind;  // nullptr: refused
        glm::ivec2 from, to;
        int frame;
    };
    const Case cases[] = {
        {"timing:270,480@1", false, "timing", {270, 480}, {270, 480}, 1},
        {"barrage:270,432@4", false, "barrage", {270, 432}, {270, 432}, 4},
        {"magic:180,430:360,430@2", true, "magic", {180, 430}, {360, 430}, 2},
        {"270,480@1", false, nullptr, {}, {}, 0},
        {"timer:270,480@1", false, nullptr, {}, {}, 0},
        {"Timing:270,480@1", false, nullptr, {}, {}, 0},
        {":270,480@1", false, nullptr, {}, {}, 0},
        {"timing:270,480", false, nullptr, {}, {}, 0},
        {"timing:180,430:360,430@2", false, nullptr, {}, {}, 0},
        {"magic:180,430@2", true, nullptr, {}, {}, 0},
        {"magic:", true, nullptr, {}, {}, 0},
    };
    for (const Case& c : cases) {
        auto a = InputScript::ParseOnQte(c.text, c.drag);
        ASSERT_EQ(a.Ok(), c.kind != nullptr) << c.text;
        if (!c.kind) {
            EXPECT_FALSE(a.Message().empty()) << c.text;
            continue;
        }
        EXPECT_EQ(a->Kind, c.kind) << c.text;
        EXPECT_EQ(a->Input.Type, c.drag ? Kind::Drag : Kind::Click) << c.text;
        EXPECT_EQ(a->Input.From, c.from) << c.text;
        EXPECT_EQ(a->Input.To, c.to) << c.text;
        EXPECT_EQ(a->Input.Frame, c.frame) << c.text;
    }
}

// A drag on a QTE rests on its first point, moves at most QteDragStep a frame (DragSteps steps
// for a short one), rests on its last point, then lifts; what frames it holds counts for overlaps.
TEST(InputScript, TracesAQteDragSlowlyWithRestsAtItsEnds) {
    struct Case {
        const char* text;
        int steps;
    };
    const Case cases[] = {
        {"magic:180,430:360,430@2", 23},  // 180 points: 22.5 steps of 8
        {"magic:100,100:100,140@2", InputScript::DragSteps},
        {"magic:100,100:100,100@2", InputScript::DragSteps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto qte = InputScript::ParseOnQte(c.text, true);
        ASSERT_TRUE(qte.Ok());
        ASSERT_EQ(qte->Input.Steps, c.steps);
        InputScript script;
        ASSERT_TRUE(script.Add(qte->Input));
        const int rest = InputScript::QteRestFrames;
        const int release = 2 + 2 * rest + c.steps + 1;
        EXPECT_EQ(script.LastFrame(), release);
        auto press = script.EventsFor(2, 7);
        ASSERT_EQ(press.size(), 2u);
        EXPECT_EQ(press[1].type, SDL_MOUSEBUTTONDOWN);
        glm::ivec2 at = qte->Input.From;
        for (int frame = 3; frame < release; ++frame) {
            const auto e = script.EventsFor(frame, 7);
            const bool resting = frame <= 2 + rest || frame > 2 + rest + c.steps;
            ASSERT_EQ(e.size(), resting ? 0u : 1u) << "frame " << frame;
            if (resting) continue;
            EXPECT_EQ(e[0].type, SDL_MOUSEMOTION);
            const glm::ivec2 next{e[0].motion.x, e[0].motion.y};
            EXPECT_LE(glm::length(glm::vec2(next - at)), InputScript::QteDragStep + 0.5f)
                << "frame " << frame;
            at = next;
        }
        EXPECT_EQ(at, qte->Input.To) << "the last step lands on the end point";
        const auto lift = script.EventsFor(release, 7);
        ASSERT_EQ(lift.size(), 1u);
        EXPECT_EQ(lift[0].type, SDL_MOUSEBUTTONUP);
        EXPECT_EQ(lift[0].button.x, qte->Input.To.x);
        EXPECT_TRUE(script.EventsFor(release + 1, 7).empty());
        // The mouse is busy until the release: a click in that frame overlaps, one after does not.
        InputScript both = script;
        EXPECT_FALSE(both.Add(*InputScript::ParseClick("1,1@" + std::to_string(release))));
        EXPECT_TRUE(both.Add(*InputScript::ParseClick("1,1@" + std::to_string(release + 1))));
    }
    // A plain --drag keeps its pace: no rests, DragSteps steps whatever its length.
    auto plain = InputScript::ParseDrag("180,430:360,430@2");
    ASSERT_TRUE(plain.Ok());
    EXPECT_EQ(plain->Steps, InputScript::DragSteps);
    EXPECT_EQ(plain->RestFrames, 0);
}

TEST(InputScript, PressesInTheNamedFrameAndReleasesAfterIt) {
    InputScript script;
    ASSERT_TRUE(script.Add(*InputScript::ParseClick("10,20@3")));
    ASSERT_TRUE(script.Add(*InputScript::ParseDrag("100,300:100,0@6")));
    EXPECT_EQ(script.LastFrame(), 6 + InputScript::DragSteps + 1);
    EXPECT_TRUE(script.EventsFor(2, 7).empty());

    auto press = script.EventsFor(3, 7);
    ASSERT_EQ(press.size(), 2u);
    EXPECT_EQ(press[0].type,
              SDL_MOUSEMOTION);  // the pointer comes over the point first
    EXPECT_EQ(press[1].type, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(press[1].button.button, SDL_BUTTON_LEFT);
    EXPECT_EQ(press[1].button.windowID, 7u);
    EXPECT_EQ(press[1].button.x, 10);
    EXPECT_EQ(press[1].button.y, 20);
    auto release = script.EventsFor(4, 7);
    ASSERT_EQ(release.size(), 1u);
    EXPECT_EQ(release[0].type, SDL_MOUSEBUTTONUP);
    EXPECT_TRUE(script.EventsFor(5, 7).empty());

    // The drag: pressed at the start, even motion steps, released at the end.
    ASSERT_EQ(script.EventsFor(6, 7).size(), 2u);
    for (int step = 1; step <= InputScript::DragSteps; ++step) {
        auto e = script.EventsFor(6 + step, 7);
        ASSERT_EQ(e.size(), 1u) << step;
        EXPECT_EQ(e[0].type, SDL_MOUSEMOTION);
        EXPECT_EQ(e[0].motion.x, 100);
        EXPECT_EQ(e[0].motion.y, 300 - 300 * step / InputScript::DragSteps) << step;
    }
    auto end = script.EventsFor(6 + InputScript::DragSteps + 1, 7);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].type, SDL_MOUSEBUTTONUP);
    EXPECT_EQ(end[0].button.y, 0);
    EXPECT_TRUE(script.EventsFor(6 + InputScript::DragSteps + 2, 7).empty());
}

// Typed text goes into its one frame as one text-input event; it needs a frame and 1 to 31
// bytes, which is all one such event holds.
TEST(InputScript, TypesTextInItsFrame) {
    struct Case {
        std::string text;
        bool ok;
    };
    const Case cases[] = {{"Mia@4", true},
                          {"@4", false},
                          {"Mia", false},
                          {"Mia@0", false},
                          {std::string(32, 'a') + "@4", false},
                          {std::string(31, 'a') + "@4", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto a = InputScript::ParseType(c.text);
        EXPECT_EQ(static_cast<bool>(a), c.ok);
        if (!a) continue;
        InputScript script;
        ASSERT_TRUE(script.Add(*a));
        EXPECT_TRUE(script.EventsFor(3, 7).empty());
        auto typed = script.EventsFor(4, 7);
        ASSERT_EQ(typed.size(), 1u);
        EXPECT_EQ(typed[0].type, SDL_TEXTINPUT);
        EXPECT_EQ(typed[0].text.windowID, 7u);
        EXPECT_EQ(std::string(typed[0].text.text), c.text.substr(0, c.text.find('@')));
        EXPECT_TRUE(script.EventsFor(5, 7).empty());
    }
}

TEST(InputScript, PressesAKeyInItsFrameAndReleasesItInTheNext) {
    InputScript::Action key;
    key.Type = Kind::Key;
    key.KeyCode = SDLK_F9;
    key.Frame = 4;
    InputScript script;
    ASSERT_TRUE(script.Add(key));
    EXPECT_TRUE(script.EventsFor(3, 7).empty());
    const auto press = script.EventsFor(4, 7);
    const auto release = script.EventsFor(5, 7);
    ASSERT_EQ(press.size(), 1u);
    ASSERT_EQ(release.size(), 1u);
    EXPECT_EQ(press[0].type, SDL_KEYDOWN);
    EXPECT_EQ(release[0].type, SDL_KEYUP);
    EXPECT_EQ(press[0].key.keysym.sym, SDLK_F9);
    EXPECT_EQ(release[0].key.keysym.sym, SDLK_F9);
    EXPECT_EQ(press[0].key.windowID, 7u);
    EXPECT_TRUE(script.EventsFor(6, 7).empty());
    // A click in the frame of the release overlaps it.
    InputScript::Action click;
    click.Frame = 5;
    EXPECT_FALSE(script.Add(click));
}

TEST(InputScript, RefusesActionsWhoseFramesOverlap) {
    struct Case {
        const char* first;
        const char* second;
        bool overlaps;
    };
    // A click holds frames N..N+1, a drag N..N+DragSteps+1.
    const Case cases[] = {
        {"10,10@5", "20,20@5", true},          // two clicks in one frame
        {"10,10@5", "20,20@6", true},          // pressed again in the release frame
        {"10,10@5", "20,20@7", false},         // after the release
        {"D10,10:10,90@5", "20,20@5", true},   // a click and a drag in the same frame
        {"D10,10:10,90@5", "20,20@16", true},  // a click in the drag's release frame
        {"D10,10:10,90@5", "20,20@17", false},
        {"20,20@17", "D10,10:10,90@5", false},  // order of adding does not matter
        {"20,20@16", "D10,10:10,90@5", true},
    };
    for (const Case& c : cases) {
        auto parse = [](std::string text) {
            return text[0] == 'D' ? InputScript::ParseDrag(text.substr(1)) : InputScript::ParseClick(text);
        };
        InputScript script;
        ASSERT_TRUE(script.Add(*parse(c.first)));
        auto added = script.Add(*parse(c.second));
        EXPECT_EQ(!added, c.overlaps) << c.first << " then " << c.second;
        if (!added) {
            EXPECT_NE(added.Message().find("overlaps"), std::string::npos) << added.Message();
        }
    }
}

}  // namespace
