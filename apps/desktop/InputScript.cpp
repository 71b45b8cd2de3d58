/*
 * Turns command-line texts into timed actions and plays those as SDL events. The parsers cut a
 * text at its '@' and check its numbers; Add then refuses an action whose frames touch those of
 * one already held. EventsFor works out a frame's events from its distance to an action's first
 * frame and changes no state; the counter behind it is advanced by the handler that AttachTo
 * installs. EndFrame and EventsFor describe the same timeline and have to change together.
 */
#include "apps/desktop/InputScript.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/loop/FrameHost.h"
#include "platform/loop/Input.h"

namespace desktop {

namespace {

using platform::ErrorCode;
using platform::MakeError;

// The whole of s has to be the number: from_chars stops at the first character it can't use, so
// "12x" leaves p short of end and is refused, as are "" and "+5". A value outside low..high has
// already been written to out when it is refused, so out counts after true alone.
bool Number(std::string_view s, int low, int high, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && p == end && out >= low && out <= high;
}

bool Point(std::string_view s, glm::ivec2& out) {
    const auto comma = s.find(',');
    return comma != std::string_view::npos && Number(s.substr(0, comma), 0, 65535, out.x) &&
           Number(s.substr(comma + 1), 0, 65535, out.y);
}

// Splits "POINTS@FRAME"; false when there is no single '@' or the frame is no
// number >= 1.
bool SplitFrame(std::string_view s, std::string_view& points, int& frame) {
    const auto at = s.find('@');
    if (at == std::string_view::npos || s.find('@', at + 1) != std::string_view::npos) return false;
    points = s.substr(0, at);
    // The cap of 1 << 30 leaves room in an int for EndFrame's additions: the longest QTE drag,
    // corner to corner of 0..65535, takes about 11,600 steps.
    return Number(s.substr(at + 1), 1, 1 << 30, frame);
}

SDL_Event Motion(glm::ivec2 p, std::uint32_t windowId) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.x = p.x;
    e.motion.y = p.y;
    return e;
}

SDL_Event Button(bool down, glm::ivec2 p, std::uint32_t windowId) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = p.x;
    e.button.y = p.y;
    return e;
}

}  // namespace

platform::Result<InputScript::Action> InputScript::ParseClick(const std::string& text) {
    Action a;
    std::string_view points;
    if (!SplitFrame(text, points, a.Frame) || !Point(points, a.From))
        return MakeError(ErrorCode::InvalidArgument, "click '" + text +
                                                         "' is not X,Y@FRAME (window points, frames from 1; "
                                                         "such as 270,220@10)");
    a.To = a.From;
    return a;
}

platform::Result<InputScript::Action> InputScript::ParseDrag(const std::string& text) {
    Action a;
    a.Type = Action::Kind::Drag;
    std::string_view points;
    const bool framed = SplitFrame(text, points, a.Frame);
    const auto colon = framed ? points.find(':') : std::string_view::npos;
    if (colon == std::string_view::npos || !Point(points.substr(0, colon), a.From) ||
        !Point(points.substr(colon + 1), a.To))
        return MakeError(ErrorCode::InvalidArgument,
                         "drag '" + text +
                             "' is not X1,Y1:X2,Y2@FRAME (window points, frames from 1; "
                             "such as 270,800:270,500@20)");
    return a;
}

platform::Result<InputScript::Action> InputScript::ParseType(const std::string& text) {
    Action a;
    a.Type = Action::Kind::Type;
    std::string_view typed;
    // SDL's text-input event holds at most 31 bytes and a terminator.
    if (!SplitFrame(text, typed, a.Frame) || typed.empty() ||
        typed.size() >= sizeof(SDL_TextInputEvent::text))
        return MakeError(
            ErrorCode::InvalidArgument,
            "typed text '" + text + "' is not TEXT@FRAME (1 to 31 bytes, frames from 1; such as Mia@40)");
    a.Text = std::string(typed);
    return a;
}

namespace {

// The frame of an action's release (a typed text takes its one frame).
int EndFrame(const InputScript::Action& a) {
    switch (a.Type) {
        case InputScript::Action::Kind::Click:
        case InputScript::Action::Kind::Key: return a.Frame + 1;
        // The press is followed by a rest, the steps, a second rest and the release. A plain drag
        // at frame 20 has no rests and 10 steps, so it moves in frames 21 to 30 and releases in
        // 31.
        case InputScript::Action::Kind::Drag: return a.Frame + 2 * a.RestFrames + a.Steps + 1;
        case InputScript::Action::Kind::Type: break;
    }
    return a.Frame;
}

std::string Describe(const InputScript::Action& a) {
    const char* kind = a.Type == InputScript::Action::Kind::Click  ? "click"
                       : a.Type == InputScript::Action::Kind::Drag ? "drag"
                       : a.Type == InputScript::Action::Kind::Key  ? "key press"
                                                                   : "typed text";
    return fmt::format("the {} at frames {}-{}", kind, a.Frame, EndFrame(a));
}

}  // namespace

