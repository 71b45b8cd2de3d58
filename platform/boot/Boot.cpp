/*
 * Turns the options into a running engine in two stages. First the backend names are checked and
 * the renderer is made, and a failure there returns through Refuse. Only then are types
 * registered, the engine built and the modules installed on it, so a refused boot leaves no engine
 * behind.
 */
#include "platform/boot/Boot.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/boot/AllTypes.h"
#include "platform/log/Log.h"
#include "platform/loop/Window.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/FontFace.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextMetrics.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/skeleton/SkeletonTypes.h"
#include "platform/storage/Paths.h"
#include "platform/ui/CanvasDrawSource.h"

namespace platform::boot {

namespace {

// Logs the reason and hands the same text back as the error, so callers need not log it again.
Error Refuse(ErrorCode code, const std::string& message) {
    log::Log::Error("Boot: {}", message);
    return Error{code, message};
}

}  // namespace

Result<std::unique_ptr<Engine>> Boot(BootOptions options) {
    // Checked before the renderer is made, so a misspelt audio name does not cost a GL context.
    if (options.Audio != "silent" && options.Audio != "sdl")
        return Refuse(ErrorCode::InvalidArgument,
                      "unknown audio backend \"" + options.Audio + "\" (use silent or sdl)");
    std::unique_ptr<render::IRenderBackend> renderer;
    if (options.Render == "null") {
        renderer = std::make_unique<render::NullRenderBackend>();
    } else if (options.Render == "gl") {
        if (!options.Window) return Refuse(ErrorCode::InvalidArgument, "the gl renderer needs a window");
        auto created = render::gl::GlRenderBackend::Create(options.Window->Handle(),
                                                           storage::Paths::ResourcesPath() / "shaders");
        if (!created) return Refuse(created.Err().Code, created.Message());
        renderer = std::move(*created);
        // Set only once the GL backend exists; with the null renderer the measurer is left as it
        // was.
        render::TextMetrics::SetMeasurer(std::make_shared<render::FontFaceMeasurer>());
    } else {
        return Refuse(ErrorCode::InvalidArgument,
                      "unknown render backend \"" + options.Render + "\" (use null or gl)");
    }

    RegisterAllTypes();
    // The engine must exist before the installs below, which all take it. Its constructor has
    // already added its own phase handlers, so any added by a module for the same phase run after
    // them.
    auto engine = std::make_unique<Engine>(options.Clock ? std::move(options.Clock)
                                                         : std::make_unique<loop::RealClock>());
    render::RenderSystem::Install(*engine, std::move(renderer));
    skeleton::Install(*engine);
    physics::Physics2D::Install(*engine);
    physics::Physics::Install(*engine);
    // Other names were refused at the top, so the else branch can only mean "silent". The sdl path
    // brings its own fallback to silence and cannot fail the boot.
    if (options.Audio == "sdl")
        audio::SdlMixerBackend::Install(*engine);
    else
        audio::AudioSystem::Install(*engine, std::make_unique<audio::SilentAudioBackend>());
    ui::InstallUi(*engine);
    return Result<std::unique_ptr<Engine>>(std::move(engine));
}

}  // namespace platform::boot
