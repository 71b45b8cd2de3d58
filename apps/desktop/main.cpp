// The desktop program `sorvane`: reads its flags, sets up the folders and the log, and runs
// the frame loop at 60 frames a second in a window (OpenGL) or headless (null
// renderer), optionally on the built-in test stage or test panel, with mouse input given on
// the command line and screenshots (of the last frame, or of given frames).
// GCC 12 at -O2 loses track of the moved strings when the flag library's split() grows its
// vector and reports a null dereference inside the standard library; the pointers are never null.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "app/GameBoot.h"
#include "apps/desktop/Authoring.h"
#include "apps/desktop/InputScript.h"
#include "apps/desktop/LoginAuto.h"
#include "apps/desktop/MatchingRoad.h"
#include "apps/desktop/MenuRoad.h"
#include "apps/desktop/PlayChapter.h"
#include "apps/desktop/ServerStart.h"
#include "apps/desktop/StoreDrama.h"
#include "apps/desktop/TestCanvas.h"
#include "apps/desktop/TestImages.h"
#include "apps/desktop/TestModals.h"
#include "apps/desktop/TestPanel.h"
#include "apps/desktop/TestStage.h"
#include "apps/desktop/TestWindows.h"
#include "apps/desktop/TitleRoad.h"
#include "apps/desktop/DebugRoad.h"
#include "apps/desktop/DeveloperKeys.h"
#include "apps/desktop/TestRealtime.h"
#include "groupplay/RealtimeClient.h"
#include "platform/boot/Boot.h"
#include "platform/core/Text.h"
#include "platform/log/Log.h"
#include "platform/loop/Application.h"
#include "platform/loop/Input.h"
#include "platform/loop/Screen.h"
#include "platform/loop/Window.h"
#include "platform/net/ITransport.h"
#include "platform/realtime/NetServiceClient.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/services/DesktopDeepLinkSource.h"
#include "platform/services/Services.h"
#include "platform/storage/FolderLock.h"
#include "platform/storage/Paths.h"

