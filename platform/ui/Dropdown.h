// Dropdown: marks an object as a drop-down list so that templates naming the type load and
// the widgets that look for one find it. It has no behaviour of its own beyond Selectable.
#pragma once

#include "platform/ui/Selectable.h"

namespace platform::ui {

class Dropdown : public Selectable {
    PF_COMPONENT(Dropdown, Selectable)
public:
    Dropdown() = default;
};

}  // namespace platform::ui
