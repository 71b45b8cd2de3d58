// Input: this frame's touches, mouse button 0, keys, typed text and scroll wheel. Step 2 of
// the frame starts a new input frame (edges cleared, ended touches dropped, the next
// injected batch applied); the window's event pump then feeds SDL events into the same
// frame. The desktop maps the mouse to touch 0; tests inject touches directly.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

union SDL_Event;

namespace platform::loop {

// F9 and F10 are the desktop's developer keys.
enum class Key {
    Back,
    Return,
    Backspace,
    Tab,
    F9,
    F10,
    F11,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    Alpha1,  // the digit keys of the main row
    Alpha2,
    Alpha3,
    Space,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    A,  // letter keys of the movement axes
    D,
    S,
    W,
    Count,  // not a key: how many come before it (the key tables' size); stays last
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int FingerId = 0;
    glm::vec2 Position{0.0f};       // screen pixels, origin bottom-left
    glm::vec2 DeltaPosition{0.0f};  // since the last frame
    TouchPhase Phase = TouchPhase::Began;
    int TapCount = 1;
};

// One input happening. Positions are screen pixels with the origin at the bottom-left.
struct InputEvent {
    enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp, Text, Scroll, MouseMove };
    Kind Type = Kind::TouchDown;
    int FingerId = 0;
    glm::vec2 Position{0.0f};
    Key KeyCode = Key::Back;
    std::string Text;         // Kind::Text
    glm::vec2 Scroll{0.0f};   // Kind::Scroll; +y scrolls up

    static InputEvent Down(int finger, glm::vec2 p) { return {Kind::TouchDown, finger, p, Key::Back, {}, {}}; }
    static InputEvent Move(int finger, glm::vec2 p) { return {Kind::TouchMove, finger, p, Key::Back, {}, {}}; }
    static InputEvent Up(int finger, glm::vec2 p) { return {Kind::TouchUp, finger, p, Key::Back, {}, {}}; }
    // The system took the touch (no click).
    static InputEvent Cancel(int finger, glm::vec2 p) { return {Kind::TouchCancel, finger, p, Key::Back, {}, {}}; }
    static InputEvent KeyPress(Key k) { return {Kind::KeyDown, 0, {}, k, {}, {}}; }
    static InputEvent KeyRelease(Key k) { return {Kind::KeyUp, 0, {}, k, {}, {}}; }
    static InputEvent Typed(std::string text) { return {Kind::Text, 0, {}, Key::Back, std::move(text), {}}; }
    static InputEvent Wheel(glm::vec2 at, glm::vec2 delta) { return {Kind::Scroll, 0, at, Key::Back, {}, delta}; }
};

class Input {
public:
    // Mouse button 0 is touch 0 (the first finger); other buttons are never pressed.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);  // held
    static bool GetMouseButtonUp(int button);
    static glm::vec2 MousePosition();
    static glm::vec2 MouseScrollDelta();

    static int TouchCount();
    // Out of range: a default touch (and a logged error).
    static Touch GetTouch(int index);
    // Off: only the first finger down is taken; other fingers are ignored until it lifts.
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool on);

    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
    // Named axes, -1 to 1 as the keys are held now (no smoothing): "Horizontal" (left arrow or
    // A -1, right arrow or D +1) and "Vertical" (down arrow or S -1, up arrow or W +1); both
    // directions held cancel out. Another name gives 0 and an error line (once per name).
    static float GetAxis(const std::string& name);
    // Named buttons: "Jump" (Space). Another name is never pressed (an error line once per name).
    static bool GetButtonDown(const std::string& name);
    static bool GetButton(const std::string& name);
    static bool GetButtonUp(const std::string& name);
    // UTF-8 text typed this frame.
    static const std::string& InputString();

    // Step 2: starts this frame's input (the engine calls it before the event pump).
    static void NewFrame();
    // Applies an event to the current frame.
    static void Apply(const InputEvent& e);
    // Queues a batch that the next NewFrame without an earlier batch applies: one batch
    // per frame, in order.
    static void QueueFrame(std::vector<InputEvent> batch);
    static bool HasQueuedFrames();
    static int QueuedFrameCount();
    // Window events: mouse button 1 and motion (as touch 0), fingers, Escape / AC Back,
    // Return, Backspace, Tab, text input, the wheel. Other events are ignored.
    static void FeedSdlEvent(const SDL_Event& event);

    static void Reset();
};

}  // namespace platform::loop
