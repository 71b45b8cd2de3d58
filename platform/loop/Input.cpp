/*
 * Turns SDL events and queued batches into the touch, mouse and key state that game code polls.
 * FeedSdlEvent translates live events and passes most of them to Apply, which changes the one
 * shared State; batches from QueueFrame wait there until NewFrame applies them, one batch per
 * call. NewFrame has to run before a frame's live events are fed, because it clears the marks that
 * last one frame, such as key presses and typed text. Nothing here locks, so feeding and polling
 * belong on one thread.
 */
#include "platform/loop/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <set>
#include <utility>

#include "platform/core/StaticRegistry.h"
#include "platform/core/Text.h"
#include "platform/log/Log.h"
#include "platform/loop/Screen.h"

namespace platform::loop {

namespace {

constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

struct State {
    std::vector<Touch> touches;
    glm::vec2 mouse{0.0f};
    glm::vec2 scroll{0.0f};
    // held lasts from press to release; down and up last only until the next NewFrame.
    std::array<bool, kKeyCount> held{}, down{}, up{};
    std::string text;
    bool multiTouch = true;
    std::deque<std::vector<InputEvent>> queue;
    // Releases of touches that began in the same frame, held for the next one so that a
    // quick tap is still seen pressed for a frame.
    std::vector<InputEvent> heldReleases;
    // An entry lives from finger down to finger up. Numbers start at 1 because the left mouse
    // button is finger 0.
    std::map<long long, int> sdlFingers;  // SDL finger id -> our finger id (1, 2, ...)
    std::set<std::string> toldNames;      // unknown axis and button names already logged
};

State& S() {
    static State s;
    return s;
}

// The pointer leads into the touches vector, so adding or erasing a touch invalidates it.
Touch* FindTouch(int finger) {
    for (Touch& t : S().touches)
        if (t.FingerId == finger) return &t;
    return nullptr;
}

// An ended or cancelled touch stays in the list until the next NewFrame, so that its last phase
// can be polled.
bool Live(const Touch& t) { return t.Phase != TouchPhase::Ended && t.Phase != TouchPhase::Canceled; }

// The mouse is the first touch of the list.
const Touch* MouseTouch() { return S().touches.empty() ? nullptr : &S().touches.front(); }
bool IsMouseTouch(int finger) {
    const Touch* mouse = MouseTouch();
    return mouse && mouse->FingerId == finger;
}

std::size_t KeyIndex(Key k) { return static_cast<std::size_t>(k); }

}  // namespace

PF_STATIC_RESET(Input_Reset, [] { Input::Reset(); });

// Besides the visible state this drops queued batches, held releases and finger numbers, and turns
// multi-touch back on.
void Input::Reset() { S() = State{}; }

bool Input::GetMouseButtonDown(int button) {
    if (button != 0) return false;
    const Touch* t = MouseTouch();
    return t && t->Phase == TouchPhase::Began;
}

bool Input::GetMouseButton(int button) {
    if (button != 0) return false;
    const Touch* t = MouseTouch();
    return t && Live(*t);
}

bool Input::GetMouseButtonUp(int button) {
    if (button != 0) return false;
    const Touch* t = MouseTouch();
    // True for the one frame in which the finished touch is still listed; an empty list gives
    // false.
    return t && !Live(*t);
}

glm::vec2 Input::MousePosition() { return S().mouse; }
glm::vec2 Input::MouseScrollDelta() { return S().scroll; }

int Input::TouchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= TouchCount()) {
        log::Log::Error("Input::GetTouch: index {} out of range (touch count {})", index, TouchCount());
        return {};
    }
    return S().touches[static_cast<std::size_t>(index)];
}

bool Input::MultiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool on) { S().multiTouch = on; }

namespace {

// An unknown axis or button name is the caller's fault: said once per name, not every frame.
void UnknownName(const char* what, const std::string& name) {
    // The prefix keeps an axis and a button of the same name apart, so each gets its own message.
    if (S().toldNames.insert(std::string(what) + ":" + name).second)
        log::Log::Error("Input: no {} is named \"{}\"", what, Text::Printable(name));
}

// The keys of a named button; null for an unknown name.
const std::vector<Key>* ButtonKeys(const std::string& name) {
    static const std::vector<Key> jump{Key::Space};
    if (name == "Jump") return &jump;
    UnknownName("button", name);
    return nullptr;
}

}  // namespace

