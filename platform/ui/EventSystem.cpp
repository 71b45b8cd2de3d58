/*
 * Turns touches and the mouse wheel into calls on handler objects. Once installed, Process runs in
 * the engine's event phase: it serves the selected object, then each touch, then fingers that
 * vanished, then the wheel. Each finger has a record in m_pointers that carries its press, drag
 * and hover state from frame to frame until release. Handlers run in the middle of this work and
 * may change the selection or switch the system off, which is why several steps check their state
 * again.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/loop/FrameHost.h"
#include "platform/loop/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/GraphicRaycaster.h"

namespace platform::ui {

namespace {
// Does not own the system: the engine does, and the destructor clears this pointer.
EventSystem* g_current = nullptr;
}

EventSystem& EventSystem::Install(loop::FrameHost& engine) {
    if (g_current) return *g_current;
    std::shared_ptr<EventSystem> system(new EventSystem());
    g_current = system.get();
    engine.AddPhaseHandler(loop::FrameHost::Phase::EventSystem, [raw = system.get()] {
        // The phase handler may outlive the system, so the captured pointer is only compared until
        // it proves to be the current one.
        if (g_current == raw) raw->Process();
    });
    engine.Own(system);
    return *system;
}

EventSystem::~EventSystem() {
    // Only the current system clears the pointer, so destroying another instance leaves it in
    // place.
    if (g_current == this) g_current = nullptr;
}

bool EventSystem::HasCurrent() { return g_current != nullptr; }
EventSystem* EventSystem::Current() { return g_current; }

void EventSystem::SetEnabled(bool on) {
    if (m_enabled == on) return;
    m_enabled = on;
    if (on) return;
    // A handler may switch the system off while Process holds references into m_pointers. Clearing
    // the map there would leave them dangling, so the cancelling waits until Process has finished
    // with them.
    if (m_processing) m_cancelPending = true;
    else CancelAll();
}

// Gives each finger the closing calls its state calls for: up for a press, end for a running drag,
// exit for what it hovers. No click is sent. The records are dropped afterwards, so a finger still
// down is ignored until it begins again.
void EventSystem::CancelAll() {
    for (auto& [id, data] : m_pointers) {
        if (data.PointerPress) ExecuteEvents::Execute(data.PointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
        if (data.PointerDrag && data.Dragging)
            ExecuteEvents::Execute(data.PointerDrag.Get(), data, &IEndDragHandler::OnEndDrag);
        HandleEnterExit(data, nullptr);
    }
    m_pointers.clear();
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    results.clear();
    // Brings the rects up to date before they are tested, since handlers may have moved things
    // since the last layout.
    Canvas::UpdateAllRootLayouts();
    int depth = 0;
    for (Canvas* root : Canvas::Roots()) {
        // Every raycaster under the root (nested canvases may carry their own); the list is
        // held, as a raycast may not change the tree but must not lose it if it did.
        const std::shared_ptr<const CanvasContents> contents = root->Contents();
        int walked = 0;
        for (GraphicRaycaster* r : contents->Raycasters) {
            if (!r->Enabled()) continue;
            // All raycasters under a root start from the same depth, so the root takes up the
            // largest count among them, not their sum.
            walked = std::max(walked, r->Raycast(eventData, results, depth));
        }
        // Keeps the depths of different roots apart: if the first root walked 5, the next one
        // starts at 6.
        depth += walked + 1;
    }
    // Stable, so hits that InFront does not tell apart stay in the order in which they were found.
    std::stable_sort(results.begin(), results.end(), GraphicRaycaster::InFront);
}

scene::GameObject* EventSystem::RaycastTop(glm::vec2 screen) {
    // A throwaway record: the query touches no finger's state and sends no events.
    PointerEventData data;
    data.Position = screen;
    std::vector<RaycastResult> hits;
    RaycastAll(data, hits);
    return hits.empty() ? nullptr : hits.front().GameObject.Get();
}

void EventSystem::SetSelectedGameObject(scene::GameObject* go) {
    // Refuses a nested change from OnSelect or OnDeselect, which would otherwise interleave two
    // changes and leave the outer one to overwrite the inner.
    if (m_selecting) {
        log::Log::Error("EventSystem: SetSelectedGameObject called while a selection change is being sent");
        return;
    }
    if (m_selected.Get() == go) return;
    m_selecting = true;
    BaseEventData data;
    data.SelectedObject = m_selected;
    // The old object is still the selected one while OnDeselect runs; the new one is in place
    // before its OnSelect.
    if (m_selected) ExecuteEvents::Execute(m_selected.Get(), data, &IDeselectHandler::OnDeselect);
    m_selected = Ref<scene::GameObject>(go);
    data.SelectedObject = m_selected;
    if (go) ExecuteEvents::Execute(go, data, &ISelectHandler::OnSelect);
    m_selecting = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const auto& [id, data] : m_pointers)
        if ((pointerId < 0 || id == pointerId) && data.PointerEnter) return true;
    return false;
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    // Points into the live record, which is erased when the finger is released, so it should not
    // be kept across frames.
    return it == m_pointers.end() ? nullptr : &it->second;
}

void EventSystem::Process() {
    if (!m_enabled) return;
    m_processing = true;
    ProcessPointers();
    m_processing = false;
    if (m_cancelPending) {
        m_cancelPending = false;
        CancelAll();
    }
}

void EventSystem::ProcessPointers() {
    // A selected object that went away or inactive loses the selection.
    if (m_selected.Get() && !m_selected->ActiveInHierarchy()) SetSelectedGameObject(nullptr);
    // The reference still has its token but its object is gone. It is cleared without OnDeselect,
    // as there is nobody left to receive it.
    if (!m_selected && m_selected.TokenPtr()) m_selected.Reset();
    if (scene::GameObject* sel = m_selected.Get()) {
        BaseEventData data;
        data.SelectedObject = m_selected;
        ExecuteEvents::Execute(sel, data, &IUpdateSelectedHandler::OnUpdateSelected);
    }

    std::vector<int> seen;
    for (int i = 0; i < loop::Input::TouchCount(); ++i) {
        if (!m_enabled) return;  // a handler switched input off: the rest is cancelled
        loop::Touch t = loop::Input::GetTouch(i);
        // Noted before the touch is processed, so the sweep below does not take this finger for a
        // vanished one.
        seen.push_back(t.FingerId);
        ProcessTouch(t);
    }
    // The remaining records are left to CancelAll, which Process runs next.
    if (!m_enabled) return;
    // Fingers that vanished without an end (input reset): release them quietly.
    for (auto it = m_pointers.begin(); it != m_pointers.end();) {
        if (std::find(seen.begin(), seen.end(), it->first) == seen.end()) {
            PointerEventData& d = it->second;
            if (d.PointerPress) ExecuteEvents::Execute(d.PointerPress.Get(), d, &IPointerUpHandler::OnPointerUp);
            if (d.PointerDrag && d.Dragging) ExecuteEvents::Execute(d.PointerDrag.Get(), d, &IEndDragHandler::OnEndDrag);
            HandleEnterExit(d, nullptr);
            // Erasing returns the next record, so the loop advances only in the other branch.
            it = m_pointers.erase(it);
        } else {
            ++it;
        }
    }

    const glm::vec2 wheel = loop::Input::MouseScrollDelta();
    // Checked again because the releases above may have run a handler that switched the system
    // off.
    if (m_enabled && wheel != glm::vec2(0.0f)) {
        PointerEventData data;
        // The wheel belongs to no finger; its record is local and never enters m_pointers.
        data.PointerId = -1;
        data.Position = loop::Input::MousePosition();
        data.ScrollDelta = wheel;
        std::vector<RaycastResult> hits;
        RaycastAll(data, hits);
        if (!hits.empty()) {
            data.PointerCurrentRaycast = hits.front();
            ExecuteEvents::ExecuteHierarchy(hits.front().GameObject.Get(), data, &IScrollHandler::OnScroll);
        }
    }
}

void EventSystem::ProcessTouch(const loop::Touch& touch) {
    const bool began = touch.Phase == loop::TouchPhase::Began;
    const bool ended = touch.Phase == loop::TouchPhase::Ended || touch.Phase == loop::TouchPhase::Canceled;
    auto it = m_pointers.find(touch.FingerId);
    const bool known = it != m_pointers.end();
    if (!known) {
        if (!began && !ended) return;  // a finger that went down while the system was off
        it = m_pointers.emplace(touch.FingerId, PointerEventData{}).first;
        it->second.PointerId = touch.FingerId;
        // Starts from the previous position so that the delta below comes out right: a touch at x
        // = 110 that moved by 10 is seeded at 100 and gets a delta of 10.
        it->second.Position = touch.Position - touch.DeltaPosition;
    }
    PointerEventData& data = it->second;
    data.Reset();
    data.Delta = touch.Position - data.Position;
    data.Position = touch.Position;
    data.ScrollDelta = glm::vec2(0.0f);

    std::vector<RaycastResult> hits;
    RaycastAll(data, hits);
    data.PointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();

    // A finger lifted and put down again within one frame: the first press ends before
    // the second begins, so its up and click are not lost.
    if (began && known) ProcessRelease(data);
    if (began) ProcessPress(data);
    if (!began || !ended) {
        ProcessMove(data);
        ProcessDrag(data);
    }
    if (ended) {
        // A cancelled touch (the system took it) lets go of its press without a click.
        if (touch.Phase == loop::TouchPhase::Canceled) data.EligibleForClick = false;
        ProcessRelease(data);
        // Ends the life of data, so nothing may use that reference after this line.
        m_pointers.erase(touch.FingerId);
    }
}

void EventSystem::SelectForPress(scene::GameObject* hit) {
    // The nearest object that handles selection takes it, which may be an ancestor of the hit.
    // When there is none, the result is null and the press clears the current selection.
    scene::GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
    if (selectable != m_selected.Get()) SetSelectedGameObject(selectable);
}

// Starts a press: hover and selection are settled before the down handlers run, and the drag
// handler is looked up last. That object only becomes a candidate here; ProcessDrag decides when
// the drag really begins.
void EventSystem::ProcessPress(PointerEventData& data) {
    scene::GameObject* current = data.PointerCurrentRaycast.GameObject.Get();
    data.EligibleForClick = true;
    data.Delta = glm::vec2(0.0f);
    data.Dragging = false;
    data.UseDragThreshold = true;
    data.PressPosition = data.Position;
    data.PointerPressRaycast = data.PointerCurrentRaycast;

    HandleEnterExit(data, current);
    SelectForPress(current);

    scene::GameObject* pressed = ExecuteEvents::ExecuteHierarchy(current, data, &IPointerDownHandler::OnPointerDown);
    // If nobody handles the down, the nearest click handler counts as pressed, so an object that
    // only listens for clicks can still be clicked.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);

    // Unscaled time keeps the interval between presses independent of the game's time scale.
    const float now = static_cast<float>(loop::Time::UnscaledTime());
    if (pressed && pressed == data.LastPress.Get() && now - data.ClickTime < 0.3f) ++data.ClickCount;
    else data.ClickCount = 1;
    data.ClickTime = now;

    data.PointerPress = Ref<scene::GameObject>(pressed);
    data.RawPointerPress = Ref<scene::GameObject>(current);
    data.PointerDrag = Ref<scene::GameObject>(ExecuteEvents::GetEventHandler<IDragHandler>(current));
    if (data.PointerDrag)
        ExecuteEvents::Execute(data.PointerDrag.Get(), data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

// Ends a press in a fixed order: up, click, end of drag, exit. The references are reset only
// afterwards, so the handlers can still read what was pressed and dragged.
void EventSystem::ProcessRelease(PointerEventData& data) {
    scene::GameObject* current = data.PointerCurrentRaycast.GameObject.Get();
    if (data.PointerPress) ExecuteEvents::Execute(data.PointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
    scene::GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    // The nearest click handler under the finger must be the pressed object itself. An object that
    // took the down while only an ancestor handles clicks produces no click.
    if (data.PointerPress && data.PointerPress.Get() == upHandler && data.EligibleForClick)
        ExecuteEvents::Execute(data.PointerPress.Get(), data, &IPointerClickHandler::OnPointerClick);
    if (data.PointerDrag && data.Dragging)
        ExecuteEvents::Execute(data.PointerDrag.Get(), data, &IEndDragHandler::OnEndDrag);
    data.EligibleForClick = false;
    data.LastPress = data.PointerPress;
    data.PointerPress.Reset();
    data.RawPointerPress.Reset();
    data.Dragging = false;
    data.PointerDrag.Reset();
    // A lifted finger is over nothing.
    HandleEnterExit(data, nullptr);
}

void EventSystem::ProcessMove(PointerEventData& data) {
    HandleEnterExit(data, data.PointerCurrentRaycast.GameObject.Get());
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    if (!data.PointerDrag) return;
    if (!data.Dragging) {
        const glm::vec2 moved = data.Position - data.PressPosition;
        const float t = static_cast<float>(m_dragThreshold);
        // Compares squares to spare a root. With a threshold of 10, a move of (6, 8) gives 100
        // against 100 and starts the drag, since only smaller moves are held back.
        if (data.UseDragThreshold && glm::dot(moved, moved) < t * t) return;
        // The begin-drag handler may hand the drag to another object (e.PointerDrag); the
        // new owner gets its own begin, once.
        scene::GameObject* first = data.PointerDrag.Get();
        ExecuteEvents::Execute(first, data, &IBeginDragHandler::OnBeginDrag);
        if (data.PointerDrag && data.PointerDrag.Get() != first)
            ExecuteEvents::Execute(data.PointerDrag.Get(), data, &IBeginDragHandler::OnBeginDrag);
        // A begin handler may clear the drag or destroy its object; then the drag never starts.
        if (!data.PointerDrag) return;
        data.Dragging = true;
    }
    // A drag cancels the press unless the pressed object is the one dragged.
    if (data.PointerPress && data.PointerPress.Get() != data.PointerDrag.Get()) {
        // The press gets its up now, and resetting it keeps ProcessRelease from sending a second
        // one.
        ExecuteEvents::Execute(data.PointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
        data.EligibleForClick = false;
        data.PointerPress.Reset();
        data.RawPointerPress.Reset();
    }
    ExecuteEvents::Execute(data.PointerDrag.Get(), data, &IDragHandler::OnDrag);
}

// Moves a finger's hover to newEnter, or to nothing when it is null. Hovered holds the entered
// object and its ancestors, so exits can still be sent to survivors after the entered object
// itself is destroyed.
void EventSystem::HandleEnterExit(PointerEventData& data, scene::GameObject* newEnter) {
    std::erase_if(data.Hovered, [](const Ref<scene::GameObject>& r) { return !r; });
    // Also taken when there is no live entered object: leftovers are told to exit, and a non-null
    // newEnter then goes on to be entered.
    if (!newEnter || !data.PointerEnter) {
        for (const auto& h : data.Hovered)
            if (h) ExecuteEvents::Execute(h.Get(), data, &IPointerExitHandler::OnPointerExit);
        data.Hovered.clear();
        data.PointerEnter.Reset();
        if (!newEnter) return;
    }
    if (data.PointerEnter.Get() == newEnter) return;

    // The deepest common ancestor keeps its hover; below it, exits on the old chain and
    // enters on the new one.
    scene::Transform* common = nullptr;
    if (data.PointerEnter) {
        for (scene::Transform* a = &data.PointerEnter->GetTransform(); a && !common; a = a->Parent())
            for (scene::Transform* b = &newEnter->GetTransform(); b; b = b->Parent())
                if (a == b) {
                    common = a;
                    break;
                }
        // Moving from one button to its sibling sends exit to the first and enter to the second,
        // while their shared panel hears nothing. Without a common ancestor, both walks run up to
        // the root.
        for (scene::Transform* t = &data.PointerEnter->GetTransform(); t && t != common; t = t->Parent()) {
            scene::GameObject* o = &t->GetGameObject();
            ExecuteEvents::Execute(o, data, &IPointerExitHandler::OnPointerExit);
            std::erase_if(data.Hovered, [o](const Ref<scene::GameObject>& r) { return r.Get() == o; });
        }
    }
    data.PointerEnter = Ref<scene::GameObject>(newEnter);
    // The chain is gathered before any enter handler runs, so a handler that changes an object's
    // parent does not alter who is told. It is empty when the finger moves to an ancestor of the
    // old object.
    std::vector<scene::GameObject*> chain;
    for (scene::Transform* t = &newEnter->GetTransform(); t && t != common; t = t->Parent())
        chain.push_back(&t->GetGameObject());
    for (scene::GameObject* o : chain) {
        ExecuteEvents::Execute(o, data, &IPointerEnterHandler::OnPointerEnter);
        data.Hovered.push_back(Ref<scene::GameObject>(o));
    }
}

}  // namespace platform::ui
