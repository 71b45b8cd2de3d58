/*
 * Builds a fresh engine around each test and drives it frame by frame. SetUp resets shared state
 * and points storage at temporary folders before booting, and TearDown undoes this in an order
 * that lets the engine go first. The input helpers queue events through InputDriver and then step
 * frames until the queue is empty, so their effects can be checked on return. Failed lookups and
 * waits are reported with the UI tree.
 */
#include "platform/testing/TestEngine.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/boot/Boot.h"
#include "platform/core/Random.h"
#include "platform/core/StaticRegistry.h"
#include "platform/drive/InputDriver.h"
#include "platform/loop/Application.h"
#include "platform/loop/Screen.h"
#include "platform/loop/Time.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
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
    // Must follow the path changes, so that preferences are read from this test's folder and not
    // from the previous location.
    storage::Preferences::Reload();
    m_log = std::make_unique<LogCapture>();
    auto clock = std::make_unique<loop::TestClock>(m_options.Step, m_options.WallClockStart);
    // Borrowed pointer, taken before ownership moves into the boot options; TearDown clears it
    // along with the engine.
    m_clock = clock.get();
    boot::BootOptions options;
    options.Clock = std::move(clock);
    auto engine = boot::Boot(std::move(options));
    // A failed boot leaves SetUp here with m_engine null, and GoogleTest then skips the test body.
    ASSERT_TRUE(engine) << engine.Message();
    m_engine = std::move(*engine);
    m_engine->GetSceneManager().SetLoadFrames(m_options.SceneLoadFrames);
}

void TestEngine::TearDown() {
    // The engine goes first, while its log capture, paths and folders still exist.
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
    // The small allowance absorbs rounding: 0.5 s at 1/60 s a step should take 30 frames, and a
    // sum that falls a hair short must not add a 31st. The guard ends the loop if game time stands
    // still.
    double end = loop::Time::TimeSinceStart() + seconds - 1e-9;
    for (int guard = 0; loop::Time::TimeSinceStart() < end && guard < 1000000; ++guard) Step();
}

bool TestEngine::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    // The condition is checked before each frame and once after the last, so one that already
    // holds runs no frame, and maxFrames of 0 still checks once.
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Step();
    }
    if (pred()) return true;
    ADD_FAILURE() << "condition not met within " << maxFrames << " frames; last log lines:\n"
                  << m_log->Tail() << "\nUI tree:\n" << drive::UiQuery::DumpTree();
    return false;
}

void TestEngine::RunQueuedInput() {
    for (int guard = 0; loop::Input::HasQueuedFrames() && guard < 100000; ++guard) Step();
}

bool TestEngine::TapObject(const std::string& pathOrName) {
    Status s = drive::InputDriver::TapObject(pathOrName);
    if (!s) {
        // A non-fatal failure: the test goes on unless the caller asserts the returned value.
        ADD_FAILURE() << "TapObject(" << pathOrName << "): " << s.Message() << "\nUI tree:\n" << drive::UiQuery::DumpTree();
        return false;
    }
    RunQueuedInput();
    return true;
}

void TestEngine::TapScreen(glm::vec2 point) {
    drive::InputDriver::TapScreen(point);
    RunQueuedInput();
}

void TestEngine::Drag(glm::vec2 from, glm::vec2 to, int frames) {
    drive::InputDriver::Drag(from, to, frames);
    RunQueuedInput();
}

void TestEngine::Touches(const std::vector<std::vector<loop::InputEvent>>& frames) {
    drive::InputDriver::Touches(frames);
    RunQueuedInput();
}

void TestEngine::PressBack() {
    drive::InputDriver::PressBack();
    RunQueuedInput();
}

bool TestEngine::TypeText(const std::string& pathOrName, const std::string& text) {
    Status s = drive::InputDriver::TypeText(pathOrName, text);
    if (!s) {
        ADD_FAILURE() << "TypeText(" << pathOrName << "): " << s.Message() << "\nUI tree:\n" << drive::UiQuery::DumpTree();
        return false;
    }
    RunQueuedInput();
    return true;
}

render::NullRenderBackend* TestEngine::RenderBackend() const {
    if (!render::RenderSystem::HasCurrent()) return nullptr;
    // The pointer cast gives null when the current backend is of another type.
    return dynamic_cast<render::NullRenderBackend*>(&render::RenderSystem::Current().Backend());
}

const render::DrawList& TestEngine::LastDrawList() const {
    if (render::NullRenderBackend* null = RenderBackend()) return null->LastDrawList();
    return render::RenderSystem::Current().LastDrawList();
}

audio::SilentAudioBackend& TestEngine::Audio() const {
    if (audio::AudioSystem::HasCurrent())
        if (auto* silent = dynamic_cast<audio::SilentAudioBackend*>(&audio::AudioSystem::Current().Backend()))
            return *silent;
    ADD_FAILURE() << "the audio backend is not the fixture's SilentAudioBackend";
    // Static, so the returned reference stays valid after the call.
    static audio::SilentAudioBackend none;
    return none;
}

int TestEngine::Sounding(const std::string& clip) const {
    const auto& voices = Audio().Voices();
    // Voices without a clip are skipped before the name is read.
    return static_cast<int>(std::count_if(voices.begin(), voices.end(),
                                          [&](const auto& v) { return v.Clip && v.Clip->Name() == clip; }));
}

float TestEngine::GainOf(const std::string& clip) const {
    for (const auto& v : Audio().Voices())
        if (v.Clip && v.Clip->Name() == clip) return v.Gain;
    return -1;
}

scene::GameObject& TestEngine::CreateObject(const std::string& name, bool rect, scene::Transform* parent) {
    return scene::GameObject::Create(name, rect, parent);
}

}  // namespace platform::testing
