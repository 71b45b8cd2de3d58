// What tests record, in order. EventLog is the one list a test compares: behaviours and
// callbacks append to it while it is open. Recorder is a behaviour that writes its
// lifecycle hooks there and keeps the pointer events it receives.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/EventHandlers.h"

namespace platform::testing {

// Opens `events` as the list Record and RecordAt append to, until destroyed. A fixture
// keeps one as a member beside its vector; a log opened while another is open takes over
// until it closes.
class EventLog {
public:
    explicit EventLog(std::vector<std::string>& events);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Appends to the open log; does nothing when none is open.
    static void Record(std::string event);
    // Records "event@<frame>", the frame being Time::FrameCount().
    static void RecordAt(const std::string& event);
    // The events of `frame` among those recorded with RecordAt, in order, without "@<frame>".
    static std::vector<std::string> OfFrame(const std::vector<std::string>& events, int frame);

private:
    std::vector<std::string>* m_previous;
};

// Records each lifecycle hook into the open EventLog as "<object>.<Hook>@<frame>" (Awake,
// OnEnable, Start, Update, LateUpdate, OnDisable, OnDestroy), and each pointer event it
// receives into its own `events` as its kind ("down", "up", "click", "enter", "exit",
// "init-drag", "begin-drag", "drag", "end-drag").
class Recorder : public scene::Behaviour,
                 public ui::IPointerDownHandler,
                 public ui::IPointerUpHandler,
                 public ui::IPointerClickHandler,
                 public ui::IPointerEnterHandler,
                 public ui::IPointerExitHandler,
                 public ui::IInitializePotentialDragHandler,
                 public ui::IBeginDragHandler,
                 public ui::IDragHandler,
                 public ui::IEndDragHandler {
    PF_COMPONENT(Recorder, scene::Behaviour)
public:
    // Runs after Update is recorded.
    std::function<void(Recorder&)> onUpdate;
    // The pointer events, oldest first.
    std::vector<std::string> events;
    int Count(const std::string& kind) const;

    void Awake() override { Hook("Awake"); }
    void OnEnable() override { Hook("OnEnable"); }
    void Start() override { Hook("Start"); }
    void Update() override;
    void LateUpdate() override { Hook("LateUpdate"); }
    void OnDisable() override { Hook("OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy"); }

    void OnPointerDown(ui::PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(ui::PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(ui::PointerEventData&) override { events.push_back("click"); }
    void OnPointerEnter(ui::PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(ui::PointerEventData&) override { events.push_back("exit"); }
    void OnInitializePotentialDrag(ui::PointerEventData&) override { events.push_back("init-drag"); }
    void OnBeginDrag(ui::PointerEventData&) override { events.push_back("begin-drag"); }
    void OnDrag(ui::PointerEventData&) override { events.push_back("drag"); }
    void OnEndDrag(ui::PointerEventData&) override { events.push_back("end-drag"); }

private:
    void Hook(const char* hook);
};

}  // namespace platform::testing
