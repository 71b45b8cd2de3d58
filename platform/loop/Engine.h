// Engine: one per process. Owns the world, the clock and the routine scheduler, and runs
// the frame loop in a fixed order of steps that the game's one-frame rules rely on.
// Modules above the loop (events, tweens, audio, rendering) plug into their step.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/loop/Clock.h"
#include "platform/routine/Invoker.h"
#include "platform/routine/Scheduler.h"
#include "platform/routine/Task.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/tween/Tweens.h"

namespace platform::loop {

class Engine {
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

    explicit Engine(std::unique_ptr<Clock> clock);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    void RunFrame();

    Clock& GetClock() { return *m_clock; }
    scene::World& GetWorld() { return m_world; }
    scene::SceneManager& GetSceneManager() { return m_sceneManager; }
    routine::Scheduler& GetScheduler() { return m_scheduler; }
    routine::Invoker& GetInvoker() { return m_invoker; }
    tween::Tweens& GetTweens() { return m_tweens; }
    routine::TaskRunner& GetTasks() { return m_tasks; }

    void AddPhaseHandler(Phase phase, std::function<void()> handler);
    // Keeps a module (the render system, ...) alive as long as the engine; modules are
    // dropped before the world.
    void Own(std::shared_ptr<void> module) { m_modules.push_back(std::move(module)); }

    // Pause and resume as the device does it: OnApplicationPause(true/false) in step 2.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }
    // Quit at the end of the current frame (step 17).
    void RequestQuit() { m_quitRequested = true; }
    bool HasQuit() const { return m_quit; }

private:
    void RunPhase(Phase phase);
    void DoQuit();

    std::unique_ptr<Clock> m_clock;
    tween::Tweens m_tweens;  // before the world: OnDestroy during its teardown may still stop tweens
    scene::World m_world;
    scene::SceneManager m_sceneManager{m_world};  // finishes scene loads in step 3
    routine::Scheduler m_scheduler;
    routine::Invoker m_invoker;  // runs its due calls as the first DueCalls handler
    routine::TaskRunner m_tasks;  // destroyed before the world, so task frames end while their objects live
    // A deque: handlers added while one runs (a module installed from a step) leave the
    // running one in place.
    std::deque<std::pair<Phase, std::function<void()>>> m_handlers;
    double m_fixedAccumulator = 0;
    bool m_paused = false;
    bool m_pendingPause = false;
    bool m_pauseChanged = false;
    bool m_quitRequested = false;
    bool m_quit = false;
    std::vector<std::shared_ptr<void>> m_modules;  // last: destroyed first
};

}  // namespace platform::loop
