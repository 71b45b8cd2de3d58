/*
 * Opens the SDL window and turns its events into engine calls. Open starts SDL and creates the
 * window; AttachTo then has the engine run PumpEvents in its platform-events phase. For each event
 * the engine and Screen are updated first and the listeners called afterwards, so a listener that
 * gets a resize event already reads the new size. A close event only requests a quit; the SDL
 * window itself lives until the destructor.
 */
#include "platform/loop/Window.h"

#include <SDL.h>

#include <charconv>
#include <exception>

#include "platform/log/Log.h"
#include "platform/loop/FrameHost.h"
#include "platform/loop/Screen.h"

namespace platform::loop {

// Splits at the first x: 540x960 gives 540 and 960, while 540x960x2 fails because the second
// number stops before the end of its text. An empty side, a leading space or a plus sign fails as
// well.
Result<std::pair<int, int>> Window::ParseSize(const std::string& text) {
    const auto x = text.find_first_of("xX");
    auto number = [](std::string_view s, int& out) {
        const auto* end = s.data() + s.size();
        auto [p, ec] = std::from_chars(s.data(), end, out);
        return ec == std::errc() && p == end && out >= 1 && out <= 8192;
    };
    int w = 0, h = 0;
    if (x == std::string::npos || !number(std::string_view(text).substr(0, x), w) ||
        !number(std::string_view(text).substr(x + 1), h))
        return MakeError(ErrorCode::InvalidArgument,
                         "window size '" + text + "' is not WxH with each side 1..8192 (such as 540x960)");
    return std::pair<int, int>{w, h};
}

Result<std::unique_ptr<Window>> Window::Open(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return MakeError(ErrorCode::Unsupported, std::string("cannot start SDL video: ") + SDL_GetError());
    // SDL reads these attributes when it creates the window and its context, so they have to be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.Resizable) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* handle = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.Width, options.Height, flags);
    if (!handle) {
        // Copied before SDL is shut down, since later SDL calls may replace the error text.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return MakeError(ErrorCode::Unsupported, "cannot open a " + std::to_string(options.Width) + "x" +
                                                     std::to_string(options.Height) + " window: " + why);
    }
    // From here on the destructor owns the cleanup: it destroys the window and stops the
    // subsystems started above.
    std::unique_ptr<Window> window(new Window());
    window->m_window = handle;
    // Sets Screen before the log line below reads it.
    window->UpdatePixelSize();
    log::Log::Info("Window {}x{} ({}x{} pixels, video driver {})", options.Width, options.Height, Screen::Width(),
                   Screen::Height(), SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?");
    return window;
}

Window::~Window() {
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::UpdatePixelSize() {
    int w = 0, h = 0;
    // The drawable is measured in pixels and can be larger than the window's screen coordinates: a
    // 540x960 window on a display scaled by 2 gives 1080x1920. The window size is only the
    // fallback.
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    if (w < 1 || h < 1) SDL_GetWindowSize(m_window, &w, &h);
    if (w < 1 || h < 1) return;  // minimised: keep the last size
    if (Screen::Width() != w || Screen::Height() != h) Screen::SetResolution(w, h);
}

void Window::AttachTo(FrameHost& engine) {
    engine.AddPhaseHandler(FrameHost::Phase::PlatformEvents, [this, &engine] { PumpEvents(engine); });
}

void Window::PumpEvents(FrameHost& engine) {
    SDL_Event e;
    // Bounded so a flood of events cannot hold the frame; the rest wait for the next one.
    for (int n = 0; n < 4096 && SDL_PollEvent(&e); ++n) {
        if (e.type == SDL_QUIT) {
            engine.RequestQuit();
        } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(m_window)) {
            // Events of another window skip this switch but still reach the listeners below.
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: engine.RequestQuit(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: engine.SetPaused(true); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: engine.SetPaused(false); break;
                // One resize can bring both events; the second finds Screen already at that size
                // and changes nothing.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: UpdatePixelSize(); break;
                default: break;
            }
        }
        // Listeners may add or remove listeners; walk a snapshot.
        const auto listeners = m_listeners;
        // A listener removed while this event is handed out still receives it, and one added
        // meanwhile first hears the next event.
        for (const auto& [id, listener] : listeners) {
            try {
                listener(e);
            } catch (const std::exception& ex) {
                log::Log::Exception("Exception in a window event listener: {}", ex.what());
            }
        }
    }
}

// Ids count up and are not reused, so removing with an old id cannot hit a newer listener; an
// unknown id removes nothing.
int Window::AddEventListener(EventListener listener) {
    const int id = m_nextListener++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void Window::RemoveEventListener(int id) {
    std::erase_if(m_listeners, [id](const auto& l) { return l.first == id; });
}

}  // namespace platform::loop
