// Named axes and buttons: which held keys give which axis value, the Jump button's frame edges,
// the window's letter keys, and unknown names.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/loop/Input.h"
#include "platform/testing/TestEngine.h"

using platform::loop::Input;
using platform::loop::InputEvent;
using platform::loop::Key;

namespace {

// The base supplies Step(), which moves the engine on by one frame, and Log(), which holds the
// messages written during the test.
class InputAxes : public platform::testing::TestEngine {};

TEST_F(InputAxes, HeldKeysGiveTheAxesValues) {
    struct Case {
        std::vector<Key> held;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{Key::RightArrow}, 1, 0},
        {{Key::D}, 1, 0},
        {{Key::LeftArrow}, -1, 0},
        {{Key::A}, -1, 0},
        {{Key::UpArrow}, 0, 1},
        {{Key::W}, 0, 1},
        {{Key::DownArrow}, 0, -1},
        {{Key::S}, 0, -1},
        {{Key::LeftArrow, Key::RightArrow}, 0, 0},  // both ways cancel out
        {{Key::A, Key::LeftArrow}, -1, 0},          // two keys of one way count once
        {{Key::UpArrow, Key::D}, 1, 1},
        {{Key::Space, Key::LeftShift}, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<InputEvent> press;
        for (Key k : c.held) press.push_back(InputEvent::KeyPress(k));
        // Queued events take effect at the next Step(), so the axes are read only after it.
        Input::QueueFrame(press);
        Step();
        EXPECT_EQ(Input::GetAxis("Horizontal"), c.horizontal) << "case " << (&c - cases);
        EXPECT_EQ(Input::GetAxis("Vertical"), c.vertical) << "case " << (&c - cases);
        std::vector<InputEvent> release;
        for (Key k : c.held) release.push_back(InputEvent::KeyRelease(k));
        // The keys are released before the next case, since a key left held would add to that
        // case's axes.
        Input::QueueFrame(release);
        Step();
        EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    }
}

TEST_F(InputAxes, JumpFollowsTheSpaceKeysFrameEdges) {
    // All three frames are queued first and each Step() takes one. The empty middle frame shows
    // that a held key stays pressed without a new edge.
    Input::QueueFrame({InputEvent::KeyPress(Key::Space)});
    Input::QueueFrame({});
    Input::QueueFrame({InputEvent::KeyRelease(Key::Space)});
    const bool expected[][3] = {{true, true, false}, {false, true, false}, {false, false, true}};
    for (const auto& e : expected) {
        Step();
        EXPECT_EQ(Input::GetButtonDown("Jump"), e[0]);
        EXPECT_EQ(Input::GetButton("Jump"), e[1]);
        EXPECT_EQ(Input::GetButtonUp("Jump"), e[2]);
    }
}

TEST_F(InputAxes, TheWindowsLetterKeysDriveTheAxes) {
    Step();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    for (SDL_Keycode code : {SDLK_w, SDLK_d}) {
        key.key.keysym.sym = code;
        Input::FeedSdlEvent(key);
    }
    // Events fed from the window count at once, with no Step() in between, unlike queued frames.
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    // W is let go before S goes down, so the vertical axis turns to -1. D is never released, so
    // adding A brings the horizontal axis to 0.
    key.type = SDL_KEYUP;
    key.key.keysym.sym = SDLK_w;
    Input::FeedSdlEvent(key);
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_s;
    Input::FeedSdlEvent(key);
    key.key.keysym.sym = SDLK_a;
    Input::FeedSdlEvent(key);
    EXPECT_EQ(Input::GetAxis("Vertical"), -1.0f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "D and A held together";
}

TEST_F(InputAxes, AnUnknownNameIsNeverPressedAndSaidOnce) {
    // Known keys are held so that an unknown name answered with some real axis or button would
    // show up as a non-zero value or a press.
    Input::QueueFrame({InputEvent::KeyPress(Key::Space), InputEvent::KeyPress(Key::RightArrow)});
    Step();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Input::GetAxis("Sideways"), 0.0f);
        EXPECT_FALSE(Input::GetButtonDown("Fire1"));
        EXPECT_FALSE(Input::GetButton("Fire1"));
    }
    // Nine queries give two errors, one per name: the message for "Fire1" is not repeated for the
    // other button call or on later passes.
    EXPECT_EQ(Log().Count(platform::log::LogType::Error), 2) << Log().Tail();
    EXPECT_TRUE(Log().Contains("no axis is named \"Sideways\""));
    EXPECT_TRUE(Log().Contains("no button is named \"Fire1\""));
}

}  // namespace