float Input::GetAxis(const std::string& name) {
    const auto held = [](Key a, Key b) { return GetKey(a) || GetKey(b); };
    float negative = 0, positive = 0;
    if (name == "Horizontal") {
        negative = held(Key::LeftArrow, Key::A) ? 1.0f : 0.0f;
        positive = held(Key::RightArrow, Key::D) ? 1.0f : 0.0f;
    } else if (name == "Vertical") {
        negative = held(Key::DownArrow, Key::S) ? 1.0f : 0.0f;
        positive = held(Key::UpArrow, Key::W) ? 1.0f : 0.0f;
    } else {
        UnknownName("axis", name);
    }
    // Opposite keys cancel out: left and right together give 1 - 1 = 0. An unknown name also gives
    // 0.
    return positive - negative;
}

namespace {

// Whether any key of the named button passes the test; false for an unknown name.
bool AnyButtonKey(const std::string& name, bool (*test)(Key)) {
    const auto* keys = ButtonKeys(name);
    return keys && std::any_of(keys->begin(), keys->end(), test);
}

// A key's entry in one of the tables; false for Key::Count (no key).
bool KeyFlag(const std::array<bool, kKeyCount>& table, Key key) {
    const std::size_t k = KeyIndex(key);
    return k < kKeyCount && table[k];
}

}  // namespace

bool Input::GetButtonDown(const std::string& name) { return AnyButtonKey(name, &Input::GetKeyDown); }
bool Input::GetButton(const std::string& name) { return AnyButtonKey(name, &Input::GetKey); }
bool Input::GetButtonUp(const std::string& name) { return AnyButtonKey(name, &Input::GetKeyUp); }

bool Input::GetKeyDown(Key key) { return KeyFlag(S().down, key); }
bool Input::GetKey(Key key) { return KeyFlag(S().held, key); }
bool Input::GetKeyUp(Key key) { return KeyFlag(S().up, key); }
const std::string& Input::InputString() { return S().text; }

void Input::NewFrame() {
    State& s = S();
    // Finished touches go first, while their phase still tells them apart; the loop below
    // overwrites the phase of the rest.
    std::erase_if(s.touches, [](const Touch& t) { return !Live(t); });
    for (Touch& t : s.touches) {
        t.Phase = TouchPhase::Stationary;
        t.DeltaPosition = glm::vec2(0.0f);
    }
    s.down.fill(false);
    s.up.fill(false);
    s.text.clear();
    s.scroll = glm::vec2(0.0f);
    // The list is emptied before the loop because Apply may add to it. The touches are Stationary
    // by now, so these releases take effect: a tap pressed and lifted in frame 1 reads Began
    // there, Ended in frame 2, and is gone in frame 3.
    for (const InputEvent& e : std::exchange(s.heldReleases, {})) Apply(e);
    if (!s.queue.empty()) {
        // Runs after the held releases, so a batch that presses the same finger again finds its
        // touch ended and counts a further tap.
        std::vector<InputEvent> batch = std::move(s.queue.front());
        s.queue.pop_front();
        for (const InputEvent& e : batch) Apply(e);
    }
}

void Input::QueueFrame(std::vector<InputEvent> batch) { S().queue.push_back(std::move(batch)); }
bool Input::HasQueuedFrames() { return !S().queue.empty(); }
int Input::QueuedFrameCount() { return static_cast<int>(S().queue.size()); }

