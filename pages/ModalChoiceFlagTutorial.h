// ModalChoiceFlagTutorial: the tutorial panel about options that open only once a story flag
// holds. The choice page loads "Modals/ModalChoiceFlagTutorial" under itself the first time an
// option's flag mark is pressed and opens the same panel again later; "BtnHide" closes it.
#pragma once

#include "ui/TRUIBase.h"

namespace game {

class ModalChoiceFlagTutorial : public TRUIBase {
    PF_COMPONENT(ModalChoiceFlagTutorial, TRUIBase)
};

}  // namespace game