platform::Result<InputScript::QteAction> InputScript::ParseOnQte(const std::string& text, bool drag) {
    // The first colon ends the kind; a drag has another between its points, which stays in the
    // part handed to ParseDrag. With no colon, kind is the whole text and the next test refuses
    // it.
    const std::size_t colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    if (colon == std::string::npos || (kind != "timing" && kind != "barrage" && kind != "magic"))
        return MakeError(ErrorCode::InvalidArgument,
                         "'" + text +
                             "' does not start with the QTE it is for: timing:, barrage: or magic:");
    auto action = drag ? ParseDrag(text.substr(colon + 1)) : ParseClick(text.substr(colon + 1));
    if (!action) return action.Err();
    if (drag) {
        const float length = glm::length(glm::vec2(action->To - action->From));
        // Rounded up to keep a step within QteDragStep: 270,800 to 270,500 is 300 points, 300 / 8
        // = 37.5, so 38 steps. A 40-point drag would need 5 and gets DragSteps, 10.
        action->Steps = std::max(DragSteps, static_cast<int>(std::ceil(length / QteDragStep)));
        action->RestFrames = QteRestFrames;
    }
    return QteAction{kind, *action};
}

platform::Status InputScript::Add(const Action& action) {
    // Both ends of a span count as taken: a click at 10 holds frames 10 and 11, so another at 11
    // is refused and one at 12 is accepted. Typed text and key presses are held to the same rule.
    for (const Action& other : m_actions)
        if (action.Frame <= EndFrame(other) && other.Frame <= EndFrame(action))
            return MakeError(ErrorCode::InvalidArgument,
                             fmt::format("{} overlaps {}: the mouse does one thing at a time",
                                         Describe(action), Describe(other)));
    m_actions.push_back(action);
    return {};
}

int InputScript::LastFrame() const {
    int last = 0;
    for (const Action& a : m_actions) last = std::max(last, EndFrame(a));
    return last;
}

std::vector<SDL_Event> InputScript::EventsFor(int frame, std::uint32_t windowId) const {
    std::vector<SDL_Event> out;
    for (const Action& a : m_actions) {
        // Negative before the action starts, which matches none of the branches below.
        const int step = frame - a.Frame;  // 0: the press
        if (a.Type == Action::Kind::Type) {
            if (step != 0) continue;
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            e.text.windowID = windowId;
            // The event was zeroed, so the bytes after the text end it; this relies on the 31-byte
            // limit ParseType checks.
            std::copy(a.Text.begin(), a.Text.end(), e.text.text);
            out.push_back(e);
        } else if (a.Type == Action::Kind::Key) {
            if (step != 0 && step != 1) continue;
            SDL_Event e{};
            e.type = step == 0 ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = windowId;
            e.key.state = step == 0 ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = a.KeyCode;
            out.push_back(e);
        } else if (a.Type == Action::Kind::Click) {
            if (step == 0) {
                out.push_back(Motion(a.From, windowId));
                out.push_back(Button(true, a.From, windowId));
            } else if (step == 1) {
                out.push_back(Button(false, a.From, windowId));
            }
        } else if (step == 0) {
            out.push_back(Motion(a.From, windowId));
            out.push_back(Button(true, a.From, windowId));
        } else if (const int move = step - a.RestFrames; move >= 1 && move <= a.Steps) {
            // move runs from 1 to Steps, so the last motion lands on To. Working from From each
            // time keeps rounding errors from adding up. With 3 rest frames and 38 steps, the
            // motions fall on steps 4 to 41 and the release on 45.
            const glm::vec2 p =
                glm::vec2(a.From) + glm::vec2(a.To - a.From) * (static_cast<float>(move) / a.Steps);
            out.push_back(Motion(glm::ivec2(glm::round(p)), windowId));
        } else if (step == 2 * a.RestFrames + a.Steps + 1) {
            out.push_back(Button(false, a.To, windowId));
        }
    }
    return out;
}

void InputScript::AttachTo(platform::loop::FrameHost& engine, std::uint32_t windowId) {
    engine.AddPhaseHandler(platform::loop::FrameHost::Phase::PlatformEvents, [this, windowId] {
        // Counted before the lookup, so the handler's first run plays frame 1.
        ++m_frame;
        for (SDL_Event& e : EventsFor(m_frame, windowId)) {
            if (windowId == 0) {
                platform::loop::Input::FeedSdlEvent(e);
                continue;
            }
            if (e.type == SDL_MOUSEMOTION)
                if (SDL_Window* window = SDL_GetWindowFromID(windowId))
                    SDL_WarpMouseInWindow(window, e.motion.x, e.motion.y);
            // SDL copies the event into its queue, so e need not outlive the loop. After a failed
            // push the frame's other events still go out.
            if (SDL_PushEvent(&e) < 0) {
                platform::log::Log::Error("Injected input: SDL_PushEvent failed in frame {}: {}", m_frame,
                                          SDL_GetError());
            }
        }
    });
}

}  // namespace desktop
