// PointerListener: records whether the pointer is pressed on its object (down until up) and
// whether it is over it (enter until exit). Other code reads the two flags.
#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/EventHandlers.h"

namespace game {

class PointerListener : public platform::scene::Behaviour,
                        public platform::ui::IPointerDownHandler,
                        public platform::ui::IPointerUpHandler,
                        public platform::ui::IPointerEnterHandler,
                        public platform::ui::IPointerExitHandler {
    PF_COMPONENT(PointerListener, platform::scene::Behaviour)
public:
    bool Pressed = false;
    bool Hover = false;

    void OnPointerDown(platform::ui::PointerEventData&) override { Pressed = true; }
    void OnPointerUp(platform::ui::PointerEventData&) override { Pressed = false; }
    void OnPointerEnter(platform::ui::PointerEventData&) override { Hover = true; }
    void OnPointerExit(platform::ui::PointerEventData&) override { Hover = false; }
};

}  // namespace game
