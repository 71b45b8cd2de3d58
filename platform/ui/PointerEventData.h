// The data the event system hands to handlers: BaseEventData (selection events),
// RaycastResult (one hit of a raycast) and PointerEventData (one finger's press, drag and
// hover state, kept by the event system from press to release).
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/scene/GameObject.h"

namespace platform::ui {

class Graphic;
class GraphicRaycaster;

struct RaycastResult {
    Ref<scene::GameObject> GameObject;
    Graphic* HitGraphic = nullptr;
    GraphicRaycaster* Module = nullptr;
    float Distance = 0;       // of the canvas tree's root along the view; 0 for overlays
    int SortingOrder = 0;     // of the graphic's canvas
    int Depth = 0;            // draw order within the canvases (later is in front)
    bool Overlay = true;      // on an overlay canvas
    float CameraDepth = 0;    // camera canvases: the camera's depth
    glm::vec2 ScreenPosition{0.0f};
    glm::vec3 WorldPosition{0.0f};
    bool IsValid() const { return static_cast<bool>(GameObject); }
};

class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    bool Used() const { return m_used; }
    void Use() { m_used = true; }
    void Reset() { m_used = false; }
    // The object the event system has selected (focus), when the event was sent.
    Ref<scene::GameObject> SelectedObject;

private:
    bool m_used = false;
};

class PointerEventData : public BaseEventData {
public:
    int PointerId = 0;                  // the finger id
    glm::vec2 Position{0.0f};           // screen pixels, origin bottom-left
    glm::vec2 Delta{0.0f};              // since the last frame
    glm::vec2 PressPosition{0.0f};
    glm::vec2 ScrollDelta{0.0f};
    float ClickTime = 0;                // unscaled time of the last click
    int ClickCount = 0;
    bool EligibleForClick = false;
    bool Dragging = false;
    bool UseDragThreshold = true;

    Ref<scene::GameObject> PointerEnter;     // the object under the finger that got enter
    Ref<scene::GameObject> PointerPress;     // the object that handled the press
    Ref<scene::GameObject> RawPointerPress;  // what the press hit, handler or not
    Ref<scene::GameObject> PointerDrag;      // the drag handler; a handler may hand it over
    Ref<scene::GameObject> LastPress;
    RaycastResult PointerCurrentRaycast;
    RaycastResult PointerPressRaycast;
    std::vector<Ref<scene::GameObject>> Hovered;

    bool IsPointerMoving() const { return Delta != glm::vec2(0.0f); }
};

}  // namespace platform::ui
