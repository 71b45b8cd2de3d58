// ScrollViewManager: a marker component that UI templates put on the root of a scroll area, so
// that code can find the area by type. It adds no behaviour.
#pragma once

#include "platform/scene/Component.h"

namespace game {

class ScrollViewManager : public platform::scene::Behaviour {
    PF_COMPONENT(ScrollViewManager, platform::scene::Behaviour)
};

}  // namespace game
