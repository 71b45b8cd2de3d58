// ShopPointItem: a marker the shop templates may carry on a point of their layout; it has no
// behaviour of its own.
#pragma once

#include "platform/scene/Component.h"

namespace game {

class ShopPointItem : public platform::scene::Behaviour {
    PF_COMPONENT(ShopPointItem, platform::scene::Behaviour)
};

}  // namespace game
