// Input: frame edges of touches, mouse button 0 and keys, multi-touch off, queued frames,
// and the SDL events the window feeds in.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/loop/Input.h"
#include "platform/testing/TestEngine.h"

using platform::loop::Input;
using platform::loop::InputEvent;
using platform::loop::Key;
using platform::loop::TouchPhase;

namespace {

class InputFrames : public platform::testing::TestEngine {};

TEST_F(InputFrames, TouchPhasesAndMouseEdgesFollowTheFrames) {
    struct Frame {
        std::vector<InputEvent> events;
        int touches;
        TouchPhase phase;  // of touch 0 when there is one
        bool down, held, up;
    };
    // One touch from start to end. The frame of the Up event still counts the touch, as Ended, and
    // the count drops to 0 only in the frame after. Mouse button 0 follows the same touch, but
    // held is already false in the Ended frame.
    const Frame frames[] = {
        {{InputEvent::Down(0, {10, 20})}, 1, TouchPhase::Began, true, true, false},
        {{}, 1, TouchPhase::Stationary, false, true, false},
        {{InputEvent::Move(0, {15, 25})}, 1, TouchPhase::Moved, false, true, false},
        {{InputEvent::Up(0, {15, 25})}, 1, TouchPhase::Ended, false, false, true},
        {{}, 0, TouchPhase::Ended, false, false, false},
    };
    // Everything is queued before the first Step(), which then takes one entry per call; an empty
    // entry is still a frame of its own.
    for (const Frame& f : frames) Input::QueueFrame(f.events);
    int i = 0;
    for (const Frame& f : frames) {
        Step();
        ASSERT_EQ(Input::TouchCount(), f.touches) << "frame " << i;
        // With no touches GetTouch(0) would be out of range and log an error, so the phase in the
        // last row is not used.
        if (f.touches) {
            EXPECT_EQ(Input::GetTouch(0).Phase, f.phase) << "frame " << i;
        }
        EXPECT_EQ(Input::GetMouseButtonDown(0), f.down) << "frame " << i;
        EXPECT_EQ(Input::GetMouseButton(0), f.held) << "frame " << i;
        EXPECT_EQ(Input::GetMouseButtonUp(0), f.up) << "frame " << i;
        EXPECT_FALSE(Input::GetMouseButton(1));
        ++i;
    }
    // The position stays where the touch was lifted, even after it is gone.
    EXPECT_EQ(Input::MousePosition(), glm::vec2(15, 25));
    // An index past the touches logs and gives a default touch.
    EXPECT_EQ(Input::GetTouch(3).FingerId, 0);
    EXPECT_TRUE(Log().Contains("out of range"));
}

TEST_F(InputFrames, SecondFingerIsIgnoredWithMultiTouchOff) {
    Input::SetMultiTouchEnabled(false);
    Input::QueueFrame({InputEvent::Down(0, {1, 1}), InputEvent::Down(1, {2, 2})});
    Step();
    EXPECT_EQ(Input::TouchCount(), 1);
    Input::SetMultiTouchEnabled(true);
    // Finger 0 is still down from the earlier frame, so this makes two touches. Finger 1 shows up
    // as Began because its first press was dropped, not kept for later.
    Input::QueueFrame({InputEvent::Down(1, {2, 2})});
    Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).FingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).Phase, TouchPhase::Began);
}

