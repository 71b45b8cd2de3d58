/*
 * Gives each test a real window with a GL backend, or runs the same test again in a child process
 * under a virtual X server when there is no display. SetUp makes that choice from DISPLAY; in the
 * child xvfb-run has set it, so the child opens the window instead of starting another child. The
 * child's exit status and its log then decide the parent's result.
 */
#include "platform/testing/GlWindowTest.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/storage/Paths.h"

namespace platform::testing {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

XvfbRun RunUnderXvfb(const std::string& commandLine, const std::string& screen, const fs::path& log) {
    XvfbRun run;
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        run.SkipReason = "xvfb-run is not installed (package xvfb); the window cannot be tested here";
        return run;
    }
    // Used only if the caller's LSAN_OPTIONS is unset or empty, because of the shell's ":-" form
    // below.
    const std::string lsan = std::string("suppressions=") + SORVANE_SOURCE_DIR + "/cmake/lsan.supp";
    // The screen and log path sit inside single quotes, so neither may contain one; commandLine
    // goes in as shell text. The timeout ends a hung run after 120 seconds, and -a picks a free
    // display number.
    const std::string command = "SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 LSAN_OPTIONS=\"${LSAN_OPTIONS:-" + lsan +
                                "}\" timeout 120 xvfb-run -a -s '-screen 0 " + screen + "' " + commandLine + " > '" +
                                log.string() + "' 2>&1";
    // This is the raw wait status, not the exit code: on Linux an exit code of 1 reads as 256.
    // Only the comparison with 0 is meaningful.
    run.Status = std::system(command.c_str());
    run.Output = ReadText(log);
    if (run.Output.find("Xvfb failed to start") != std::string::npos ||
        run.Output.find("xvfb-run: error") != std::string::npos)
        run.SkipReason = "no X server could start under xvfb-run:\n" + run.Output;
    return run;
}

void GlWindowTest::SetUp() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        RunInChild();
        return;
    }
    auto window = loop::Window::Open({"gl test", m_side, m_side, false});
    ASSERT_TRUE(window.Ok()) << window.Message();
    m_window = std::move(*window);
    auto backend = render::gl::GlRenderBackend::Create(m_window->Handle(), storage::Paths::ResourcesPath() / "shaders");
    ASSERT_TRUE(backend.Ok()) << backend.Message();
    m_backend = std::move(*backend);
}

void GlWindowTest::TearDown() {
    // The backend was created on the window's handle, so it goes first. After a delegated run both
    // are null and the resets do nothing.
    m_backend.reset();
    m_window.reset();
}

render::ScreenImage GlWindowTest::Frame(const render::DrawList& list) {
    m_backend->Render(list);
    m_backend->Present();
    auto image = m_backend->ReadScreen();
    EXPECT_TRUE(image.Ok()) << image.Message();
    return image.Ok() ? std::move(*image) : render::ScreenImage{};
}

render::Color32 GlWindowTest::At(const render::ScreenImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.Width || y >= image.Height) return {};
    return image.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width) +
                        static_cast<std::size_t>(x)];
}

void GlWindowTest::RunInChild() {
    // Set before any check can return early, so Delegated() holds even when the child could not be
    // started.
    m_delegated = true;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    ASSERT_FALSE(ec) << ec.message();
    // A parametrised test's name holds '/', which must not make a folder of the log's name.
    std::string file = "sorvane-gl-" + std::string(info->name()) + "-" + std::to_string(::getpid()) + ".log";
    // "Draws/0" becomes "Draws_0" in the file name only; the filter keeps the slash.
    std::replace(file.begin(), file.end(), '/', '_');
    const fs::path log = fs::temp_directory_path() / file;
    const std::string command = "'" + self.string() + "' --gtest_filter=" + name;
    XvfbRun run = RunUnderXvfb(command, "640x480x24", log);
    // Under load the leak checker's own exit scan now and then crashes after the test has run
    // ("Tracer caught signal 11"): such a run says nothing of the test, so it runs once more.
    if (run.Status != 0 && run.Output.find("LeakSanitizer has encountered a fatal error") != std::string::npos)
        run = RunUnderXvfb(command, "640x480x24", log);
    // The output is already in run, and passing ec keeps a missing log from throwing.
    fs::remove(log, ec);
    if (!run.SkipReason.empty()) GTEST_SKIP() << run.SkipReason;
    EXPECT_EQ(run.Status, 0) << "the test under xvfb-run failed:\n" << run.Output;
    // Status 0 is not enough: a child that skipped the test or matched none also exits with 0.
    EXPECT_NE(run.Output.find("[  PASSED  ] 1 test"), std::string::npos) << run.Output;
}

}  // namespace platform::testing
