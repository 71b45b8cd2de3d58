// FadeScreenUI: the full-screen cover of a running chapter. It fades the screen out to a colour,
// back in, and flashes it, on one tween named "screenFade". The in-game UI manager loads it from
// the template "FADE_SCREEN_UI" (or makes it in code with Create); the runner's modules, the
// chapter shell, the game-over page and the magic QTE drive it.
#pragma once

#include <functional>
#include <utility>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/render/Color.h"
#include "platform/routine/Routine.h"
#include "platform/ui/Image.h"
#include "ui/TRUIRoles.h"

namespace game {

class FadeScreenUI : public TRUIGameWindow {
    PF_COMPONENT(FadeScreenUI, TRUIGameWindow)
public:
    // IN reveals the screen (opaque to clear), OUT covers it (clear to opaque).
    enum class FadeDirection { IN = 0, OUT = 1 };
    enum class FadeColor { WHITE = 0, BLACK = 1 };
    using Direction = FadeDirection;

    static constexpr const char* TweenName = "screenFade";
    static constexpr float FlashOutSeconds = 0.15f;
    static constexpr float FlashInSeconds = 0.2f;

    static void Describe(platform::scene::Schema<FadeScreenUI>& s);

    // Makes the cover in code: a child "FadeScreen" of `parent` (a UI object) stretched over it,
    // with its image "FadeImage", initialised and clear.
    static FadeScreenUI& Create(platform::scene::GameObject& parent);

    // The full-screen image; hidden while no fade covers the screen.
    platform::Ref<platform::ui::Image> fimage;

    // The base Init, then the image is hidden.
    void Init() override;
    void OnDestroy() override;

    // Fades over `seconds` (0 or less: at once, inside the call), then runs `onFinish` (may be
    // empty). A fade always starts from its own start alpha (IN from 1, OUT from 0). A newer
    // fade replaces a running one; the replaced fade's `onFinish` runs at once, before the newer
    // fade starts, so whoever waits on it goes on.
    void Fade(FadeDirection direction, float seconds, std::function<void()> onFinish, FadeColor color);
    // `rgb` in 0..1.
    void Fade(FadeDirection direction, float seconds, std::function<void()> onFinish, glm::vec3 rgb);
    // A routine that starts the fade and ends, checked once per frame, once its completion has
    // run (or the component is gone).
    platform::routine::Routine FadeTask(FadeDirection direction, float seconds, FadeColor color);
    // Logs "flash r g b", covers the screen with the colour in 0.15 s, reveals it in 0.2 s, then
    // runs `onFinish`. A flash that a newer fade replaces runs `onFinish` at once.
    void Flash(glm::vec3 rgb, std::function<void()> onFinish);
    void Flash(std::function<void()> onFinish);
    void Flash(float r, float g, float b, std::function<void()> onFinish) {
        Flash(glm::vec3(r, g, b), std::move(onFinish));
    }
    // Keeps the image colour's red, green and blue.
    void SetAlpha(float alpha);

    // The image's alpha, 0 clear .. 1 covered; 0 while it is hidden.
    float Coverage() const;
    bool IsFading() const;
    platform::render::Color CoverColor() const;

private:
    // `then` runs when the fade reaches its end; `onReplaced` when a newer fade stops it first.
    void Run(FadeDirection direction, float seconds, glm::vec3 rgb, std::function<void()> then,
             std::function<void()> onReplaced);
    void ShowImage(bool shown);

    std::function<void()> m_onReplaced;
};

}  // namespace game
