// FlickButtonUI: the left or right arrow beside a ScrollRectSnap. A click asks the scroll for
// the neighbouring page; the arrow shows only while a page lies in its direction, following
// the scroll's movement and the owner's changePage after a page-count change.
#pragma once

#include <cstdint>

#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "ui/SnapPageFollower.h"

namespace platform::ui {
class Button;
}

namespace game {

enum class FlickDirection : std::int32_t { Left = 0, Right = 1 };
PF_ENUM_NAMES(FlickDirection, Left, Right)

class FlickButtonUI : public SnapPageFollower {
    PF_COMPONENT(FlickButtonUI, SnapPageFollower)
public:
    static void Describe(platform::scene::Schema<FlickButtonUI>& s);

    FlickDirection m_Direction = FlickDirection::Right;

    // Right: the next page; Left: the previous one while there is one. Nothing without a scroll.
    void OnClick();
    // Shows the arrow while a page lies in its direction and hides it otherwise.
    void changePage() override;

protected:
    void Start() override;

private:
    platform::Ref<platform::ui::Button> m_Button;
};

}  // namespace game
