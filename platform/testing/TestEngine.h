// TestEngine: the GoogleTest fixture base of every engine-level test. One engine with a
// TestClock (1/60 s by default), a 1080 x 1920 screen, fresh static state and a log capture.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/loop/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/TempDirs.h"

namespace platform::testing {

struct TestOptions {
    int ScreenWidth = 1080;
    int ScreenHeight = 1920;
    double Step = 1.0 / 60.0;
    double WallClockStart = 1767225600.0;  // 2026-01-01T00:00:00Z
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
    // Runs frames until pred holds; fails the test (with the last log lines) after maxFrames.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 600);

    loop::Engine& Engine() { return *m_engine; }
    loop::TestClock& Clock() { return *m_clock; }
    LogCapture& Log() { return *m_log; }
    TempDirs& Dirs() { return *m_dirs; }
    scene::GameObject& CreateObject(const std::string& name, bool rect = false, scene::Transform* parent = nullptr);

private:
    TestOptions m_options;
    std::unique_ptr<TempDirs> m_dirs;
    std::unique_ptr<LogCapture> m_log;
    loop::TestClock* m_clock = nullptr;
    std::unique_ptr<loop::Engine> m_engine;
};

}  // namespace platform::testing
