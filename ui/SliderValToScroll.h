// SliderValToScroll: keeps a slider and a scrollbar in sync, on the object of a scroll view.
// Moving the slider moves the scrollbar (and so the content); dragging the content moves the
// slider. Both are set in the UI template.
#pragma once

#include <cstdint>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/ui/EventHandlers.h"

namespace platform::ui {
class ScrollRect;
class Scrollbar;
class Slider;
}  // namespace platform::ui

namespace game {

class SliderValToScroll : public platform::scene::Behaviour, public platform::ui::IDragHandler {
    PF_COMPONENT(SliderValToScroll, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<SliderValToScroll>& s);

    platform::Ref<platform::ui::Slider> slider;
    platform::Ref<platform::ui::Scrollbar> targetScrollBar;

    // The slider takes the scrollbar's value. The scroll view moves its bars after the drag
    // events, so the slider shows the bar as it stood at the end of the last frame.
    void OnDrag(platform::ui::PointerEventData& e) override;

    platform::ui::ScrollRect* ScrollView() const { return m_srect.Get(); }

protected:
    // Fields set in code after the component was added are in place by now.
    void Start() override;
    void OnDestroy() override;

private:
    platform::Ref<platform::ui::ScrollRect> m_srect;
    platform::Ref<platform::ui::Slider> m_hooked;
    std::uint64_t m_listener = 0;
};

}  // namespace game
