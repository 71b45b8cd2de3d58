// TopScrollRect: a scroll view of its own type, so that UI templates and the code that looks
// for the top list of a screen can tell it from other scroll views. It adds no behaviour.
#pragma once

#include "platform/ui/ScrollRect.h"

namespace game {

class TopScrollRect : public platform::ui::ScrollRect {
    PF_COMPONENT(TopScrollRect, platform::ui::ScrollRect)
};

}  // namespace game
