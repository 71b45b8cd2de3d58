// ModalPresent: the frame of the present dialog of group play: the ruby and ticket tabs, the
// present panel, the amount picker, the currency counter and the page shown once a present is
// sent. The in-game menu opens it with the ruby tab.
#pragma once

#include "ui/TRUIModal.h"

namespace game {

class ModalPresent : public TRUIModal {
    PF_COMPONENT(ModalPresent, TRUIModal)
public:
    static void Describe(platform::scene::Schema<ModalPresent>& s);
};

}  // namespace game
