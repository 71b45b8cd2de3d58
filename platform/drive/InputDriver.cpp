/*
 * Turns taps, drags, key presses and typing into batches of input events, one batch per frame, and
 * puts them on the queue in loop::Input. Taps on an object first go through TapPoint, which
 * raycasts at the centre of the object's screen rect and reports why a press would not arrive;
 * only then is anything queued. Nothing here runs frames, so a returned success means the events
 * are queued, not that the UI has reacted. The class keeps no state of its own.
 */
#include "platform/drive/InputDriver.h"

#include "platform/drive/UiQuery.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/InputField.h"

namespace platform::drive {

using loop::InputEvent;

namespace {
// The object a press on `go` reaches, as the event system picks it.
const scene::GameObject* PressTarget(const scene::GameObject& go) {
    auto* from = const_cast<scene::GameObject*>(&go);  // the lookup only reads
    // A pointer-down handler wins, and the click handler is asked for only when there is none. The
    // result is nullptr when neither exists.
    if (scene::GameObject* down = ui::ExecuteEvents::GetEventHandler<ui::IPointerDownHandler>(from))
        return down;
    return ui::ExecuteEvents::GetEventHandler<ui::IPointerClickHandler>(from);
}

// True in either direction along one parent chain. Siblings are not related, so a sibling drawn on
// top counts as covering the object.
bool Related(const scene::GameObject& a, const scene::GameObject& b) {
    return a.GetTransform().IsChildOf(b.GetTransform()) || b.GetTransform().IsChildOf(a.GetTransform());
}

// A hit on the object is a tap on it. A hit on a descendant (its label) or an ancestor (the
// object takes no raycasts itself) counts when it presses what a press on the object would.
bool HitsTheObject(const scene::GameObject& hit, const scene::GameObject& object) {
    return &hit == &object || (Related(hit, object) && PressTarget(hit) == PressTarget(object));
}
}  // namespace

Result<glm::vec2> InputDriver::TapPoint(const scene::GameObject& object) {
    const std::string path = UiQuery::PathOf(object);
    if (!object.ActiveInHierarchy()) return Error{ErrorCode::InvalidArgument, fmt::format("'{}' is not active", path)};
    ui::EventSystem* es = ui::EventSystem::Current();
    if (!es || !es->Enabled())
        return Error{ErrorCode::InvalidArgument, fmt::format("no enabled event system to tap '{}'", path)};
    auto rect = UiQuery::ScreenRect(object);
    if (!rect) return Error{ErrorCode::InvalidArgument, fmt::format("'{}' has no rect on the screen", path)};
    const glm::vec2 centre = rect->center();
    // Only the centre is probed, so an object whose centre is covered fails even if its edges are
    // free.
    scene::GameObject* hit = es->RaycastTop(centre);
    if (!hit)
        return Error{ErrorCode::InvalidArgument,
                     fmt::format("nothing takes a tap at the centre ({}, {}) of '{}'", centre.x, centre.y, path)};
    if (!HitsTheObject(*hit, object)) {
        // A related hit that presses something else, such as a button nested in the middle of a
        // panel, gets a message naming the receiver of the press. An unrelated hit is reported as
        // a cover.
        if (Related(*hit, object)) {
            const scene::GameObject* target = PressTarget(*hit);
            return Error{ErrorCode::InvalidArgument,
                         fmt::format("'{}' does not get the tap at its centre ({}, {}): the press goes to '{}'",
                                     path, centre.x, centre.y, UiQuery::PathOf(target ? *target : *hit))};
        }
        return Error{ErrorCode::InvalidArgument, fmt::format("'{}' is covered by '{}' at ({}, {})", path,
                                                             UiQuery::PathOf(*hit), centre.x, centre.y)};
    }
    return centre;
}

Status InputDriver::TapObject(const scene::GameObject& object) {
    // The point is worked out now, while the press is applied in a later frame. If frames already
    // queued will move or hide the object, run them before calling this.
    auto at = TapPoint(object);
    if (!at) return at.Err();
    TapScreen(at.Value());
    return {};
}

Status InputDriver::TapObject(const std::string& pathOrName) {
    scene::GameObject* o = UiQuery::Find(pathOrName);
    if (!o) return Error{ErrorCode::NotFound, fmt::format("no object '{}'", pathOrName)};
    return TapObject(*o);
}

void InputDriver::TapScreen(glm::vec2 point, int finger) {
    // Down and up go in separate frames, so a tap takes two frames of the queue.
    loop::Input::QueueFrame({InputEvent::Down(finger, point)});
    loop::Input::QueueFrame({InputEvent::Up(finger, point)});
}

void InputDriver::Drag(glm::vec2 from, glm::vec2 to, int frames, int finger) {
    // Zero or a negative count would skip the loop and send no move at all. With 1 there is a
    // single move straight to `to`.
    if (frames < 1) frames = 1;
    loop::Input::QueueFrame({InputEvent::Down(finger, from)});
    for (int i = 1; i <= frames; ++i) {
        // Starts at i = 1 because the down event already covers `from`. A drag from x = 0 to x =
        // 100 over 4 frames moves to 25, 50, 75 and 100, then lifts at 100, which makes 6 queued
        // frames in all.
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        loop::Input::QueueFrame({InputEvent::Move(finger, from + (to - from) * t)});
    }
    loop::Input::QueueFrame({InputEvent::Up(finger, to)});
}

void InputDriver::Touches(const std::vector<std::vector<InputEvent>>& frames) {
    // An empty batch is passed on too, not dropped.
    for (const auto& f : frames) loop::Input::QueueFrame(f);
}

void InputDriver::PressBack() {
    loop::Input::QueueFrame({InputEvent::KeyPress(loop::Key::Back)});
    loop::Input::QueueFrame({InputEvent::KeyRelease(loop::Key::Back)});
}

Status InputDriver::TypeText(const std::string& pathOrName, const std::string& text) {
    scene::GameObject* o = UiQuery::Find(pathOrName);
    if (!o) return Error{ErrorCode::NotFound, fmt::format("no object '{}'", pathOrName)};
    // Tested before the tap so that a wrong target leaves the queue untouched.
    if (!o->GetComponent<ui::InputField>())
        return Error{ErrorCode::InvalidArgument, fmt::format("'{}' has no input field", pathOrName)};
    // The tap's two frames must come ahead of the text, so that the field has been pressed when
    // the text arrives. If the tap fails, no text is queued.
    if (Status s = TapObject(*o); !s) return s;
    // The text stands before Return in the same batch, and the release follows one frame later.
    // The whole call queues four frames.
    loop::Input::QueueFrame({InputEvent::Typed(text), InputEvent::KeyPress(loop::Key::Return)});
    loop::Input::QueueFrame({InputEvent::KeyRelease(loop::Key::Return)});
    return {};
}

int InputDriver::QueuedFrames() { return loop::Input::QueuedFrameCount(); }

}  // namespace platform::drive
