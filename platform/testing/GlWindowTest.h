// Tests that draw through the OpenGL backend in a real window. Without a display, each test
// re-runs itself in a child process under xvfb-run (Xvfb with Mesa's software renderer);
// it skips only when no X server can start there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/loop/Window.h"
#include "platform/render/DrawList.h"
#include "platform/render/IRenderBackend.h"
#include "platform/render/gl/GlRenderBackend.h"

namespace platform::testing {

// What a command run under xvfb-run gave. A non-empty SkipReason means it could not run:
// xvfb-run is missing or no X server could start.
struct XvfbRun {
    std::string SkipReason;
    int Status = -1;
    std::string Output;
};

// Runs `commandLine` (a shell command line) under xvfb-run on a screen "WxHxDEPTH", with the
// dummy audio driver, the software renderer drawing on the calling thread (with its worker
// threads the leak checker's exit scan crashes now and then under load) and the project's
// leak suppressions. Its output goes to `log` and is read back.
XvfbRun RunUnderXvfb(const std::string& commandLine, const std::string& screen, const std::filesystem::path& log);

// A window of `side` x `side` pixels with the GL backend on the project's shaders.
class GlWindowTest : public ::testing::Test {
protected:
    explicit GlWindowTest(int side = 64) : m_side(side) {}

    void SetUp() override;
    void TearDown() override;

    // The test ran in a child process; its body has nothing left to do.
    bool Delegated() const { return m_delegated; }

    // Renders and presents `list`, then reads the screen back.
    render::ScreenImage Frame(const render::DrawList& list);
    // The pixel at (x, y) from the bottom-left; transparent black outside the image.
    static render::Color32 At(const render::ScreenImage& image, int x, int y);

    std::unique_ptr<loop::Window> m_window;
    std::unique_ptr<render::gl::GlRenderBackend> m_backend;

private:
    void RunInChild();
    int m_side;
    bool m_delegated = false;
};

}  // namespace platform::testing
