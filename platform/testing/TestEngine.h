// TestEngine: the GoogleTest fixture base of every engine-level test. One engine started by
// boot::Boot with the null renderer, silent audio and every platform type registered, on a
// TestClock (1/60 s by default), a 1080 x 1920 screen, fresh static state and a log capture.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/boot/Engine.h"
#include "platform/drive/UiQuery.h"
#include "platform/loop/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/TempDirs.h"

namespace platform::render {
class DrawList;
class NullRenderBackend;
}  // namespace platform::render

namespace platform::audio {
class SilentAudioBackend;
}  // namespace platform::audio

namespace platform::testing {

struct TestOptions {
    int ScreenWidth = 1080;
    int ScreenHeight = 1920;
    double Step = 1.0 / 60.0;
    double WallClockStart = 1767225600.0;  // 2026-01-01T00:00:00Z
    int SceneLoadFrames = 1;               // frames from a scene load request to its completion
};

class TestEngine : public ::testing::Test {
protected:
    explicit TestEngine(TestOptions options = {}) : m_options(options) {}
    void SetUp() override;
    void TearDown() override;

    // One frame.
    void Step();
    void Frames(int n);
    // Runs frames until at least `seconds` of game time passed.
    void Seconds(double seconds);
    // Runs frames until pred holds; fails the test (with the last log lines and the UI
    // tree) after maxFrames.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 600);

    // UI probes through the real input path and event system (drive/InputDriver); each
    // runs the frames its input takes. A tap that something covers fails the test with
    // the UI tree.
    bool TapObject(const std::string& pathOrName);
    void TapScreen(glm::vec2 point);
    void Drag(glm::vec2 from, glm::vec2 to, int frames);
    void Touches(const std::vector<std::vector<loop::InputEvent>>& frames);
    void PressBack();
    bool TypeText(const std::string& pathOrName, const std::string& text);
    // Frames until the queued input is applied.
    void RunQueuedInput();
    // Find, IsActive, TextOf, ScreenRect, DumpTree.
    drive::UiQuery Ui() const { return {}; }

    boot::Engine& Engine() { return *m_engine; }
    loop::TestClock& Clock() { return *m_clock; }
    LogCapture& Log() { return *m_log; }
    TempDirs& Dirs() { return *m_dirs; }
    // The draw list the render step of the last frame handed to the backend.
    const render::DrawList& LastDrawList() const;
    // The fixture's backend; null once a test installed another one.
    render::NullRenderBackend* RenderBackend() const;
    // The fixture's silent audio backend: Audio().Voices() lists what sounds. Fails the test
    // (and shows no voices) once a test installed another backend.
    audio::SilentAudioBackend& Audio() const;
    // How many live voices play the clip of that name.
    int Sounding(const std::string& clip) const;
    // The gain of the first voice playing the clip of that name; -1 when none sounds.
    float GainOf(const std::string& clip) const;
    scene::GameObject& CreateObject(const std::string& name, bool rect = false, scene::Transform* parent = nullptr);

private:
    TestOptions m_options;
    std::unique_ptr<TempDirs> m_dirs;
    std::unique_ptr<LogCapture> m_log;
    loop::TestClock* m_clock = nullptr;
    std::unique_ptr<boot::Engine> m_engine;
};

}  // namespace platform::testing
