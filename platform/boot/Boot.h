// Boot: the one call that starts the platform. It registers every module's types, makes the
// engine, and installs the render system, the audio system and the UI with the backends
// named in the options. The desktop program and the test fixture both start through it.
#pragma once

#include <memory>
#include <string>

#include "platform/boot/Engine.h"
#include "platform/core/Result.h"
#include "platform/loop/Clock.h"

namespace platform::loop {
class Window;
}

namespace platform::boot {

struct BootOptions {
    // The engine's clock; a RealClock when left empty.
    std::unique_ptr<loop::Clock> Clock;
    // "null" (draw lists only, no display) or "gl" (OpenGL 3.3 on Window, with the fonts'
    // own text metrics).
    std::string Render = "null";
    // "silent" (voices timed, nothing heard) or "sdl" (SDL_mixer output; silent, with a
    // warning, when the system has no sound output).
    std::string Audio = "silent";
    // The window "gl" draws into. It must outlive the engine; its event pump is not
    // attached here, so the caller orders it among its own platform-events handlers.
    loop::Window* Window = nullptr;
};

// Fails, with nothing made and the reason logged, on an unknown backend name, "gl" without
// a window, or a GL context that cannot be made.
Result<std::unique_ptr<Engine>> Boot(BootOptions options);

}  // namespace platform::boot
