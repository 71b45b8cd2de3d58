// LabelItem: fills named text children of a list row or modal part.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace game {

class LabelItem : public platform::scene::Behaviour {
    PF_COMPONENT(LabelItem, platform::scene::Behaviour)
public:
    // The first text on the item or below it (inactive ones included) whose object is named
    // `label`; nothing when there is none.
    void SetLabelText(const std::string& label, const std::string& text);
    // The same below the child at `path` of the item; nothing when that child is absent.
    void SetObjectLabelText(const std::string& path, const std::string& label, const std::string& text);
    // The text on the item's own object.
    void SetText(const std::string& text);
    // "current/total" into "label".
    void SetPage(int current, int total);
};

}  // namespace game
