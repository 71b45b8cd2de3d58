// Window: the desktop's SDL window and its event pump. It opens an OpenGL-capable window
// (the GL backend makes its context on it), keeps Screen at the drawable size, and in the
// frame's platform-events step turns SDL's events into engine state: quit requests, pause on
// focus loss or minimising, resizes. Every event is then handed to the listeners added with
// AddEventListener, which is where the input module takes mouse, touch, key and text events.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"

union SDL_Event;
struct SDL_Window;

namespace platform::loop {

class FrameHost;

struct WindowOptions {
    std::string Title = "Sorvane";
    int Width = 540;  // in screen coordinates
    int Height = 960;
    bool Resizable = true;
};

class Window {
public:
    using EventListener = std::function<void(const SDL_Event&)>;

    // Starts SDL's video and events and opens the window. Fails without a display.
    static Result<std::unique_ptr<Window>> Open(const WindowOptions& options);
    // Parses "WxH" (each 1..8192), as the --window flag gives it.
    static Result<std::pair<int, int>> ParseSize(const std::string& text);

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Handle() const { return m_window; }

    // Hooks PumpEvents into the engine's platform-events step. The window must outlive the
    // engine's frames.
    void AttachTo(FrameHost& engine);
    // Drains SDL's queue: SDL_QUIT and the window's close → RequestQuit; focus lost or
    // minimised → SetPaused(true); focus gained or restored → SetPaused(false); size changes
    // → Screen::SetResolution. Then every event goes to the listeners, in the order added.
    void PumpEvents(FrameHost& engine);

    // Returns an id for RemoveEventListener. A listener that throws is logged and skipped.
    int AddEventListener(EventListener listener);
    void RemoveEventListener(int id);

private:
    Window() = default;
    void UpdatePixelSize();

    SDL_Window* m_window = nullptr;
    int m_nextListener = 1;
    std::vector<std::pair<int, EventListener>> m_listeners;
};

}  // namespace platform::loop
