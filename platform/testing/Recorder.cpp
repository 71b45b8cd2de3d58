/*
 * Keeps one process-wide pointer to the open event list; each EventLog remembers the list it
 * replaced and puts it back when destroyed, so nested logs must close in reverse order. Recorder's
 * hooks reach that list through RecordAt.
 */
#include "platform/testing/Recorder.h"

#include <algorithm>

#include "platform/loop/Time.h"

namespace platform::testing {

namespace {
std::vector<std::string>* g_open = nullptr;
}

EventLog::EventLog(std::vector<std::string>& events) : m_previous(g_open) { g_open = &events; }

EventLog::~EventLog() { g_open = m_previous; }

void EventLog::Record(std::string event) {
    if (g_open) g_open->push_back(std::move(event));
}

void EventLog::RecordAt(const std::string& event) {
    Record(event + "@" + std::to_string(loop::Time::FrameCount()));
}

std::vector<std::string> EventLog::OfFrame(const std::vector<std::string>& events, int frame) {
    std::vector<std::string> out;
    // The "@" keeps frame 2 from matching frame 12: "Box.Start@12" ends in "12", not "@2".
    const std::string suffix = "@" + std::to_string(frame);
    for (const auto& e : events)
        if (e.size() > suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(e.substr(0, e.size() - suffix.size()));
    return out;
}

int Recorder::Count(const std::string& kind) const {
    // Matches whole kinds, so "drag" does not count "begin-drag".
    return static_cast<int>(std::count(events.begin(), events.end(), kind));
}

void Recorder::Update() {
    Hook("Update");
    if (onUpdate) onUpdate(*this);
}

void Recorder::Hook(const char* hook) { EventLog::RecordAt(Name() + "." + hook); }

}  // namespace platform::testing
