// BackButtonItem: sits on the back button of a screen or window and turns the phone's back key
// into a tap on that button, but only while the button is the topmost pressable thing under its
// own position, so a dialog covering it swallows the key. The press goes down with the key and
// the click comes with its release, as with a finger. Acts only on the phone system that has a
// back key (Application::PlatformName "Android").
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/PointerEventData.h"
#include "ui/TRUIRoles.h"

namespace platform::render {
class Camera;
}

namespace game {

class BackButtonItem : public TRUIComponent {
    PF_COMPONENT(BackButtonItem, TRUIComponent)
public:
    static constexpr const char* BackKeyPlatform = "Android";

    // The object a tap at that screen point would press: the front-most hit when it handles
    // the press itself, or the button whose label or image was hit (the hit's parent); null
    // otherwise. Starts a new pending press event at the point.
    platform::scene::GameObject* IsTouch(glm::vec2 screen);

    // A press is waiting for the key to go up.
    bool Pressed() const { return m_pointerData && m_pointerData->PointerPress; }

protected:
    void Update() override;

private:
    // The item's position on the screen through the camera; without one, world units are pixels.
    glm::vec2 ScreenPosition(const platform::render::Camera* camera) const;
    // The camera of the in-game UI's canvas; null when it is an overlay or there is none.
    static platform::render::Camera* InGameCamera();

    std::unique_ptr<platform::ui::PointerEventData> m_pointerData;
    // Shared by every instance and emptied after each use.
    static inline std::vector<platform::ui::RaycastResult> s_raycastResults;
};

}  // namespace game
