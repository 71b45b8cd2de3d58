// QTEMagicScreen: what the magic QTE item asks of the in-game screen above the pages: the UI
// canvas's scale, the UI camera's conversions between world and screen, and the fade screen it
// flashes per cleared stage. The game screen installs its form (GameUIManager's canvas, camera
// and fade screen); without one the item works in screen pixels (scale 1) and a flash ends at
// once.
#pragma once

#include <functional>

#include <glm/vec3.hpp>

namespace platform::scene {
class GameObject;
}

namespace game {

class QTEMagicScreen {
public:
    virtual ~QTEMagicScreen() = default;

    // The screen the items use; null when none is installed. It outlives its registration.
    static QTEMagicScreen* Current() { return s_current; }
    static void SetCurrent(QTEMagicScreen* screen) { s_current = screen; }

    virtual float CanvasScale() const = 0;
    // Screen pixels (depth kept) through the UI camera.
    virtual glm::vec3 WorldToScreen(const glm::vec3& world) const = 0;
    virtual glm::vec3 ScreenToWorld(const glm::vec3& screen) const = 0;
    // The fade screen's object; null when the game screen has none.
    virtual platform::scene::GameObject* FadeScreenObject() = 0;
    // Flashes the fade screen in the colour (0..1) and runs done when it has ended (at once when
    // there is no fade screen).
    virtual void Flash(const glm::vec3& rgb, std::function<void()> done) = 0;

private:
    static inline QTEMagicScreen* s_current = nullptr;
};

}  // namespace game