namespace {

// SIGTERM and SIGINT end the run as closing the window does: the engine quits at the end of
// the frame (OnApplicationQuit, scenes unloaded), headless too.
volatile std::sig_atomic_t g_stopSignal = 0;
// A signal handler may do little more than store to a volatile sig_atomic_t, so it only raises the
// flag here. The PlatformEvents handler that Run adds to the engine reads it and asks for the quit
// from ordinary code.
void OnStopSignal(int) { g_stopSignal = 1; }

// What the flags ask for, filled by RunProgram and read-only in Run. Most fields are the target of
// one flag; screenshotGiven, imagesRoad, matching and startFromServer are worked out after the
// parse, so they hold nothing useful before that. An empty string or a 0 mostly means that the
// flag was not given; where an empty value is allowed or has to be refused, a bool beside the
// string tells the two apart.
struct RunOptions {
    std::string window = "540x960";
    // Empty when the flag was not given. Run then chooses solo, and tells ServerStart::Launch that
    // no mode was named.
    std::string playMode;   // "solo" or "group": the play-mode page's answer
    std::string titleRoad;  // --title-road's screenshot prefix
    std::string debugRoad;  // --debug-road's screenshot prefix (developer build)
    bool headless = false;
    bool testStage = false;
    bool testUi = false;
    bool testWindows = false;
    bool testCanvas = false;
    std::string testCanvasPack;
    bool mute = false;
    std::string screenshot;
    // Tells --screenshot "" from no --screenshot at all: both leave the path empty, but Run
    // refuses the first.
    bool screenshotGiven = false;
    // The raw FILE@N texts; Run splits and checks them before the window opens.
    std::vector<std::string> screenshotsAt;
    std::string panelShots;  // PREFIX: a PNG of each chapter-clear panel
    std::string qteShots;    // PREFIX: a PNG of each QTE page
    std::string cipherShots;  // PREFIX: a PNG of each cipher page with its dial set
    std::string loginShots;   // PREFIX: a PNG of the splash and each page the login asks
    std::string choiceShots;   // PREFIX: a PNG of each choice page
    std::string waitingShots;  // PREFIX: a PNG of each showing of the waiting modal
    std::string menuRoad;      // PREFIX: the in-game menu's road by taps, a PNG of each screen
    // 0 means no limit: the flag's validator takes whole numbers from 1, so a limit that was given
    // is above 0.
    int exitAfterFrames = 0;
    // This list and the four after it keep the raw texts from the command line. Run parses them
    // before it opens the window, so a malformed one ends the program with code 2 and nothing
    // shown.
    std::vector<std::string> clicks;
    std::vector<std::string> drags;
    std::vector<std::string> qteClicks;
    std::vector<std::string> qteDrags;
    std::vector<std::string> typed;
    bool testModals = false;
    // --test-realtime: the realtime test scene, its road and end.
    bool testRealtime = false;
    desktop::TestRealtime::Options realtimeTest;
    std::string play;
    std::string playStore;  // PACKAGE/CHAPTER_ID from the object store
    // Stays empty unless --store-base is given or RunProgram derives it from the API base for
    // --play-store or --test-images. By the time Run reads it for those two it has been checked
    // and carries no trailing slash.
    std::string storeBase;
    bool autoPlay = false;
    std::vector<std::string> deepLinks;  // each handed to the game as a link that opened it
    int minimizeAt = 0;                  // the frame a minimise of the window is injected into
    // No other mode and an API server: the drama's chapter is started through the server.
    bool startFromServer = false;
    // --matching-road: the road into group play by taps, with the server start.
    bool matching = false;
    // Its prefix may be an empty string, so `matching` above, set from the option's count, says
    // whether the road was asked for.
    desktop::MatchingRoad::Options matchingOptions;
    std::string realtime;  // the room server: tcp://127.0.0.1:PORT
    // --test-images: the image download test scene on the object store at storeBase.
    bool testImages = false;
    // Set from the option's count, because PREFIX may be "" and the prefix alone could not show
    // that the road was asked for.
    bool imagesRoad = false;
    std::string imagesRoadPrefix;  // the road's screenshot prefix
    // The drama package the program asks the API server for at its login; empty: the build's.
    std::string package;
    // --authoring: the authoring tool's link and the announcer, with the command bridge.
    bool authoring = false;
    desktop::Authoring::Options authoringOptions;
    // True when a chapter is started by this run. It decides whether a missing display is refused,
    // whether the data folder is locked and whether the exit code comes from PlayChapter. Until
    // RunProgram has set startFromServer it answers for --play and --play-store alone.
    bool Plays() const { return !play.empty() || !playStore.empty() || startFromServer; }
};

// Does one run from checked flags to exit code: checks the rest of the options, opens the window,
// boots the engine, builds the scene or starts the chapter, then loops over frames. Returns 2 for
// options it refuses, 1 when something fails to start, to be written or to be reached, and
// otherwise 0 or the chapter's own code. Option checks come first so that a refusal costs no
// window and no engine.
int Run(const RunOptions& o) {
    using namespace platform;
    // Parsed for headless runs too, which hand the size to Screen instead of to a window.
    auto size = loop::Window::ParseSize(o.window);
    if (!size) {
        std::fprintf(stderr, "%s\n", size.Message().c_str());
        return 2;
    }
    // Further down an empty path means that no last-frame screenshot was asked for, so without
    // this check the run would end normally and write no file.
    if (o.screenshotGiven && o.screenshot.empty()) {
        std::fprintf(stderr, "--screenshot needs a file path (such as out/stage.png)\n");
        return 2;
    }
    // This check and the similar ones below refuse screenshot options in a headless run, where
    // `gl` is null and the loop would skip each shot without a word.
    if (o.headless && !o.screenshot.empty()) {
        std::fprintf(stderr, "--screenshot needs the window; it cannot be used with --headless\n");
        return 2;
    }
    // Adds the modes up as 0 or 1 each. --test-stage with --test-ui gives 2 and is refused; one
    // mode or none passes.
    if (int(o.testStage) + int(o.testUi) + int(o.testWindows) + int(o.testModals) + int(o.testCanvas) +
            int(!o.testCanvasPack.empty()) + int(o.testRealtime) + int(o.testImages) >
        1) {
        std::fprintf(stderr,
                     "--test-stage, --test-ui, --test-windows, --test-modals, --test-canvas, --test-canvas-pack, "
                     "--test-realtime and --test-images cannot be shown together\n");
        return 2;
    }
    // FILE@N: a PNG of frame N.
    std::vector<std::pair<int, std::string>> shots;
    for (const std::string& text : o.screenshotsAt) {
        const std::size_t at = text.rfind('@');
        int frame = 0;
        const char* end = text.data() + text.size();
        // Without an '@' the position is npos, and npos + 1 wraps to 0, which would parse the text
        // from its start. A made-up error result stands in for the parse in that case.
        const auto parsed = at == std::string::npos
                                ? std::from_chars_result{nullptr, std::errc::invalid_argument}
                                : std::from_chars(text.data() + at + 1, end, frame);
        // at == 0 is an empty file name. parsed.ptr != end refuses text after the number, such as
        // "x.png@12s", and ec also covers a number too large for an int.
        if (at == std::string::npos || at == 0 || parsed.ec != std::errc() || parsed.ptr != end ||
            frame < 1) {
            std::fprintf(stderr, "--screenshot-at takes FILE@N with a frame N from 1, not '%s'\n",
                         platform::Text::Printable(text).c_str());
            return 2;
        }
        // A frame equal to the limit is allowed: the loop writes the shots of a frame before it
        // tests the limit, so frame 60 with a limit of 60 is still written.
        if (o.exitAfterFrames > 0 && frame > o.exitAfterFrames) {
            std::fprintf(stderr, "--screenshot-at frame %d comes after --exit-after-frames %d\n", frame,
                         o.exitAfterFrames);
            return 2;
        }
        shots.emplace_back(frame, text.substr(0, at));
    }
    if (o.headless && !o.panelShots.empty()) {
        std::fprintf(stderr, "--screenshot-clear-panels needs the window; it cannot be used with --headless\n");
        return 2;
    }
    if (o.headless && !o.qteShots.empty()) {
        std::fprintf(stderr, "--screenshot-qte-pages needs the window; it cannot be used with --headless\n");
        return 2;
    }
    if (o.headless && !o.cipherShots.empty()) {
        std::fprintf(stderr,
                     "--screenshot-cipher-pages needs the window; it cannot be used with --headless\n");
        return 2;
    }
    if (o.headless && !o.loginShots.empty()) {
        std::fprintf(stderr,
                     "--screenshot-login-pages needs the window; it cannot be used with --headless\n");
        return 2;
    }
    if (o.headless && !o.choiceShots.empty()) {
        std::fprintf(stderr,
                     "--screenshot-choice-pages needs the window; it cannot be used with --headless\n");
        return 2;
    }
    if (o.headless && !o.waitingShots.empty()) {
        std::fprintf(stderr, "--screenshot-waiting needs the window; it cannot be used with --headless\n");
        return 2;
    }
    if (o.headless && !o.menuRoad.empty()) {
        std::fprintf(stderr, "--menu-road needs the window; it cannot be used with --headless\n");
        return 2;
    }
    if (o.headless && !o.titleRoad.empty()) {
        std::fprintf(stderr, "--title-road needs the window; it cannot be used with --headless\n");
        return 2;
    }
    if (o.headless && !o.debugRoad.empty()) {
        std::fprintf(stderr, "--debug-road needs the window; it cannot be used with --headless\n");
        return 2;
    }
    if (o.headless && o.minimizeAt > 0) {
        std::fprintf(stderr, "--minimize-at needs the window; it cannot be used with --headless\n");
        return 2;
    }
    // With no limit, exitAfterFrames is 0 and the comparison is skipped. Only the minimise frame
    // is compared, not the restore that follows it.
    if (o.exitAfterFrames > 0 && o.minimizeAt > o.exitAfterFrames) {
        std::fprintf(stderr, "--minimize-at frame %d comes after --exit-after-frames %d\n", o.minimizeAt,
                     o.exitAfterFrames);
        return 2;
    }
    if (o.headless && !shots.empty()) {
        std::fprintf(stderr, "--screenshot-at needs the window; it cannot be used with --headless\n");
        return 2;
    }
    // One script holds the clicks, drags and typed text together, whatever their order on the
    // command line. The frame numbers in it count from the start of the run.
    desktop::InputScript script;
    // Pairs each list of texts with the parser for its form. The pairs go into one initializer
    // list, so the three parsers must keep the same signature.
    for (const auto& [texts, parse] : {std::pair{&o.clicks, &desktop::InputScript::ParseClick},
                                       std::pair{&o.drags, &desktop::InputScript::ParseDrag},
                                       std::pair{&o.typed, &desktop::InputScript::ParseType}})
        for (const std::string& text : *texts) {
            auto action = parse(text);
            if (!action) {
                std::fprintf(stderr, "%s\n", action.Message().c_str());
                return 2;
            }
            // A text that parses can still be refused when it is added to the script, so both
            // results are checked and both end the run with code 2.
            if (auto added = script.Add(*action); !added) {
                std::fprintf(stderr, "%s\n", added.Message().c_str());
                return 2;
            }
        }
    // The input for each kind of QTE, played once its page takes input.
    std::map<std::string, desktop::InputScript> qteScripts;
    // The kinds whose input has been handed to the engine. The loop inserts into it to make sure
    // that a kind's script is attached once.
    std::set<std::string> qteInputPlayed;
    // The bool tells the one parser which form to expect, a click or a drag.
    for (const auto& [texts, drag] : {std::pair{&o.qteClicks, false}, std::pair{&o.qteDrags, true}})
        for (const std::string& text : *texts) {
            auto action = desktop::InputScript::ParseOnQte(text, drag);
            if (!action) {
                std::fprintf(stderr, "%s\n", action.Message().c_str());
                return 2;
            }
            // operator[] creates the kind's script at its first action, and later texts of the
            // same kind join it. Two --qte-click texts for timing therefore play as one script.
            if (auto added = qteScripts[action->Kind].Add(action->Input); !added) {
                std::fprintf(stderr, "%s\n", added.Message().c_str());
                return 2;
            }
        }
    // The roads' taps (the menu road's, the image test's), each played once from the frame after
    // the road asked for it.
    std::deque<desktop::InputScript> menuScripts;
    // This and the next call set state of PlayChapter and LoginAuto as a whole, so they come
    // before a chapter or the login is launched below.
    desktop::PlayChapter::LeaveQtesToInput(!qteScripts.empty());
    desktop::LoginAuto::WaitForScreenshots(!o.loginShots.empty());
    // LastFrame covers the clicks, drags and typed text. The QTE scripts are not compared with the
    // limit, as their frames count from the moment a page takes input, which is not known here.
    if (o.exitAfterFrames > 0 && script.LastFrame() > o.exitAfterFrames) {
        std::fprintf(stderr, "the injected input runs to frame %d, after --exit-after-frames %d\n",
                     script.LastFrame(), o.exitAfterFrames);
        return 2;
    }
    constexpr const char* kNoDisplay =
        "No display can be opened for the window. Without a display the program runs with --headless; "
        "a chapter plays by itself with --headless --auto, such as --headless --play content/demo/1 "
        "--auto\n";
    // The window outlives the engine, whose render system holds the GL context on it.
    std::unique_ptr<loop::Window> window;
    // Headless leaves Render and Window at their defaults; the window branch below fills both.
    boot::BootOptions bootOptions;
    if (o.headless) {
        // No window exists to give the screen its size, so the size from --window is set directly.
        loop::Screen::SetResolution(size->first, size->second);
    } else {
        // A chapter is played where it can be seen: with no display named, say so before the
        // video layer falls back to a window nobody sees.
        const bool noDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
        // A set SDL_VIDEODRIVER is taken as a deliberate choice of driver and lets the run go on,
        // even with no display named. Test scenes are not held up here either, since Plays() is
        // false for them.
        if (o.Plays() && noDisplay && !std::getenv("SDL_VIDEODRIVER")) {
            std::fprintf(stderr, "%s", kNoDisplay);
            return 1;
        }
        auto opened = loop::Window::Open({"Sorvane", size->first, size->second, true});
        if (!opened) {
            std::fprintf(stderr, "%s\n", opened.Message().c_str());
            std::fprintf(stderr, "%s", kNoDisplay);
            return 1;
        }
        // The same when the named display did not open and the fallback was taken.
        const char* driver = SDL_GetCurrentVideoDriver();
        // `driver` may be null when no video driver is in use, and a string_view must not be built
        // from null, so the pointer is tested first.
        const bool invisible =
            driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
        if (o.Plays() && invisible && !std::getenv("SDL_VIDEODRIVER")) {
            std::fprintf(stderr, "%s", kNoDisplay);
            return 1;
        }
        // Ownership moves to the outer variable only after the checks. Until then an early return
        // destroys the window through `opened`.
        window = std::move(*opened);
        bootOptions.Render = "gl";
        // The engine gets a plain pointer and does not own the window. `window` is declared before
        // `booted`, so on return the engine is destroyed first and the pointer stays valid for as
        // long as it is used.
        bootOptions.Window = window.get();
    }
    // Headless there is no sound output to open.
    bootOptions.Audio = o.mute || o.headless ? "silent" : "sdl";
    // The game on the platform's boot; each start below builds the managers it keeps.
    game::GameBootOptions gameOptions;
    // Moved from here on, so a new boot option has to be set above this line to take effect.
    gameOptions.platform = std::move(bootOptions);
    auto booted = game::BootGame(std::move(gameOptions));
    if (!booted) return 1;  // the reason is in the log
    // The first star unwraps the result and the second the pointer inside it. `booted` has to stay
    // in scope for as long as `engine` is used.
    boot::Engine& engine = **booted;
    // Null when the backend is not the GL one, as in a headless run. Each screenshot below tests
    // it first.
    auto* gl = dynamic_cast<render::gl::GlRenderBackend*>(&render::RenderSystem::Current().Backend());
    // Before the window's pump, which takes the pushed events in the same frame.
    if (!script.Empty()) script.AttachTo(engine, window ? SDL_GetWindowID(window->Handle()) : 0);
    if (window) {
        // The window's pump passes its SDL events on to the listener added next, which feeds
        // Input. Injected clicks pushed to SDL's queue take the same path as real ones.
        window->AttachTo(engine);
        window->AddEventListener([](const SDL_Event& e) { loop::Input::FeedSdlEvent(e); });
    }
    // The links the program was started with, taken by the game as a phone's link intents.
    static services::DesktopDeepLinkSource deepLinks;
    // The source is static because Services keeps being given its address: a local would be gone
    // while the engine is still shutting down at the end of Run. The links are added before the
    // source is handed over.
    for (const std::string& link : o.deepLinks) deepLinks.Add(link);
    services::Services::SetDeepLinks(&deepLinks);
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
    engine.AddPhaseHandler(boot::Engine::Phase::PlatformEvents, [&engine] {
        // The flag is never cleared, so the request is repeated in each frame until the loop sees
        // HasQuit. A signal that comes before the first frame is not lost: the flag is still set
        // when the phase first runs.
        if (g_stopSignal) engine.RequestQuit();
    });
    if (o.testStage) desktop::TestStage::Build(engine);
    // A builder that returns false ends the program with code 1; nothing is printed here for it,
    // unlike the scenes below, whose result brings a message.
    if (o.testUi && !desktop::TestPanel::Build(engine)) return 1;
    if (o.testWindows && !desktop::TestWindows::Build(engine)) return 1;
    if (o.testModals && !desktop::TestModals::Build(engine)) return 1;
    if (o.testRealtime) {
        if (!desktop::TestRealtime::Build(engine, o.realtimeTest)) return 1;
        desktop::DeveloperKeys::Begin();
    }
    if (o.testCanvas) {
        if (auto shown = desktop::TestCanvas::Build(engine); !shown) {
            std::fprintf(stderr, "--test-canvas: %s\n", platform::Text::Printable(shown.Message()).c_str());
            return 1;
        }
    }
    if (!o.testCanvasPack.empty()) {
        if (auto shown = desktop::TestCanvas::BuildFromPack(engine, o.testCanvasPack); !shown) {
            std::fprintf(stderr, "--test-canvas-pack: %s\n",
                         platform::Text::Printable(shown.Message()).c_str());
            return 1;
        }
    }
    if (o.testImages) {
        // The road's flag and its prefix go in separately, since an empty prefix still means that
        // the road is to be taken.
        if (auto shown = desktop::TestImages::Build(engine, o.storeBase, o.imagesRoad, o.imagesRoadPrefix,
                                                    {size->first, size->second});
            !shown) {
            std::fprintf(stderr, "--test-images: %s\n", platform::Text::Printable(shown.Message()).c_str());
            return 1;
        }
    }

    if (o.authoring) {
        if (auto launched = desktop::Authoring::Launch(engine, o.authoringOptions); !launched) {
            std::fprintf(stderr, "--authoring: %s\n", platform::Text::Printable(launched.Message()).c_str());
            return 1;
        }
    }

    if (!o.play.empty()) {
        // The result says only whether the chapter could be started. How it went is read at the
        // end of Run from PlayChapter::ExitCode.
        auto started = desktop::PlayChapter::Launch(engine, o.play, o.autoPlay);
        if (!started) {
            std::fprintf(stderr, "--play: %s\n", platform::Text::Printable(started.Message()).c_str());
            return 1;
        }
    }
    if (!o.playStore.empty()) {
        // RunProgram has filled in and checked storeBase by now and has refused --play beside
        // --play-store, so at most one of the two launches takes place.
        auto started = desktop::StoreDrama::Launch(engine, o.storeBase, o.playStore, o.autoPlay);
        if (!started) {
            std::fprintf(stderr, "--play-store: %s\n", platform::Text::Printable(started.Message()).c_str());
            return 1;
        }
    }

    if (o.startFromServer) {
        desktop::DeveloperKeys::Begin();
        // Chosen before the launch, so the answer is there when the login comes to its page.
        // Anything but "group" means solo, an empty mode included; the last argument of Launch
        // tells whether the player named one.
        desktop::LoginAuto::ChooseSolo(o.playMode != "group");
        if (auto started = desktop::ServerStart::Launch(engine, o.autoPlay, !o.playMode.empty()); !started) {
            std::fprintf(stderr, "%s\n", platform::Text::Printable(started.Message()).c_str());
            return 1;
        }
        // The roads begin only after the launch succeeded. They ask for taps and screenshots as
        // the frames go by, and the loop below carries these out through playRoad.
        if (!o.menuRoad.empty()) desktop::MenuRoad::Begin(engine, {size->first, size->second}, o.menuRoad);
        if (!o.titleRoad.empty()) desktop::TitleRoad::Begin(engine, {size->first, size->second}, o.titleRoad);
        if (!o.debugRoad.empty()) desktop::DebugRoad::Begin(engine, {size->first, size->second}, o.debugRoad);
        if (o.matching) {
            // Set before the road begins and for this road alone; other runs leave PlayChapter's
            // setting as it is.
            desktop::PlayChapter::PrintFlagsAtEnd(true);
            desktop::MatchingRoad::Begin(engine, {size->first, size->second}, o.matchingOptions);
        }
    }
    // Before the login's first request, which names the package whose dramas the server offers.
    if (!o.package.empty())
        if (game::GameManager* gm = game::GameManager::Instance()) gm->SetPackageName(o.package, false);

    // The engine paces each frame to Application::TargetFrameRate (60), headless too, so
    // frame-counted runs see the game's real frame time.
    log::Log::Info("Frame loop at {} frames a second", loop::Application::TargetFrameRate());
    // Counts finished frames. Before RunFrame the coming frame is therefore frames + 1, and after
    // the increment `frames` is the number of the frame just drawn, counted from 1.
    int frames = 0;
    // The counters number the files from 1 and move only when a shot is written, so the file names
    // of one option have no gaps.
    int panelShotCount = 0;
    int qteShotCount = 0;
    int cipherShotCount = 0;
    int choiceShotCount = 0;
    int waitingShotCount = 0;
    // One road's asks of a frame; false when the tap cannot be played or the screenshot written.
    const auto playRoad = [&](const char* option, std::optional<desktop::InputScript::Action> input,
                              const std::pair<std::string, std::string>& shot) {
        if (input) {
            // Each tap gets a script of its own. emplace_back on a deque leaves references to the
            // earlier elements valid, which a vector would not when it grows, so scripts already
            // attached stay where they are.
            desktop::InputScript& tap = menuScripts.emplace_back();
            if (auto added = tap.Add(*input); !added) {
                std::fprintf(stderr, "%s: %s\n", option, added.Message().c_str());
                return false;
            }
            // Attached after RunFrame has returned for this frame, so the tap is first played in
            // the next one. Headless has no window and passes the id 0.
            tap.AttachTo(engine, window ? SDL_GetWindowID(window->Handle()) : 0);
        }
        // Without GL the shot is dropped but the tap above is still played, which lets a road run
        // headless. An empty file name means that no shot was asked for in this frame.
        if (const auto& [file, what] = shot; gl && !file.empty()) {
            if (!gl->Screenshot(file)) return false;
            std::printf("Screenshot of %s: %s\n", what.c_str(), platform::Text::Printable(file).c_str());
            std::fflush(stdout);
        }
        return true;
    };
    while (!engine.HasQuit()) {
        // The window system's minimise and, MinimizedFrames later, restore, through SDL's queue.
        constexpr int MinimizedFrames = 30;
        // frames + 1 is the frame about to run. With --minimize-at 100 the minimise is pushed
        // before frame 100 runs and the restore before frame 130.
        if (window && o.minimizeAt > 0 &&
            (frames + 1 == o.minimizeAt || frames + 1 == o.minimizeAt + MinimizedFrames)) {
            // The braces zero the event, so the fields not set here hold no leftovers. The window
            // id marks the event as meant for this window.
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = SDL_GetWindowID(window->Handle());
            e.window.event =
                frames + 1 == o.minimizeAt ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
            // A negative result is an error from SDL. It is logged and the run goes on, without
            // that minimise or restore.
            if (SDL_PushEvent(&e) < 0)
                log::Log::Error("Injected minimise: SDL_PushEvent failed: {}", SDL_GetError());
        }
        // Everything after this call in the loop body looks at the frame just drawn; a script
        // attached there has its first turn in the next call.
        engine.RunFrame();
        ++frames;
        // Goes through the whole list in each frame, so several files may name the same frame and
        // need not be given in order.
        for (const auto& [frame, file] : shots)
            if (gl && frame == frames && !gl->Screenshot(file)) return 1;
        // The take stands in the if's initialiser and so runs in each frame, with or without the
        // option. A panel is thus not left waiting when no shot of it is wanted.
        if (const std::string panel = desktop::PlayChapter::TakeSettledPanel(); gl && !panel.empty() &&
                                                                                  !o.panelShots.empty()) {
            // The number goes up before it is used. With the prefix "out/p" the second panel shot
            // is named "out/p2-", then the panel's name and ".png".
            const std::string file = o.panelShots + std::to_string(++panelShotCount) + "-" + panel + ".png";
            if (!gl->Screenshot(file)) return 1;
            std::printf("Screenshot of %s: %s\n", platform::Text::Printable(panel).c_str(),
                        platform::Text::Printable(file).c_str());
            std::fflush(stdout);
        }
        // No counter is kept for these files: the page's name already brings its number, such as
        // "1-splash".
        if (const std::string page = desktop::LoginAuto::TakeSettledPage(); gl && !page.empty() &&
                                                                             !o.loginShots.empty()) {
            const std::string file = o.loginShots + page + ".png";
            if (!gl->Screenshot(file)) return 1;
            std::printf("Screenshot of the login page %s: %s\n", page.c_str(),
                        platform::Text::Printable(file).c_str());
            std::fflush(stdout);
        }
        // A QTE page reports two separate moments: settled, when it can be pictured, and ready,
        // when it takes input. Both are taken in each frame before either is used, so neither
        // depends on the other's option.
        const std::string qte = desktop::PlayChapter::TakeSettledQtePage();
        const std::string ready = desktop::PlayChapter::TakeQteReadyForInput();
        // The order of the tests matters: a kind is entered in qteInputPlayed only when there is
        // input for it. insert().second is false for a kind that is already in the set, which
        // keeps its script from being attached twice.
        if (auto input = qteScripts.find(ready);
            input != qteScripts.end() && qteInputPlayed.insert(ready).second) {
            // Played from the next frame on, once: a second page of the kind gets none.
            input->second.AttachTo(engine, window ? SDL_GetWindowID(window->Handle()) : 0);
            std::printf("Injected input for the %s QTE\n", ready.c_str());
            std::fflush(stdout);
        }
        if (gl && !qte.empty() && !o.qteShots.empty()) {
            const std::string file = o.qteShots + std::to_string(++qteShotCount) + "-" + qte + ".png";
            if (!gl->Screenshot(file)) return 1;
            std::printf("Screenshot of the %s QTE: %s\n", qte.c_str(), platform::Text::Printable(file).c_str());
            std::fflush(stdout);
        }
        // The take comes before the other tests because && stops at the first false one. Placed
        // last, it would not be called in a run without the option. The choice page and the
        // waiting modal below follow the same order.
        if (desktop::PlayChapter::TakeSetCipherPage() && gl && !o.cipherShots.empty()) {
            const std::string file = o.cipherShots + std::to_string(++cipherShotCount) + "-cipher.png";
            if (!gl->Screenshot(file)) return 1;
            std::printf("Screenshot of the cipher page: %s\n", platform::Text::Printable(file).c_str());
            std::fflush(stdout);
        }
        // PlayChapter decides when the page has been open long enough; the loop only asks once a
        // frame and pictures the frame just drawn.
        if (desktop::PlayChapter::TakeSettledChoicePage() && gl && !o.choiceShots.empty()) {
            const std::string file = o.choiceShots + std::to_string(++choiceShotCount) + "-choice.png";
            if (!gl->Screenshot(file)) return 1;
            std::printf("Screenshot of the choice page: %s\n", platform::Text::Printable(file).c_str());
            std::fflush(stdout);
        }
        if (desktop::PlayChapter::TakeSettledWaiting() && gl && !o.waitingShots.empty()) {
            const std::string file = o.waitingShots + std::to_string(++waitingShotCount) + "-waiting.png";
            if (!gl->Screenshot(file)) return 1;
            std::printf("Screenshot of the waiting modal: %s\n", platform::Text::Printable(file).c_str());
            std::fflush(stdout);
        }
        // The menu road's and the image test road's: a tap from the next frame on, a screenshot
        // of this frame.
        if (!playRoad("--menu-road", desktop::MenuRoad::TakeInput(), desktop::MenuRoad::TakeShot()) ||
            !playRoad("--test-images-road", desktop::TestImages::TakeInput(), desktop::TestImages::TakeShot()))
            return 1;
        // Tested after the screenshots and roads, so the last frame gets its files too. Leaving by
        // break keeps HasQuit false, which the code after the loop uses to tell this end from a
        // closed window or a stop signal.
        if (o.exitAfterFrames > 0 && frames >= o.exitAfterFrames) break;
    }
    // Also when the run ended early (window closed, stop signal): the last frame drawn.
    if (gl && !o.screenshot.empty() && !gl->Screenshot(o.screenshot)) return 1;
    // A run stopped by its frame count keeps its place as a closed window does.
    if (o.startFromServer && !engine.HasQuit()) desktop::ServerStart::KeepPosition();
    // The exit code is settled from here on, in order: a road that did not finish, a realtime
    // command not reached, the image road, and last the chapter's own code. The first failure
    // found ends the run with 1.
    log::Log::Info("Stopped after {} frames", frames);
    // Completed is asked of the base class, not of a particular road, so one question serves
    // whichever of these roads ran.
    if ((!o.menuRoad.empty() || !o.titleRoad.empty() || !o.debugRoad.empty() || o.matching) &&
        !desktop::TapRoad::Completed())
        return 1;
    // untilCommand is 0 when no command was named; the scenario may then stop anywhere without
    // counting as a failure.
    if (o.testRealtime && o.realtimeTest.untilCommand > 0 && !desktop::TestRealtime::Reached()) {
        std::fprintf(stderr, "--realtime-until: the scenario did not reach command %d\n",
                     o.realtimeTest.untilCommand);
        return 1;
    }
    // The image road keeps its own record of completion and is asked apart from the tap roads.
    if (o.imagesRoad && !desktop::TestImages::RoadCompleted()) return 1;
    // Test scenes and plain windows have no chapter to fail, so they end with 0.
    return o.Plays() ? desktop::PlayChapter::ExitCode() : 0;
}

}  // namespace

