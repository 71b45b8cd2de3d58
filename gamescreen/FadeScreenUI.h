// FadeScreenUI: the full-screen cover of a running chapter. Fades it in or out over a time to or
// from black or white, and flashes a colour; the runner's modules and the chapter shell use it.
#pragma once

#include <functional>

#include "platform/core/Object.h"
#include "platform/render/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"

namespace game {

class FadeScreenUI : public platform::scene::Behaviour {
    PF_COMPONENT(FadeScreenUI, platform::scene::Behaviour)
public:
    // OUT covers the screen, IN uncovers it.
    enum class Direction { IN, OUT };
    enum class FadeColor { BLACK, WHITE };
    static constexpr float FlashSeconds = 0.15f;

    // Makes the cover on a child "FadeScreen" of `parent` (a UI object), clear.
    static FadeScreenUI& Create(platform::scene::GameObject& parent);

    // Fades over `seconds` (0: at once), then runs `done` (may be empty). A new fade replaces
    // a running one, whose action is dropped.
    void Fade(Direction direction, float seconds, std::function<void()> done, FadeColor color);
    // Logs "flash r g b", fades out to the colour in 0.15 s, back in, then runs `done`.
    void Flash(float r, float g, float b, std::function<void()> done);

    // The cover's opacity, 0 clear .. 1 covered.
    float Coverage() const { return m_alpha; }
    bool IsFading() const { return m_running; }
    platform::render::Color CoverColor() const { return m_color; }

    void Update() override;

private:
    void Begin(platform::render::Color color, float target, float seconds, std::function<void()> done);
    void Paint();

    platform::Ref<platform::ui::Image> m_cover;
    platform::render::Color m_color = platform::render::Color::Black();
    float m_alpha = 0;
    float m_from = 0;
    float m_target = 0;
    float m_seconds = 0;
    float m_elapsed = 0;
    bool m_running = false;
    std::function<void()> m_done;
};

}  // namespace game
