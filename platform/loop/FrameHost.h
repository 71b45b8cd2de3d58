// FrameHost: what the modules below the engine see of it. They plug handlers into the
// frame's steps, hand over the systems the engine keeps alive, and read pause, quit and the
// clock. The engine (boot/Engine) implements it; at most one host exists at a time.
#pragma once

#include <functional>
#include <memory>

#include "platform/loop/Clock.h"

namespace platform::loop {

class FrameHost {
public:
    // The steps where other modules plug in, in frame order.
    enum class Phase {
        PlatformEvents,  // 2: input, pause/quit, dispatcher, transport poll
        SceneLoads,      // 3: finished scene loads instantiated
        Physics,         // 5: after each FixedUpdate
        EventSystem,     // 6
        DueCalls,        // 8: before routines (Invoker)
        Tweens,          // 9
        Animation,       // 10
        Audio,           // 12
        Render,          // 13
        EndOfFrame,      // 14: after end-of-frame routines
    };

    // The running host; aborts when there is none.
    static FrameHost& Current();
    static bool HasCurrent();

    // Handlers of one phase run in the order added.
    virtual void AddPhaseHandler(Phase phase, std::function<void()> handler) = 0;
    // Keeps a module (the render system, ...) alive as long as the host; modules are
    // dropped before the world.
    virtual void Own(std::shared_ptr<void> module) = 0;

    // Pause and resume as the device does it: OnApplicationPause(true/false) in step 2.
    virtual void SetPaused(bool paused) = 0;
    virtual bool IsPaused() const = 0;
    // Quit at the end of the current frame (step 17).
    virtual void RequestQuit() = 0;
    virtual bool HasQuit() const = 0;

    virtual Clock& GetClock() = 0;

    FrameHost(const FrameHost&) = delete;
    FrameHost& operator=(const FrameHost&) = delete;

protected:
    // Becomes the current host; a second one in the process aborts.
    FrameHost();
    virtual ~FrameHost();
};

}  // namespace platform::loop
