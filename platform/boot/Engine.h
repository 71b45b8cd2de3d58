// Engine: one per process. Owns the world, the clock, the routine scheduler, the tweens and
// the scene files, and runs the frame loop in a fixed order of steps that the game's
// one-frame rules rely on. Modules below it (events, audio, rendering) plug into their step
// through loop::FrameHost. Boot (boot/Boot.h) makes one with every module installed.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/loop/Clock.h"
#include "platform/loop/FrameHost.h"
#include "platform/routine/Invoker.h"
#include "platform/routine/Scheduler.h"
#include "platform/routine/Task.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/tween/Tweens.h"

namespace platform::boot {

class Engine final : public loop::FrameHost {
public:
    explicit Engine(std::unique_ptr<loop::Clock> clock);
    ~Engine() override;

    static Engine& Current();
    static bool HasCurrent();

    void RunFrame();

    loop::Clock& GetClock() override { return *m_clock; }
    scene::World& GetWorld() { return m_world; }
    scene::SceneManager& GetSceneManager() { return m_sceneManager; }
    routine::Scheduler& GetScheduler() { return m_scheduler; }
    routine::Invoker& GetInvoker() { return m_invoker; }
    tween::Tweens& GetTweens() { return m_tweens; }
    routine::TaskRunner& GetTasks() { return m_tasks; }

    void AddPhaseHandler(Phase phase, std::function<void()> handler) override;
    void Own(std::shared_ptr<void> module) override { m_modules.push_back(std::move(module)); }
    void SetPaused(bool paused) override;
    bool IsPaused() const override { return m_paused; }
    void RequestQuit() override { m_quitRequested = true; }
    bool HasQuit() const override { return m_quit; }

private:
    void RunPhase(Phase phase);
    void DoQuit();

    std::unique_ptr<loop::Clock> m_clock;
    tween::Tweens m_tweens;  // before the world: OnDestroy during its teardown may still stop tweens
    scene::World m_world;
    scene::SceneManager m_sceneManager{m_world};  // finishes scene loads in step 3
    routine::Scheduler m_scheduler;
    routine::Invoker m_invoker;   // runs its due calls as the first DueCalls handler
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

}  // namespace platform::boot