TEST_F(InputFrames, SdlEventsMapToTouchesKeysAndText) {
    Step();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 20;  // from the top of the window
    Input::FeedSdlEvent(e);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // SDL counts y from the top of the window and Input from the bottom, so 20 becomes 1920 - 20 =
    // 1900.
    EXPECT_EQ(Input::MousePosition(), glm::vec2(100, 1920 - 20));

    // Mouse events SDL makes up from touches are not taken twice.
    SDL_Event synthetic = e;
    // This marks the release as made from a touch, so it is ignored and the real button, still
    // held, keeps reading as pressed.
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    synthetic.type = SDL_MOUSEBUTTONUP;
    Input::FeedSdlEvent(synthetic);
    EXPECT_TRUE(Input::GetMouseButton(0));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Input::FeedSdlEvent(key);
    // Escape and SDL's back key are both fed before the check, and Key::Back must then read as
    // pressed.
    key.key.keysym.sym = SDLK_AC_BACK;
    Input::FeedSdlEvent(key);
    EXPECT_TRUE(Input::GetKeyDown(Key::Back));
    // The developer keys.
    key.key.keysym.sym = SDLK_F9;
    Input::FeedSdlEvent(key);
    EXPECT_TRUE(Input::GetKeyDown(Key::F9));
    EXPECT_FALSE(Input::GetKeyDown(Key::F10));
    key.key.keysym.sym = SDLK_F10;
    Input::FeedSdlEvent(key);
    EXPECT_TRUE(Input::GetKeyDown(Key::F10));

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The accented letter takes two bytes in UTF-8, and InputString gives the bytes back
    // unchanged.
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "h\xC3\xA9");
    Input::FeedSdlEvent(text);
    EXPECT_EQ(Input::InputString(), "h\xC3\xA9");

    Step();  // edges clear at the next frame
    EXPECT_FALSE(Input::GetKeyDown(Key::Back));
    // No release was fed, so the key and the button stay held while their down edges and the typed
    // text are cleared.
    EXPECT_TRUE(Input::GetKey(Key::Back));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::InputString().empty());

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 987654;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    Input::FeedSdlEvent(finger);
    ASSERT_EQ(Input::TouchCount(), 2);
    // SDL gives finger positions as fractions of the window from its top left: 0.5 * 1080 = 540
    // and (1 - 0.25) * 1920 = 1440. The finger is touch 1 because the held mouse button still
    // takes place 0.
    EXPECT_EQ(Input::GetTouch(1).Position, glm::vec2(540, 1440));
    finger.type = SDL_FINGERUP;
    Input::FeedSdlEvent(finger);
    // Lifted in the frame it began: seen pressed for this frame, released in the next.
    EXPECT_EQ(Input::GetTouch(1).Phase, TouchPhase::Began);
    Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).Phase, TouchPhase::Ended);
}

TEST_F(InputFrames, EveryKeyHasItsOwnEntryAndCountIsNoKey) {
    // Count stands one past the last key, so it bounds the loops and is itself no valid key.
    constexpr int count = static_cast<int>(Key::Count);
    for (int i = 0; i < count; ++i) {
        const Key key = static_cast<Key>(i);
        Input::QueueFrame({InputEvent::KeyPress(key)});
        Step();
        // Each press is compared with every key, so two keys sharing an entry, or a press landing
        // on a wrong one, would show.
        for (int j = 0; j < count; ++j) {
            EXPECT_EQ(Input::GetKeyDown(static_cast<Key>(j)), i == j) << i << " pressed, " << j << " read";
            EXPECT_EQ(Input::GetKey(static_cast<Key>(j)), i == j) << i << " pressed, " << j << " read";
        }
        // Released before the next key is pressed, or the held check for that key would find two
        // keys down.
        Input::QueueFrame({InputEvent::KeyRelease(key)});
        Step();
        EXPECT_TRUE(Input::GetKeyUp(key)) << i;
    }
    // An event with Count must be dropped, and the three queries must answer false for it rather
    // than read past the last key.
    Input::QueueFrame({InputEvent::KeyPress(Key::Count)});
    Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::Count));
    EXPECT_FALSE(Input::GetKey(Key::Count));
    EXPECT_FALSE(Input::GetKeyUp(Key::Count));
}

TEST_F(InputFrames, AClickPressedAndReleasedInOneFrameIsSeenDownThenUp) {
    Step();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 10;
    Input::FeedSdlEvent(e);
    // The release arrives before any Step(), so it is held back: this frame shows only the down
    // edge, the next the up edge, and the third neither. Showing both at once would let code that
    // looks for a press and then a release miss the click.
    e.type = SDL_MOUSEBUTTONUP;
    Input::FeedSdlEvent(e);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Step();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

}  // namespace
