// The enabled look of a button: its interactable flag, and the alpha of the graphics below it
// (not its own), which take the alpha of its normal colour or of its disabled colour.
#pragma once

#include "platform/ui/Button.h"

namespace game {

// Inactive graphics below the button take the alpha too when includeInactive is set.
void ApplyButtonEnabled(platform::ui::Button& button, bool enabled, bool includeInactive);

}  // namespace game