// Turns the command line into a RunOptions and hands it to Run. In order, it parses the flags,
// sets the log level and folders, checks the addresses and stores them in the static members that
// network code reads, checks that the options fit together, and locks the data folder when saves
// will be written. Options that are refused give code 2; a data folder that cannot be locked gives
// 1.
static int RunProgram(int argc, char** argv) {
    using platform::storage::Paths;
    CLI::App app{"Sorvane, an interactive-drama game"};
    std::string logLevel = "info";
    std::string dataDir;
    std::string cacheDir;
    std::string resourcesDir;
    RunOptions run;
    // capture_default_str puts the variable's present value into the help text, so the default
    // must be set before the option is added.
    app.add_option("--log-level", logLevel, "debug, info, warning, error or off")->capture_default_str();
    app.add_option("--data-dir", dataDir, "folder for saves and settings (default: $XDG_DATA_HOME/sorvane)");
    app.add_option("--cache-dir", cacheDir,
                   "folder for downloads and other caches (default: $XDG_CACHE_HOME/sorvane)");
    app.add_option("--resources", resourcesDir, "folder of the built-in resources");
    std::string apiBase;
    bool allowInsecureLoopback = false;
    app.add_option("--api-base", apiBase,
                   "the API server's base address (https://host[:port]); without another mode the demo "
                   "drama's chapter of save slot 1 starts through it");
    app.add_flag("--allow-insecure-loopback", allowInsecureLoopback,
                 "allow plain http to a loopback API server (the stand-in server)");
    // The option is kept because its count matters later: naming a size, even the default 540x960,
    // opens a window when there is nothing to play.
    auto* windowOption =
        app.add_option("--window", run.window, "window size WxH in pixels")->capture_default_str();
    app.add_flag("--headless", run.headless, "no window: the null renderer, no display needed");
    app.add_flag("--test-stage", run.testStage,
                 "draw the built-in test stage (two cameras, sprites, a text)");
    app.add_flag("--test-ui", run.testUi, "show the built-in test panel (a button and a scroll list)");
    app.add_flag("--test-windows", run.testWindows,
                 "show the UI manager's character page with its header and footer; a tap opens a modal");
    app.add_flag("--test-modals", run.testModals,
                 "the character page with a message dialog, whose OK opens a name input dialog");
    app.add_flag("--test-canvas", run.testCanvas,
                 "show the demo drama's stage on the three stage cameras of the game scene (Mia idling)");
    // Kept so that an empty FOLDER can be refused after the parse; the string alone would look
    // like a flag that was not given.
    auto* packOption = app.add_option("--test-canvas-pack", run.testCanvasPack,
                                      "show the stage of the packed drama in FOLDER (as"
                                      " <build>/content-packs/net.sorvane.demo) on the stage cameras");
    packOption->type_name("FOLDER");
    auto* imagesOption = app.add_flag(
        "--test-images", run.testImages,
        "the image download test scene: the bundle version list, then HD or SD pictures and the second scene "
        "from the object store's bundles (--store-base, default: the --api-base URL + /store)");
    // needs() makes the parse fail when --test-images is missing, so no later check is written for
    // that pair.
    auto* imagesRoadOption =
        app.add_option(
               "--test-images-road", run.imagesRoadPrefix,
               "with --test-images, take the scene's road: once the buttons are on tap Load HD, then in the "
               "second scene hold the up arrow for a second and press Space, with a PNG of each step in a "
               "window run: PREFIX1-buttons.png, PREFIX2-download.png, PREFIX3-scene.png, PREFIX4-moved.png, "
               "PREFIX5-jump.png (PREFIX may be \"\"); then quit")
            ->needs(imagesOption);
    imagesRoadOption->type_name("PREFIX");
    app.add_flag("--mute", run.mute, "no sound output");
    app.add_option("--play", run.play,
                   "play a chapter of a drama folder: FOLDER/CHAPTER_ID (content/demo/1)");
    app.add_option(
        "--play-store", run.playStore,
        "download a drama's manifest and a chapter's packs from the object store, then play the chapter: "
        "PACKAGE/CHAPTER_ID (net.sorvane.demo/1)");
    app.add_option("--store-base", run.storeBase,
                   "the object store's address (default: the --api-base URL + /store)");
    // Kept for its count: an address that was given is checked even when it is empty.
    auto* realtimeOption =
        app.add_option("--realtime", run.realtime,
                       "the room server of group play: tcp://127.0.0.1:PORT (a loopback host only)")
            ->type_name("ADDRESS");
    app.add_flag(
        "--test-realtime", run.testRealtime,
        "show the realtime test scene: its status, button and log panels on the room server of "
        "--realtime; two programs in one room play a simulated scenario whose choices take the keys 1 "
        "to 3");
    app.add_option("--realtime-app-id", run.realtimeTest.appId, "with --test-realtime, the realtime app id")
        ->capture_default_str();
    // IsMember refuses other words during the parse. That --test-realtime goes with this flag is
    // checked further down, together with --realtime-until.
    app.add_option("--realtime-road", run.realtimeTest.road,
                   "with --test-realtime, press its buttons: connect, then create or join the room "
                   "\"test-room-01\", and answer each choice by key (a wrong key first)")
        ->check(CLI::IsMember({"create", "join"}));
    app.add_option("--realtime-until", run.realtimeTest.untilCommand,
                   "with --test-realtime, quit once the scenario reached command COMMAND (a failure when the "
                   "run stops before)")
        ->type_name("COMMAND")
        ->check(CLI::PositiveNumber);
    app.add_option("--package", run.package,
                   "with --api-base, the drama package this program is of, which it asks the server for at its "
                   "login (such as net.sorvane.groupdemo; default: the build's)")
        ->type_name("PACKAGE");
    // The options below that belong to this road name it in needs(), so they are refused without
    // it.
    auto* matchingOption = app.add_option(
        "--matching-road", run.matchingOptions.prefix,
        "with the server start of a group drama and --realtime, take the road into group play by taps: the "
        "invite and guide pages, create a room (or find --room-id's), the lobby's start, the four avatar "
        "pages, "
        "then the group chapter plays on; a PNG of the lobby, the character page and the confirm page in a "
        "window run: PREFIX1-lobby.png, PREFIX2-character.png, PREFIX3-confirm.png (PREFIX may be \"\")");
    matchingOption->type_name("PREFIX");
    app.add_option(
           "--room-id", run.matchingOptions.roomId,
           "with --matching-road, find the partner's room of this five-digit id instead of creating one")
        ->type_name("ID")
        ->needs(matchingOption);
    app.add_option("--drop-at", run.matchingOptions.dropAt,
                   "with --matching-road, lose the room server's connection as a network loss does when the "
                   "chapter reaches the sync point of command COMMAND (the client joins the room again)")
        ->type_name("COMMAND")
        ->check(CLI::PositiveNumber)
        ->needs(matchingOption);
    auto* authoringOption = app.add_flag(
        "--authoring", run.authoring,
        "let the authoring tool drive the game (sorvane-author): the authoring link on 127.0.0.1:8053 and "
        "the announcer on 127.0.0.1:8052; needs the pairing token in SORVANE_AUTHORING_TOKEN or in the data "
        "folder's authoring-token file (mode 0600)");
    app.add_option("--authoring-listen", run.authoringOptions.Address,
                   "with --authoring, the address both listeners bind in place of 127.0.0.1 (such as 0.0.0.0 "
                   "for the local network: anyone who reaches it and has the token drives the game)")
        ->type_name("ADDR")
        ->needs(authoringOption);
    // Port 0 is inside the range because it stands for any free port; larger or negative numbers
    // fail during the parse.
    app.add_option("--authoring-port", run.authoringOptions.Port,
                   "with --authoring, the authoring link's port (0: any free one, printed)")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535))
        ->needs(authoringOption);
    app.add_option("--authoring-announce-port", run.authoringOptions.AnnouncerPort,
                   "with --authoring, the announcer's port (0: any free one, printed)")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535))
        ->needs(authoringOption);
    app.add_option("--authoring-allow", run.authoringOptions.AllowedHosts,
                   "with --authoring, hosts besides this machine that addresses from the tool may name: "
                   "HOST[,HOST]")
        ->type_name("HOSTS")
        ->needs(authoringOption);
    app.add_flag("--auto", run.autoPlay,
                 "with --play, --play-store or the server start: advance by itself and quit at the end");
    // The target is a vector, so each use of the flag adds a link, and Run hands them over in that
    // order.
    app.add_option(
        "--deeplink", run.deepLinks,
        "open the game with a link, as a phone's link does: SCHEME://COMMAND?KEY=VALUE&... "
        "(repeatable); the command \"referrer\" stores its \"referrer\" value as the install referrer");
    // PositiveNumber refuses 0, which leaves 0 free to mean that no minimise was asked for.
    app.add_option(
           "--minimize-at", run.minimizeAt,
           "minimise the window in frame N and restore it 30 frames later (the game pauses and resumes)")
        ->check(CLI::PositiveNumber);
    app.add_option("--click", run.clicks,
                   "inject a click at window point X,Y in frame N: X,Y@N (repeatable)");
    app.add_option("--drag", run.drags,
                   "inject a drag from X1,Y1 to X2,Y2 starting in frame N: X1,Y1:X2,Y2@N (repeatable)");
    app.add_option("--qte-click", run.qteClicks,
                   "inject a click at X,Y in frame N after a QTE page of KIND takes input (auto mode "
                   "leaves that QTE to it): KIND:X,Y@N, KIND timing, barrage or magic (repeatable)");
    app.add_option("--qte-drag", run.qteDrags,
                   "inject a drag after a QTE page of KIND takes input, as --qte-click: KIND:X1,Y1:X2,Y2@N "
                   "(repeatable)");
    app.add_option("--type", run.typed,
                   "inject typed text into the focused field in frame N: TEXT@N (repeatable)");
    auto* exitOption =
        app.add_option("--exit-after-frames", run.exitAfterFrames, "stop after this many frames (1 or more)")
            ->check(CLI::Validator(
                [](const std::string& text) -> std::string {
                    int frames = 0;
                    const char* end = text.data() + text.size();
                    auto [p, ec] = std::from_chars(text.data(), end, frames);
                    // "12x" parses as 12 and stops at the x, so p != end refuses it. A number too
                    // large for an int sets ec, and 0 or a negative one fails frames < 1. For a
                    // CLI11 validator an empty string means accepted and any other is the error
                    // text.
                    if (text.empty() || ec != std::errc() || p != end || frames < 1)
                        return "takes a whole number of frames from 1, not '" + text + "'";
                    return {};
                },
                "FRAMES"));
    // needs(exitOption) asks for a frame count, so the run has a last frame of its own to picture.
    auto* screenshotOption =
        app.add_option("--screenshot", run.screenshot, "write a PNG of the last frame before stopping")
            ->needs(exitOption);
    app.add_option("--screenshot-at", run.screenshotsAt, "write a PNG of frame N: FILE@N (repeatable)")
        ->needs(exitOption);
    app.add_option("--screenshot-clear-panels", run.panelShots,
                   "write a PNG of each chapter-clear panel once it has settled: PREFIX<N>-<panel>.png");
    app.add_option("--screenshot-qte-pages", run.qteShots,
                   "write a PNG of each QTE page once it plays: PREFIX<N>-<timing|barrage|magic>.png");
    app.add_option("--screenshot-cipher-pages", run.cipherShots,
                   "write a PNG of each cipher page once --auto has turned its wheels to the code: "
                   "PREFIX<N>-cipher.png");
    app.add_option("--screenshot-login-pages", run.loginShots,
                   "with the server start and --auto, write a PNG of the splash, of each first-run "
                   "questionnaire page before it is answered, of the title tutorial's first page, of the "
                   "play-mode page and of the name page with the name typed, each once it has settled: "
                   "PREFIX1-splash.png, PREFIX2-questionnaire-<N>.png, PREFIX3-title-tutorial.png, "
                   "PREFIX4-play-mode.png, PREFIX5-name.png");
    // Needs the server start, but that is known only after all modes are looked at, so it is
    // checked further down.
    app.add_option("--play-mode", run.playMode,
                   "with the server start, answer the play-mode page (shown when the server offers a solo "
                   "and a group package) with solo or group; --auto answers it with solo unless told")
        ->check(CLI::IsMember({"solo", "group"}));
    app.add_option("--screenshot-choice-pages", run.choiceShots,
                   "write a PNG of each choice page once it has been open for a second: PREFIX<N>-choice.png");
    app.add_option("--screenshot-waiting", run.waitingShots,
                   "write a PNG of the waiting modal (the wait for the partner in group play) once it has been "
                   "up for a second, each time it shows: PREFIX<N>-waiting.png");
    app.add_option("--menu-road", run.menuRoad,
                   "with the server start, take the in-game menu's road by taps once the chapter waits at a "
                   "line: the header's menu, its settings (the music slider dragged), the menu again and its "
                   "shop, with a PNG of each: PREFIX0-chapter.png, PREFIX1-menu.png, PREFIX2-settings.png, "
                   "PREFIX3-settings-moved.png, PREFIX4-shop.png; then quit");
    app.add_option(
        "--title-road", run.titleRoad,
        "with the server start, for a player who has cleared the drama: take the title page's road "
        "by taps: its ending list and back, then new game into the first episode, with a PNG of "
        "the title page and of the ending list: PREFIX1-title.png, PREFIX2-endings.png; then quit "
        "once the episode waits at its first line");
