/*
 * Drives the frame: RunFrame advances the clock and then walks a fixed sequence of world passes,
 * scheduler passes and phases. Modules join in through AddPhaseHandler, and the constructor uses
 * the same way to hook up posted calls, scene loads, due calls, tweens and animators. Requests to
 * pause or quit are only noted when made and take effect at set points of the frame. The
 * process-wide pointer behind Current is set by the constructor and cleared by the destructor.
 */
#include "platform/boot/Engine.h"

#include <thread>

#include "platform/anim/Animator.h"
#include "platform/core/Fatal.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/log/Log.h"
#include "platform/loop/Application.h"
#include "platform/loop/Input.h"
#include "platform/loop/Time.h"
#include "platform/templates/SceneFiles.h"

namespace platform::boot {

using loop::Application;
using loop::Input;
using loop::Time;

namespace {
Engine* g_engine = nullptr;
}  // namespace

// FrameHost's constructor refuses a second engine in the process.
Engine::Engine(std::unique_ptr<loop::Clock> clock) : m_clock(std::move(clock)) {
    g_engine = this;
    Time::Reset();
    MainThreadDispatcher::Instance().AttachToCurrentThread();
    AddPhaseHandler(Phase::PlatformEvents, [] {
        MainThreadDispatcher::Instance().Drain(
            [](const std::string& what) { log::Log::Exception("Exception in a posted call: {}", what); });
    });
    // Ends the routines and tasks a behaviour owns when it stops, so they do not run on for it.
    m_world.OnBehaviourStopped = [this](scene::Behaviour& b) {
        m_scheduler.StopAllRoutines(b);
        m_tasks.CancelOwnedBy(b);
    };
    m_world.CreateScene("Main");
    m_sceneManager.SetSource(templates::SceneFileSource());
    m_sceneManager.SetFrameSource([] { return Time::FrameCount(); });
    AddPhaseHandler(Phase::SceneLoads, [this] { m_sceneManager.RunDue(); });
    AddPhaseHandler(Phase::DueCalls, [this] { m_invoker.RunDue(); });
    AddPhaseHandler(Phase::Tweens, [this] { m_tweens.Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
    // Step 10: animators first, before the handlers modules add (particles, skeletons).
    AddPhaseHandler(Phase::Animation, [] { anim::Animator::AdvanceAll(Time::DeltaTime()); });
}

Engine::~Engine() {
    // Cleared first, so that behaviours stopping while the members are torn down no longer call
    // into the scheduler and tasks through this hook.
    m_world.OnBehaviourStopped = nullptr;
    MainThreadDispatcher::Instance().Detach();
    g_engine = nullptr;
}

Engine& Engine::Current() {
    if (!g_engine) Fatal("no Engine");
    return *g_engine;
}

bool Engine::HasCurrent() { return g_engine != nullptr; }

void Engine::AddPhaseHandler(Phase phase, std::function<void()> handler) {
    m_handlers.emplace_back(phase, std::move(handler));
}

// Handlers of one phase run in the order they were added. The count is taken up front, so one
// added during the phase waits for its next run, and a standard exception is logged without
// keeping the later handlers from running.
void Engine::RunPhase(Phase phase) {
    std::size_t count = m_handlers.size();
    for (std::size_t i = 0; i < count; ++i)
        if (m_handlers[i].first == phase) {
            try {
                m_handlers[i].second();
            } catch (const std::exception& e) {
                log::Log::Exception("Exception in a frame step: {}", e.what());
            }
        }
}

// Takes effect at step 2 of the next frame, and the last call before it wins: pausing and resuming
// within one frame sends no notice.
void Engine::SetPaused(bool paused) {
    m_pendingPause = paused;
    m_pauseChanged = true;
}

void Engine::RunFrame() {
    if (m_quit) return;
    auto frameStart = std::chrono::steady_clock::now();

    // 1. Clock.
    Time::Advance(m_clock->Tick());

    // 2. Platform events.
    if (m_pauseChanged) {
        m_pauseChanged = false;
        if (m_pendingPause != m_paused) {
            m_paused = m_pendingPause;
            m_world.SendApplicationPause(m_paused);
        }
    }
    Input::NewFrame();  // before the event pump, which feeds this frame's input
    RunPhase(Phase::PlatformEvents);

    // 3. Finished scene loads.
    RunPhase(Phase::SceneLoads);

    // 4. Start point.
    m_world.RunStartPoint();

    // 5. Fixed steps.
    m_fixedAccumulator += Time::DeltaTime();
    const double fixed = Time::FixedDeltaTime();
    // Spends the gathered time in whole fixed steps, so a frame may run none or several: with a
    // step of 0.02, a frame of 0.05 runs two and carries 0.01 over. The small tolerance keeps
    // rounding in the sum from delaying a step that is due.
    while (m_fixedAccumulator >= fixed - 1e-9) {
        m_fixedAccumulator -= fixed;
        m_world.RunFixedUpdate();
        RunPhase(Phase::Physics);
        m_scheduler.RunFixedStep();
    }

    // 6. Event system.
    RunPhase(Phase::EventSystem);

    // 7. Start point, Update.
    m_world.RunStartPoint();
    m_world.RunUpdate();

    // 8. Due calls, routines, then task continuations.
    RunPhase(Phase::DueCalls);
    m_scheduler.RunUpdatePass();
    m_tasks.RunContinuations();

    // 9, 10. Tweens, animation.
    RunPhase(Phase::Tweens);
    RunPhase(Phase::Animation);

    // 11. Start point, LateUpdate.
    m_world.RunStartPoint();
    m_world.RunLateUpdate();

    // 12, 13. Audio, layout and rendering.
    RunPhase(Phase::Audio);
    RunPhase(Phase::Render);

    // 14. End of frame.
    m_scheduler.RunEndOfFrame();
    RunPhase(Phase::EndOfFrame);

    // 15. Destroy queue.
    m_world.DrainDestroyQueue();

    // 16. Frame pacing (real clock only).
    if (m_clock->IsReal() && Application::TargetFrameRate() > 0) {
        // Measured from the start of the frame, so its work counts: at 60 frames a second a frame
        // that took 10 ms sleeps about 6.7 ms, and one that overran does not sleep.
        auto target = frameStart + std::chrono::duration<double>(1.0 / Application::TargetFrameRate());
        std::this_thread::sleep_until(target);
    }

    // 17. Quit.
    if (m_quitRequested) DoQuit();
}

// Behaviours hear of the quit while their scenes are still loaded; the scenes then go, the last
// one first. Setting m_quit turns later RunFrame calls into no-ops.
void Engine::DoQuit() {
    m_world.SendApplicationQuit();
    while (!m_world.Scenes().empty()) m_world.UnloadScene(*m_world.Scenes().back());
    m_quit = true;
}

}  // namespace platform::boot
