#include "platform/testing/TestEngine.h"

#include "platform/core/Random.h"
#include "platform/core/StaticRegistry.h"
#include "platform/loop/Application.h"
#include "platform/loop/Screen.h"
#include "platform/loop/Time.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Preferences.h"

namespace platform::testing {

void TestEngine::SetUp() {
    StaticRegistry::ResetAll();
    Random::Shared().Seed(1);
    loop::Screen::Reset();
    loop::Application::Reset();
    loop::Screen::SetResolution(m_options.ScreenWidth, m_options.ScreenHeight);
    m_dirs = std::make_unique<TempDirs>();
    storage::Paths::SetPersistentDataPath(m_dirs->Data());
    storage::Paths::SetTemporaryCachePath(m_dirs->Cache());
    storage::Preferences::Reload();
    m_log = std::make_unique<LogCapture>();
    auto clock = std::make_unique<loop::TestClock>(m_options.Step, m_options.WallClockStart);
    m_clock = clock.get();
    m_engine = std::make_unique<loop::Engine>(std::move(clock));
}

void TestEngine::TearDown() {
    m_engine.reset();
    m_clock = nullptr;
    m_log.reset();
    storage::Paths::ResetToDefaults();
    storage::Preferences::Reload();
    m_dirs.reset();
}

void TestEngine::Step() { m_engine->RunFrame(); }

void TestEngine::Frames(int n) {
    for (int i = 0; i < n; ++i) Step();
}

void TestEngine::Seconds(double seconds) {
    double end = loop::Time::TimeSinceStart() + seconds - 1e-9;
    for (int guard = 0; loop::Time::TimeSinceStart() < end && guard < 1000000; ++guard) Step();
}

bool TestEngine::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Step();
    }
    if (pred()) return true;
    ADD_FAILURE() << "condition not met within " << maxFrames << " frames; last log lines:\n" << m_log->Tail();
    return false;
}

scene::GameObject& TestEngine::CreateObject(const std::string& name, bool rect, scene::Transform* parent) {
    return scene::GameObject::Create(name, rect, parent);
}

}  // namespace platform::testing