#if SORVANE_DEVELOPER_BUILD
    // In other builds the flag does not exist and is refused as unknown. run.debugRoad then stays
    // empty, so the code that reads it needs no condition of its own.
    app.add_option("--debug-road", run.debugRoad,
                   "with the server start, once the chapter waits at a line: press F9 for the debug settings, "
                   "switch the debug information on and close them, with a PNG of the settings and of the "
                   "chapter with the information: PREFIX1-debug-settings.png, PREFIX2-debug-overlay.png; "
                   "then quit");
#endif
    app.set_version_flag("--version", std::string("sorvane ") + SORVANE_VERSION);
    // This macro returns from RunProgram by itself on a parse error and after --help or --version,
    // so nothing below runs in those cases.
    CLI11_PARSE(app, argc, argv);
    // Option counts are filled by the parse, so they can be read only from here on.
    run.screenshotGiven = screenshotOption->count() > 0;
    run.imagesRoad = imagesRoadOption->count() > 0;
    if (packOption->count() > 0 && run.testCanvasPack.empty()) {
        std::fprintf(stderr, "--test-canvas-pack needs a drama pack folder\n");
        return 2;
    }

    // Left without a value on purpose of ParseLevel, which fills it; it is read only after
    // ParseLevel has returned true.
    platform::log::Level level;
    if (!platform::log::Log::ParseLevel(logLevel, level)) {
        std::fprintf(stderr, "unknown log level: %s (use debug, info, warning, error or off)\n",
                     logLevel.c_str());
        return 2;
    }
    platform::log::Log::SetLevel(level);
    // Made absolute: downloads are checked to land under these folders, which a relative form
    // never matches.
    for (std::string* folder : {&dataDir, &cacheDir}) {
        // An empty path keeps the platform's default folder, since the setters below are skipped
        // for it.
        if (folder->empty()) continue;
        std::error_code ec;
        // Resolves against the current directory and does not need the folder to exist yet.
        const std::filesystem::path absolute = std::filesystem::absolute(*folder, ec);
        if (ec) {
            std::fprintf(stderr, "the folder %s cannot be made absolute: %s\n",
                         platform::Text::Printable(*folder).c_str(), ec.message().c_str());
            return 2;
        }
        // Normalising "/tmp/a/../saves/" gives "/tmp/saves/", whose file name is empty because of
        // the last slash; parent_path then gives "/tmp/saves". The root "/" has no relative path
        // and is left alone.
        std::filesystem::path normal = absolute.lexically_normal();
        if (normal.has_relative_path() && normal.filename().empty()) normal = normal.parent_path();
        *folder = normal.string();
    }
    // The folders are set before anything below asks Paths for them: the printed list, the
    // resources check and the data folder's lock.
    if (!dataDir.empty()) Paths::SetPersistentDataPath(dataDir);
    if (!cacheDir.empty()) Paths::SetTemporaryCachePath(cacheDir);
    if (!resourcesDir.empty()) Paths::SetResourcesPath(resourcesDir);
    // Set before the first CheckAddress below, so that the flag already holds when addresses are
    // judged.
    platform::net::ITransport::AllowInsecureLoopback = allowInsecureLoopback;
    while (!apiBase.empty() && apiBase.back() == '/') apiBase.pop_back();
    if (!apiBase.empty()) {
        // CheckAddress returns the reason for a refusal, and an empty string for an address it
        // accepts.
        if (std::string refused = platform::net::ITransport::CheckAddress(apiBase); !refused.empty()) {
            std::fprintf(stderr, "--api-base %s: %s\n", platform::Text::Printable(apiBase).c_str(),
                         refused.c_str());
            return 2;
        }
        // Stored without trailing slashes, and only once the address has been accepted.
        game::ApiManager::BaseAddress = apiBase;
    }
    if (run.testImages) {
        // An explicit --store-base wins; otherwise the store is looked for under the API server.
        // The slashes were taken off apiBase above, so the join has exactly one.
        if (run.storeBase.empty() && !apiBase.empty()) run.storeBase = apiBase + "/store";
        while (!run.storeBase.empty() && run.storeBase.back() == '/') run.storeBase.pop_back();
        // Tested after the trailing slashes are gone, so a base made of slashes alone is refused
        // here as well.
        if (run.storeBase.empty()) {
            std::fprintf(stderr, "--test-images needs --store-base or --api-base\n");
            return 2;
        }
        if (std::string refused = platform::net::ITransport::CheckAddress(run.storeBase); !refused.empty()) {
            std::fprintf(stderr, "--store-base %s: %s\n", platform::Text::Printable(run.storeBase).c_str(),
                         refused.c_str());
            return 2;
        }
    }
    if (!run.playStore.empty()) {
        // The same steps as for --test-images. When both flags are given, the base is already
        // filled and trimmed, and repeating them changes nothing.
        if (run.storeBase.empty() && !apiBase.empty()) run.storeBase = apiBase + "/store";
        while (!run.storeBase.empty() && run.storeBase.back() == '/') run.storeBase.pop_back();
        if (run.storeBase.empty()) {
            std::fprintf(stderr, "--play-store needs --store-base or --api-base\n");
            return 2;
        }
        if (std::string refused = platform::net::ITransport::CheckAddress(run.storeBase); !refused.empty()) {
            std::fprintf(stderr, "--store-base %s: %s\n", platform::Text::Printable(run.storeBase).c_str(),
                         refused.c_str());
            return 2;
        }
        if (!run.play.empty()) {
            std::fprintf(stderr, "--play and --play-store cannot be used together\n");
            return 2;
        }
    }
    if (!run.package.empty()) {
        // The name must have 1 to 100 characters, each from the set below; an empty one never gets
        // here and means the build's own package.
        const bool named = run.package.size() <= 100 &&
                           std::all_of(run.package.begin(), run.package.end(), [](char c) {
                               // Plain ranges rather than isalnum: the answer does not depend on
                               // the locale, and bytes outside ASCII are refused without the
                               // trouble isalnum has with negative char values.
                               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                      c == '.' || c == '_';
                           });
        if (!named) {
            std::fprintf(stderr, "--package takes a package name of letters, digits, '.' and '_', not '%s'\n",
                         platform::Text::Printable(run.package).c_str());
            return 2;
        }
        // The name is used in the login to the API server, so without a server it would have no
        // effect.
        if (apiBase.empty()) {
            std::fprintf(stderr, "--package needs the API server (--api-base)\n");
            return 2;
        }
    }
    // Taken from the count, since the road may be given with an empty prefix.
    run.matching = matchingOption->count() > 0;
    if (realtimeOption->count() > 0) {
        // The parsed endpoint serves only as a check here; the text itself is what RealtimeClient
        // gets.
        if (auto endpoint = platform::realtime::ParseServiceAddress(run.realtime); !endpoint) {
            std::fprintf(stderr,
                         "--realtime: %s; only a room server on this machine (127.0.0.1 or [::1]) is taken\n",
                         platform::Text::Printable(endpoint.Message()).c_str());
            return 2;
        }
        game::RealtimeClient::ServiceAddress = run.realtime;
    }
    if (run.matching) {
        // An empty id is allowed and means that the road creates a room instead of finding one.
        if (!run.matchingOptions.roomId.empty() &&
            !desktop::MatchingRoad::IsRoomId(run.matchingOptions.roomId)) {
            std::fprintf(stderr, "--room-id takes the five digits the partner's lobby shows, not '%s'\n",
                         platform::Text::Printable(run.matchingOptions.roomId).c_str());
            return 2;
        }
        // An address that is not empty has passed the check above, so being there is enough.
        if (run.realtime.empty()) {
            std::fprintf(
                stderr, "--matching-road needs the room server's address: --realtime tcp://127.0.0.1:PORT\n");
            return 2;
        }
    }
    game::NetworkManager::LoadClientSecret();

    std::printf("sorvane %s\n", SORVANE_VERSION);
    std::printf("data folder:      %s\n",
                platform::Text::Printable(Paths::PersistentDataPath().string()).c_str());
    std::printf("cache folder:     %s\n",
                platform::Text::Printable(Paths::TemporaryCachePath().string()).c_str());
    std::printf("resources folder: %s\n", platform::Text::Printable(Paths::ResourcesPath().string()).c_str());
    // stdout is usually buffered in blocks when it goes to a file or a pipe; the flush puts these
    // lines out before the errors that may follow on stderr and before a long run.
    std::fflush(stdout);
    {
        std::error_code ec;
        const std::string shown = platform::Text::Printable(Paths::ResourcesPath().string());
        // With an error_code is_directory does not throw: a missing path or a failed look-up gives
        // false and ends in the same message.
        if (!std::filesystem::is_directory(Paths::ResourcesPath(), ec)) {
            std::fprintf(stderr, "the resources folder %s is not a folder (use --resources)\n",
                         shown.c_str());
            return 2;
        }
        // A folder can exist and still not be readable. Opening an iterator on it finds this now,
        // before a window is opened; the iterator is not used for anything else.
        std::filesystem::directory_iterator probe(Paths::ResourcesPath(), ec);
        if (ec) {
            std::fprintf(stderr, "the resources folder %s cannot be read: %s\n", shown.c_str(),
                         ec.message().c_str());
            return 2;
        }
    }
    // startFromServer is not set yet, so Plays() speaks only for --play and --play-store here.
    // That is why apiBase is tested beside it.
    if (run.authoring && (run.Plays() || run.testStage || run.testUi || run.testWindows || run.testModals ||
                          run.testCanvas || !run.testCanvasPack.empty() || run.testRealtime || run.testImages ||
                          !apiBase.empty())) {
        std::fprintf(stderr,
                     "--authoring plays what the tool sends; it cannot be used with --play, --play-store, "
                     "--api-base or a test scene\n");
        return 2;
    }
    run.authoringOptions.AutoPlay = run.autoPlay;
    // Plays() is read while startFromServer is still false, so it again means --play or
    // --play-store. With --api-base and --test-ui the result is false, and the address merely
    // stays set for the network code. --headless and --exit-after-frames do not stand in the way
    // of the server start.
    run.startFromServer = !apiBase.empty() && !run.Plays() && !run.testStage && !run.testUi &&
                          !run.testWindows && !run.testModals && !run.testCanvas &&
                          run.testCanvasPack.empty() && !run.testRealtime && !run.testImages;
    // Each test reads its option's default as not given: an empty road, or a command of 0.
    if (!run.testRealtime && (!run.realtimeTest.road.empty() || run.realtimeTest.untilCommand > 0)) {
        std::fprintf(stderr, "--realtime-road and --realtime-until need --test-realtime\n");
        return 2;
    }
    if (!run.menuRoad.empty() && !run.startFromServer) {
        std::fprintf(stderr, "--menu-road needs the server start (--api-base and no other mode)\n");
        return 2;
    }
    // Pairs each "was it given" with the flag's name for one shared message. The first flag that
    // does not fit ends the program.
    for (const auto& [given, option] :
         {std::pair{!run.titleRoad.empty(), "--title-road"}, std::pair{!run.debugRoad.empty(), "--debug-road"},
          std::pair{!run.playMode.empty(), "--play-mode"}})
        if (given && !run.startFromServer) {
            std::fprintf(stderr, "%s needs the server start (--api-base and no other mode)\n", option);
            return 2;
        }
    if (run.matching && !run.startFromServer) {
        std::fprintf(stderr, "--matching-road needs the server start (--api-base and no other mode)\n");
        return 2;
    }
    // The cases in which frames are wanted even with no chapter. --headless alone counts, and such
    // a run goes on until a signal or a frame limit ends it.
    const bool runLoop = run.authoring || run.headless || run.testStage || run.testUi || run.testWindows ||
                         run.testModals || run.testCanvas || !run.testCanvasPack.empty() || run.testRealtime ||
                         run.testImages ||
                         run.exitAfterFrames > 0 || windowOption->count() > 0;
    // Started with nothing to do, the program explains itself and ends with 0, as this is not
    // treated as an error.
    if (!runLoop && !run.Plays()) {
        std::printf(
            "Nothing to play was named. --play FOLDER/CHAPTER_ID plays a chapter of a drama folder (such as"
            " content/demo/1), --play-store PACKAGE/CHAPTER_ID one from the object store, and --api-base"
            " starts the demo drama's chapter through the API server; --test-stage, --test-ui and"
            " --test-canvas show the stage, the UI toolkit and the demo stage in a window; --help lists"
            " every option.\n");
        return 0;
    }
    // A chapter's play writes its saves to the data folder: one program at a time, lest the one
    // that quits last overwrite the other's progress.
    std::optional<platform::storage::FolderLock> dataLock;
    // Taken before Run boots the game, so a second program is turned away before it can touch the
    // saves. Test scenes go without the lock and can run beside a chapter.
    if (run.Plays() || run.authoring) {
        auto locked = platform::storage::FolderLock::Acquire(Paths::PersistentDataPath());
        if (!locked) {
            // The State code marks a folder held by another program, and only then is --data-dir
            // suggested. Other failures get the "cannot be locked" wording instead.
            const bool held = locked.Err().Code == platform::ErrorCode::State;
            std::fprintf(stderr, "the data folder %s%s%s\n", held ? "" : "cannot be locked: ",
                         platform::Text::Printable(locked.Message()).c_str(),
                         held ? "; a second program needs a data folder of its own (--data-dir)" : "");
            return 1;
        }
        // Moved out of the block into the function's own variable. The lock is thus let go only
        // after Run has returned and its engine is gone, so saves written during shutdown are
        // still covered.
        dataLock.emplace(std::move(*locked));
    }
    return Run(run);
}

// Only std::bad_alloc is caught, and it unwinds RunProgram first, which releases the data folder's
// lock and, if Run had begun, the engine and the window. The program then ends with 1; any other
// return code comes from RunProgram.
int main(int argc, char** argv) {
    // Readers refuse what is larger than they allow before allocating for it; running out of
    // memory anyway ends the program with a message instead of an uncaught exception.
    try {
        return RunProgram(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "sorvane: out of memory\n");
    }
    return 1;
}
