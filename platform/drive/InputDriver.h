// InputDriver: drives the UI through the real input path. Each call checks what it can
// now and queues input frames (Input::QueueFrame) that the next frames apply in step 2,
// so the event system sees them as it sees a finger. Tests and drive scripts then run
// frames until QueuedFrames() is 0.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Result.h"
#include "platform/loop/Input.h"

namespace platform::scene {
class GameObject;
}

namespace platform::drive {

class InputDriver {
public:
    // The centre of the active object's rect on the screen. Fails when the object is
    // missing or inactive, when there is no enabled event system, or when the front-most
    // hit there is not the object (something covers it). A hit on a descendant or an
    // ancestor passes when it presses what the object would (the label of a button, or a
    // button's icon that takes no raycasts). Queues pointer-down in one frame and
    // pointer-up in the next.
    static Status TapObject(const std::string& pathOrName);
    static Status TapObject(const scene::GameObject& object);
    // Pointer-down and up at a screen point (pixels from the bottom-left).
    static void TapScreen(glm::vec2 point, int finger = 0);
    // Down at `from`, moves in even steps over `frames` frames, up at `to` after them.
    static void Drag(glm::vec2 from, glm::vec2 to, int frames, int finger = 0);
    // Any multi-finger script: one batch of events per frame.
    static void Touches(const std::vector<std::vector<loop::InputEvent>>& frames);
    // Back key down in one frame and up in the next.
    static void PressBack();
    // Taps the input field, then types the text and presses Return (done) in one frame.
    static Status TypeText(const std::string& pathOrName, const std::string& text);

    // Where TapObject would press, and why it cannot.
    static Result<glm::vec2> TapPoint(const scene::GameObject& object);
    static int QueuedFrames();
};

}  // namespace platform::drive