void Input::Apply(const InputEvent& e) {
    State& s = S();
    switch (e.Type) {
    case InputEvent::Kind::TouchDown: {
        if (Touch* t = FindTouch(e.FingerId)) {
            if (Live(*t)) return;  // already down: a repeated press is ignored
            // Lifted and pressed again within one frame: the new press replaces it.
            *t = Touch{e.FingerId, e.Position, {0, 0}, TouchPhase::Began, t->TapCount + 1};
        } else {
            // With multi-touch off, a second finger is refused while any touch is live. Its later
            // moves and release find no touch and are ignored.
            if (!s.multiTouch && std::any_of(s.touches.begin(), s.touches.end(), Live)) return;
            s.touches.push_back(Touch{e.FingerId, e.Position, {0, 0}, TouchPhase::Began, 1});
        }
        if (IsMouseTouch(e.FingerId)) s.mouse = e.Position;
        return;
    }
    case InputEvent::Kind::TouchMove: {
        Touch* t = FindTouch(e.FingerId);
        if (!t || !Live(*t)) return;
        // Deltas add up within a frame: moves from x 10 to 14 and then to 19 leave a delta of 9.
        t->DeltaPosition += e.Position - t->Position;
        t->Position = e.Position;
        // A new touch keeps Began even when it moves in its first frame, otherwise the press would
        // be missed by polling.
        if (t->Phase != TouchPhase::Began && t->DeltaPosition != glm::vec2(0.0f)) t->Phase = TouchPhase::Moved;
        if (IsMouseTouch(e.FingerId)) s.mouse = e.Position;
        return;
    }
    case InputEvent::Kind::TouchUp:
    case InputEvent::Kind::TouchCancel: {
        Touch* t = FindTouch(e.FingerId);
        if (!t || !Live(*t)) return;
        // The release waits for NewFrame, and until then the touch keeps its phase and position.
        if (t->Phase == TouchPhase::Began) {
            s.heldReleases.push_back(e);
            return;
        }
        t->DeltaPosition += e.Position - t->Position;
        t->Position = e.Position;
        t->Phase = e.Type == InputEvent::Kind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
        if (IsMouseTouch(e.FingerId)) s.mouse = e.Position;
        return;
    }
    case InputEvent::Kind::MouseMove:
        s.mouse = e.Position;
        return;
    case InputEvent::Kind::KeyDown: {
        const std::size_t k = KeyIndex(e.KeyCode);
        if (k >= kKeyCount) return;
        // Only the change from released to held counts as a press, so a repeated KeyDown sets
        // nothing new.
        if (!s.held[k]) s.down[k] = true;
        s.held[k] = true;
        return;
    }
    case InputEvent::Kind::KeyUp: {
        const std::size_t k = KeyIndex(e.KeyCode);
        if (k >= kKeyCount) return;
        // A release without a press leaves no mark. A press and release in one frame leave both
        // down and up set, with held false.
        if (s.held[k]) s.up[k] = true;
        s.held[k] = false;
        return;
    }
    case InputEvent::Kind::Text:
        s.text += e.Text;
        return;
    case InputEvent::Kind::Scroll:
        s.scroll += e.Scroll;
        s.mouse = e.Position;
        return;
    }
}

