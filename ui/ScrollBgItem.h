// ScrollBgItem: shows a background image only while a given scroll area is active. UI
// templates set both; the check runs every frame.
#pragma once

#include "platform/core/Object.h"
#include "ui/TRUIRoles.h"

namespace platform::ui {
class Image;
}

namespace game {

class ScrollBgItem : public TRUIComponent {
    PF_COMPONENT(ScrollBgItem, TRUIComponent)
public:
    static void Describe(platform::scene::Schema<ScrollBgItem>& s);

    platform::Ref<platform::scene::GameObject> m_Scroll;
    platform::Ref<platform::ui::Image> m_Bg;

protected:
    // The image is enabled exactly while m_Scroll's object is active in the hierarchy.
    void Update() override;
};

}  // namespace game
