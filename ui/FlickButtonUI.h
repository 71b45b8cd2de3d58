// FlickButtonUI: the left or right arrow beside a ScrollRectSnap. A click asks the scroll for
// the neighbouring page; the arrow shows only while a page lies in its direction, following
// the scroll's movement and the owner's changePage after a page-count change.
#pragma once

#include <cstdint>

#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace platform::scene {
class RectTransform;
}
namespace platform::ui {
class Button;
}

namespace game {

class ScrollRectSnap;

enum class FlickDirection : std::int32_t { Left = 0, Right = 1 };
PF_ENUM_NAMES(FlickDirection, Left, Right)

class FlickButtonUI : public platform::scene::Behaviour {
    PF_COMPONENT(FlickButtonUI, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<FlickButtonUI>& s);

    FlickDirection m_Direction = FlickDirection::Right;
    // The rect of the snap scroll it serves.
    platform::Ref<platform::scene::RectTransform> m_ScrollTarget;

    // Right: the next page; Left: the previous one while there is one. Nothing without a scroll.
    void OnClick();
    // Shows the arrow while a page lies in its direction and hides it otherwise.
    void changePage();

    ScrollRectSnap* Scroll() const { return m_ScrollRectSnap.Get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void FindScroll();

    platform::Ref<ScrollRectSnap> m_ScrollRectSnap;
    platform::Ref<platform::ui::Button> m_Button;
    platform::Ref<ScrollRectSnap> m_listened;
    std::uint64_t m_listener = 0;
};

}  // namespace game
