// ToggleGroupAccess: the toggles a toggle group holds, in the order they registered; the shop
// and the present modal walk their tabs through it.
#pragma once

#include <vector>

#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace game {

struct ToggleGroupAccess {
    static const std::vector<platform::ui::Toggle*>& GetToggles(const platform::ui::ToggleGroup& group) {
        return group.Toggles();
    }
};

}  // namespace game
