// Boot, the one start call: names pick the backends, every platform type is registered, and
// a bad choice fails with its reason logged and nothing started.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/boot/Boot.h"
#include "platform/loop/Clock.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/TypeInfo.h"
#include "platform/testing/LogCapture.h"
#include "platform/ui/EventSystem.h"

namespace {

using platform::boot::Boot;
using platform::boot::BootOptions;
using platform::boot::Engine;

// The options own their clock through a unique_ptr, so they cannot be copied and every boot needs
// a fresh call. The two names are passed on unchecked, which lets the failure cases below hand
// Boot a name it must refuse.
BootOptions Headless(const std::string& render, const std::string& audio) {
    BootOptions o;
    o.Clock = std::make_unique<platform::loop::TestClock>();
    o.Render = render;
    o.Audio = audio;
    return o;
}

TEST(Boot, HeadlessNamesInstallTheNullRendererSilentAudioAndTheUi) {
    auto engine = Boot(Headless("null", "silent"));
    ASSERT_TRUE(engine) << engine.Message();
    EXPECT_TRUE(Engine::HasCurrent());
    ASSERT_TRUE(platform::render::RenderSystem::HasCurrent());
    // A dynamic_cast on a pointer gives null when the type does not match, so a wrong backend
    // shows up as a failed expectation and not as an exception.
    EXPECT_NE(dynamic_cast<platform::render::NullRenderBackend*>(
                  &platform::render::RenderSystem::Current().Backend()),
              nullptr);
    ASSERT_TRUE(platform::audio::AudioSystem::HasCurrent());
    EXPECT_NE(dynamic_cast<platform::audio::SilentAudioBackend*>(
                  &platform::audio::AudioSystem::Current().Backend()),
              nullptr);
    EXPECT_TRUE(platform::ui::EventSystem::HasCurrent());
    // One type of each module, as templates and scenes name them.
    for (const char* type : {"Camera", "SpriteRenderer", "Image", "Button", "AudioSource", "Animator"})
        EXPECT_NE(platform::scene::TypeRegistry::Find(type), nullptr) << type;
    (*engine)->RunFrame();
    // This resets the owning pointer inside the result, which destroys the engine while the result
    // itself stays successful. The checks after it need the teardown to have finished.
    engine->reset();
    EXPECT_FALSE(Engine::HasCurrent());
    EXPECT_FALSE(platform::render::RenderSystem::HasCurrent());
    EXPECT_FALSE(platform::audio::AudioSystem::HasCurrent());
}

TEST(Boot, BadChoicesFailWithTheirReasonAndStartNothing) {
    // Each row spoils one name and keeps the other valid, so the reason can come only from the
    // spoiled one. The gl row differs: the name is known, but Headless supplies no window.
    const struct {
        const char* render;
        const char* audio;
        const char* reason;
    } cases[] = {
        {"vulkan", "silent", "unknown render backend \"vulkan\""},
        {"null", "loud", "unknown audio backend \"loud\""},
        {"", "silent", "unknown render backend \"\""},
        {"gl", "silent", "the gl renderer needs a window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.render) + "/" + c.audio);
        // A fresh capture for each row keeps a reason logged by an earlier row from satisfying
        // this one.
        platform::testing::LogCapture log;
        auto engine = Boot(Headless(c.render, c.audio));
        ASSERT_FALSE(engine);
        // Searching for a substring leaves the wording around the reason free to change.
        EXPECT_NE(engine.Message().find(c.reason), std::string::npos) << engine.Message();
        EXPECT_TRUE(log.Contains(c.reason, platform::log::LogType::Error));
        EXPECT_FALSE(Engine::HasCurrent());
        EXPECT_FALSE(platform::render::RenderSystem::HasCurrent());
        EXPECT_FALSE(platform::audio::AudioSystem::HasCurrent());
    }
    // A failed boot leaves the process free to boot.
    auto engine = Boot(Headless("null", "silent"));
    EXPECT_TRUE(engine) << engine.Message();
}

}  // namespace