void Input::FeedSdlEvent(const SDL_Event& ev) {
    const float height = static_cast<float>(Screen::Height());
    const float width = static_cast<float>(Screen::Width());
    // Mouse coordinates are window points; the screen is pixels (they differ on high-DPI
    // displays). Without a window (tests) they are taken as pixels.
    glm::vec2 scale{1.0f};
    Uint32 windowId = 0;
    if (ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP) windowId = ev.button.windowID;
    else if (ev.type == SDL_MOUSEMOTION) windowId = ev.motion.windowID;
    // Id 0 stands for no window and leaves the scale at 1. A window 800 points wide on a 1600
    // pixel screen gives a scale of 2.
    if (windowId != 0)
        if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(w, &ww, &wh);
            if (ww > 0 && wh > 0) scale = {width / static_cast<float>(ww), height / static_cast<float>(wh)};
        }
    // SDL counts y downwards from the top, the game upwards from the bottom: with height 1080 and
    // scale 2, y 100 becomes 1080 - 200 = 880.
    auto flip = [height, scale](int x, int y) {
        return glm::vec2(static_cast<float>(x) * scale.x, height - static_cast<float>(y) * scale.y);
    };
    State& s = S();
    switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL also reports touches as mouse events under this id; taking them would count one
        // finger twice.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return;
        Apply(InputEvent::Down(0, flip(ev.button.x, ev.button.y)));
        return;
    case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return;
        Apply(InputEvent::Up(0, flip(ev.button.x, ev.button.y)));
        return;
    case SDL_MOUSEMOTION: {
        if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
        const glm::vec2 p = flip(ev.motion.x, ev.motion.y);
        // A move is a drag only while the left button's touch is live; otherwise it just places
        // the pointer.
        if (const Touch* t = FindTouch(0); t && Live(*t)) Apply(InputEvent::Move(0, p));
        else Apply(InputEvent{InputEvent::Kind::MouseMove, 0, p, Key::Back, {}, {}});
        return;
    }
    case SDL_MOUSEWHEEL:
        if (ev.wheel.which == SDL_TOUCH_MOUSEID) return;
        // Added directly, since a Scroll event through Apply would also overwrite the mouse
        // position.
        s.scroll += glm::vec2(static_cast<float>(ev.wheel.x), static_cast<float>(ev.wheel.y));
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const long long id = static_cast<long long>(ev.tfinger.fingerId);
        // SDL gives finger positions as fractions of the window, so they need no point-to-pixel
        // scale: 0.25 of a width of 1080 is 270.
        const glm::vec2 p{ev.tfinger.x * width, height - ev.tfinger.y * height};
        auto it = s.sdlFingers.find(id);
        if (ev.type == SDL_FINGERDOWN) {
            if (it == s.sdlFingers.end()) {
                int next = 1;
                // The new number is one above the highest in use: with only finger 2 still down
                // the next is 3, and with none down it is 1 again.
                for (const auto& [sdl, ours] : s.sdlFingers) next = std::max(next, ours + 1);
                it = s.sdlFingers.emplace(id, next).first;
            }
            Apply(InputEvent::Down(it->second, p));
        } else if (it != s.sdlFingers.end()) {
            if (ev.type == SDL_FINGERMOTION) {
                Apply(InputEvent::Move(it->second, p));
            } else {
                Apply(InputEvent::Up(it->second, p));
                // Erased only after Apply has read the number through the iterator. Later motion
                // for this id is ignored until it goes down again.
                s.sdlFingers.erase(it);
            }
        }
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        Key key;
        switch (ev.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: key = Key::Back; break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: key = Key::Return; break;
        case SDLK_BACKSPACE: key = Key::Backspace; break;
        case SDLK_TAB: key = Key::Tab; break;
        case SDLK_F9: key = Key::F9; break;
        case SDLK_F10: key = Key::F10; break;
        case SDLK_F11: key = Key::F11; break;
        case SDLK_LSHIFT: key = Key::LeftShift; break;
        case SDLK_RSHIFT: key = Key::RightShift; break;
        case SDLK_LCTRL: key = Key::LeftControl; break;
        case SDLK_RCTRL: key = Key::RightControl; break;
        case SDLK_1: key = Key::Alpha1; break;
        case SDLK_2: key = Key::Alpha2; break;
        case SDLK_3: key = Key::Alpha3; break;
        case SDLK_SPACE: key = Key::Space; break;
        case SDLK_UP: key = Key::UpArrow; break;
        case SDLK_DOWN: key = Key::DownArrow; break;
        case SDLK_LEFT: key = Key::LeftArrow; break;
        case SDLK_RIGHT: key = Key::RightArrow; break;
        case SDLK_a: key = Key::A; break;
        case SDLK_d: key = Key::D; break;
        case SDLK_s: key = Key::S; break;
        case SDLK_w: key = Key::W; break;
        // Leaving here for unmapped keys also means that key is set whenever the code below reads
        // it.
        default: return;
        }
        // The system's auto-repeat is dropped for every key but backspace, which text editing
        // relies on.
        if (ev.type == SDL_KEYDOWN && ev.key.repeat && key != Key::Backspace) return;
        if (ev.type == SDL_KEYDOWN && ev.key.repeat) {
            // Written directly, because Apply would see the key as already held and set no new
            // press.
            S().down[KeyIndex(key)] = true;  // held backspace repeats
            return;
        }
        Apply(ev.type == SDL_KEYDOWN ? InputEvent::KeyPress(key) : InputEvent::KeyRelease(key));
        return;
    }
    case SDL_TEXTINPUT:
        // Typed characters arrive apart from key events, so a key such as A can both set its flag
        // and add text.
        Apply(InputEvent::Typed(ev.text.text));
        return;
    default:
        return;
    }
}

}  // namespace platform::loop
