// EventSystem: turns this frame's touches into UI events (step 6 of the frame). Per finger:
// a raycast over every canvas, then enter/exit, pointer down, initialize-potential-drag,
// begin drag past PixelDragThreshold, drag, end drag, pointer up and click (release over the
// object that handled the press). Also the scroll wheel, the selected object (focus) and
// the per-frame update of the selected object. One per engine, owned by it.
#pragma once

#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/loop/Input.h"
#include "platform/ui/PointerEventData.h"

namespace platform::loop {
class FrameHost;
}

namespace platform::ui {

class EventSystem {
public:
    // Creates the engine's event system and hooks it into step 6; returns the existing one
    // when installed already.
    static EventSystem& Install(loop::FrameHost& engine);
    static bool HasCurrent();
    // Null when none is installed.
    static EventSystem* Current();

    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;
    ~EventSystem();

    // A disabled event system sends nothing and drops the presses in progress.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);

    int PixelDragThreshold() const { return m_dragThreshold; }
    void SetPixelDragThreshold(int px) { m_dragThreshold = px < 0 ? 0 : px; }

    // Step 6.
    void Process();

    // Every hit at eventData.Position over all canvases, front-most first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);
    // The front-most object hit at a screen point; null when none.
    scene::GameObject* RaycastTop(glm::vec2 screen);

    scene::GameObject* CurrentSelectedGameObject() const { return m_selected.Get(); }
    // Sends deselect to the old object and select to the new one.
    void SetSelectedGameObject(scene::GameObject* go);

    // A finger (or, with -1, any finger) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The live pointer data of a finger; null when it is not down.
    const PointerEventData* PointerData(int pointerId) const;

private:
    EventSystem() = default;
    void ProcessPointers();
    void ProcessTouch(const loop::Touch& touch);
    void ProcessPress(PointerEventData& data);
    void ProcessRelease(PointerEventData& data);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, scene::GameObject* newEnter);
    void SelectForPress(scene::GameObject* hit);
    void CancelAll();

    bool m_enabled = true;
    // Set while Process sends events: a handler that disables the system must not free
    // the pointer data in use, so the cancel waits until the pass ends.
    bool m_processing = false;
    bool m_cancelPending = false;
    int m_dragThreshold = 10;
    std::map<int, PointerEventData> m_pointers;
    Ref<scene::GameObject> m_selected;
    bool m_selecting = false;
};

}  // namespace platform::ui
