/*
 * Calls component methods by name, at once or later. CallByName looks the method up in the
 * target's type and turns a failure into a log line and false. Invoke goes through the current
 * instance to Queue, which stamps the call with time and frame; RunDue later splits the queue into
 * due and waiting calls and hands the due ones to CallByName.
 */
#include "platform/routine/Invoker.h"

#include <exception>

#include "platform/core/Fatal.h"
#include "platform/core/Value.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/TypeInfo.h"

namespace platform::routine {

namespace {

Invoker* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-6;  // same tolerance as routine waits

std::string ArgsText(const scene::ArgList& args) {
    std::string out = "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += args[i].ToString();
    }
    return out + ")";
}

}  // namespace

Invoker::Invoker() { g_current = this; }

// Clears the pointer only if it is still this instance, so an invoker constructed later stays
// current.
Invoker::~Invoker() {
    if (g_current == this) g_current = nullptr;
}

Invoker& Invoker::Current() {
    if (!g_current) Fatal("no invoker (create the engine first)");
    return *g_current;
}

void Invoker::Invoke(scene::Component& target, const std::string& name, double delaySeconds) {
    Current().Queue(target, name, delaySeconds);
}

// The name is not checked here, so a misspelt one shows up as a log line from RunDue.
void Invoker::Queue(scene::Component& target, const std::string& name, double delaySeconds) {
    Pending p;
    p.target = Ref<scene::Component>(&target);
    p.name = name;
    p.delay = delaySeconds;
    p.queuedTime = loop::Time::TimeSinceStart();
    p.queuedFrame = loop::Time::FrameCount();
    m_pending.push_back(std::move(p));
}

bool Invoker::CallByName(scene::Component& target, const std::string& name, const scene::ArgList& args) {
    const scene::TypeInfo& type = target.GetType();
    const scene::MethodEntry* method = type.FindMethod(name);
    if (!method || !method->Call) {
        log::Log::Error("Method {}.{} couldn't be called: {} has no method of that name", type.Name, name,
                        type.Name);
        return false;
    }
    // An exception ends here, so one throwing method does not keep RunDue from the calls after it.
    try {
        if (!method->Call(target, args)) {
            log::Log::Error("Method {}.{} couldn't be called with the arguments {}", type.Name, name,
                            ArgsText(args));
            return false;
        }
    } catch (const std::exception& e) {
        log::Log::Exception("Exception in {}.{}: {}", type.Name, name, e.what());
        return false;
    } catch (...) {
        log::Log::Exception("Unknown exception in {}.{}", type.Name, name);
        return false;
    }
    return true;
}

void Invoker::RunDue() {
    const int frame = loop::Time::FrameCount();
    const double now = loop::Time::TimeSinceStart();
    std::vector<Pending> due;
    std::vector<Pending> waiting;
    for (auto& p : m_pending) {
        if (!p.target) continue;  // destroyed while waiting
        // With a delay of 0.5 queued at 10.0, the call is due from 10.499999 on, but not in the
        // frame that queued it.
        bool ready = frame > p.queuedFrame && (p.delay <= 0 || now - p.queuedTime >= p.delay - kTimeEpsilon);
        (ready ? due : waiting).push_back(std::move(p));
    }
    // The queue is swapped out first, so calls queued by the calls below land in a later frame.
    m_pending = std::move(waiting);
    // The target is tested again because an earlier call in this loop may have destroyed it.
    for (auto& p : due)
        if (p.target) CallByName(*p.target, p.name);
}

}  // namespace platform::routine
