// ModalLoading: the component of the two loading templates the UI managers' ShowLoading opens
// (the style picks the template). It adds nothing to a modal's opening and resuming; having a
// class of its own lets a caller tell a loading modal from the others on a stack.
#pragma once

#include "ui/TRUIModal.h"

namespace game {

class ModalLoading : public TRUIModal {
    PF_COMPONENT(ModalLoading, TRUIModal)
};

}  // namespace game
