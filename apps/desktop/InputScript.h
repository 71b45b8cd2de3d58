// InputScript: mouse input and typed text given on the command line (--click, --drag, --type),
// and the key presses the program's roads queue, played into the frames they name. In the window the events
// go onto SDL's queue, so the window's event pump hands them to Input and the event system exactly as a real
// mouse's; headless they are fed to Input directly. Positions are window points with the origin top-left, as
// SDL gives them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Result.h"

union SDL_Event;

namespace platform::loop {
class FrameHost;
}

namespace desktop {

class InputScript {
public:
    // Motion steps of a --drag, one per frame between the press and the release.
    static constexpr int DragSteps = 10;

    struct Action {
        enum class Kind { Click, Drag, Type, Key };
        Kind Type = Kind::Click;
        glm::ivec2 From{0};
        glm::ivec2 To{0};  // Drag only
        std::string Text;  // Type only: what is typed, as one text-input event
        std::int32_t KeyCode = 0;  // Key only: the SDL key pressed in Frame and released in the next
        int Frame = 1;     // the first frame (counted from 1) its events go into
        int Steps = DragSteps;  // Drag only: its motion steps, one a frame
        int RestFrames = 0;     // Drag only: frames held still on its first point and on its last
    };

    // A drag on a QTE is traced as a finger would: held still for QteRestFrames on its first
    // point and on its last, and moved at most QteDragStep window points a frame (DragSteps
    // steps at least), so the page sees it on every point it passes.
    static constexpr int QteRestFrames = 3;
    static constexpr float QteDragStep = 8.0f;

    // "X,Y@FRAME" (click) and "X1,Y1:X2,Y2@FRAME" (drag); coordinates 0..65535,
    // frames from 1.
    static platform::Result<Action> ParseClick(const std::string& text);
    static platform::Result<Action> ParseDrag(const std::string& text);
    // "TEXT@FRAME": TEXT (1 to 31 bytes of UTF-8, no '@') typed into the focused field.
    static platform::Result<Action> ParseType(const std::string& text);
    // "KIND:ACTION": an action for the QTE page of KIND (timing, barrage or magic), its frames
    // counted from the one after that page takes input; ACTION as ParseDrag (drag, then traced
    // as a QTE's drag: see QteDragStep) or ParseClick reads it.
    struct QteAction {
        std::string Kind;
        Action Input;
    };
    static platform::Result<QteAction> ParseOnQte(const std::string& text, bool drag);

    // One mouse does one thing at a time: an action whose frames overlap an earlier one's
    // (from its press to its release) is refused, naming both.
    platform::Status Add(const Action& action);
    bool Empty() const { return m_actions.empty(); }
    // The last frame that gets an event.
    int LastFrame() const;

    // The events of a frame, in order; windowId goes into every mouse event (0:
    // none).
    std::vector<SDL_Event> EventsFor(int frame, std::uint32_t windowId) const;

    // Plays the script from the engine's platform-events step, counting frames
    // from the next one. Hook it before the window's pump so the pump takes the
    // events the same frame. windowId 0 feeds Input directly (headless). In the
    // window the system pointer is first moved to each point, so the motion the
    // window system reports of its own (entering a newly shown window, say) agrees
    // with the script instead of dragging the press away. The script must outlive
    // the engine.
    void AttachTo(platform::loop::FrameHost& engine, std::uint32_t windowId);

private:
    std::vector<Action> m_actions;
    int m_frame = 0;
};

}  // namespace desktop
